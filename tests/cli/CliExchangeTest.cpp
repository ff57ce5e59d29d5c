// velbo-cli import and export, run as a process in a working directory.
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const QString Cli = QStringLiteral(VELBO_CLI_PATH);

// Windows-1252, as the program writes a new question file.
const QByteArray Quiz = "V1.00\r\nHauptst\xE4" "dte\r\n"
                        "Hauptstadt von Frankreich?\r\n2\r\nBerlin\r\nParis\r\n*\r\n"
                        "Ohne Markierung?\r\n0\r\nja\r\nnein\r\n*\r\n";

// UTF-8, unlike Quiz, so an import has to convert the umlauts. The second question has right
// answers only, which makes it a short-answer question that the import skips.
const QByteArray Gift = "// zwei Fragen\n"
                        "Gr\xC3\xB6\xC3\x9Fter See? {=Bodensee ~Chiemsee ~M\xC3\xBCritz}\n\n"
                        "Rom?{=Roma}\n";

// The test directory is the working directory, so relative names in args and the question file are
// looked up there.
ProcessResult cli(const TempDir &dir, const QStringList &args)
{
    return runProcess(Cli, args, dir.path());
}

} // namespace

// Three imports into the same directory, each building on the file the one before left: append,
// replace, then append a text that forces another encoding.
TEST(CliExchange, ImportAppendsOrReplacesAndSavesAsTheProgramDoes)
{
    TempDir dir;
    writeBytes(dir.file(QStringLiteral("fragen.txt")), Quiz);
    writeBytes(dir.file(QStringLiteral("seen.txt")), Gift);

    // The GIFT text lies in a .txt file, yet the message below names GIFT.
    ProcessResult r = cli(dir, {QStringLiteral("import"), QStringLiteral("seen.txt")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.err), QStringLiteral("Zeile 4: Kurzantwort-Frage übersprungen\n"));
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("1 Fragen aus GIFT importiert (angehängt), 1 übersprungen.\n"));
    // The old bytes stay as they were and the new question follows in Windows-1252: the UTF-8 pair
    // C3 B6 for "ö" has become the single byte F6.
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("fragen.txt"))),
              Quiz + "Gr\xF6\xDF" "ter See?\r\n1\r\nBodensee\r\nChiemsee\r\nM\xFCritz\r\n*\r\n");

    // Replacing drops the questions, including the one just appended, but keeps the title line.
    r = cli(dir, {QStringLiteral("import"), QStringLiteral("seen.txt"), QStringLiteral("--replace")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("fragen.txt"))),
              "V1.00\r\nHauptst\xE4" "dte\r\nGr\xF6\xDF" "ter See?\r\n1\r\nBodensee\r\nChiemsee\r\nM\xFCritz\r\n*\r\n");

    // A text Windows-1252 cannot hold makes the file UTF-8 with its mark, as a save does.
    writeBytes(dir.file(QStringLiteral("pi.csv")), "Was ist \xCF\x80?;3,14;2,72;A\n");
    r = cli(dir, {QStringLiteral("import"), QStringLiteral("pi.csv")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(readBytes(dir.file(QStringLiteral("fragen.txt"))).startsWith("\xEF\xBB\xBFV1.00\r\n"));
    // The letter A in the CSV becomes answer number 1. The commas in 3,14 and 2,72 survive because
    // the fields are separated by semicolons.
    EXPECT_TRUE(readBytes(dir.file(QStringLiteral("fragen.txt"))).endsWith("Was ist \xCF\x80?\r\n1\r\n3,14\r\n2,72\r\n*\r\n"));
}

// Pins the exit codes scripts can rely on: 2 when an input file is missing or holds nothing
// usable, 64 for a call that is not understood, 1 when the result cannot be written.
TEST(CliExchange, ImportExitCodes)
{
    TempDir dir;
    // One short-answer question and one text without answers, so there is nothing in the file that
    // can be imported.
    writeBytes(dir.file(QStringLiteral("nichts.gift")), "Rom?{=Roma}\n\nNur Text.\n");
    writeBytes(dir.file(QStringLiteral("gut.gift")), Gift);
    const struct {
        QByteArray questionFile; // empty: none
        QStringList args;
        int exitCode;
        QString errContains;
    } cases[] = {
        {Quiz, {QStringLiteral("import"), QStringLiteral("fehlt.gift")}, 2, QStringLiteral("kann nicht gelesen werden")},
        {Quiz, {QStringLiteral("import"), QStringLiteral("nichts.gift")}, 2, QStringLiteral("Keine Frage gefunden")},
        {"V2.00\r\nAlt\r\n", {QStringLiteral("import"), QStringLiteral("gut.gift")}, 2, QStringLiteral("defekte Fragendatei")},
        {Quiz, {QStringLiteral("import"), QStringLiteral("gut.gift"), QStringLiteral("--ersetzen")}, 64,
         QStringLiteral("velbo-cli --help")},
        {{}, {QStringLiteral("import"), QStringLiteral("gut.gift")}, 0, QString()},
    };
    // The case without a question file has to stay last, because the check after the loop reads
    // the file it created.
    for (const auto &c : cases) {
        // Clears what the previous case left, so that each case starts from its own question file
        // or from none.
        QFile::remove(dir.file(QStringLiteral("fragen.txt")));
        if (!c.questionFile.isEmpty())
            writeBytes(dir.file(QStringLiteral("fragen.txt")), c.questionFile);
        const ProcessResult r = cli(dir, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(c.errContains)) << r.err.toStdString();
        if (c.exitCode != 0) {
            EXPECT_EQ(readBytes(dir.file(QStringLiteral("fragen.txt"))), c.questionFile); // untouched
        }
    }
    // Without a question file the import creates one with an empty title.
    EXPECT_TRUE(readBytes(dir.file(QStringLiteral("fragen.txt"))).startsWith("V1.00\r\n\r\nGr\xF6\xDF" "ter See?\r\n"));

    // A question file that cannot be written: a directory of that name.
    TempDir blocked;
    // The name is taken by a directory, so no file can be put in its place, even when the test
    // runs with full rights.
    ASSERT_TRUE(QDir(blocked.path()).mkdir(QStringLiteral("fragen.txt")));
    // The GIFT file lies in the other directory, so it is passed with its path instead of a bare
    // name.
    const ProcessResult r = cli(blocked, {QStringLiteral("import"), dir.file(QStringLiteral("gut.gift"))});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
}

// Exports to Aiken, which cannot hold a question without a right answer, then sends the other
// formats out and back in, and ends with the calls that must fail.
TEST(CliExchange, ExportWritesEachFormatAndNamesWhatIsLeftOut)
{
    TempDir dir;
    writeBytes(dir.file(QStringLiteral("fragen.txt")), Quiz);
    ProcessResult r = cli(dir, {QStringLiteral("export"), QStringLiteral("aiken"), QStringLiteral("out.txt")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The unmarked question is left out and named, but the export still ends with 0. "Zeile 2" is
    // the second question here, not the second line of the text file.
    EXPECT_EQ(QString::fromUtf8(r.err),
              QStringLiteral("Nicht exportiert: Zeile 2 („Ohne Markierung?“): keine richtige Antwort markiert\n"));
    // Right answer 2 becomes the letter B.
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("out.txt"))),
              QByteArray("Hauptstadt von Frankreich?\nA) Berlin\nB) Paris\nANSWER: B\n\n"));

    // These formats can hold a question without a right answer, so nothing is reported and both
    // questions must come back.
    for (const char *format : {"gift", "moodlexml", "csv", "qti21"}) {
        r = cli(dir, {QStringLiteral("export"), QString::fromLatin1(format), QStringLiteral("out.%1").arg(format)});
        EXPECT_EQ(r.exitCode, 0) << format << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << format;
        // And back in, with both questions.
        TempDir other;
        // The copy is called "in", without an ending, so the import has to recognise the format
        // from the content.
        writeBytes(other.file(QStringLiteral("in")), readBytes(dir.file(QStringLiteral("out.%1").arg(format))));
        r = cli(other, {QStringLiteral("import"), QStringLiteral("in")});
        EXPECT_EQ(r.exitCode, 0) << format;
        // Compares from the first question to the end. The search for "Hauptstadt" passes over the
        // title, which has an umlaut in that place; the title is left out of the comparison.
        EXPECT_TRUE(readBytes(other.file(QStringLiteral("fragen.txt"))).endsWith(Quiz.mid(Quiz.indexOf("Hauptstadt"))))
            << format;
    }

    // An unknown format counts as a wrong call and ends with 64, not with 2 like a bad input file.
    EXPECT_EQ(cli(dir, {QStringLiteral("export"), QStringLiteral("pdf"), QStringLiteral("x")}).exitCode, 64);
    r = cli(dir, {QStringLiteral("export"), QStringLiteral("qti12"), QStringLiteral("x")}); // read only
    EXPECT_EQ(r.exitCode, 64);
    EXPECT_EQ(QString::fromUtf8(r.err), QStringLiteral("Unbekanntes Format: qti12 (gift, aiken, moodlexml, csv oder qti21)\n"));
    // The call and the questions are fine and just the target cannot be created, which is exit
    // code 1.
    r = cli(dir, {QStringLiteral("export"), QStringLiteral("csv"), unwritableDirIn(dir) + QStringLiteral("/x.csv")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("kann nicht erstellt werden")) << r.err.toStdString();
    TempDir empty;
    r = cli(empty, {QStringLiteral("export"), QStringLiteral("gift"), QStringLiteral("x.gift")});
    EXPECT_EQ(r.exitCode, 2);
    // A failed export must not leave an empty target file behind.
    EXPECT_FALSE(exists(empty.file(QStringLiteral("x.gift"))));
}

// Takes a Moodle file with pictures, feedback and several right answers through import, export and
// import again, then checks what a plain-text format drops and what a failed or partial import
// leaves behind.
TEST(CliExchange, PicturesFeedbackAndSeveralRightAnswersGoInAndOut)
{
    TempDir dir;
    const QString fixtures = QStringLiteral(VELBO_SOURCE_DIR "/tests/exchange/fixtures/");
    ProcessResult r = cli(dir, {QStringLiteral("import"), fixtures + QStringLiteral("moodle_pictures.xml")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    // The file says what today's readers pass over, the pictures lie beside it.
    const QByteArray saved = readBytes(dir.file(QStringLiteral("fragen.txt")));
    // Extra data raises the version from V1.00 to V1.10 and is stored on the "*" line that ends a
    // question, as fields separated by tabs; richtig=1,3 marks the first and third answers as
    // right.
    EXPECT_TRUE(saved.contains("V1.10\r\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("*\trichtig=1,3\terklaerung=")) << saved.toStdString();
    const QStringList pictures = QDir(dir.file(QStringLiteral("quiz-bilder"))).entryList(QDir::Files);
    EXPECT_EQ(pictures.size(), 2) << pictures.join(QStringLiteral(", ")).toStdString();

    // Moodle XML and a QTI package carry it all, pictures inside; Aiken names what it drops.
    for (const auto &[format, file] : {std::pair{QStringLiteral("moodlexml"), QStringLiteral("raus.xml")},
                                          std::pair{QStringLiteral("qti21"), QStringLiteral("raus.zip")}}) {
        r = cli(dir, {QStringLiteral("export"), format, file});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        // The second import runs in an empty directory, so the pictures found there can only have
        // come out of the exported file.
        TempDir other;
        r = cli(other, {QStringLiteral("import"), dir.file(file)});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The round trip has to give the same question file byte for byte, not merely equivalent
        // questions.
        EXPECT_EQ(readBytes(other.file(QStringLiteral("fragen.txt"))), saved) << format.toStdString();
        for (const QString &p : pictures)
            EXPECT_EQ(readBytes(other.file(QStringLiteral("quiz-bilder/") + p)),
                      readBytes(dir.file(QStringLiteral("quiz-bilder/") + p)));
    }

    r = cli(dir, {QStringLiteral("export"), QStringLiteral("aiken"), QStringLiteral("raus.txt")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // "Gekürzt exportiert" stands for a question written with losses, in contrast to "Nicht
    // exportiert" for one left out. Both messages leave the exit code at 0, and each loss is
    // listed for its question.
    EXPECT_EQ(QString::fromUtf8(r.err),
              QStringLiteral("Gekürzt exportiert: Zeile 1 („Welche Tiere sind Säugetiere?“): nur die erste richtige "
                             "Antwort übernommen (Aiken kennt nur eine); Rückmeldungen, Erklärung und Bilder nicht "
                             "übernommen (Aiken fasst nur Text)\n"
                             "Gekürzt exportiert: Zeile 2 („Welches ist das größte Tier der Erde?“): Rückmeldungen "
                             "nicht übernommen (Aiken fasst nur Text)\n"));

    // Questions that cannot be saved take their pictures with them.
    TempDir defective;
    writeBytes(defective.file(QStringLiteral("fragen.txt")), "V2.00\r\nAlt\r\n");
    r = cli(defective, {QStringLiteral("import"), fixtures + QStringLiteral("moodle_pictures.xml")});
    EXPECT_EQ(r.exitCode, 2);
    // The import fails on the defective question file, so no picture folder may remain without
    // questions that refer to it.
    EXPECT_FALSE(exists(defective.file(QStringLiteral("quiz-bilder"))));
    EXPECT_EQ(readBytes(defective.file(QStringLiteral("fragen.txt"))), QByteArray("V2.00\r\nAlt\r\n"));

    // What an import could not take of a question is named.
    writeBytes(dir.file(QStringLiteral("kaputt.xml")),
               "<quiz><question type=\"multichoice\"><questiontext format=\"html\"><text>"
               "&lt;img src=\"@@PLUGINFILE@@/x.png\"&gt;Frage?</text>"
               "<file name=\"x.png\" path=\"/\" encoding=\"base64\">***</file></questiontext>"
               "<answer fraction=\"100\"><text>ja</text></answer><answer fraction=\"0\"><text>nein</text></answer>"
               "</question></quiz>");
    // The embedded data "***" is not Base64, so the picture is lost, but the question is still
    // imported and the run ends with 0.
    r = cli(dir, {QStringLiteral("import"), QStringLiteral("kaputt.xml")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.err),
              QStringLiteral("Zeile 1: Bild „x.png“ nicht übernommen: die eingebetteten Daten sind kein gültiges Base64\n"));
}
