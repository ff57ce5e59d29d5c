#include "questions/QuestionFile.h"

#include "questions/CellTable.h"
#include "questions/QuestionTable.h"

#include "tools/Ansi1252.h"
#include "tools/IntegerText.h"
#include "tools/ProgramInfo.h"
#include "tools/SaveFile.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace velbo {
namespace {

// Answer texts cannot hold "*" in the file (it ends the record), so the
// writer stores it as the HTML character reference that shows it on the
// quiz pages, and the reader turns it back.
const QString StarReference = QStringLiteral("&#42;");

void splitLines(const QString &text, QStringList &lines)
{
    lines.clear();
    const qsizetype n = text.size();
    const QChar *data = text.constData();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && data[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
}

bool decodeWith(QStringConverter::Encoding enc, QByteArrayView bytes, QString &text)
{
    QStringDecoder decoder(enc, QStringConverter::Flag::Stateless);
    text = decoder.decode(bytes);
    return !decoder.hasError();
}

bool isRecordEnd(const QString &line)
{
    return line.contains(QLatin1Char('*'));
}

} // namespace

bool decodeText(QByteArrayView bytes, QStringList &lines, TextEncoding &encoding)
{
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = TextEncoding::Utf8;
        if (!decodeWith(QStringConverter::Utf8, bytes.sliced(3), text))
            return false;
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding = TextEncoding::Utf16LE;
        if (bytes.size() % 2 != 0 || !decodeWith(QStringConverter::Utf16LE, bytes.sliced(2), text))
            return false;
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = TextEncoding::Utf16BE;
        if (bytes.size() % 2 != 0 || !decodeWith(QStringConverter::Utf16BE, bytes.sliced(2), text))
            return false;
    } else {
        encoding = TextEncoding::Ansi;
        text = fromAnsi(bytes);
    }
    splitLines(text, lines);
    return true;
}

QByteArray encodeText(const QStringList &lines, TextEncoding encoding)
{
    QByteArray out;
    qsizetype total = 4;
    for (const QString &l : lines)
        total += l.size() + 2;
    switch (encoding) {
    case TextEncoding::Ansi: {
        out.reserve(total);
        for (const QString &l : lines) {
            out += toAnsi(l);
            out += "\r\n";
        }
        break;
    }
    case TextEncoding::Utf8: {
        out.reserve(total + total / 8);
        out += "\xEF\xBB\xBF";
        for (const QString &l : lines) {
            out += l.toUtf8();
            out += "\r\n";
        }
        break;
    }
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        const bool le = encoding == TextEncoding::Utf16LE;
        out.reserve(total * 2);
        out += le ? QByteArrayView("\xFF\xFE") : QByteArrayView("\xFE\xFF");
        QStringEncoder encoder(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::Stateless);
        const QString crlf = QStringLiteral("\r\n");
        for (const QString &l : lines) {
            out += encoder.encode(l);
            out += encoder.encode(crlf);
        }
        break;
    }
    }
    return out;
}

std::uint8_t initQuestions_Text(const QString &path, QuestionLines &Questions_Text, QString &FileVer,
                                QString &Title)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return NoFile;
    QByteArray bytes;
    if (!readWholeFile(path, bytes))
        return Defective;
    return loadQuestionBytes(bytes, Questions_Text, FileVer, Title);
}

std::uint8_t loadQuestionBytes(QByteArrayView bytes, QuestionLines &Questions_Text, QString &FileVer,
                               QString &Title)
{
    QStringList lines;
    TextEncoding encoding;
    if (!decodeText(bytes, lines, encoding))
        return Defective;
    Questions_Text.lines = std::move(lines);
    Questions_Text.encoding = encoding;
    QStringList &list = Questions_Text.lines;
    if (list.size() < 2)
        return Defective;
    FileVer = list[0];
    Title = list[1];
    list.remove(0, 2);

    // Only the second character of the version text is compared.
    if (FileVer.size() < 2 || FileVer[1] != ProgramVersion[1])
        return Defective;

    // Every record needs a right-answer line that is an integer.
    const qsizetype n = list.size();
    qsizetype i = 0;
    while (i < n) {
        if (i + 1 >= n || !parseInt32(list[i + 1]))
            return Defective;
        qsizetype e = i + 2;
        while (e < n && !isRecordEnd(list[e]))
            ++e;
        i = e + 1;
    }
    return Loaded;
}

QuestionArr SetQuestions_Rec(const QStringList &recordLines)
{
    QuestionArr records;
    const qsizetype n = recordLines.size();
    qsizetype i = 0;
    while (i < n) {
        QuestionRec rec;
        rec.Header = String50::fromText(recordLines[i]);
        if (i + 1 < n)
            rec.rightAnsw = std::uint8_t(parseInt32(recordLines[i + 1]).value_or(0) & 0xFF);
        qsizetype e = i + 2;
        while (e < n && !isRecordEnd(recordLines[e]))
            ++e;
        for (qsizetype a = i + 2; a < e && a < n; ++a) {
            const QString &line = recordLines[a];
            rec.questions.push_back(String50::fromText(
                line.contains(StarReference) ? QString(line).replace(StarReference, QStringLiteral("*")) : line));
        }
        records.push_back(std::move(rec));
        i = e + 1;
    }
    return records;
}

void saveQuestions_Text(QuestionLines &Questions_Text, const QString &path)
{
    if (Questions_Text.encoding == TextEncoding::Ansi) {
        for (const QString &l : std::as_const(Questions_Text.lines)) {
            if (!isAnsiRepresentable(l)) {
                Questions_Text.encoding = TextEncoding::Utf8;
                break;
            }
        }
    }
    writeFileAtomically(path, encodeText(Questions_Text.lines, Questions_Text.encoding));
}

QStringList Grid2Questions_Text(const CellTable &grid, const QString &Title)
{
    QStringList lines;
    const int rows = grid.rowCount();
    const int cols = grid.columnCount();
    lines.reserve(2 + qsizetype(rows) * (cols + 2));
    lines.append(ProgramVersion);
    lines.append(singleLine(Title));
    QStringList answers;
    for (int row = 1; row < rows; ++row) {
        int checkedCol = 0;
        for (int col = 0; col < cols; ++col)
            if (grid.isChecked(col, row))
                checkedCol = col;
        // The number counts the answers that are written, so the mark stays on
        // the marked answer when an empty cell stands before it.
        int rightAnsw = 0;
        answers.clear();
        for (int col = 1; col < cols; ++col) {
            QString text = grid.cellText(col, row);
            if (text.isEmpty())
                continue;
            text = singleLine(text);
            if (text.contains(QLatin1Char('*')))
                text.replace(QLatin1Char('*'), StarReference);
            answers.append(text);
            if (col == checkedCol)
                rightAnsw = int(answers.size());
        }
        QString question = singleLine(grid.cellText(0, row));
        if (question.isEmpty() && !answers.isEmpty())
            question = PlaceholderQuestion;
        if (question.isEmpty())
            continue;
        lines.append(question);
        lines.append(QString::number(rightAnsw));
        lines.append(answers);
        lines.append(QStringLiteral("*"));
    }
    return lines;
}

} // namespace velbo
