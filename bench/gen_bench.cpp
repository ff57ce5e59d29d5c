// Benchmark of the generation run on the largest quiz.
//   velbo-bench-gen make <fragen.txt> [questions [length]]
//                                                   writes the question file: German
//                                                   texts with umlauts, 100 characters
//                                                   unless length says otherwise
//   velbo-bench-gen run <fragen.txt> <output dir>   loads it and generates
//   velbo-bench-gen steps <fragen.txt> <output dir> the same, each step of
//                                                   generateIncludeFiles timed on its own,
//                                                   with peak and heap in use
// "run" prints the time of each step, the peak resident memory and the bytes written.
#include "generator/GenerationRun.h"
#include "generator/QuizFiles.h"
#include "questions/QuestionFile.h"
#include "questions/QuestionTable.h"
#include "tools/Ansi1252.h"
#include "tools/DirectoryPath.h"
#include "tools/Error.h"
#include "tools/SaveFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <sys/resource.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace velbo;

namespace {

// A German text of exactly length characters with umlauts, different for every n.
QString germanText(const char *kind, long n, int length)
{
    QString t = QStringLiteral("%1 %2: Welche Größe hat das Gefäß in dieser Aufgabe, und wie lautet die Antwort?")
                    .arg(QString::fromLatin1(kind))
                    .arg(n);
    while (t.size() < length)
        t += QStringLiteral(" Übung macht den Meister, sagt die Lehrerin");
    return t.left(length);
}

int make(const QString &path, long questions, int length)
{
    QByteArray out;
    out.reserve(questions * 5 * (length + 2) + 64);
    out += "V1.00\r\n";
    out += toAnsi(QStringLiteral("Großes Quiz")) + "\r\n";
    for (long q = 1; q <= questions; ++q) {
        out += toAnsi(germanText("Frage", q, length)) + "\r\n";
        out += QByteArray::number(1 + q % 4) + "\r\n";
        for (int a = 1; a <= 4; ++a)
            out += toAnsi(germanText("Antwort", q * 4 + a, length)) + "\r\n";
        out += "*\r\n";
    }
    writeFileAtomically(path, out);
    std::printf("%s: %ld questions of %d characters, %lld bytes\n", qPrintable(path), questions, length,
                static_cast<long long>(out.size()));
    return 0;
}

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What the program holds right now: the heap in use (small blocks and the
// large ones the allocator maps on their own), where the allocator tells.
long heapKiB()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
#else
    return -1;
#endif
}

int run(const QString &questionFile, QString outDir)
{
    outDir = withTrailingDelimiter(outDir);
    QElapsedTimer total;
    total.start();
    QElapsedTimer step;
    step.start();
    auto lap = [&step](const char *name) {
        std::printf("  %-34s %8.1f ms\n", name, double(step.nsecsElapsed()) / 1e6);
        step.restart();
    };

    // What the program does at start: load the file, build the records, fill the grid.
    QuestionData data;
    if (loadQuestionLines(questionFile, data.questionLines, data.fileVersion, data.title) != Loaded) {
        std::fprintf(stderr, "cannot load %s\n", qPrintable(questionFile));
        return 1;
    }
    data.questionRecords = recordsOfLines(data.questionLines.lines);
    lap("load question file + records");
    const QuestionTable grid = QuestionTable::fromRecords(data.questionRecords);
    lap("QuestionTable::fromRecords");

    // The button "PHP-Quiz erstellen".
    const IncOutcome outcome = generateIncludeFiles(data, grid, outDir);
    lap("generateIncludeFiles");
    QuizSettings settings;
    settings.includeFilesOnly = false;
    generatePageFiles(settings, outDir);
    lap("generatePageFiles");
    const double totalMs = double(total.nsecsElapsed()) / 1e6;

    qint64 bytes = 0;
    for (const QFileInfo &f : QDir(outDir).entryInfoList(QDir::Files)) {
        std::printf("  %-12s %12lld bytes\n", qPrintable(f.fileName()), static_cast<long long>(f.size()));
        bytes += f.size();
    }
    std::printf("questions %zu, outcome %s\n", data.questionRecords.size(),
                outcome == IncOutcome::Written ? "written" : "no quiz data");
    std::printf("total %.1f ms, output %lld bytes, peak RSS %ld KiB\n", totalMs, static_cast<long long>(bytes),
                peakKiB());
    return 0;
}

// The steps of generateIncludeFiles one by one, with time and memory after each.
int steps(const QString &questionFile, QString outDir)
{
    outDir = withTrailingDelimiter(outDir);
    QElapsedTimer step;
    step.start();
    auto lap = [&step](const char *name) {
        // The time first: asking the allocator takes a while itself.
        const double ms = double(step.nsecsElapsed()) / 1e6;
        std::printf("  %-34s %8.1f ms   peak RSS %7ld KiB   heap in use %7ld KiB\n", name, ms, peakKiB(), heapKiB());
        step.restart();
    };
    QuestionData data;
    loadQuestionLines(questionFile, data.questionLines, data.fileVersion, data.title);
    lap("loadQuestionLines");
    data.questionRecords = recordsOfLines(data.questionLines.lines);
    lap("recordsOfLines");
    const QuestionTable grid = QuestionTable::fromRecords(data.questionRecords);
    lap("QuestionTable::fromRecords");
    data.questionLines.lines.clear();
    data.questionLines.lines = questionFileLines(grid, data.title);
    lap("questionFileLines");
    const QString copy = outDir + QuestionFileName;
    saveQuestionLines(data.questionLines, copy);
    lap("saveQuestionLines (copy)");
    data.questionLines.lines.clear();
    lap("questionLines.lines.clear()");
    loadQuestionRecords(copy, data.questionLines, data.fileVersion, data.title, data.questionRecords);
    lap("loadQuestionRecords (read back)");
    writeQuizInc(outDir, data.title, data.questionRecords);
    lap("writeQuizInc");
    writeResultInc(outDir, data.questionRecords.size(), data.questionRecords);
    lap("writeResultInc");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
        if (mode == QLatin1String("make") && argc >= 3)
            return make(QString::fromLocal8Bit(argv[2]), argc > 3 ? std::atol(argv[3]) : 65535,
                        argc > 4 ? std::atoi(argv[4]) : 100);
        if (mode == QLatin1String("run") && argc == 4)
            return run(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        if (mode == QLatin1String("steps") && argc == 4)
            return steps(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    } catch (const Failure &f) {
        std::fprintf(stderr, "%s\n", f.what());
        return 1;
    }
    std::fprintf(stderr, "usage: %s make <fragen.txt> [questions [text length]] | run|steps <fragen.txt> <output dir>\n", argv[0]);
    return 2;
}
