// What goes beyond one right answer through GIFT and Moodle XML and back:
// several right answers with their weights, feedback, the explanation, the
// scoring and embedded pictures; what Aiken, CSV and GIFT cannot carry is
// named; embedded files from outside are taken with care.
#include "exchange/QuestionExchange.h"
#include "questions/PictureFile.h"
#include "support/ExchangeQuestions.h"
#include "support/TestFiles.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace velbo;
using testsupport::q;
using testsupport::several;
using testsupport::u;

namespace {

// A PNG of 1 × 1 pixel.
QByteArray tinyPng()
{
    // The bytes are fixed, so tests can look for them, or for their base64 form, in an export and
    // compare them with a stored file.
    return QByteArray::fromHex("89504e470d0a1a0a0000000d494844520000000100000001080600000"
                               "01f15c4890000000a49444154789c63000100000500010d0a2db40000000049454e44ae426082");
}

// Numbers the questions from 1. That number is the „Zeile 1“ in the messages about what an export
// left out.
std::vector<GridQuestion> inGrid(const std::vector<ExchangeQuestion> &questions)
{
    std::vector<GridQuestion> out;
    for (size_t i = 0; i < questions.size(); ++i)
        out.push_back({int(i) + 1, questions[i]});
    return out;
}

// The text at position i belongs to answer i, so an empty string holds the place of an answer
// without feedback, and a shorter list leaves the remaining answers untouched. The question is
// taken by value and returned, which lets the calls nest inside a table of cases.
ExchangeQuestion withFeedback(ExchangeQuestion question, const std::vector<const char *> &feedback,
                              const char *explanation = "")
{
    for (size_t i = 0; i < feedback.size(); ++i)
        question.details.setFeedback(i, u(feedback[i]));
    question.details.explanation = u(explanation);
    return question;
}

// Gives the messages in the user's wording, so that tests compare line number and reason together.
QStringList notesOf(const std::vector<SkippedItem> &items)
{
    QStringList out;
    for (const SkippedItem &item : items)
        out << skippedItemText(item);
    return out;
}

// Lists what an export could not carry, one text for each affected question. An empty list means
// that nothing was reported lost.
QStringList reducedOf(const ExportResult &r)
{
    QStringList out;
    for (const LeftOutQuestion &q : r.reduced)
        out << leftOutText(q);
    return out;
}

QByteArray moodle(const QByteArray &questions)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n" + questions + "</quiz>\n";
}

} // namespace

TEST(RichExchange, EachFeatureComesBackThroughGiftAndMoodleXml)
{
    // Only the scoring may differ between what is sent and what comes back. It has its own column
    // for that reason, and everything else is compared with the question as sent.
    const struct {
        const char *what;
        ExchangeQuestion sent;
        Scoring cameBackScored; // as it comes back
    } cases[] = {
        {"several right answers, as the quiz option scores them",
         several("Welche sind Primzahlen?", {"2", "4", "5", "9"}, {0, 2}), Scoring::QuizSetting},
        {"several right answers, all or nothing",
         several("Welche Länder liegen in Europa?", {"Peru", "Polen", "Portugal"}, {1, 2}, Scoring::AllOrNothing),
         Scoring::AllOrNothing},
        // Partial credit is what both formats mean by weights: it comes back
        // as the quiz option (the files cannot say it apart from that).
        {"several right answers, partial credit",
         several("Welche Farben hat die Flagge?", {"Schwarz", "Rot", "Gold", "Grün"}, {0, 1, 2}, Scoring::Partial),
         Scoring::QuizSetting},
        {"feedback per answer",
         withFeedback(q("Hauptstadt von Frankreich?", {"Paris", "Lyon", "Nizza"}, 0),
                      {"Richtig!", "Nein, das ist <i>Lyon</i> {=~#}", ""}),
         Scoring::QuizSetting},
        {"general feedback as the explanation",
         withFeedback(q("Was ist 7 · 6?", {"42", "36"}, 0), {}, "7 · 6 = 42 #### \\ [x]"), Scoring::QuizSetting},
        {"everything at once",
         withFeedback(several("Welche Tiere sind Säugetiere?", {"Wal", "Hai", "Fledermaus"}, {0, 2}),
                      {"Ja", "Ein Fisch", "Ja, sie fliegt"}, "Säugetiere säugen ihre Jungen."),
         Scoring::QuizSetting},
    };
    // Each case runs through both formats. The trace adds the case and the format to a failure,
    // which the line number alone would not tell apart.
    for (const ExchangeFormat format : {ExchangeFormat::Gift, ExchangeFormat::MoodleXml}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + " / " + formatName(format).toStdString());
            // No picture directory is passed, since none of these questions has a picture.
            const ExportResult out = exportQuestions(inGrid({c.sent}), QStringLiteral("Titel"), format);
            ASSERT_EQ(out.written, 1);
            EXPECT_TRUE(out.reduced.empty()) << reducedOf(out).join(u"\n").toStdString();
            const ImportResult back = importQuestions(out.bytes);
            ASSERT_EQ(back.questions.size(), 1u) << out.bytes.toStdString();
            EXPECT_TRUE(back.skipped.empty());
            // Copies the sent question and replaces the scoring alone, so text, answers, right
            // answers, feedback and explanation all have to match exactly.
            ExchangeQuestion expected = c.sent;
            expected.details.scoring = c.cameBackScored;
            EXPECT_EQ(back.questions[0], expected) << out.bytes.toStdString();
        }
    }
}

TEST(RichExchange, WeightsShareTheRightAnswersAndMakeTickingAllWorthNothing)
{
    // Both questions have several right answers and differ in scoring. The first has three right
    // and one wrong, the second two right and one wrong.
    const ExchangeQuestion three = several("Welche?", {"a", "b", "c", "d"}, {0, 2, 3});
    const ExchangeQuestion strict = several("Welche?", {"a", "b", "c"}, {0, 1}, Scoring::AllOrNothing);
    const QString gift = QString::fromUtf8(exportQuestions(inGrid({three, strict}), {}, ExchangeFormat::Gift).bytes);
    // Three right answers share 100 percent, 100 / 3 = 33.33333 with five decimals, and the wrong
    // one costs one such share. With all or nothing the two right ones get 50 each and the wrong
    // one costs 100, so ticking all three gives 50 + 50 - 100 = 0. The whole text is compared, so
    // tabs, order and blank lines are fixed as well.
    EXPECT_EQ(gift, u("Welche? {\n\t~%33.33333%a\n\t~%-33.33333%b\n\t~%33.33333%c\n\t~%33.33333%d\n}\n\n"
                      "Welche? {\n\t~%50%a\n\t~%50%b\n\t~%-100%c\n}\n\n"));
    const QString xml =
        QString::fromUtf8(exportQuestions(inGrid({three}), {}, ExchangeFormat::MoodleXml).bytes);
    // The opening quote is part of the pattern, so the negative weight is not counted among the
    // three positive ones.
    EXPECT_EQ(xml.count(u"fraction=\"33.33333\""), 3);
    EXPECT_EQ(xml.count(u"fraction=\"-33.33333\""), 1);
    EXPECT_TRUE(xml.contains(u"<single>false</single>"));
    // One right answer stays as before: "=" and "~", fractions 100 and 0, single.
    const ExchangeQuestion one = q("Eine?", {"a", "b"}, 1);
    // With one right answer no percentages are written. The answers keep their order, so the right
    // one stays second.
    EXPECT_EQ(exportQuestions(inGrid({one}), {}, ExchangeFormat::Gift).bytes, "Eine? {\n\t~a\n\t=b\n}\n\n");
    const QByteArray oneXml = exportQuestions(inGrid({one}), {}, ExchangeFormat::MoodleXml).bytes;
    EXPECT_TRUE(oneXml.contains("<answer fraction=\"0\" format=\"html\">"));
    EXPECT_TRUE(oneXml.contains("<answer fraction=\"100\" format=\"html\">"));
    EXPECT_TRUE(oneXml.contains("<single>true</single>"));
}

TEST(RichExchange, AnEmbeddedPictureComesBackByteForByte)
{
    // One directory to export from and an empty one to import into, so a picture found in the
    // second must have travelled inside the file.
    testsupport::TempDir from;
    testsupport::TempDir to;
    const QByteArray png = tinyPng();
    ExchangeQuestion sent = several("Was zeigt das Bild?", {"Rot", "Blau", "Grün"}, {0, 2});
    sent.details.questionPicture = storePictureBytes(from.withSlash(), png, QStringLiteral("karte.png"), u("Eine Karte „Süd“ <1>"));
    // Both pictures have the same bytes but different names and alternative texts. Each has to
    // come back under its own name, even though the content could not tell them apart.
    sent.details.setAnswerPicture(2, storePictureBytes(from.withSlash(), png, QStringLiteral("gruen.png"), u("grün")));
    sent.details.setFeedback(1, u("Blau ist es nicht"));
    sent.details.questionPicture.width = 120; // shown larger than it is
    sent.details.questionPicture.height = 120;

    const ExportResult out = exportQuestions(inGrid({sent}), {}, ExchangeFormat::MoodleXml, from.withSlash());
    ASSERT_EQ(out.written, 1);
    EXPECT_TRUE(out.reduced.empty()) << reducedOf(out).join(u"\n").toStdString();
    // A picture takes two places in the file: a link with the @@PLUGINFILE@@ prefix inside the
    // text, and a file element with the content in base64. The import has to join them again by
    // name.
    EXPECT_TRUE(out.bytes.contains("@@PLUGINFILE@@/" + sent.details.questionPicture.fileName.toUtf8()));
    EXPECT_TRUE(out.bytes.contains("encoding=\"base64\">" + png.toBase64() + "</file>"));

    const ImportResult back = importQuestions(out.bytes, to.withSlash());
    ASSERT_EQ(back.questions.size(), 1u);
    EXPECT_TRUE(back.notes.empty()) << notesOf(back.notes).join(u"\n").toStdString();
    EXPECT_EQ(back.questions[0], sent); // names, alt texts, sizes, feedback
    // The names of the sent question are used to look into the receiving folder, which works
    // because the import is expected to keep them.
    for (const Picture &p : {sent.details.questionPicture, sent.details.answerPictureOf(2)})
        EXPECT_EQ(testsupport::readBytes(pictureFolder(to.withSlash()) + QStringLiteral("/") + p.fileName), png) << p.fileName.toStdString();

    // GIFT can only link to pictures: they are left out and named.
    const ExportResult gift = exportQuestions(inGrid({sent}), {}, ExchangeFormat::Gift, from.withSlash());
    // The question also has feedback and several right answers, but only the pictures are named,
    // because GIFT carries the rest.
    EXPECT_EQ(reducedOf(gift),
              QStringList{u("Zeile 1 („Was zeigt das Bild?“): Bilder nicht übernommen (GIFT kann Bilder nur verlinken)")});
    // A picture that is gone from the folder is named, the question still written.
    QDir(pictureFolder(from.withSlash())).removeRecursively();
    // The folder is removed only now, because both exports above were given it to read from.
    const ExportResult missing = exportQuestions(inGrid({sent}), {}, ExchangeFormat::MoodleXml, from.withSlash());
    EXPECT_EQ(missing.written, 1);
    // Two pictures are missing, yet there is one entry: losses are gathered per question and not
    // per picture.
    ASSERT_EQ(missing.reduced.size(), 1u);
    EXPECT_TRUE(missing.reduced[0].reason.contains(u("fehlt im Ordner quiz-bilder")));
    EXPECT_FALSE(missing.bytes.contains("<file"));
}

TEST(RichExchange, AikenAndCsvKeepWhatTheyCanAndNameTheRest)
{
    // This question has everything a plain text format cannot hold. Its first answer is wrong, so
    // keeping the first right answer means index 1 and not index 0.
    ExchangeQuestion rich = withFeedback(several("Welche?", {"a", "b", "c"}, {1, 2}), {"fa"}, "weil");
    // No file lies behind this name and no directory is passed to the export. The expected reason
    // is therefore that the format holds only text, not that a file is missing.
    rich.details.questionPicture = {QStringLiteral("x-12345678.png"), 1, 1, u("x")};
    // Only feedback is lost here, so the message must not mention the explanation or pictures.
    const ExchangeQuestion plain = withFeedback(q("Nur Rückmeldung?", {"ja", "nein"}, 0), {"", "schade"});
    for (const ExchangeFormat format : {ExchangeFormat::Aiken, ExchangeFormat::Csv}) {
        SCOPED_TRACE(formatName(format).toStdString());
        // Three questions are written but only two are reported, as the last one has nothing to
        // lose.
        const ExportResult out = exportQuestions(inGrid({rich, plain, q("Schlicht?", {"x", "y"}, 1)}), {}, format);
        EXPECT_EQ(out.written, 3);
        const QString name = formatName(format);
        // The marker %1 stands twice in the first message, and one call of arg replaces both with
        // the name of the format. Everything lost by one question is joined into a single text.
        EXPECT_EQ(reducedOf(out),
                  (QStringList{u("Zeile 1 („Welche?“): nur die erste richtige Antwort übernommen (%1 kennt nur eine); "
                                 "Rückmeldungen, Erklärung und Bilder nicht übernommen (%1 fasst nur Text)")
                                   .arg(name),
                               u("Zeile 2 („Nur Rückmeldung?“): Rückmeldungen nicht übernommen (%1 fasst nur Text)").arg(name)}));
        // Reading the file back shows that the reduced questions are still complete ones, with the
        // marked answer in its place.
        const ImportResult back = importQuestions(out.bytes);
        ASSERT_EQ(back.questions.size(), 3u);
        EXPECT_EQ(back.questions[0], q("Welche?", {"a", "b", "c"}, 1)); // the first right answer
        EXPECT_EQ(back.questions[1], q("Nur Rückmeldung?", {"ja", "nein"}, 0));
    }
}

TEST(RichExchange, GridRowsKeepTheirDetailsBothWays)
{
    // An empty answer cell in between: the details follow their answers, not the columns.
    QuestionTable table;
    // The question goes into row 1 and row 0 stays without text. Column 0 holds the question, the
    // answers start in column 1, and column 2 is left empty on purpose.
    table.setRowCount(2);
    table.setCellText(0, 1, QStringLiteral("Welche?"));
    table.setCellText(1, 1, QStringLiteral("a"));
    table.setCellText(3, 1, QStringLiteral("c"));
    table.setCellText(4, 1, QStringLiteral("d"));
    // Columns 1 and 4 are ticked and column 3 gets an unticked box, so „a“ and „d“ are right.
    for (const int col : {1, 3, 4})
        table.addCheckBox(col, 1, col != 3);
    QuestionDetails d;
    // On a grid row the details count answer columns from 0, the empty one included: index 2 is
    // column 3 with „c“, index 3 is column 4 with „d“.
    d.setFeedback(2, QStringLiteral("zu c"));
    d.setAnswerPicture(3, {QStringLiteral("d-12345678.png"), 10, 10, QStringLiteral("d")});
    d.explanation = QStringLiteral("darum");
    d.scoring = Scoring::Partial;
    table.setRowDetails(1, d);

    // Dropping the empty cell closes the gap, so „c“ moves from index 2 to 1 and „d“ from 3 to 2.
    // Feedback, picture and right answers have to move along, or they would end up on a
    // neighbouring answer.
    const std::vector<GridQuestion> rows = questionsOfTable(table);
    ASSERT_EQ(rows.size(), 1u);
    ExchangeQuestion expected = several("Welche?", {"a", "c", "d"}, {0, 2}, Scoring::Partial);
    expected.details.setFeedback(1, QStringLiteral("zu c"));
    expected.details.setAnswerPicture(2, d.answerPictureOf(3));
    expected.details.explanation = QStringLiteral("darum");
    EXPECT_EQ(rows[0].question, expected);

    // Imported into the grid: every right answer ticked, the details on the row.
    ImportedQuestions imported;
    // The second question has no details, which shows later that those of the first do not spill
    // over to its row.
    imported.push_back(expected);
    imported.push_back(q("Schlicht?", {"x", "y"}, 1));
    // The compact store has to keep the details as well, not only texts and right answers.
    EXPECT_EQ(imported.toVector(), (std::vector<ExchangeQuestion>{expected, q("Schlicht?", {"x", "y"}, 1)}));
    const QuestionTable grid = tableOfImported(imported);
    // The answers now stand without a gap in columns 1 to 3, so right answers 0 and 2 are ticked
    // in columns 1 and 3.
    EXPECT_TRUE(grid.isChecked(1, 1));
    EXPECT_FALSE(grid.isChecked(2, 1));
    EXPECT_TRUE(grid.isChecked(3, 1));
    // The index counts answers and not columns: feedback 1 belongs to „c“ in column 2, picture 2
    // to „d“ in column 3.
    EXPECT_EQ(grid.rowDetails(1).feedbackOf(1), QStringLiteral("zu c"));
    EXPECT_EQ(grid.rowDetails(1).answerPictureOf(2).fileName, QStringLiteral("d-12345678.png"));
    EXPECT_EQ(grid.rowDetails(1).scoring, Scoring::Partial);
    EXPECT_TRUE(grid.rowDetails(2).isEmpty());
    // Reading the new grid again has to give the same question, which closes the circle from grid
    // to question and back.
    EXPECT_EQ(questionsOfTable(grid)[0].question, expected);
}

TEST(RichExchange, EmbeddedFilesFromOutsideAreTakenWithCare)
{
    const QByteArray png = tinyPng();
    // Builds a question on a single line, with the picture link in the text and the file element
    // beside it. The wrong answer always brings feedback with a script and an onclick, so each
    // import has something to remove. The weight of the first answer can be lowered to make the
    // question unusable.
    const auto question = [](const QByteArray &img, const QByteArray &file, const char *fractions = "100") {
        return "<question type=\"multichoice\"><questiontext format=\"html\"><text><![CDATA[Frage? " + img +
               "]]></text>" + file + "</questiontext><answer fraction=\"" + QByteArray(fractions) +
               "\"><text>ja</text></answer><answer fraction=\"0\"><text>nein</text>"
               "<feedback><text><![CDATA[<script>alert(1)</script>falsch <b onclick=x>so</b>]]></text></feedback>"
               "</answer></question>\n";
    };
    const auto file = [](const QByteArray &name, const QByteArray &base64) {
        return "<file name=\"" + name + "\" path=\"/\" encoding=\"base64\">" + base64 + "</file>";
    };
    // Four base64 characters stand for three bytes, so this text decodes to at least 4 bytes more
    // than MaxPictureBytes, even after the rounding down of the division. It consists of valid
    // characters only, which leaves the size as the reason to refuse it.
    const QByteArray huge((MaxPictureBytes / 3 + 2) * 4, 'A');
    // A well-formed SVG with a script element: it decodes properly and has to be turned down for
    // its content.
    const QByteArray svgScript = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><script>alert(1)</script></svg>";
    // The notes are given without their line number, which the loop puts in front. The flag says
    // whether a picture ends up in the folder. In the first case the link has its slashes
    // percent-encoded while the file element has them plain, and the two still have to be matched.
    const struct {
        const char *what;
        QByteArray xml;
        QStringList notes; // after "Zeile 4: "
        bool stored;
    } cases[] = {
        {"a name that climbs out of the folder",
         question("<img src=\"@@PLUGINFILE@@/..%2F..%2Fboese.png\" alt=\"b\">", file("../../boese.png", png.toBase64())),
         {}, true},
        {"base64 beyond any picture", question("<img src=\"@@PLUGINFILE@@/x.png\">", file("x.png", huge)),
         {u("Bild „x.png“ nicht übernommen: Das Bild ist größer als 10 MB.")}, false},
        {"bad base64", question("<img src=\"@@PLUGINFILE@@/x.png\">", file("x.png", "iVBO*rw==")),
         {u("Bild „x.png“ nicht übernommen: die eingebetteten Daten sind kein gültiges Base64")}, false},
        {"not a picture", question("<img src=\"@@PLUGINFILE@@/x.svg\">", file("x.svg", svgScript.toBase64())),
         {}, false},
        {"a file the text names but the question lacks", question("<img src=\"@@PLUGINFILE@@/weg.png\">", ""),
         {u("Bild „weg.png“ nicht übernommen: nicht in der Datei eingebettet")}, false},
        {"two pictures in one text",
         question("<img src=\"@@PLUGINFILE@@/a.png\"><img src=\"@@PLUGINFILE@@/a.png\">", file("a.png", png.toBase64())),
         {u("nur das erste Bild eines Textes übernommen"), u("Bild „a.png“ ohne Alternativtext übernommen")}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        // The quiz gets a folder of its own inside the temporary directory. Two steps up from the
        // picture folder lead to that temporary directory, so a file that climbed out would show
        // up in the listing below.
        const QString directory = dir.path() + QStringLiteral("/quiz/");
        QDir().mkpath(directory);
        const ImportResult r = importQuestions(moodle(question("", "") + c.xml), directory);
        ASSERT_EQ(r.questions.size(), 2u);
        const ExchangeQuestion &got = r.questions[1];
        EXPECT_EQ(got.text, u("Frage?"));
        // Feedback passes the same allow-list as every text, and says what went.
        EXPECT_EQ(got.details.feedbackOf(1), u("falsch <b>so</b>"));
        // Both questions carry the same feedback, so there is one entry for each, and the second
        // belongs to the question under test.
        ASSERT_EQ(r.removed.size(), 2u);
        EXPECT_EQ(removedItemText(r.removed[1]), u("Zeile 4: entfernt, was auf der Quizseite ausgeführt würde: <script>, onclick"));
        QStringList notes = notesOf(r.notes);
        // For the SVG only the start of the message is compared, so the exact reason is left open.
        // Its list of notes in the table is empty because it is not used.
        if (QByteArray(c.what) == "not a picture") {
            ASSERT_EQ(notes.size(), 1);
            EXPECT_TRUE(notes[0].startsWith(u("Zeile 4: Das Bild „x.svg“ wird nicht übernommen"))) << notes[0].toStdString();
        } else {
            QStringList expected;
            for (const QString &n : c.notes)
                expected << u("Zeile 4: ") + n;
            EXPECT_EQ(notes, expected);
        }
        // The question is imported either way; a refused picture only leaves its place empty.
        EXPECT_EQ(got.details.questionPicture.isEmpty(), !c.stored);
        // Nothing is written beside the folder, whatever the file names.
        const QStringList beside = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // The listing has to show the quiz folder and nothing else.
        EXPECT_EQ(beside, QStringList{u("quiz")});
        const QStringList stored = QDir(pictureFolder(directory)).entryList(QDir::Files);
        // The text with two links to the same picture also counts one file, since only the first
        // link is taken.
        EXPECT_EQ(stored.size(), c.stored ? 1 : 0) << stored.join(u", ").toStdString();
        if (c.stored) {
            // The name from the file is not used as it stands: the stored name has to pass the
            // check for picture names, and the question has to refer to exactly the file that was
            // written.
            EXPECT_TRUE(isPictureFileName(got.details.questionPicture.fileName));
            EXPECT_EQ(stored[0], got.details.questionPicture.fileName);
        }
    }

    // Without a folder to put them in, pictures are named, not taken.
    const ImportResult noFolder =
        importQuestions(moodle(question("<img src=\"@@PLUGINFILE@@/x.png\">", file("x.png", png.toBase64()))));
    EXPECT_EQ(notesOf(noFolder.notes), QStringList{u("Zeile 3: Bild „x.png“ nicht übernommen: kein Ordner für Bilder")});

    // The picture of a question that is skipped is not stored.
    testsupport::TempDir skipped;
    // With weights of 50 and 0 no answer is fully right, and the question is not imported. Its
    // picture is good, so storing pictures before the question is accepted would leave a file
    // behind that nothing refers to.
    const ImportResult partial = importQuestions(
        moodle(question("<img src=\"@@PLUGINFILE@@/x.png\">", file("x.png", png.toBase64()), "50")), skipped.withSlash());
    EXPECT_TRUE(partial.questions.empty());
    EXPECT_FALSE(QFileInfo::exists(pictureFolder(skipped.withSlash())));
}

namespace {

// Returns the raw bytes, so decoding and recognising the format are left to the import, as with a
// file chosen by a user.
QByteArray fixture(const char *name)
{
    return testsupport::readBytes(QStringLiteral(VELBO_SOURCE_DIR "/tests/exchange/fixtures/") + QLatin1String(name));
}

} // namespace

TEST(RichExchange, FilesAsMoodleWritesThem)
{
    testsupport::TempDir dir;
    // The format is not passed in; it has to be recognised from the content.
    const ImportResult xml = importQuestions(fixture("moodle_pictures.xml"), dir.withSlash());
    EXPECT_EQ(xml.format, ExchangeFormat::MoodleXml);
    EXPECT_TRUE(xml.skipped.empty());
    EXPECT_TRUE(xml.notes.empty()) << notesOf(xml.notes).join(QStringLiteral("\n")).toStdString();
    ASSERT_EQ(xml.questions.size(), 2u);
    const ExchangeQuestion animals = xml.questions[0];
    EXPECT_EQ(animals.text, QStringLiteral("Welche Tiere sind Säugetiere?"));
    // The answer that is only a picture takes its alt text as its text.
    EXPECT_EQ(animals.answers, (QStringList{QStringLiteral("Wal"), QStringLiteral("Hai"), QStringLiteral("Fledermaus")}));
    // Checked through the list of right indices, as a single index could not show that both „Wal“
    // and „Fledermaus“ count.
    EXPECT_EQ(rightIndices(animals), (std::vector<int>{0, 2}));
    EXPECT_EQ(animals.details.scoring, Scoring::QuizSetting);
    EXPECT_EQ(animals.details.explanation, QStringLiteral("Säugetiere <b>säugen</b> ihre Jungen."));
    // Two entries for three answers: the list ends with the last answer that has feedback, and
    // „Fledermaus“ has none.
    EXPECT_EQ(animals.details.feedback,
              (std::vector<QString>{QStringLiteral("Ja, er atmet Luft."), QStringLiteral("Nein, ein Fisch.")}));
    const Picture &whale = animals.details.questionPicture;
    // Only the start of the stored name is compared, because the import adds an ending of its own
    // after the name from the file.
    EXPECT_TRUE(whale.fileName.startsWith(QStringLiteral("wal-im-meer-"))) << whale.fileName.toStdString();
    EXPECT_EQ(whale.alt, QStringLiteral("Ein Wal taucht auf"));
    EXPECT_EQ(whale.width, 1);
    EXPECT_EQ(animals.details.answerPictureOf(2).alt, QStringLiteral("Fledermaus"));
    EXPECT_EQ(testsupport::readBytes(pictureFolder(dir.withSlash()) + QStringLiteral("/") + whale.fileName), tinyPng());
    ExchangeQuestion largest = withFeedback(q("Welches ist das größte Tier der Erde?", {"Blauwal", "Elefant"}, 0),
                                            {"Richtig, bis zu 30 m lang.", "Das größte Landtier."});
    EXPECT_EQ(xml.questions[1], largest);

    // No directory is needed here, since no picture is expected from a GIFT file.
    const ImportResult gift = importQuestions(fixture("multi_answer.gift"));
    EXPECT_EQ(gift.format, ExchangeFormat::Gift);
    EXPECT_TRUE(gift.skipped.empty());
    ASSERT_EQ(gift.questions.size(), 3u);
    // The weights in the file have to be recognised as all or nothing, while the next question
    // comes back with the scoring of the quiz.
    EXPECT_EQ(gift.questions[0],
              withFeedback(several("Welche Länder grenzen an Deutschland?", {"Polen", "Dänemark", "Spanien"}, {0, 1},
                                   Scoring::AllOrNothing),
                           {"Ja, im Osten.", "Ja, im Norden.", "Nein, Frankreich liegt dazwischen."},
                           "Deutschland hat neun Nachbarländer."));
    // The four empty strings hold the places of the answers before, so the text lands on index 4,
    // the answer „9“.
    EXPECT_EQ(gift.questions[1], withFeedback(several("Welche Zahlen sind Primzahlen?", {"2", "4", "5", "7", "9"}, {0, 2, 3}),
                                              {"", "", "", "", "9 = 3 · 3"}));
    EXPECT_EQ(gift.questions[2], withFeedback(q("Was ist die Hauptstadt von Norwegen?", {"Oslo", "Bergen"}, 0),
                                              {"Richtig.", "Bergen ist die zweitgrößte Stadt."},
                                              "Oslo liegt am Oslofjord."));
}
