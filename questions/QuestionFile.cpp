#include "questions/QuestionFile.h"

#include "questions/CellTable.h"
#include "questions/QuestionTable.h"

#include "tools/Ansi1252.h"
#include "tools/IntegerText.h"
#include "tools/ProgramInfo.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velbo {
namespace {

// Answer texts cannot hold "*" in the file (it ends the record), so the
// writer stores it as the HTML character reference that shows it on the
// quiz pages, and the reader turns it back.
const QString StarReference = QStringLiteral("&#42;");

// Only the second character of the version text is compared.
bool versionFits(const QString &fileVersion)
{
    return fileVersion.size() >= 2 && fileVersion[1] == ProgramVersion[1];
}

// The line checks and conversions, for a decoded line and for the bytes of a
// line of a file in Windows-1252, where every byte is one character.

bool isRecordEnd(const QString &line)
{
    return line.size() == 1 ? line[0] == QLatin1Char('*') : line.contains(QLatin1Char('*'));
}

bool isRecordEnd(QByteArrayView line)
{
    return !line.isEmpty() && std::memchr(line.data(), '*', size_t(line.size())) != nullptr;
}

std::optional<qint32> numberOf(const QString &line)
{
    return parseInt32(line);
}

std::optional<qint32> numberOf(QByteArrayView line)
{
    char16_t text[32];
    if (line.size() > qsizetype(std::size(text)))
        return parseInt32(fromAnsi(line));
    for (qsizetype i = 0; i < line.size(); ++i)
        text[i] = ansiToUnicode(static_cast<unsigned char>(line[i]));
    return parseInt32(QStringView(text, line.size()));
}

QString textOf(const QString &line)
{
    return line;
}

QString textOf(QByteArrayView line)
{
    return fromAnsi(line);
}

RecordText recordText(const QString &line)
{
    return RecordText::fromText(line);
}

RecordText recordText(QByteArrayView line)
{
    return RecordText::fromText(fromAnsi(line));
}

RecordText answerText(const QString &line)
{
    if (line.contains(QLatin1Char('&')) && line.contains(StarReference))
        return RecordText::fromText(QString(line).replace(StarReference, QStringLiteral("*")));
    return RecordText::fromText(line);
}

RecordText answerText(QByteArrayView line)
{
    return answerText(fromAnsi(line));
}

// Whether a cell's text needs a change to become one line of the file: a
// line break, or in an answer a "*".
bool needsChange(QStringView text, bool answer)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16('\r');
    const __m128i lf = _mm_set1_epi16('\n');
    const __m128i star = _mm_set1_epi16(answer ? '*' : '\r');
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf)),
                                         _mm_cmpeq_epi16(v, star));
        if (_mm_movemask_epi8(hit) != 0)
            return true;
    }
#endif
    for (; i < n; ++i)
        if (p[i] == u'\r' || p[i] == u'\n' || (answer && p[i] == u'*'))
            return true;
    return false;
}

// A cell's text as a line of the file: line breaks become blanks, and in an
// answer "*" becomes its character reference. Mostly the cell's own string.
QString lineOf(const QString &text, bool answer)
{
    if (!needsChange(text, answer))
        return text;
    QString line = singleLine(text);
    if (answer)
        line.replace(QLatin1Char('*'), StarReference);
    return line;
}

// The records built while the lines of the file come in, with the tests of
// loadQuestionLines. Once the file is found defective no more records are
// built, but the lines are still read to the end: bytes that are not valid in
// the file's encoding make the load fail before anything is taken over.
class RecordCollector final : public TextLineSink {
public:
    void ansiLine(QByteArrayView bytes) override { take(bytes); }
    void textLine(QString &&text) override { take(text); }

    // At the terminator and after the last line: the answers go into the
    // record in an array of their own size.
    void closeRecord()
    {
        if (m_building && m_expect == Expect::Answer)
            records.back().answers.assign(m_answers.begin(), m_answers.end());
        m_answers.clear();
    }

    qsizetype lineCount() const { return m_lines; }
    // Every record has a right-answer line that is an integer.
    bool wellFormed() const { return m_wellFormed && m_expect != Expect::Number; }

    QString fileVer;
    QString title;
    QuestionRecords records;

private:
    enum class Expect { Question, Number, Answer };

    template <typename Line>
    void take(const Line &line)
    {
        ++m_lines;
        if (m_lines <= 2) {
            if (m_lines == 1) {
                fileVer = textOf(line);
                m_building = versionFits(fileVer);
            } else {
                title = textOf(line);
            }
            return;
        }
        switch (m_expect) {
        case Expect::Question:
            if (m_building)
                records.emplace_back().question = recordText(line);
            m_expect = Expect::Number;
            break;
        case Expect::Number:
            if (const std::optional<qint32> n = numberOf(line)) {
                if (m_building)
                    records.back().rightAnswer = std::uint8_t(*n & 0xFF);
            } else {
                m_wellFormed = false;
                m_building = false;
                records = QuestionRecords();
            }
            m_expect = Expect::Answer;
            break;
        case Expect::Answer:
            if (isRecordEnd(line)) {
                if (m_building && line.size() > 1)
                    records.back().details = detailsOfTerminator(textOf(line), m_answers.size());
                closeRecord();
                m_expect = Expect::Question;
            } else if (m_building) {
                m_answers.push_back(answerText(line));
            }
            break;
        }
    }

    std::vector<RecordText> m_answers; // of the record being read
    qsizetype m_lines = 0;
    Expect m_expect = Expect::Question;
    bool m_building = false;
    bool m_wellFormed = true;
};

// Steps 3 to 7 of loadQuestionLines on the decoded lines.
std::uint8_t takeLines(QStringList &&lines, TextEncoding encoding, QuestionLines &questionLines, QString &fileVersion,
                       QString &quizTitle)
{
    questionLines.lines = std::move(lines);
    questionLines.encoding = encoding;
    QStringList &list = questionLines.lines;
    if (list.size() < 2)
        return Defective;
    fileVersion = list[0];
    quizTitle = list[1];
    list.remove(0, 2);

    if (!versionFits(fileVersion))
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

} // namespace

std::uint8_t loadQuestionLines(const QString &path, QuestionLines &questionLines, QString &fileVersion,
                                QString &quizTitle)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return NoFile;
    QStringList lines;
    TextEncoding encoding;
    if (!decodeTextFile(path, lines, encoding))
        return Defective;
    return takeLines(std::move(lines), encoding, questionLines, fileVersion, quizTitle);
}

std::uint8_t loadQuestionBytes(QByteArrayView bytes, QuestionLines &questionLines, QString &fileVersion,
                               QString &quizTitle)
{
    QStringList lines;
    TextEncoding encoding;
    if (!decodeText(bytes, lines, encoding))
        return Defective;
    return takeLines(std::move(lines), encoding, questionLines, fileVersion, quizTitle);
}

QuestionRecords recordsOfLines(const QStringList &recordLines)
{
    QuestionRecords records;
    const qsizetype n = recordLines.size();
    qsizetype i = 0;
    while (i < n) {
        QuestionRec &rec = records.emplace_back();
        rec.question = RecordText::fromText(recordLines[i]);
        if (i + 1 < n)
            rec.rightAnswer = std::uint8_t(parseInt32(recordLines[i + 1]).value_or(0) & 0xFF);
        qsizetype e = i + 2;
        while (e < n && !isRecordEnd(recordLines[e]))
            ++e;
        if (e > i + 2) {
            rec.answers.reserve(size_t(e - (i + 2)));
            for (qsizetype a = i + 2; a < e; ++a)
                rec.answers.push_back(answerText(recordLines[a]));
        }
        if (e < n && recordLines[e].size() > 1)
            rec.details = detailsOfTerminator(recordLines[e], rec.answers.size());
        i = e + 1;
    }
    return records;
}

std::uint8_t loadQuestionRecords(const QString &path, QuestionLines &questionLines, QString &fileVersion,
                                 QString &quizTitle, QuestionRecords &questionRecords)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return NoFile;
    RecordCollector collected;
    TextLineReader reader(collected);
    if (!readTextFile(path, reader) || !reader.finish())
        return Defective;
    collected.closeRecord();
    questionLines.encoding = reader.encoding();
    if (collected.lineCount() < 2)
        return Defective;
    fileVersion = std::move(collected.fileVer);
    quizTitle = std::move(collected.title);
    if (!versionFits(fileVersion) || !collected.wellFormed())
        return Defective;
    questionRecords = std::move(collected.records);
    return Loaded;
}

void saveQuestionLines(QuestionLines &questionLines, const QString &path)
{
    // Streamed: a large quiz is never held a second time as bytes.
    saveTextFile(path, questionLines.lines, questionLines.encoding);
}

QStringList questionFileLines(const CellTable &grid, const QString &quizTitle)
{
    QStringList lines;
    const int rows = grid.rowCount();
    const int cols = grid.columnCount();
    lines.reserve(2 + qsizetype(rows) * (cols + 2));
    lines.append(ProgramVersion);
    lines.append(singleLine(quizTitle));
    bool detailed = false;
    std::vector<int> right;
    for (int row = 1; row < rows; ++row) {
        const QuestionDetails &rowDetails = grid.rowDetails(row);
        // The question and the number come first in the file; their places
        // are kept while the answers are added.
        const qsizetype at = lines.size();
        lines.append(lineOf(grid.cellText(0, row), false));
        lines.append(QString());
        // The numbers count the answers that are written, so a mark (and an
        // answer's feedback and picture) stays with its answer when an empty
        // cell stands before it.
        int written = 0;
        right.clear();
        QuestionDetails details;
        for (int col = 1; col < cols; ++col) {
            const QString &text = grid.cellText(col, row);
            if (text.isEmpty())
                continue;
            lines.append(lineOf(text, true));
            ++written;
            if (grid.isChecked(col, row))
                right.push_back(written);
            if (rowDetails.isEmpty())
                continue;
            details.setFeedback(size_t(written - 1), rowDetails.feedbackOf(size_t(col - 1)));
            details.setAnswerPicture(size_t(written - 1), rowDetails.answerPictureOf(size_t(col - 1)));
        }
        if (lines[at].isEmpty()) {
            if (written == 0 && rowDetails.questionPicture.isEmpty()) {
                lines.resize(at);
                continue;
            }
            lines[at] = PlaceholderQuestion;
        }
        // With one mark the number is that answer, as it always was; with
        // several it is the first of them, and all of them follow the "*".
        const int rightAnswer = right.empty() ? 0 : right.front();
        lines[at + 1] = rightAnswer < 10 ? oneCharLine(char16_t(u'0' + rightAnswer)) : QString::number(rightAnswer);
        if (right.size() > 1)
            details.rightAnswers = right;
        if (!rowDetails.isEmpty()) {
            details.scoring = rowDetails.scoring;
            details.explanation = rowDetails.explanation;
            details.questionPicture = rowDetails.questionPicture;
        }
        if (details.isEmpty()) {
            lines.append(oneCharLine(u'*'));
        } else {
            lines.append(terminatorLine(details));
            detailed = true;
        }
    }
    if (detailed)
        lines[0] = DetailedFileVersion;
    return lines;
}

std::vector<int> questionRowsOf(const CellTable &grid)
{
    std::vector<int> rows;
    const int cols = grid.columnCount();
    for (int row = 1; row < grid.rowCount(); ++row)
        for (int col = 0; col < cols; ++col)
            if (!grid.cellText(col, row).isEmpty()) {
                rows.push_back(row);
                break;
            }
    return rows;
}

} // namespace velbo
