#include "questions/PastedCells.h"

#include <algorithm>

namespace velbo {

QList<QStringList> parseTabSeparated(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool inRow = false;     // something of the current row has been read
    bool fieldBegun = false; // the current field has a character already
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"') && !fieldBegun) {
            // A quoted field: up to the closing quote, "" stands for one quote.
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text.at(i++);
            }
            fieldBegun = inRow = true;
        } else if (c == QLatin1Char('\t')) {
            row << field;
            field.clear();
            fieldBegun = false;
            inRow = true;
            ++i;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            fieldBegun = inRow = false;
            i += (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ? 2 : 1;
        } else {
            field += c;
            fieldBegun = inRow = true;
            ++i;
        }
    }
    if (inRow) {
        row << field;
        rows << row;
    }
    return rows;
}

QString toTabSeparated(const QList<QStringList> &rows)
{
    QString out;
    for (const QStringList &row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                out += QLatin1Char('\t');
            QString field = row.at(c);
            if (field.contains(QLatin1Char('\t')) || field.contains(QLatin1Char('\n'))
                || field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('"'))) {
                field.replace(QLatin1String("\""), QLatin1String("\"\""));
                field = QLatin1Char('"') + field + QLatin1Char('"');
            }
            out += field;
        }
        out += QLatin1Char('\n');
    }
    return out;
}

int rightAnswerFromText(const QString &field, int answerCount)
{
    const QString t = field.trimmed();
    if (t.isEmpty())
        return 0;
    int answer = 0;
    if (t.size() == 1 && t.at(0).isLetter() && t.at(0).unicode() < 128) {
        answer = t.at(0).toLower().unicode() - 'a' + 1;
    } else {
        bool ok = false;
        answer = t.toInt(&ok);
        if (!ok)
            return 0;
    }
    return answer >= 1 && answer <= answerCount ? answer : 0;
}

std::vector<PastedRow> pastedQuestionRows(const QList<QStringList> &rows, int firstColumn, int columnCount)
{
    std::vector<PastedRow> out;
    const int fit = std::max(0, columnCount - firstColumn);
    out.reserve(size_t(rows.size()));
    for (const QStringList &fields : rows) {
        PastedRow r;
        r.texts = fields.mid(0, fit);
        if (fields.size() > fit)
            r.rightAnswer = rightAnswerFromText(fields.at(fit), columnCount - 1);
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace velbo
