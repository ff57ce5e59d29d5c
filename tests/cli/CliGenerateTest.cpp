// velbo-cli generate, run as a process in a working directory.
#include "support/TestFiles.h"
#include "support/WholeTextFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Runs the command-line program's generate command as a separate process and judges it from
// outside, by exit code, stdout, stderr and the files on disk. Each test fills a fresh temporary
// directory with a question file, and where needed a Velbo.ini, then starts the program there, so
// the working directory decides what is read. Unless PHP-Pfad names another folder, the output
// lands beside the input. The checks keep three outcomes apart: 0 for written pages, 1 for a run
// that stopped although the question file was readable, and 2 for a missing or defective question
// file.
const QString Cli = QStringLiteral(VELBO_CLI_PATH);

// Passes no path to the program: the process finds fragen.txt and Velbo.ini through its working
// directory, so a test must write both before this call.
ProcessResult generateIn(const TempDir &dir)
{
    return runProcess(Cli, {QStringLiteral("generate")}, dir.path());
}

QStringList filesIn(const QString &dir)
{
    // Hidden files are listed too, so a leftover dot file would fail the exact comparisons.
    // Subdirectories are not listed.
    QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    // QDir sorts without regard to case by default, while this sort compares code points. The
    // expected lists therefore put "Velbo.ini" before "fragen.txt", because 'V' is less than 'f'.
    files.sort();
    return files;
}

// One question in the single-byte encoding of the question files: version, title, question, number
// of the right answer, answers, then "*" as the end mark. The 2 selects Paris, counting from 1.
// The literal is split after \xE4 because a hex escape takes every hex digit that follows and
// would swallow the "d" of "dte".
const QByteArray Quiz = "V1.00\r\nHauptst\xE4" "dte\r\nHauptstadt von Frankreich?\r\n2\r\nBerlin\r\nParis\r\n*\r\n";

} // namespace

TEST(CliGenerate, QuizInTheWorkingDirectoryWithDefaultSettings)
{
    TempDir dir;
    writeBytes(dir.file(QStringLiteral("fragen.txt")), Quiz);
    const ProcessResult r = generateIn(dir);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("PHP-Dateien für Quiz wurden erfolgreich erstellt!\n"));
    EXPECT_TRUE(r.err.isEmpty());
    // Only-INC is on without a settings file; the settings file is never written.
    EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("fragen.txt"), QStringLiteral("quiz.inc"),
                                               QStringLiteral("result.inc"), QStringLiteral("style.css")}));
    // The byte E4 of the title has to arrive as an HTML entity, which shows that the input was
    // decoded and not copied through.
    EXPECT_TRUE(readBytes(dir.file(QStringLiteral("quiz.inc"))).contains("Hauptst&auml;dte"));
    // Source and output folder are the same here, so the copy of the question file that goes with
    // the quiz must not alter its own source.
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("fragen.txt"))), Quiz);
}

TEST(CliGenerate, MissingQuestionFileWritesNothingAndExitsTwo)
{
    TempDir dir;
    const ProcessResult r = generateIn(dir);
    // Code 2 sets an unusable question file apart from code 1, which the tests below expect when
    // the file can be read but the run still cannot finish.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(QString::fromUtf8(r.err), QStringLiteral("Keine oder defekte Fragendatei!\n"));
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

TEST(CliGenerate, FileWithoutQuestionsIsNoQuizDataAndExitsOne)
{
    TempDir dir;
    // Version and title are valid, so the file passes as a question file and fails later for
    // having no questions. That is why the code is 1 here, while the unknown version in
    // DefectiveQuestionFileWritesNothing gives 2.
    writeBytes(dir.file(QStringLiteral("fragen.txt")), "V1.00\r\nLeer\r\n");
    const ProcessResult r = generateIn(dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(r.err), QStringLiteral("Keine Quizdaten vorhanden!\n"));
    EXPECT_TRUE(r.out.isEmpty());
    // The page files are written as by the button; no include file.
    EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("fragen.txt"), QStringLiteral("style.css")}));
}

TEST(CliGenerate, FifoOrDeviceAsQuestionFileIsDefectiveAtOnce)
{
    // Neither hangs nor reads without end; nothing is written.
    TempDir fifoDir;
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
    // does here. A plain open of the question file would hang the run.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifoDir.file(QStringLiteral("fragen.txt"))).constData(), 0644), 0);
    TempDir zeroDir;
    // The link leads to a device that delivers zero bytes without an end, so reading up to the end
    // of the file would not finish.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeroDir.file(QStringLiteral("fragen.txt"))));
    // The loop goes over pointers so that the directories themselves are not copied.
    for (const TempDir *dir : {&fifoDir, &zeroDir}) {
        QElapsedTimer t;
        t.start();
        const ProcessResult r = generateIn(*dir);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(QString::fromUtf8(r.err), QStringLiteral("Keine oder defekte Fragendatei!\n"));
        EXPECT_LT(t.elapsed(), 20000); // no hang (runProcess gives up after 60 s)
        // filesIn would miss the FIFO, since QDir::Files covers regular files. QDir::System adds
        // FIFOs and devices, and the one expected entry is the input itself.
        EXPECT_EQ(QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("fragen.txt")});
    }
}

TEST(CliGenerate, WarnsAboutQuestionsWithoutRightAnswerAndStillWrites)
{
    TempDir dir;
    QByteArray quiz = "V1.00\r\nT\r\n";
    // Questions are numbered from 1, as in the warning. Numbers 2 and 5 name answer 0, which means
    // none is right, and 7 names answer 3 of two. The count of 1001 is one above 1000, PHP's
    // default for max_input_vars.
    for (int i = 1; i <= 1001; ++i)
        quiz += "Frage " + QByteArray::number(i) + "\r\n" + (i == 2 || i == 5 ? "0" : i == 7 ? "3" : "1")
                + "\r\nja\r\nnein\r\n*\r\n";
    writeBytes(dir.file(QStringLiteral("fragen.txt")), quiz);
    const ProcessResult r = generateIn(dir);
    // The warnings go to stderr and change neither the exit code nor the success message on
    // stdout.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("PHP-Dateien für Quiz wurden erfolgreich erstellt!\n"));
    const QString err = QString::fromUtf8(r.err);
    // Question 7 marks a third answer it does not have.
    EXPECT_TRUE(err.contains(QStringLiteral("Frage 2, 5 und 7."))) << r.err.toStdString();
    // The count is written with the German thousands separator, so 1001 appears as "1.001".
    EXPECT_TRUE(err.contains(QStringLiteral("1.001 Fragen"))) << r.err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("max_input_vars")));
    EXPECT_TRUE(exists(dir.file(QStringLiteral("result.inc"))));
}

TEST(CliGenerate, WholeTextsRoundTripInTheWorkingDirectory)
{
    // The copy of the question file is the original here: it must come out
    // as it went in, and the pages must show every character.
    for (const WholeTextFile &f : wholeTextFiles()) {
        // Names the text file in any failure below, as the same checks run for each of them.
        SCOPED_TRACE(f.name);
        TempDir dir;
        writeBytes(dir.file(QStringLiteral("fragen.txt")), f.bytes);
        const ProcessResult r = generateIn(dir);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(readBytes(dir.file(QStringLiteral("fragen.txt"))), f.bytes);
        const QByteArray quizInc = readBytes(dir.file(QStringLiteral("quiz.inc")));
        const QByteArray resultInc = readBytes(dir.file(QStringLiteral("result.inc")));
        // Builds the expected HTML form of the long line. The outer QString makes a copy because
        // replace works in place. Once ö and ß have become entities, the text is converted to
        // Latin-1 for the byte comparison.
        const QByteArray long300 = QString(line300()).replace(QStringLiteral("\u00f6"), QStringLiteral("&ouml;"))
                                       .replace(QStringLiteral("\u00df"), QStringLiteral("&szlig;"))
                                       .toLatin1();
        EXPECT_TRUE(quizInc.contains(long300));
        EXPECT_TRUE(resultInc.contains(long300));
        // The expected text depends on the encoding: the Windows-1252 file can hold the euro sign
        // and Œ, the others use characters outside that set. The emoji must come out as the single
        // reference 128512, not as two references for its UTF-16 surrogate halves.
        const QByteArray special = QByteArrayView(f.name) == "Windows-1252"
                                       ? QByteArray("Was kostet &#8364;? &#338;uvre &auml;&szlig;")
                                       : QByteArray("Was ist &#960;? Und &#8730;2? &#128512;");
        // The title and the right answer of question 2 each join the special characters and the
        // long line, so both are checked together in one unbroken piece.
        EXPECT_TRUE(quizInc.contains("<h1>Titel " + special + ' ' + long300 + "</h1>"));
        EXPECT_TRUE(quizInc.contains("<h3>1. " + special + "</h3>"));
        EXPECT_TRUE(resultInc.contains("1. " + special + "</h3>"));
        EXPECT_TRUE(resultInc.contains(special + ' ' + long300 + "</div>")); // the right answer of question 2
        for (const char *file : {"quiz.inc", "result.inc"}) {
            // php -l parses the file without running it and exits with a non-zero code on a syntax
            // error. This catches text that breaks the PHP code around it even when the expected
            // strings are present.
            const ProcessResult lint = runProcess(QStringLiteral("/usr/bin/php"),
                                                  {QStringLiteral("-l"), QString::fromLatin1(file)}, dir.path());
            EXPECT_EQ(lint.exitCode, 0) << file << ": " << lint.out.toStdString() << lint.err.toStdString();
        }
    }
}

TEST(CliGenerate, DefectiveQuestionFileWritesNothing)
{
    TempDir dir;
    // Well formed apart from its version, so the version line alone decides the refusal.
    writeBytes(dir.file(QStringLiteral("fragen.txt")), "V2.00\r\nAlt\r\n");
    const ProcessResult r = generateIn(dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(QString::fromUtf8(r.err), QStringLiteral("Keine oder defekte Fragendatei!\n"));
    EXPECT_TRUE(r.out.isEmpty());
    // Not even style.css appears, unlike the run with a valid file that has no questions: the
    // version is refused before any output.
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("fragen.txt")});
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("fragen.txt"))), QByteArray("V2.00\r\nAlt\r\n"));
}

TEST(CliGenerate, FailedWriteReportsTheErrorAndExitsOne)
{
    TempDir dir;
    // Kept in a variable because the path is needed twice: as PHP-Pfad in the settings and inside
    // the expected message.
    const QString out = unwritableDirIn(dir);
    writeBytes(dir.file(QStringLiteral("Velbo.ini")), "[Programmeinstellungen]\r\nPHP-Pfad=" + out.toUtf8() + "\r\n");
    writeBytes(dir.file(QStringLiteral("fragen.txt")), Quiz);
    const ProcessResult r = generateIn(dir);
    // The question file is in order, so a problem with the output folder gives 1 and not 2.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    // The folder is checked before anything is written, as in the window.
    EXPECT_EQ(QString::fromUtf8(r.err),
              QStringLiteral("Das PHP-Verzeichnis \"%1\" ist nicht vorhanden. Bitte unter „Einstellungen“ ein "
                             "vorhandenes Verzeichnis eintragen oder auswählen.\n")
                  .arg(out))
        << r.err.toStdString();
}

TEST(CliGenerate, HandWrittenSettingsChooseDirectoryLookAndPageShells)
{
    TempDir dir;
    const QString out = dir.file(QStringLiteral("web"));
    // The folder has to be there before the run: a PHP-Pfad reported as not present ends it, as
    // the test above shows.
    QDir().mkpath(out);
    // Settings as a person might type them: a comment line, a key in lower case with spaces around
    // "=", colours in three notations and a hexadecimal number. OnlyINC=0 asks for the page shells
    // quiz.php and result.php besides the include files.
    writeBytes(dir.file(QStringLiteral("Velbo.ini")),
               "; von Hand geschrieben\r\n"
               "[Programmeinstellungen]\r\n"
               "PHP-Pfad=" + out.toUtf8() + "\r\n"
               "OnlyINC=0\r\n"
               "[PHP-Einstellungen]\r\n"
               "Velbo-Hintergrundfarbe=#FFFFCC99\r\n"
               "velbo-titelfarbe = Navy\r\n"
               "Velbo-Fragenfarbe=clRed\r\n"
               "Velbo-Quizbreite=1000\r\n"
               "Velbo-Titelsize=30\r\n"
               "Velbo-Fragenabstand=0x5\r\n");
    writeBytes(dir.file(QStringLiteral("fragen.txt")), Quiz);
    const QByteArray iniBefore = readBytes(dir.file(QStringLiteral("Velbo.ini")));
    const ProcessResult r = generateIn(dir);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(filesIn(out), (QStringList{QStringLiteral("fragen.txt"), QStringLiteral("quiz.inc"),
                                        QStringLiteral("quiz.php"), QStringLiteral("result.inc"),
                                        QStringLiteral("result.php"), QStringLiteral("style.css")}));
    // With PHP-Pfad set, the working directory keeps just its two inputs and all output goes to
    // the other folder.
    EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("Velbo.ini"), QStringLiteral("fragen.txt")}));
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("Velbo.ini"))), iniBefore);
    const QByteArray css = readBytes(out + QStringLiteral("/style.css"));
    // clRed becomes Red, and #FFFFCC99 loses its leading pair of digits and becomes #FFCC99. The
    // doubled \r belongs to the expected bytes.
    EXPECT_TRUE(css.contains("body{ font: 10px Verdana; Sans-serif; margin-left: 0; color: Red; background-color: #FFCC99; }\r\r\n"))
        << css.toStdString();
    // The file asks for 1000, but the style sheet gets 900px.
    EXPECT_TRUE(css.contains("#breite {width: 900px; margin: 0 auto;}\r\r\n"));
    // Navy arrives although its key was written in lower case and with spaces.
    EXPECT_TRUE(css.contains("font: 30px Garamond, Serif; color: Navy;}"));
    // 0x5 is read as hexadecimal and gives the 5px of the padding.
    EXPECT_TRUE(css.contains("#velbo div {vertical-align: top; padding: 5px 35px;}\r\n"));
    // The shell includes quiz.inc by its bare name, so both files have to stay in the same folder.
    EXPECT_TRUE(readBytes(out + QStringLiteral("/quiz.php")).contains("       include 'quiz.inc';\r\n"));
}

TEST(CliGenerate, HelpAndUsage)
{
    TempDir dir;
    const ProcessResult help = runProcess(Cli, {QStringLiteral("--help")}, dir.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(help.out).contains(QStringLiteral("generate")));
    // An unknown command. The exact code is left open, but it must not be 0 and stderr must point
    // to the help.
    const ProcessResult wrong = runProcess(Cli, {QStringLiteral("erzeugen")}, dir.path());
    EXPECT_NE(wrong.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(wrong.err).contains(QStringLiteral("velbo-cli --help")));
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

TEST(CliGenerate, QuestionsPerVisitFromTheSettingsFileDrawsThatMany)
{
    TempDir dir;
    // Quiz is extended by two questions, so three are available and a draw of 2 is a real
    // selection.
    writeBytes(dir.file(QStringLiteral("fragen.txt")),
               Quiz + "Gr\xF6\xDFte Zahl?\r\n1\r\n3\r\n2\r\n*\r\nKleinste Zahl?\r\n2\r\n3\r\n1\r\n*\r\n");
    const QByteArray ini = "[PHP-Einstellungen]\r\nFragen je Besuch=2\r\n";
    writeBytes(dir.file(QStringLiteral("Velbo.ini")), ini);
    const ProcessResult r = generateIn(dir);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray quiz = readBytes(dir.file(QStringLiteral("quiz.inc")));
    const QByteArray result = readBytes(dir.file(QStringLiteral("result.inc")));
    // The same number must stand in quiz.inc and result.inc, as both pages have to agree on how
    // many questions were drawn.
    EXPECT_TRUE(quiz.contains("$velbo_gezogen = 2;")) << quiz.toStdString();
    EXPECT_TRUE(quiz.contains("$velbo_schluessel = '"));
    EXPECT_TRUE(result.contains("$velbo_gezogen = 2;"));
    // This run leaves the settings file byte for byte as it was, in contrast to the collecting
    // quiz below, which stores its secret there.
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("Velbo.ini"))), ini);
}

TEST(CliGenerate, AMissingPictureStopsTheRunNamingItsQuestion)
{
    TempDir dir, site;
    writeBytes(dir.file(QStringLiteral("Velbo.ini")),
               "[Programmeinstellungen]\r\nPHP-Pfad=" + site.withSlash().toUtf8() + "\r\nOnlyINC=0\r\n");
    // Version V1.10 carries a picture after the end mark: a tab, then "bild=" with file name,
    // width, height and description, separated by "|". The first question has none, so the message
    // must name question 2.
    writeBytes(dir.file(QStringLiteral("fragen.txt")),
               "V1.10\r\nBilder\r\nOhne Bild?\r\n1\r\nja\r\nnein\r\n*\r\n"
               "Was zeigt das Bild?\r\n1\r\nKreis\r\nQuadrat\r\n*\tbild=kreis-0a1b2c3d.png|40|40|Ein Kreis\r\n");
    const ProcessResult r = generateIn(dir);
    EXPECT_EQ(r.exitCode, 1);
    // The picture is looked for in quiz-bilder beside the question file, not in the output folder.
    // withSlash supplies the separator in front of the folder name.
    EXPECT_EQ(QString::fromUtf8(r.err),
              QStringLiteral("Das Quiz wurde nicht erstellt: Ein Bild fehlt.\n\nFrage 2: das Bild „kreis-0a1b2c3d.png“ "
                             "fehlt im Ordner „%1quiz-bilder“.\n")
                  .arg(dir.withSlash()));
    EXPECT_FALSE(QFile::exists(site.file(QStringLiteral("quiz.inc"))));
    EXPECT_FALSE(QFile::exists(site.file(QStringLiteral("result.inc"))));
}

// With "Ergebnisse sammeln": the files of the collection beside the quiz,
// the storage with the hash of a secret that stays the same from run to run
// (kept scrambled in Velbo.ini here, where no keychain answers).
TEST(CliGenerate, CollectingQuizGetsItsStorageWithAStableSecret)
{
    TempDir dir;
    writeBytes(dir.file(QStringLiteral("fragen.txt")), Quiz);
    writeBytes(dir.file(QStringLiteral("Velbo.ini")), "[PHP-Einstellungen]\r\nErgebnisse sammeln=1\r\n"
                                                      "Ergebnisse l\xF6schen nach Tagen=14\r\n");
    const ProcessResult r = generateIn(dir);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char *name : {"ergebnisse.php", "ergebnisse-speicher.php", "ergebnisse-daten/index.html",
                             "ergebnisse-daten/.htaccess"})
        EXPECT_TRUE(exists(dir.file(QString::fromLatin1(name)))) << name;
    const QByteArray storage = readBytes(dir.file(QStringLiteral("ergebnisse-speicher.php")));
    EXPECT_TRUE(storage.contains("define('VELBO_LOESCHEN_NACH_TAGEN', 14);"));
    const qsizetype at = storage.indexOf("define('VELBO_SCHLUESSEL_HASH', \"");
    // Has to stop the test on failure, because the position is used to cut out the hash.
    ASSERT_GE(at, 0);
    // The searched text is 33 characters long, so at + 33 is the first character after the opening
    // quote. mid returns fewer than 64 bytes if the file ends early, which the next check notices.
    const QByteArray hash = storage.mid(at + 33, 64);
    EXPECT_EQ(hash.size(), 64);
    EXPECT_TRUE(readBytes(dir.file(QStringLiteral("Velbo.ini"))).contains("Ergebnisse-Schl\xFCssel="));
    EXPECT_TRUE(readBytes(dir.file(QStringLiteral("quiz.inc"))).contains("name=\"token\""));

    // The second run finds the secret that the first one stored in Velbo.ini. A newly made secret
    // would give another hash, and the search for the old one would fail.
    const ProcessResult again = generateIn(dir);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(readBytes(dir.file(QStringLiteral("ergebnisse-speicher.php"))).contains(hash));
}
