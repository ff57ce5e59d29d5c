/*
 * Checks the pictures a quiz uses and copies them beside the generated files. The two checks
 * divide the work: one reports files that are absent or too large, the other opens the rest and
 * looks at their contents, so no picture is reported by both. Each gives one line per problem for
 * the message functions, and an empty list when all is well. Copying is a separate step that
 * repeats neither check.
 */
#include "generator/QuizPictures.h"

#include "questions/PictureFile.h"
#include "tools/Error.h"
#include "tools/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace velbo {
namespace {

constexpr qsizetype NamedProblems = 20;

// The pointers lead into rec, which must stay alive and unchanged while they are in use.
std::vector<const Picture *> picturesOfQuestion(const QuestionRec &rec)
{
    std::vector<const Picture *> pictures;
    if (rec.details.isEmpty())
        return pictures;
    const QuestionDetails &d = rec.details.get();
    if (!d.questionPicture.isEmpty())
        pictures.push_back(&d.questionPicture);
    // Pictures beyond the last answer are ignored: with five pictures and four answers the fifth
    // is neither checked nor reported.
    for (std::size_t k = 0; k < d.answerPictures.size() && k < rec.answers.size(); ++k)
        if (!d.answerPictures[k].isEmpty())
            pictures.push_back(&d.answerPictures[k]);
    return pictures;
}

QString sourceOf(const QString &questionDirectory, const QString &fileName)
{
    return pictureFolder(questionDirectory) + QLatin1Char('/') + fileName;
}

} // namespace

QStringList missingPictures(const QuestionRecords &questionRecords, const QString &questionDirectory,
                            const std::vector<int> &rowNumbers)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // Only for the message; the paths that are opened keep the forward slash.
    const QString folder = QDir::toNativeSeparators(pictureFolder(questionDirectory));
    QStringList lines;
    qsizetype unnamed = 0;
    for (std::size_t i = 0; i < questionRecords.size(); ++i) {
        for (const Picture *picture : picturesOfQuestion(questionRecords[i])) {
            // Such a name also gets no tag in the page and is not copied, so there is nothing to
            // report.
            if (!isPictureFileName(picture->fileName))
                continue;
            // A folder of that name counts as missing. A file of exactly MaxPictureBytes is still
            // accepted.
            const QFileInfo file(sourceOf(questionDirectory, picture->fileName));
            QString problem;
            if (!file.isFile())
                problem = QStringLiteral("das Bild „%1“ fehlt im Ordner „%2“").arg(picture->fileName, folder);
            else if (file.size() > MaxPictureBytes)
                problem = QStringLiteral("das Bild „%1“ ist größer als 10 MB").arg(picture->fileName);
            else
                continue;
            // Beyond the first 20 the problems are only counted, but the loop goes on, so the
            // number in the last line is exact.
            if (lines.size() >= NamedProblems) {
                ++unnamed;
                continue;
            }
            // rowNumbers may be shorter than the records: with {4} the first record is row 4 and
            // the second falls back to its own number, 2.
            const auto row = qulonglong(i < rowNumbers.size() ? std::size_t(rowNumbers[i]) : i + 1);
            lines << QStringLiteral("Frage %1: %2.").arg(german.toString(row), problem);
        }
    }
    if (unnamed > 0)
        lines << QStringLiteral("… und %1 weitere.").arg(german.toString(qlonglong(unnamed)));
    return lines;
}

// Meant to go together with missingPictures: what that one reports is passed over here without a
// word, so an empty list from this check alone does not mean that all pictures exist.
QStringList refusedPictures(const QuestionRecords &questionRecords, const QString &questionDirectory,
                            const std::vector<int> &rowNumbers)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QStringList lines;
    qsizetype unnamed = 0;
    for (std::size_t i = 0; i < questionRecords.size(); ++i) {
        for (const Picture *picture : picturesOfQuestion(questionRecords[i])) {
            if (!isPictureFileName(picture->fileName))
                continue;
            QFile file(sourceOf(questionDirectory, picture->fileName));
            if (!QFileInfo(file).isFile() || file.size() > MaxPictureBytes)
                continue; // named by missingPictures
            QString problem;
            // Reads at most one byte more than the limit: a file that grows after the size test is
            // not loaded whole, yet still arrives longer than allowed.
            if (!file.open(QIODevice::ReadOnly))
                problem = QStringLiteral("Die Datei lässt sich nicht lesen.");
            else
                problem = inspectPicture(file.read(MaxPictureBytes + 1)).problem;
            if (problem.isEmpty())
                continue;
            if (lines.size() >= NamedProblems) {
                ++unnamed;
                continue;
            }
            const auto row = qulonglong(i < rowNumbers.size() ? std::size_t(rowNumbers[i]) : i + 1);
            // One call of arg for all values, so a "%3" in a file name is not taken for a
            // placeholder.
            lines << QStringLiteral("Frage %1: Das Bild „%2“ wird nicht übernommen: %3")
                         .arg(german.toString(row), picture->fileName, problem);
        }
    }
    if (unnamed > 0)
        lines << QStringLiteral("… und %1 weitere.").arg(german.toString(qlonglong(unnamed)));
    return lines;
}

// Expects at least one problem; an empty list would give the plural heading with nothing below it.
QString refusedPictureMessage(const QStringList &problems)
{
    const QString head = problems.size() == 1
                             ? QStringLiteral("Das Quiz wurde nicht erstellt: Ein Bild wird nicht übernommen.")
                             : QStringLiteral("Das Quiz wurde nicht erstellt: Bilder werden nicht übernommen.");
    return head + QStringLiteral("\n\n") + problems.join(QLatin1Char('\n'));
}

QString pictureFailureMessage(const QStringList &problems)
{
    const QString head = problems.size() == 1 ? QStringLiteral("Das Quiz wurde nicht erstellt: Ein Bild fehlt.")
                                              : QStringLiteral("Das Quiz wurde nicht erstellt: Bilder fehlen.");
    return head + QStringLiteral("\n\n") + problems.join(QLatin1Char('\n'));
}

// Returns the names relative to the output directory, including pictures that already lie there
// and need no copy. A failure to create the folder is thrown before the first file is copied.
std::vector<QString> copyQuizPictures(const QuestionRecords &questionRecords, const QString &questionDirectory,
                                      const QString &outputDirectory)
{
    std::vector<QString> written;
    const std::vector<QString> names = picturesOf(questionRecords);
    // A quiz without pictures gets no empty picture folder.
    if (names.empty())
        return written;
    const QString target = pictureFolder(outputDirectory);
    // Must come before the comparison below: canonicalFilePath is empty for a path that does not
    // exist. With the target in place, a missing source folder cannot pass for the same one.
    if (!QDir().mkpath(target))
        throw Failure(QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.").arg(QDir::toNativeSeparators(target)));
    const QString source = pictureFolder(questionDirectory);
    // Compares the resolved paths, so links and different spellings of one folder are recognized.
    const bool sameFolder = QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath();
    for (const QString &name : names) {
        if (!isPictureFileName(name))
            continue;
        // In a shared folder source and target are the same file, and copying would replace the
        // picture with itself.
        if (!sameFolder)
            copyFileAtomically(source + QLatin1Char('/') + name, target + QLatin1Char('/') + name);
        // Joined with a forward slash on every platform, as in the "src" of the picture's tag.
        written.push_back(PictureFolderName + QLatin1Char('/') + name);
    }
    return written;
}

} // namespace velbo
