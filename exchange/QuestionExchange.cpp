/*
 * Connects the question formats with the rest of the program in both directions. On import the
 * format is guessed from the content, the matching reader is called and its outcome is copied into
 * one common result. On export each question is cleaned, checked against the target format,
 * stripped of what that format does not carry and then handed to the writer. Questions refused and
 * parts taken out are recorded with their row and a German reason, so the caller can show what was
 * lost.
 */
#include "exchange/QuestionExchange.h"

#include "exchange/AikenFormat.h"
#include "exchange/CsvFormat.h"
#include "exchange/GiftFormat.h"
#include "exchange/HtmlFragment.h"
#include "exchange/ImportPieces.h"
#include "exchange/ImportText.h"
#include "exchange/MoodleXmlFormat.h"
#include "exchange/QtiExport.h"
#include "exchange/QtiImport.h"
#include "questions/PictureFile.h"
#include "tools/ReadFile.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace velbo {

namespace {

// An Aiken answer line: "ANSWER:" and at most a letter, blanks around.
bool isAnswerLine(QStringView line)
{
    line = line.trimmed();
    if (!line.startsWith(QLatin1String("ANSWER")))
        return false;
    // Six is the length of "ANSWER". "ANSWER : B" leaves ": B" here and "B" after the colon is
    // cut, which passes, while "ANSWER: AB" fails on its length. Small letters do not count.
    line = line.mid(6).trimmed();
    if (!line.startsWith(QLatin1Char(':')))
        return false;
    line = line.mid(1).trimmed();
    return line.isEmpty() || (line.size() == 1 && line[0] >= QLatin1Char('A') && line[0] <= QLatin1Char('Z'));
}

// Whether a line of the file is an Aiken answer line.
bool hasAnswerLine(const ImportBytes &bytes)
{
    bool found = false;
    forEachImportLine(bytes, [&found](QStringView line, int, bool cut) {
        // The length is taken before trimming, so blanks count towards the 64. Returning false at
        // the first match ends the walk, otherwise the next line would overwrite found.
        found = !cut && line.size() < 64 && isAnswerLine(line); // only a short line can be one
        return !found;
    });
    return found;
}

// Whether the file holds an answer part in { }, as GIFT writes them.
bool hasGiftAnswerPart(const ImportBytes &bytes)
{
    // These flags live outside the callback because an escape or a pair of braces may be split
    // between two pieces. A backslash takes away the meaning of the character after it, so "\{"
    // opens nothing, and in "} {a}" only the last brace completes a pair.
    bool escaped = false;
    bool open = false;
    bool found = false;
    forEachDecodedPiece(bytes, [&](QStringView piece) {
        for (const QChar c : piece) {
            if (escaped)
                escaped = false;
            else if (c == QLatin1Char('\\'))
                escaped = true;
            else if (c == QLatin1Char('{'))
                open = true;
            else if (c == QLatin1Char('}') && open)
                found = true;
        }
        return !found;
    });
    return found;
}

} // namespace

ExchangeFormat detectFormat(QByteArrayView bytes)
{
    return detectFormat(ImportBytes(bytes));
}

ExchangeFormat detectFormat(const ImportBytes &bytes)
{
    // The start of the file decides XML and a CSV header row.
    QString head;
    // Returning false stops after the first piece, so head holds only the start of the file. An
    // empty file leaves it empty and falls through to Csv.
    forEachDecodedPiece(bytes, [&head](QStringView piece) {
        head = piece.toString();
        return false;
    });
    qsizetype first = 0;
    while (first < head.size() && head[first].isSpace())
        ++first;
    const QStringView start = QStringView(head).mid(first);
    // Tested on head and not on start, since the zip signature has to be at the very beginning,
    // while text formats may have white space in front.
    if (head.startsWith(QLatin1String("PK\x03\x04")))
        return ExchangeFormat::Qti21; // a package; which QTI it holds shows when it is read
    // Has to come before the Moodle test: a QTI file usually begins with "<?xml" too and would be
    // taken for Moodle XML there.
    if (start.startsWith(QLatin1Char('<')))
        if (const std::optional<ExchangeFormat> qti = qtiFormatOfXml(start))
            return *qti;
    if (start.startsWith(QLatin1String("<?xml")) || start.startsWith(QLatin1String("<quiz")))
        return ExchangeFormat::MoodleXml;
    // A header row such as our CSV export writes: its texts may hold "{" or "ANSWER:".
    qsizetype lineEnd = 0;
    // The limit of 4096 characters bounds the work on a file without line breaks. Either kind of
    // line end stops the scan, so "\r\n" leaves no carriage return in the header row.
    while (lineEnd < start.size() && lineEnd < 4096 && start[lineEnd] != QLatin1Char('\n') &&
           start[lineEnd] != QLatin1Char('\r'))
        ++lineEnd;
    const QString firstLine = start.first(lineEnd).toString();
    const std::vector<CsvRow> row = splitCsv(firstLine, detectCsvSeparator(firstLine));
    if (!row.empty() && isCsvHeader(row.front().fields))
        return ExchangeFormat::Csv;
    // Comes before the search for braces, because an Aiken question may contain some: "Is {1, 2} a
    // set?" followed by "ANSWER: A" would otherwise be read as GIFT.
    if (hasAnswerLine(bytes))
        return ExchangeFormat::Aiken;
    if (hasGiftAnswerPart(bytes))
        return ExchangeFormat::Gift;
    // Csv is also the fallback for content that no test recognised, so the caller always gets a
    // format.
    return ExchangeFormat::Csv;
}

ImportResult importQuestions(QByteArrayView bytes, const QString &pictureDirectory)
{
    return importQuestions(ImportBytes(bytes), pictureDirectory);
}

std::optional<ImportResult> importFile(const QString &path, const QString &pictureDirectory)
{
    DataFileReader file(path);
    if (file.status() != DataFileReader::Status::Open)
        return std::nullopt;
    const ImportBytes bytes(file);
    ImportResult result = importQuestions(bytes, pictureDirectory);
    // Asked only after the import, because the bytes are read during detection and parsing. A read
    // error halfway would otherwise pass for a complete import of fewer questions. Unrecognised
    // content is no failure here and still gives a result.
    if (bytes.failed())
        return std::nullopt;
    return result;
}

ImportResult importQuestions(const ImportBytes &bytes, const QString &pictureDirectory)
{
    ImportResult result;
    ReadResult read;
    // Detection may walk through the bytes several times, and the reader then goes over them
    // again, so bytes has to allow repeated passes.
    result.format = detectFormat(bytes);
    switch (result.format) {
    case ExchangeFormat::Gift:
        read = readGiftBytes(bytes);
        break;
    case ExchangeFormat::Aiken:
        read = readAikenBytes(bytes);
        break;
    case ExchangeFormat::MoodleXml:
        read = readMoodleXml(bytes, pictureDirectory);
        break;
    case ExchangeFormat::Csv:
        read = readCsv(bytes);
        break;
    case ExchangeFormat::Qti21:
    case ExchangeFormat::Qti12: {
        // A package is read from its directory at the end: the whole file in
        // memory, as large as a data file may be.
        QByteArray whole;
        bytes.forEachBlock([&whole](QByteArrayView block) {
            whole += block;
            return true;
        });
        // The format is passed by address because detection answers Qti21 for every zip archive;
        // the reader replaces that with the version it found inside.
        read = readQti(whole, pictureDirectory, &result.format);
        break;
    }
    }
    result.questions = std::move(read.questions);
    result.skipped = std::move(read.skipped);
    result.removed = std::move(read.removed);
    result.notes = std::move(read.notes);
    result.moreSkipped = read.moreSkipped;
    result.moreRemoved = read.moreRemoved;
    result.moreNotes = read.moreNotes;
    return result;
}

QString cannotHold(const ExchangeQuestion &question, ExchangeFormat format)
{
    // An empty return value means the format can hold the question. The checks common to all
    // formats come first, so the format's own check can count on a question text and at least two
    // answers.
    if (cleanText(question.text).isEmpty())
        return QStringLiteral("kein Fragetext");
    if (question.answers.size() < 2)
        return QStringLiteral("weniger als zwei Antworten");
    switch (format) {
    case ExchangeFormat::Gift:
        return giftCannotHold(question);
    case ExchangeFormat::Aiken:
    case ExchangeFormat::Csv:
        // These formats carry plain text: a text that shows no characters
        // (only an image, say) would come back empty.
        if (fragmentText(question.text).isEmpty() ||
            std::any_of(question.answers.cbegin(), question.answers.cend(),
                        [](const QString &a) { return fragmentText(a).isEmpty(); }))
            return QStringLiteral("ein Text zeigt nur ein Bild oder Markup, %1 fasst nur Text").arg(formatName(format));
        // Aiken has further rules of its own, while Csv accepts whatever passed the checks above.
        return format == ExchangeFormat::Aiken ? aikenCannotHold(question) : QString();
    case ExchangeFormat::MoodleXml:
    case ExchangeFormat::Qti21:
        break;
    case ExchangeFormat::Qti12:
        return QStringLiteral("QTI 1.2 wird nur gelesen");
    }
    return {};
}

namespace {

// The texts as one trimmed line each; answers that are blank are dropped,
// the marks, feedback and pictures stay with their answers.
ExchangeQuestion cleaned(const ExchangeQuestion &q)
{
    ExchangeQuestion out = q;
    out.text = cleanText(q.text);
    // One flag per answer, in answer order: "A", " " and "C" give true, false, true. Blank answers
    // go before cannotHold counts them, so a question with "A" and " " is refused for having fewer
    // than two.
    std::vector<bool> keep;
    for (QString &answer : out.answers) {
        answer = cleanText(answer);
        keep.push_back(!answer.isEmpty());
    }
    out = withAnswers(out, keep);
    QuestionDetails &d = out.details;
    d.explanation = cleanText(d.explanation);
    for (size_t i = 0; i < d.feedback.size(); ++i)
        d.feedback[i] = cleanText(d.feedback[i]);
    // Runs after the texts are cleaned, since cleaning can turn an explanation or feedback into an
    // empty string.
    d.trim();
    return out;
}

QString joined(const QStringList &parts)
{
    // No parts give an empty string, one part stands alone, and three give "A, B und C".
    if (parts.size() <= 1)
        return parts.join(QString());
    return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" und ") + parts.last();
}

// What of the question the format does not carry, taken out; the reason
// names it, empty when nothing was taken out.
QString reduce(ExchangeQuestion &q, ExchangeFormat format)
{
    // A reference into q, so whatever is changed through d changes the caller's question.
    QuestionDetails &d = q.details;
    QStringList reasons;
    if (format == ExchangeFormat::Aiken || format == ExchangeFormat::Csv) {
        // Keeps only q.right as the right answer when several are marked; with a single one
        // nothing is changed or reported.
        if (rightIndices(q).size() > 1) {
            setRightIndices(q, {q.right});
            reasons << QStringLiteral("nur die erste richtige Antwort übernommen (%1 kennt nur eine)").arg(formatName(format));
        }
        QStringList parts;
        if (d.hasFeedback())
            parts << QStringLiteral("Rückmeldungen");
        if (!d.explanation.isEmpty())
            parts << QStringLiteral("Erklärung");
        if (d.hasPictures())
            parts << QStringLiteral("Bilder");
        if (!parts.isEmpty())
            reasons << QStringLiteral("%1 nicht übernommen (%2 fasst nur Text)").arg(joined(parts), formatName(format));
        // Clears all details at once, so the names of the lost parts have to be collected before
        // this line.
        d = QuestionDetails();
    } else if (format == ExchangeFormat::Gift && d.hasPictures()) {
        // GIFT loses only the pictures; explanation and feedback stay. Moodle XML and QTI 2.1
        // match neither branch, so they keep everything and return an empty reason.
        d.questionPicture = Picture();
        d.answerPictures.clear();
        reasons << QStringLiteral("Bilder nicht übernommen (GIFT kann Bilder nur verlinken)");
    }
    return reasons.join(QStringLiteral("; "));
}

// The bytes of the pictures the questions use, read from the picture folder;
// a picture that cannot be read is taken out of its question and named.
std::map<QString, QByteArray> readPictures(std::vector<ExchangeQuestion> &kept, const std::vector<int> &rows,
                                           const QString &pictureDirectory, ExportResult &result)
{
    std::map<QString, QByteArray> bytes;
    // Each file name ends up in either bytes or problems, so a picture used by many questions is
    // opened once, and a failure is remembered as well.
    std::map<QString, QString> problems;
    auto load = [&](Picture &p, QStringList &missing) {
        if (p.isEmpty())
            return;
        if (!bytes.count(p.fileName) && !problems.count(p.fileName)) {
            QFile file(pictureFolder(pictureDirectory) + QLatin1Char('/') + p.fileName);
            // The tests run from left to right, so a name that isPictureFileName rejects is never
            // opened, nor is anything when no picture directory was given.
            if (pictureDirectory.isEmpty() || !isPictureFileName(p.fileName) || !file.open(QIODevice::ReadOnly))
                problems[p.fileName] = QStringLiteral("fehlt im Ordner %1").arg(PictureFolderName);
            else if (file.size() > MaxPictureBytes)
                problems[p.fileName] = QStringLiteral("größer als 10 MB");
            else
                bytes[p.fileName] = file.read(MaxPictureBytes);
        }
        // Outside the loading block on purpose: every use of a failed picture has to be emptied
        // and named, not just the first one that tried to load it.
        if (problems.count(p.fileName)) {
            missing << QStringLiteral("Bild „%1“ nicht übernommen (%2)").arg(p.fileName, problems[p.fileName]);
            p = Picture();
        }
    };
    for (size_t k = 0; k < kept.size(); ++k) {
        QuestionDetails &d = kept[k].details;
        QStringList missing;
        load(d.questionPicture, missing);
        for (Picture &p : d.answerPictures)
            load(p, missing);
        d.trim();
        // Here rows[k] belongs to kept[k], so both lists must keep the same length and order.
        if (!missing.isEmpty())
            result.reduced.push_back({rows[k], kept[k].text, missing.join(QStringLiteral("; "))});
    }
    return bytes;
}

} // namespace

ExportResult exportQuestions(const std::vector<GridQuestion> &questions, const QString &title, ExchangeFormat format,
                             const QString &pictureDirectory, const FormulaPieces &formulas)
{
    ExportResult result;
    std::vector<ExchangeQuestion> kept;
    std::vector<int> rows;
    for (const GridQuestion &g : questions) {
        // The order matters: cannotHold judges the cleaned texts, and reduce runs only on
        // questions that stay. A refused question therefore appears in leftOut alone, while a
        // reduced one is both reported and written.
        ExchangeQuestion q = cleaned(g.question);
        const QString reason = cannotHold(q, format);
        if (!reason.isEmpty()) {
            result.leftOut.push_back({g.row, q.text, reason});
            continue;
        }
        const QString reduced = reduce(q, format);
        if (!reduced.isEmpty())
            result.reduced.push_back({g.row, q.text, reduced});
        kept.push_back(q);
        rows.push_back(g.row);
    }
    // Can be set before writing because readPictures takes out pictures but never whole questions.
    result.written = int(kept.size());
    switch (format) {
    case ExchangeFormat::Gift:
        result.bytes = writeGift(kept, title);
        break;
    case ExchangeFormat::Aiken:
        result.bytes = writeAiken(kept);
        break;
    case ExchangeFormat::MoodleXml:
        // Besides returning the bytes, readPictures edits kept and adds to result.reduced, so the
        // pictures it could not read are gone from the questions.
        result.bytes = writeMoodleXml(kept, readPictures(kept, rows, pictureDirectory, result));
        break;
    case ExchangeFormat::Csv:
        result.bytes = writeCsv(kept);
        break;
    case ExchangeFormat::Qti21:
        result.bytes = writeQti21Package(kept, title, readPictures(kept, rows, pictureDirectory, result), formulas);
        break;
    case ExchangeFormat::Qti12:
        // cannotHold refuses every question for this format, so kept is empty, all of them are in
        // leftOut and no bytes are produced.
        result.written = 0; // read only
        break;
    }
    return result;
}

ExportResult exportQuestions(const QuestionTable &table, const QString &title, ExchangeFormat format,
                             const QString &pictureDirectory, const FormulaPieces &formulas)
{
    return exportQuestions(questionsOfTable(table), title, format, pictureDirectory, formulas);
}

QString leftOutText(const LeftOutQuestion &q)
{
    // The shortened text is at most 40 characters with its ellipsis: 41 characters become 39 plus
    // "…", while exactly 40 stay whole.
    const QString text = q.text.size() > 40 ? q.text.left(39) + QChar(u'…') : q.text;
    if (text.isEmpty())
        return QStringLiteral("Zeile %1: %2").arg(q.row).arg(q.reason);
    // Text and reason are filled in by one arg call, so a "%3" typed into a question is shown as
    // it is and not replaced by the reason.
    return QStringLiteral("Zeile %1 („%2“): %3").arg(q.row).arg(text, q.reason);
}

} // namespace velbo
