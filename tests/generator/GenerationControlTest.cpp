// A run with a control: the formulas of the grid are converted first, with
// their progress, before any file is touched; a cancel there leaves every
// file and the question data as they were; once the files are being
// written the run goes to its end. The formulas stay for the next run, also
// on another thread.
#include "generator/GenerationRun.h"

#include "formula/FormulaCache.h"
#include "questions/QuestionTable.h"
#include "support/TestFiles.h"
#include "tools/Error.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <map>
#include <thread>

using namespace velbo;
using testsupport::readBytes;
using testsupport::TempDir;

namespace {

QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

// Formulas in every text a quiz takes: the question, answers, a feedback
// and the explanation; "x^2" twice. The title holds one more.
QuestionTable formulaGrid(const char *extra = "y")
{
    QuestionTable grid;
    grid.setRowCount(3);
    grid.setCellText(0, 1, u8("Was ist \\(\\frac{1}{2}\\) und \\(x^2\\)?"));
    grid.setCellText(1, 1, u8("\\(x^2\\)"));
    grid.setCellText(2, 1, u8("\\[\\sqrt{2}\\]"));
    grid.addCheckBox(1, 1, true);
    grid.addCheckBox(2, 1, false);
    QuestionDetails details;
    details.setFeedback(1, u8("Nicht \\(\\sqrt{2}\\)"));
    details.explanation = u8("Weil \\(a+b\\).");
    grid.setRowDetails(1, details);
    grid.setCellText(0, 2, u8("Ohne Formel, aber mit %1").arg(QString::fromUtf8(extra)));
    grid.setCellText(1, 2, u8("ja"));
    grid.setCellText(2, 2, u8("\\(%1\\)").arg(QString::fromUtf8(extra)));
    grid.addCheckBox(1, 2, true);
    grid.addCheckBox(2, 2, false);
    return grid;
}
// The formulas above, each place counted: title 1, row 1 six, row 2 one.
constexpr qsizetype FormulasOfTheGrid = 8;

const QString Title = u8("Brüche \\(\\tfrac{a}{b}\\)");

// Every file of the directory (hidden ones too) with its bytes.
std::map<QString, QByteArray> filesIn(const TempDir &dir)
{
    std::map<QString, QByteArray> files;
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        files[name] = readBytes(dir.file(name));
    return files;
}

GenerationResult generate(QuestionData &data, const QuestionTable &grid, const TempDir &dir,
                          GenerationControl *control)
{
    return generateQuizFiles(data, grid, dir.withSlash(), QuizOptions{}, dir.withSlash(), nullptr, control);
}

} // namespace

TEST(GenerationControl, EveryFormulaIsConvertedWithItsProgressBeforeAnyFileIsWritten)
{
    TempDir dir;
    QuestionData data;
    data.title = Title;
    std::vector<std::pair<qsizetype, qsizetype>> progress;
    bool writing = false;
    GenerationControl control;
    control.onProgress = [&](qsizetype done, qsizetype total) {
        EXPECT_FALSE(writing) << "progress after the files";
        EXPECT_TRUE(filesIn(dir).empty()) << "a file was written while the formulas were converted";
        progress.emplace_back(done, total);
    };
    control.onWriting = [&] {
        EXPECT_TRUE(filesIn(dir).empty());
        writing = true;
    };
    EXPECT_EQ(generate(data, formulaGrid(), dir, &control).outcome, IncOutcome::Written);
    EXPECT_TRUE(writing);
    ASSERT_EQ(progress.size(), size_t(FormulasOfTheGrid) + 1);
    for (size_t i = 0; i < progress.size(); ++i)
        EXPECT_EQ(progress[i], std::make_pair(qsizetype(i), FormulasOfTheGrid)) << i;

    // The control changes nothing in what is written.
    TempDir plain;
    QuestionData plainData;
    plainData.title = Title;
    generate(plainData, formulaGrid(), plain, nullptr);
    EXPECT_EQ(filesIn(dir), filesIn(plain));
    EXPECT_TRUE(readBytes(dir.file(QStringLiteral("quiz.inc"))).contains("<msqrt>"));
}

TEST(GenerationControl, CancelBeforeTheFilesLeavesFilesAndDataAsTheyWere)
{
    // Cancelled at the first formula, in the middle, and after the last.
    for (const qsizetype cancelAt : {qsizetype(0), FormulasOfTheGrid / 2, FormulasOfTheGrid}) {
        SCOPED_TRACE(cancelAt);
        TempDir dir;
        QuestionData data;
        data.title = u8("Vorher");
        generate(data, formulaGrid("z"), dir, nullptr);
        const std::map<QString, QByteArray> before = filesIn(dir);
        const QuestionRecords recordsBefore = data.questionRecords;

        data.title = Title;
        GenerationControl control;
        control.onProgress = [&](qsizetype done, qsizetype) {
            if (done == cancelAt)
                control.cancel();
        };
        control.onWriting = [] { ADD_FAILURE() << "writing began after the cancel"; };
        EXPECT_THROW(generate(data, formulaGrid(), dir, &control), GenerationCancelled);
        EXPECT_EQ(filesIn(dir), before);
        EXPECT_EQ(data.questionRecords, recordsBefore);
        EXPECT_EQ(data.title, Title);
    }
}

TEST(GenerationControl, CancelWhileTheFilesAreWrittenIsTooLate)
{
    TempDir dir;
    QuestionData data;
    data.title = Title;
    GenerationControl control;
    control.onWriting = [&] { control.cancel(); };
    EXPECT_EQ(generate(data, formulaGrid(), dir, &control).outcome, IncOutcome::Written);
    EXPECT_TRUE(readBytes(dir.file(QStringLiteral("quiz.inc"))).contains("<msqrt>"));
}

TEST(GenerationControl, AnUnreadableFormulaEndsTheConversionAndTheRunNamesIt)
{
    TempDir dir;
    QuestionTable grid = formulaGrid();
    grid.setCellText(0, 1, u8("Kaputt \\(\\frac{1}{\\)"));
    QuestionData data;
    data.title = u8("Test");
    std::vector<qsizetype> done;
    GenerationControl control;
    control.onProgress = [&](qsizetype d, qsizetype) { done.push_back(d); };
    try {
        generate(data, grid, dir, &control);
        ADD_FAILURE() << "the run went through";
    } catch (const Failure &failure) {
        EXPECT_TRUE(failure.message().contains(u8("Frage 1: die Formel „\\frac{1}{“"))) << failure.message().toStdString();
    }
    // The conversion stopped at the broken formula, the first of the grid.
    EXPECT_EQ(done, (std::vector<qsizetype>{0, 1}));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("quiz.inc"))));
}

TEST(GenerationControl, RunsOnThreadsOfTheirOwnShareTheFormulasAndWriteTheSame)
{
    TempDir reference;
    QuestionData referenceData;
    referenceData.title = Title;
    generate(referenceData, formulaGrid(), reference, nullptr);

    FormulaCache formulas;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        TempDir dir;
        std::thread worker([&] {
            QuestionData data;
            data.title = Title;
            GenerationControl control;
            control.formulas = &formulas;
            generate(data, formulaGrid(), dir, &control);
        });
        worker.join();
        // The engine of the run has gone with it, on its thread.
        EXPECT_FALSE(formulas.started());
        EXPECT_EQ(filesIn(dir), filesIn(reference));
    }
}
