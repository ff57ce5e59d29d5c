#pragma once
// CSV as spreadsheets save it: one question a row (question, two or more
// answers, the right answer as a letter A-Z or a number), an optional header
// row, separator ";", "," or tab, quoted fields with "" and line breaks.
#include "exchange/ExchangeQuestion.h"

#include <QByteArrayView>
#include <functional>

namespace velbo {

// The bytes: UTF-8 with or without byte-order mark, else Windows-1252.
ReadResult readCsv(QByteArrayView bytes);

// The fields of CSV text split at separator, rows with the line each begins on.
struct CsvRow {
    int line = 0;
    QStringList fields;
};
std::vector<CsvRow> splitCsv(const QString &text, QChar separator);
// The same, handing each row over as soon as it ends.
void forEachCsvRow(QStringView text, QChar separator, const std::function<void(CsvRow &&)> &take);

// The separator of the text: the one of ";", tab and "," found most often
// outside quotes in its first line (";" when there is a tie or none).
QChar detectCsvSeparator(const QString &text);

// Whether a row is a header row: its first field names the question
// ("Frage", "Question") and its second an answer ("Antwort A", "Answer", "A").
bool isCsvHeader(const QStringList &fields);

// The questions as spreadsheets in German settings open them: UTF-8 with
// byte-order mark, ";", CR LF, a header row, every row as wide as the widest.
QByteArray writeCsv(const std::vector<ExchangeQuestion> &questions);

} // namespace velbo
