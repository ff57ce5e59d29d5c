#pragma once
// The warning beside the colour pickers of the settings tab when a text
// colour of the generated pages stands out too little from the background
// (below 4.5:1). It only warns; nothing is blocked. Empty when all is well.
#include "settings/QuizSettings.h"

#include <QLabel>

namespace velbo {

class ContrastWarningLabel : public QLabel {
    Q_OBJECT
public:
    explicit ContrastWarningLabel(QWidget *parent = nullptr);
    void showFor(const QuizSettings &settings);
};

} // namespace velbo
