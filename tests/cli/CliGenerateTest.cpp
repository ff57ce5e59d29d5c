// velbo-cli generate, run as a process in a working directory.
#include "support/TestFiles.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const QString Cli = QStringLiteral(VELBO_CLI_PATH);

ProcessResult generateIn(const TempDir &dir)
{
    return runProcess(Cli, {QStringLiteral("generate")}, dir.path());
}

QStringList filesIn(const QString &dir)
{
    QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    return files;
}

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
    EXPECT_TRUE(readBytes(dir.file(QStringLiteral("quiz.inc"))).contains("Hauptst&auml;dte"));
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("fragen.txt"))), Quiz);
}

TEST(CliGenerate, NoQuestionFileMeansNoQuizData)
{
    TempDir dir;
    const ProcessResult r = generateIn(dir);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("Keine Quizdaten vorhanden!\n"));
    EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("fragen.txt"), QStringLiteral("style.css")}));
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("fragen.txt"))), QByteArray("V1.00\r\n\r\n"));
}

TEST(CliGenerate, DefectiveQuestionFileWritesNothing)
{
    TempDir dir;
    writeBytes(dir.file(QStringLiteral("fragen.txt")), "V2.00\r\nAlt\r\n");
    const ProcessResult r = generateIn(dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(QString::fromUtf8(r.err), QStringLiteral("Keine oder defekte Fragendatei!\n"));
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("fragen.txt")});
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("fragen.txt"))), QByteArray("V2.00\r\nAlt\r\n"));
}

TEST(CliGenerate, FailedWriteReportsTheErrorAndExitsOne)
{
    TempDir dir;
    const QString out = unwritableDirIn(dir);
    writeBytes(dir.file(QStringLiteral("Velbo.ini")), "[Programmeinstellungen]\r\nPHP-Pfad=" + out.toUtf8() + "\r\n");
    writeBytes(dir.file(QStringLiteral("fragen.txt")), Quiz);
    const ProcessResult r = generateIn(dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(QString::fromUtf8(r.err).startsWith(QStringLiteral("Die Datei \"%1fragen.txt\" kann nicht erstellt werden.").arg(out)))
        << r.err.toStdString();
}

TEST(CliGenerate, HandWrittenSettingsChooseDirectoryLookAndPageShells)
{
    TempDir dir;
    const QString out = dir.file(QStringLiteral("web"));
    QDir().mkpath(out);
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
    EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("Velbo.ini"), QStringLiteral("fragen.txt")}));
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("Velbo.ini"))), iniBefore);
    const QByteArray css = readBytes(out + QStringLiteral("/style.css"));
    EXPECT_TRUE(css.contains("body{ font: 10px Verdana; Sans-serif; margin-left: 0; color: Red; background-color: #FFCC99; }\r\r\n"))
        << css.toStdString();
    EXPECT_TRUE(css.contains("#breite {width: 900px; margin: 0 auto;}\r\r\n"));
    EXPECT_TRUE(css.contains("font: 30px Garamond, Serif; color: Navy;}"));
    EXPECT_TRUE(css.contains("#velbo div {vertical-align: top; padding: 5px 35px;}\r\n"));
    EXPECT_TRUE(readBytes(out + QStringLiteral("/quiz.php")).contains("       include 'quiz.inc';\r\n"));
}

TEST(CliGenerate, HelpAndUsage)
{
    TempDir dir;
    const ProcessResult help = runProcess(Cli, {QStringLiteral("--help")}, dir.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(help.out).contains(QStringLiteral("generate")));
    const ProcessResult wrong = runProcess(Cli, {QStringLiteral("erzeugen")}, dir.path());
    EXPECT_NE(wrong.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(wrong.err).contains(QStringLiteral("velbo-cli --help")));
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}
