#include "generator/GenerationRun.h"

#include "generator/QuizFiles.h"
#include "generator/QuizOptionFiles.h"

namespace velbo {

IncOutcome genINC_Files(QuestionData &data, const CellTable &grid, const QString &questions_Path)
{
    return genINC_Files(data, grid, questions_Path, QuizOptions{});
}

IncOutcome genINC_Files(QuestionData &data, const CellTable &grid, const QString &questions_Path,
                        const QuizOptions &options)
{
    // The old lines go first, so that a large quiz is not held twice.
    data.Questions_Text.lines.clear();
    data.Questions_Text.lines = Grid2Questions_Text(grid, data.Title);

    const QString copyPath = questions_Path + QuestionFileName;
    saveQuestions_Text(data.Questions_Text, copyPath);

    // Read back from the copy: the records hold the texts as the file keeps
    // them (single-byte, at most 100 characters). The file goes straight into
    // the records; its lines are not kept, as nothing reads them before the
    // next save builds them anew from the grid.
    data.Questions_Text.lines.clear();
    loadQuestionRecords(copyPath, data.Questions_Text, data.FileVer, data.Title, data.Questions_Rec);

    if (data.Questions_Rec.empty())
        return IncOutcome::NoQuizData;
    genQuizInc(questions_Path, data.Title, data.Questions_Rec, options);
    genResultInc(questions_Path, data.Questions_Rec.size(), data.Questions_Rec, options);
    return IncOutcome::Written;
}

QString incOutcomeMessage(IncOutcome outcome)
{
    switch (outcome) {
    case IncOutcome::Written:
        return QStringLiteral("PHP-Dateien für Quiz wurden erfolgreich erstellt!");
    case IncOutcome::NoQuizData:
        break;
    }
    return QStringLiteral("Keine Quizdaten vorhanden!");
}

void genPageFiles(const QuizSettings &settings, const QString &questions_Path)
{
    if (!settings.genOnlyInc)
        genPHP_Files(questions_Path, settings.options);
    genCSS_File(questions_Path, settings);
}

} // namespace velbo
