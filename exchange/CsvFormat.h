#pragma once
// CSV as spreadsheets save it: one question a row (question, two or more
// answers, the right answer as a letter A-Z or a number), an optional header
// row, separator ";", "," or tab, quoted fields with "" and line breaks.
#include "exchange/ExchangeQuestion.h"

#include <QByteArrayView>
#include <functional>

namespace velbo {

class ImportBytes;

// The bytes: UTF-8 or UTF-16 by their byte-order mark, UTF-8 without one
// when they are valid UTF-8, else Windows-1252; read a piece at a time.
ReadResult readCsv(QByteArrayView bytes);
ReadResult readCsv(const ImportBytes &bytes);

// The fields of CSV text split at separator, rows with the line each begins on.
struct CsvRow {
    int line = 0;
    QStringList fields;
    bool tooLong = false; // a field over MaxImportText characters or more than MaxCsvFields fields
};

inline constexpr qsizetype MaxCsvFields = 1000;

// Splits CSV text handed over in pieces of any size into rows.
class CsvSplitter {
public:
    CsvSplitter(QChar separator, std::function<void(CsvRow &&)> take)
        : m_separator(separator), m_take(std::move(take)) {}
    void feed(QStringView piece);
    void finish();

private:
    void add(QChar c);
    void endField();
    void endRow();

    QChar m_separator;
    std::function<void(CsvRow &&)> m_take;
    CsvRow m_row;
    QString m_field;
    int m_line = 1;
    bool m_rowStarted = false;
    bool m_quoted = false;
    bool m_quotePending = false;
    bool m_skipLF = false;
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
