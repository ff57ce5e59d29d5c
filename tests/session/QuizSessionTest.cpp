// The settings and the questions of a working directory, read once.
#include "session/QuizSession.h"
#include "settings/SettingsFile.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

using namespace velbo;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// Each question is its text, a line with a number, its answers and a closing line with an
// asterisk. The umlauts are UTF-8 here, and a test that needs the ANSI form replaces them.
const QByteArray TwoQuestions = "V1.00\r\nHauptstädte\r\n"
                                "Frage eins?\r\n2\r\nRom\r\nParis\r\n*\r\n"
                                "Frage zwei?\r\n1\r\nBerlin\r\nBonn\r\nKöln\r\n*\r\n";

TEST(QuizSession, ReadsSettingsWithTheirNotesAndTheQuestions)
{
    testsupport::TempDir dir;
    writeBytes(dir.file("Velbo.ini"), "[FTP-Servereinstellungen]\r\nFTP-Server=ftp.example\r\n"
                                      "FTP-Protokoll=SCP\r\nFTP-Port=2121\r\n"
                                      "[Programmeinstellungen]\r\nOnlyINC=0\r\n");
    // The copy is needed because replace changes the array in place. A single byte E4 or F6 before
    // a plain letter is not valid UTF-8, which is why the encoding is expected to be Ansi below.
    writeBytes(dir.file("fragen.txt"), QByteArray(TwoQuestions).replace("ä", "\xe4").replace("ö", "\xf6"));

    const QuizSession session = QuizSession::load(dir.path()); // no "/" at the end
    EXPECT_EQ(session.workDir(), dir.withSlash());
    EXPECT_EQ(session.settings().server.host, QStringLiteral("ftp.example"));
    // SCP is not accepted as a protocol: the setting falls back to FTP, and the one note expected
    // below names the rejected value.
    EXPECT_EQ(session.settings().server.protocol, TransferProtocol::Ftp);
    EXPECT_EQ(session.settings().server.port, QStringLiteral("2121"));
    EXPECT_FALSE(session.settings().includeFilesOnly);
    EXPECT_EQ(session.settings().outputDirectory, dir.withSlash()); // the working directory by default
    // The session must pass on the same notes that reading the settings file directly gives.
    EXPECT_EQ(session.settingsNotes(), settingsFileNotes(dir.file("Velbo.ini")));
    ASSERT_EQ(session.settingsNotes().size(), 1);
    EXPECT_TRUE(session.settingsNotes()[0].contains(QStringLiteral("„SCP“")));

    ASSERT_EQ(session.questionsLoad(), Loaded);
    EXPECT_EQ(session.questions().title, QStringLiteral("Hauptstädte"));
    ASSERT_EQ(session.questions().questionRecords.size(), 2u);
    EXPECT_EQ(session.questions().questionRecords[1].question.text(), QStringLiteral("Frage zwei?"));
    EXPECT_EQ(session.questions().questionRecords[1].answers.size(), 3u);
    EXPECT_EQ(session.questions().questionRecords[1].answers[2].text(), QStringLiteral("Köln"));
    EXPECT_EQ(session.questions().questionLines.encoding, TextEncoding::Ansi);
}

TEST(QuizSession, ReadsNothingItIsNotAskedToAndWritesNothing)
{
    testsupport::TempDir dir;
    QuizSession session(dir.path());
    // Compares all settings at once: a new session holds the defaults, except that the output
    // directory is already the working directory.
    EXPECT_EQ(session.settings(), [&] {
        QuizSettings defaults;
        defaults.outputDirectory = dir.withSlash();
        return defaults;
    }());
    EXPECT_EQ(session.questionsLoad(), NoFile);

    // Reading in an empty folder is no error. It leaves no notes and no records, and must not
    // create the missing files.
    session.readSettings();
    session.readQuestions();
    EXPECT_TRUE(session.settingsNotes().isEmpty());
    EXPECT_EQ(session.questionsLoad(), NoFile);
    EXPECT_TRUE(session.questions().questionRecords.empty());
    EXPECT_FALSE(testsupport::exists(dir.file("Velbo.ini")));
    EXPECT_FALSE(testsupport::exists(dir.file("fragen.txt")));
}

// Loading leaves a defective file alone. The backup copy is made later, by QuizRun::prepare, when
// a run would replace the file.
TEST(QuizSession, ADefectiveQuestionFileGivesNoRecordsAndStaysAsItIs)
{
    testsupport::TempDir dir;
    // The line after the question must be a number; "keine Zahl" there makes the whole file
    // defective, so no partial records are kept.
    const QByteArray defective = "V1.00\r\nTitel\r\nFrage?\r\nkeine Zahl\r\nAntwort\r\n*\r\n";
    writeBytes(dir.file("fragen.txt"), defective);
    const QuizSession session = QuizSession::load(dir.withSlash());
    EXPECT_EQ(session.questionsLoad(), Defective);
    EXPECT_TRUE(session.questions().questionRecords.empty());
    EXPECT_EQ(readBytes(dir.file("fragen.txt")), defective);
}

} // namespace
