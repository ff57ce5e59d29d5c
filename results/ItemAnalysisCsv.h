#pragma once
// The item analysis for a spreadsheet in German settings, as the results
// export writes (UTF-8 with byte-order mark, ";", CR LF, decimal comma):
// one row per question with the columns
// "Frage;Text;Gezeigt;Leer;Lösungsquote;Trennschärfe;Anteil a);…;Hinweis"
// (Lösungsquote and shares in percent with one decimal, Trennschärfe from
// -1 to 1 with three; empty where there is no figure) and a last row
// "Cronbachs Alpha;<alpha or why none>;<pupils it is over>".
#include "results/ItemAnalysis.h"
#include "results/TestReliability.h"

#include <QByteArray>

namespace velbo {

QByteArray writeItemAnalysisCsv(const std::vector<ItemFigures> &items, const TestFigures &test);

// "61,5" (percent of a share from 0 to 1, one decimal).
QString percentText(double share);

} // namespace velbo
