#pragma once
// The generated files with the quiz options: shuffled answers and questions
// (chosen on the server by the PHP of "quiz.inc") and pages for phones and
// screen readers. With no option set, each of these writes the classic file.
#include "generator/AccessiblePages.h"
#include "generator/OptionPageShells.h"
#include "generator/OptionQuizInc.h"
