// velbo-cli generate killed at random points: every file it writes is then
// the old version or the new one, never a mixture or a piece, and the next
// run leaves no temporary file behind.
#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using namespace testsupport;

namespace {

const QString Cli = QStringLiteral(VELBO_CLI_PATH);
// The files expected in the output directory after a run. The question file is among them, as
// generate puts a copy beside the quiz; the last check of the test accepts no other file there.
const QStringList Outputs = {QStringLiteral("fragen.txt"), QStringLiteral("quiz.inc"), QStringLiteral("result.inc"),
                             QStringLiteral("quiz.php"), QStringLiteral("result.php"), QStringLiteral("style.css")};

// Builds a question file in Windows-1252 in which word appears in the title, each question and
// each answer, so two words give two distinguishable versions. The literals are split after the
// hex escapes because "\xFCbe" would be read as one longer escape.
QByteArray quiz(const QByteArray &word, int questions)
{
    QByteArray q = "V1.00\r\n" + word + "\r\n";
    for (int i = 1; i <= questions; ++i) {
        // The right answer moves with the question number and stays within 1 to 4: question 1 gets
        // 2, question 3 gets 4, question 4 gets 1.
        q += word + " Frage " + QByteArray::number(i) + " \xFC" "ber Gr\xF6\xDF" "e?\r\n" + QByteArray::number(1 + i % 4) + "\r\n";
        for (int a = 1; a <= 4; ++a)
            q += word + " Antwort " + QByteArray::number(a) + " mit etwas mehr Text, damit es dauert\r\n";
        q += "*\r\n";
    }
    return q;
}

// A working directory whose settings send the quiz into out.
void prepare(const TempDir &dir, const QString &out, const QByteArray &questions)
{
    QDir().mkpath(out);
    writeBytes(dir.file(QStringLiteral("Velbo.ini")),
               "[Programmeinstellungen]\r\nPHP-Pfad=" + out.toUtf8() + "\r\nOnlyINC=0\r\n");
    writeBytes(dir.file(QStringLiteral("fragen.txt")), questions);
}

std::map<QString, QByteArray> filesOf(const QString &out)
{
    std::map<QString, QByteArray> files;
    for (const QString &name : Outputs)
        files[name] = readBytes(out + QLatin1Char('/') + name);
    return files;
}

} // namespace

// First records what complete runs write for the old and the new questions, then kills 25 runs on
// the way from old to new, checking the files after each, and lastly lets one run finish.
TEST(CliCrash, KilledGenerationLeavesOldOrNewFilesAndTheNextRunTidiesUp)
{
    const QByteArray oldQuiz = quiz("Alt", 50);
    // The large question count stretches the run, so that a kill has a fair chance to land in the
    // middle of it.
    const QByteArray newQuiz = quiz("Neu", 6000);

    // The two versions of every file.
    TempDir reference;
    prepare(reference, reference.file(QStringLiteral("web")), newQuiz);
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(runProcess(Cli, {QStringLiteral("generate")}, reference.path()).exitCode, 0);
    // The floor of 20 ms keeps the range of random delays below from shrinking to nothing on a
    // very fast run.
    const qint64 fullRunMs = std::max<qint64>(clock.elapsed(), 20);
    const auto newFiles = filesOf(reference.file(QStringLiteral("web")));

    TempDir dir;
    const QString out = dir.file(QStringLiteral("web"));
    prepare(dir, out, oldQuiz);
    ASSERT_EQ(runProcess(Cli, {QStringLiteral("generate")}, dir.path()).exitCode, 0);
    const auto oldFiles = filesOf(out);
    // Only the questions change here. The output is not reset between rounds, so each run starts
    // from whatever mix of old and new files the previous kill left.
    writeBytes(dir.file(QStringLiteral("fragen.txt")), newQuiz);

    // A fixed seed repeats the same random sequence, though the delays still scale with the
    // measured run time.
    QRandomGenerator random(20261215);
    int killedMidway = 0;
    for (int round = 0; round < 25; ++round) {
        QProcess run;
        run.setWorkingDirectory(dir.path());
        run.start(Cli, {QStringLiteral("generate")});
        ASSERT_TRUE(run.waitForStarted());
        // The delay is in microseconds: with a measured run of 400 ms it lies between 0 and
        // 399999, so kills spread over the whole run.
        QThread::usleep(random.bounded(quint32(fullRunMs * 1000)));
        const bool finishedAlready = run.state() == QProcess::NotRunning;
        run.kill();
        ASSERT_TRUE(run.waitForFinished(10000));
        // A run that completed before the kill reports a normal exit and is not counted.
        if (!finishedAlready && run.exitStatus() == QProcess::CrashExit)
            ++killedMidway;
        for (const QString &name : Outputs) {
            const QByteArray now = readBytes(out + QLatin1Char('/') + name);
            // Each file is judged by itself, since a kill between two replacements may leave one
            // file new and the next one still old.
            EXPECT_TRUE(now == oldFiles.at(name) || now == newFiles.at(name))
                << "round " << round << ": " << name.toStdString() << " is neither version (" << now.size()
                << " bytes)";
        }
    }
    // Without enough real interruptions the checks above would pass while proving nothing.
    EXPECT_GT(killedMidway, 5) << "the runs ended before they could be killed";

    ASSERT_EQ(runProcess(Cli, {QStringLiteral("generate")}, dir.path()).exitCode, 0);
    EXPECT_EQ(filesOf(out), newFiles);
    // Hidden and system files are listed too, so that a leftover temporary file shows up even
    // under a dot name.
    QStringList all = QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System);
    all.sort();
    // List comparison depends on order, so both sides are sorted; Outputs itself is not in
    // alphabetical order.
    QStringList expected = Outputs;
    expected.sort();
    EXPECT_EQ(all, expected) << "left behind: " << all.join(QLatin1Char(' ')).toStdString();
}
