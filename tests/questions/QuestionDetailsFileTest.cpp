// Question details in the question file: several right answers, scoring,
// explanation, feedback and pictures on the record terminators, read back
// by this program and by the reading rules of "V1.00" files.
#include "questions/QuestionFile.h"
#include "questions/QuestionTable.h"
#include "support/TestFiles.h"
#include "questions/TextLines.h"

#include <gtest/gtest.h>

using namespace velbo;
using testsupport::TempDir;

namespace {

// A reader of question files as the program read them before question
// details existed: a record ends at the first line after its question that
// holds "*" anywhere, the right answer keeps the low eight bits of its
// line, and nothing after the "*" is looked at.
struct OldRecord {
    QString question;
    int rightAnswer = 0;
    QStringList answers;
};

std::vector<OldRecord> readAsOldReader(const QStringList &fileLines)
{
    std::vector<OldRecord> records;
    if (fileLines.size() < 2 || fileLines[0].size() < 2 || fileLines[0][1] != u'1')
        return records;
    const QStringList lines = fileLines.mid(2);
    qsizetype i = 0;
    while (i < lines.size()) {
        OldRecord &r = records.emplace_back();
        r.question = lines[i];
        bool ok = false;
        const int number = i + 1 < lines.size() ? lines[i + 1].trimmed().toInt(&ok) : 0;
        EXPECT_TRUE(ok) << "right-answer line of record " << records.size();
        r.rightAnswer = number & 0xFF;
        qsizetype e = i + 1;
        while (++e < lines.size() && !lines[e].contains(u'*'))
            r.answers.append(lines[e]);
        i = e + 1;
    }
    return records;
}

Picture picture(const char *name, int w, int h, const char *alt)
{
    return Picture{QString::fromUtf8(name), w, h, QString::fromUtf8(alt)};
}

// A grid with a question of every kind.
QuestionTable everyFeature()
{
    QuestionTable t;
    t.setRowCount(5);
    const auto row = [&t](int r, const QStringList &texts, const std::vector<int> &checked) {
        for (int c = 0; c < texts.size(); ++c) {
            t.setCellText(c, r, texts[c]);
            if (c > 0 && !texts[c].isEmpty())
                t.addCheckBox(c, r, std::find(checked.begin(), checked.end(), c) != checked.end());
        }
    };
    row(1, {"Welche Zahlen sind gerade?", "2", "3", "4", "5"}, {1, 3});
    row(2, {"Hauptstadt von Frankreich?", "Berlin", "Paris"}, {2});
    row(3, {"Welche Tiere sind Säugetiere?", "", "Wal", "Hai", "Fledermaus"}, {2, 4});
    row(4, {"Eine Frage ohne alles", "ja", "nein"}, {1});

    QuestionDetails even;
    even.scoring = Scoring::Partial;
    even.explanation = QStringLiteral("Gerade Zahlen sind durch 2 teilbar: 100 % sicher\tund * erlaubt.");
    even.setFeedback(1, QStringLiteral("3 ist ungerade | leider"));
    even.questionPicture = picture("zahlen-1a2b3c4d.png", 320, 200, "Ein Zahlenstrahl von 1 bis 5 | bunt");
    t.setRowDetails(1, even);

    QuestionDetails capital;
    capital.setFeedback(0, QStringLiteral("Berlin ist die Hauptstadt Deutschlands."));
    capital.setFeedback(1, QStringLiteral("Richtig!"));
    capital.setAnswerPicture(1, picture("eiffelturm-00ff00ff.jpg", 200, 300, "Der Eiffelturm"));
    t.setRowDetails(2, capital);

    // Feedback and a picture at answer columns, with an empty cell before
    // them: in the file they belong to the answers as they are written.
    QuestionDetails mammals;
    mammals.scoring = Scoring::AllOrNothing;
    mammals.setFeedback(2, QStringLiteral("Ein Hai ist ein Fisch."));
    mammals.setAnswerPicture(3, picture("fledermaus-12345678.webp", 64, 48, "Fledermaus im Flug"));
    t.setRowDetails(3, mammals);
    return t;
}

QuestionRecords recordsAfterSave(const QStringList &lines)
{
    TempDir dir;
    QuestionLines text{lines, TextEncoding::Ansi};
    saveQuestionLines(text, dir.file(QuestionFileName));
    QuestionLines reread;
    QString version, title;
    EXPECT_EQ(loadQuestionLines(dir.file(QuestionFileName), reread, version, title), Loaded);
    // The one-pass reader of the generation run must agree.
    QuestionLines onePassText;
    QString v2, t2;
    QuestionRecords onePass;
    EXPECT_EQ(loadQuestionRecords(dir.file(QuestionFileName), onePassText, v2, t2, onePass), Loaded);
    const QuestionRecords records = recordsOfLines(reread.lines);
    EXPECT_EQ(onePass, records);
    return records;
}

} // namespace

TEST(QuestionDetailsFile, ReadersOfTodaysFilesGetEveryQuestionItsAnswersAndOneRightAnswer)
{
    const QStringList lines = questionFileLines(everyFeature(), QStringLiteral("Alles drin"));
    EXPECT_EQ(lines[0], QStringLiteral("V1.10"));
    const std::vector<OldRecord> old = readAsOldReader(lines);
    ASSERT_EQ(old.size(), 4u);
    EXPECT_EQ(old[0].question, QStringLiteral("Welche Zahlen sind gerade?"));
    EXPECT_EQ(old[0].answers, (QStringList{"2", "3", "4", "5"}));
    EXPECT_EQ(old[0].rightAnswer, 1);
    EXPECT_EQ(old[1].answers, (QStringList{"Berlin", "Paris"}));
    EXPECT_EQ(old[1].rightAnswer, 2);
    EXPECT_EQ(old[2].answers, (QStringList{"Wal", "Hai", "Fledermaus"}));
    EXPECT_EQ(old[2].answers.value(old[2].rightAnswer - 1), QStringLiteral("Wal"));
    EXPECT_EQ(old[3].answers, (QStringList{"ja", "nein"}));
    EXPECT_EQ(old[3].rightAnswer, 1);
}

TEST(QuestionDetailsFile, EveryDetailComesBackWithItsAnswer)
{
    const QuestionRecords records = recordsAfterSave(questionFileLines(everyFeature(), QStringLiteral("T")));
    ASSERT_EQ(records.size(), 4u);

    EXPECT_EQ(rightAnswersOf(records[0]), (std::vector<int>{1, 3}));
    EXPECT_TRUE(hasSeveralRightAnswers(records[0]));
    const QuestionDetails &even = records[0].details.get();
    EXPECT_EQ(even.scoring, Scoring::Partial);
    EXPECT_EQ(even.explanation, QStringLiteral("Gerade Zahlen sind durch 2 teilbar: 100 % sicher\tund * erlaubt."));
    EXPECT_EQ(even.feedbackOf(1), QStringLiteral("3 ist ungerade | leider"));
    EXPECT_EQ(even.questionPicture, picture("zahlen-1a2b3c4d.png", 320, 200, "Ein Zahlenstrahl von 1 bis 5 | bunt"));

    EXPECT_EQ(rightAnswersOf(records[1]), std::vector<int>{2});
    EXPECT_FALSE(hasSeveralRightAnswers(records[1]));
    EXPECT_EQ(records[1].details.get().feedbackOf(0), QStringLiteral("Berlin ist die Hauptstadt Deutschlands."));
    EXPECT_EQ(records[1].details.get().answerPictureOf(1).fileName, QStringLiteral("eiffelturm-00ff00ff.jpg"));

    // The empty first answer cell is not written; the marks, the feedback
    // and the picture moved with their answers.
    ASSERT_EQ(records[2].answers.size(), 3u);
    EXPECT_EQ(rightAnswersOf(records[2]), (std::vector<int>{1, 3}));
    EXPECT_EQ(records[2].details.get().scoring, Scoring::AllOrNothing);
    EXPECT_EQ(records[2].details.get().feedbackOf(1), QStringLiteral("Ein Hai ist ein Fisch."));
    EXPECT_EQ(records[2].details.get().answerPictureOf(2).alt, QStringLiteral("Fledermaus im Flug"));

    EXPECT_TRUE(records[3].details.isEmpty());

    // And through the grid once more: the same file.
    const QStringList first = questionFileLines(everyFeature(), QStringLiteral("T"));
    EXPECT_EQ(questionFileLines(QuestionTable::fromRecords(records), QStringLiteral("T")), first);
}

TEST(QuestionDetailsFile, AQuizWithoutDetailsIsWrittenAsAlways)
{
    QuestionTable t;
    t.setCellText(0, 1, QStringLiteral("Frage"));
    t.setCellText(1, 1, QStringLiteral("a"));
    t.addCheckBox(1, 1, true);
    // Details that hold nothing leave no trace either.
    t.setRowDetails(1, QuestionDetails{});
    EXPECT_EQ(questionFileLines(t, QStringLiteral("T")), (QStringList{"V1.00", "T", "Frage", "1", "a", "*"}));
}

TEST(QuestionDetailsFile, TerminatorFieldsFromOutsideAreCheckedBeforeUse)
{
    struct Case {
        const char *line;
        size_t answers;
        std::vector<int> right;
        QString firstFeedback;
        QString pictureFile;
    };
    const Case cases[] = {
        {"*", 3, {}, {}, {}},
        {"* irgendwas nach dem Stern", 3, {}, {}, {}},
        {"*\trichtig=3,1,1", 3, {1, 3}, {}, {}},
        {"*\trichtig=1,9,0,-2,x", 3, {}, {}, {}},     // only one valid: no list
        {"*\trichtig=99999999999", 3, {}, {}, {}},
        {"*\trueckmeldung1=a%0Ab%25%zz%4", 2, {}, "a\nb%%zz%4", {}},
        {"*\trueckmeldung7=zu weit", 2, {}, {}, {}},
        {"*\trueckmeldung0=keine Antwort", 2, {}, {}, {}},
        {"*\tbild=../../etc/passwd|10|10|x", 2, {}, {}, {}},
        {"*\tbild=/abs.png|10|10|x", 2, {}, {}, {}},
        {"*\tbild=.versteckt.png|10|10|x", 2, {}, {}, {}},
        {"*\tbild=a.png|0|10|x", 2, {}, {}, {}},
        {"*\tbild=a.png|10|10", 2, {}, {}, {}},
        // A tall picture keeps its field: the page scales it to its column.
        {"*\tbild=a.png|800|12000|x", 2, {}, {}, "a.png"},
        {"*\tbild=a.png|10|99999|x", 2, {}, {}, "a.png"},
        {"*\tbild=a.png|10|1000000|x", 2, {}, {}, {}},
        {"*\tbild=a.png|10|10|x|y", 2, {}, {}, "a.png"},
        {"*\tunbekannt=1\t=leer\tohne-gleich\trueckmeldung1=da", 2, {}, "da", {}},
    };
    for (const Case &c : cases) {
        const QuestionDetails d = detailsOfTerminator(QString::fromUtf8(c.line), c.answers);
        EXPECT_EQ(d.rightAnswers, c.right) << c.line;
        EXPECT_EQ(d.feedbackOf(0), c.firstFeedback) << c.line;
        EXPECT_EQ(d.questionPicture.fileName, c.pictureFile) << c.line;
    }
}

TEST(QuestionDetailsFile, ADetailedFileStaysLoadableInEveryEncoding)
{
    // A feedback text outside Windows-1252 turns the save into UTF-8, as any
    // other text would.
    QuestionTable t = everyFeature();
    QuestionDetails d = t.rowDetails(4);
    d.explanation = QStringLiteral("π ≈ 3,14");
    t.setRowDetails(4, d);
    const QuestionRecords records = recordsAfterSave(questionFileLines(t, QStringLiteral("T")));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[3].details.get().explanation, QStringLiteral("π ≈ 3,14"));
}

TEST(QuestionDetailsFile, LineBreaksTabsBarsAndPercentSignsStayInTheirDetail)
{
    // What a teacher may type or paste into the details, with signs the file
    // escapes and a "%41" that only looks like an escape.
    const QString awkward = QStringLiteral("a\rb\nc\r\nd\te|f 100 % sicher %41 %");
    const QString inField = QStringLiteral("a%0Db%0Ac%0D%0Ad%09e|f 100 %25 sicher %2541 %25");
    const QString inPicture = QStringLiteral("a%0Db%0Ac%0D%0Ad%09e%7Cf 100 %25 sicher %2541 %25");
    QuestionTable t;
    t.setRowCount(2);
    t.setCellText(0, 1, QStringLiteral("Frage"));
    for (int c = 1; c <= 3; ++c) {
        t.setCellText(c, 1, QString(QChar(u'a' + c - 1)));
        t.addCheckBox(c, 1, c == 2);
    }
    QuestionDetails d;
    d.explanation = awkward + QStringLiteral(" E");
    d.questionPicture = picture("frage.png", 40, 30, "");
    d.questionPicture.alt = awkward + QStringLiteral(" B");
    for (size_t i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        d.setFeedback(i, awkward + QStringLiteral(" R") + n);
        d.setAnswerPicture(i, Picture{QStringLiteral("antwort") + n + QStringLiteral(".png"), 20, 10,
                                      awkward + QStringLiteral(" B") + n});
    }
    t.setRowDetails(1, d);

    const QStringList lines = questionFileLines(t, QStringLiteral("T"));
    TempDir dir;
    QuestionLines text{lines, TextEncoding::Ansi};
    saveQuestionLines(text, dir.file(QuestionFileName));
    // In the file: the lines as they were given, each ended by CR LF, no
    // other line break anywhere; the terminator holds every detail escaped.
    const QByteArray bytes = testsupport::readBytes(dir.file(QuestionFileName));
    QList<QByteArray> fileLines = bytes.split('\n');
    ASSERT_EQ(fileLines.takeLast(), QByteArray());
    ASSERT_EQ(fileLines.size(), lines.size()) << bytes.toStdString();
    for (qsizetype i = 0; i < fileLines.size(); ++i) {
        ASSERT_TRUE(fileLines[i].endsWith('\r')) << i;
        fileLines[i].chop(1);
        EXPECT_FALSE(fileLines[i].contains('\r')) << i;
        EXPECT_EQ(QString::fromLatin1(fileLines[i]), lines[i]) << i;
    }
    const auto field = [&](const char *key, const char *end) {
        return QStringLiteral("\t") + QLatin1String(key) + QLatin1Char('=') + inField + QLatin1String(end);
    };
    const auto pictureField = [&](const char *key, const char *file, const char *end) {
        return QStringLiteral("\t") + QLatin1String(key) + QLatin1Char('=') + QLatin1String(file) + inPicture +
               QLatin1String(end);
    };
    EXPECT_EQ(lines.last(), QStringLiteral("*") + field("erklaerung", " E") + field("rueckmeldung1", " R1") +
                                field("rueckmeldung2", " R2") + field("rueckmeldung3", " R3") +
                                pictureField("bild", "frage.png|40|30|", " B") +
                                pictureField("bild1", "antwort1.png|20|10|", " B1") +
                                pictureField("bild2", "antwort2.png|20|10|", " B2") +
                                pictureField("bild3", "antwort3.png|20|10|", " B3"));

    // Read back, by the program and by the generation run: every text as typed.
    const QuestionRecords records = recordsAfterSave(lines);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].answers.size(), 3u);
    EXPECT_EQ(records[0].answers[2].text(), QStringLiteral("c"));
    EXPECT_EQ(records[0].rightAnswer, 2);
    EXPECT_EQ(records[0].details.get(), d);
}
