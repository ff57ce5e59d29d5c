// velbo-cli generate with formulas: MathML in the quiz, nothing else on
// stderr; a formula that cannot be read is named and ends the run with 1.
#include "support/TestFiles.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const QString Cli = QStringLiteral(VELBO_CLI_PATH);

// No settings file is written in these tests; the quiz files are then expected in dir itself,
// beside the questions.
ProcessResult generateIn(const TempDir &dir)
{
    return runProcess(Cli, {QStringLiteral("generate")}, dir.path());
}

} // namespace

// Covers both delimiters, \( \) and \[ \], in the question and in the answers.
TEST(CliFormula, FormulasBecomeMathMLWithoutNoiseOnStderr)
{
    TempDir dir;
    writeBytes(dir.file(QStringLiteral("fragen.txt")),
               "V1.00\r\nBr\xFC" "che\r\nWas ist \\(\\frac{1}{2}+\\frac{1}{2}\\)?\r\n1\r\n\\(1\\)\r\n\\[2\\]\r\n*\r\n");
    const ProcessResult r = generateIn(dir);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("PHP-Dateien für Quiz wurden erfolgreich erstellt!\n"));
    // Compared as a std::string, so that a failure prints the unexpected text.
    EXPECT_EQ(r.err.toStdString(), "");
    const QByteArray quiz = readBytes(dir.file(QStringLiteral("quiz.inc")));
    // One formula in the question and one in each of the two answers make three. The search text
    // stops before the closing ">", so further attributes on the element do no harm.
    EXPECT_EQ(quiz.count("<math xmlns=\"http://www.w3.org/1998/Math/MathML\""), 3) << quiz.toStdString();
    EXPECT_TRUE(quiz.contains("<mfrac><mn>1</mn><mn>2</mn></mfrac>"));
}

// The first question is sound and the second has an unclosed brace. The run must still write
// nothing at all, so a bad formula has to be found before the first output file is put in place.
TEST(CliFormula, UnreadableFormulaIsNamedAndNothingIsWritten)
{
    TempDir dir;
    const QByteArray questions = "V1.00\r\nTest\r\nErste\r\n1\r\na\r\nb\r\n*\r\n"
                                 "Bruch \\(\\frac{1}{\\)\r\n1\r\na\r\nb\r\n*\r\n";
    writeBytes(dir.file(QStringLiteral("fragen.txt")), questions);
    const ProcessResult r = generateIn(dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    // The formula ends at "\)", so the message quotes "\frac{1}{" without the delimiter and gives
    // the number of the question, not of the line.
    EXPECT_EQ(QString::fromUtf8(r.err).toStdString(),
              "Das Quiz wurde nicht erstellt: Eine Formel lässt sich nicht lesen.\n\n"
              "Frage 2: die Formel „\\frac{1}{“ lässt sich nicht lesen: es fehlt „}“ vor dem Ende der Formel.\n");
    // Hidden files are included, so a temporary file left by the aborted run would be noticed.
    QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(files, QStringList{QStringLiteral("fragen.txt")});
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("fragen.txt"))), questions);
}

// The progress line appears on a terminal, while the first test, which has none, expects an empty
// stderr.
TEST(CliFormula, ProgressLineOnATerminalIsErasedBeforeTheMessage)
{
    TempDir dir;
    writeBytes(dir.file(QStringLiteral("fragen.txt")),
               "V1.00\r\nTest\r\nWas ist \\(\\frac{1}{2}+\\frac{1}{2}\\)?\r\n1\r\n\\(1\\)\r\n\\[2\\]\r\n*\r\n");
    // script gives the program a terminal; what it shows there comes back.
    const ProcessResult r = runProcess(QStringLiteral("script"),
                                       {QStringLiteral("-qec"), Cli + QStringLiteral(" generate"), QStringLiteral("/dev/null")},
                                       dir.path());
    // The option -e makes script pass on the exit code of the program, so 0 here stands for a
    // successful generate.
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    const QString shown = QString::fromUtf8(r.out);
    const qsizetype last = shown.indexOf(QStringLiteral("\rFormeln: 3 von 3 (100 %)"));
    // A carriage return and the escape sequence that clears to the end of the line. The search
    // starts at the final count, so an earlier erasure does not satisfy it.
    const qsizetype erased = shown.indexOf(QStringLiteral("\r\x1b[K"), last);
    const qsizetype message = shown.indexOf(QStringLiteral("PHP-Dateien für Quiz wurden erfolgreich erstellt!"));
    EXPECT_TRUE(shown.contains(QStringLiteral("\rFormeln: 0 von 3 (0 %)"))) << r.out.toStdString();
    EXPECT_NE(last, -1) << r.out.toStdString();
    // Needed besides the order check below: a missing erasure gives -1, which would count as lying
    // before the message.
    EXPECT_NE(erased, -1) << r.out.toStdString();
    EXPECT_LT(erased, message) << r.out.toStdString();
}
