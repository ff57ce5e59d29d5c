#pragma once
// The page "Quiz-Optionen": the options of the generated quiz and the
// button "Vorschau im Browser" (a page of their own, since the settings
// page has no row left at the smallest window size).
#include "settings/QuizOptions.h"
#include "settings/ResultsSettings.h"

#include <QWidget>

namespace velbo {

class CellTable;
class QuizOptionsRow;
class ResultsOptionsBox;
struct QuizSettings;

class QuizOptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit QuizOptionsPage(QWidget *parent = nullptr);

    QuizOptions options() const;
    void setOptions(const QuizOptions &options);
    // Where collected results are reached and kept (the group "Ergebnisse").
    ResultsSettings resultsSettings() const;
    void setResultsSettings(const ResultsSettings &settings);

    // Replaces the running preview by one of this quiz and opens it in the
    // browser. Throws velbo::Failure (shown by the error dialog).
    // questionDirectory: where the question file and its pictures are.
    void startPreview(const QString &title, const CellTable &grid, const QuizSettings &settings,
                      const QString &questionDirectory = {});
    // Stops the preview's server and removes its directory.
    void stopPreview();

Q_SIGNALS:
    // "Vorschau im Browser" was pressed: the window hands over the quiz.
    void previewRequested();

private:
    QuizOptionsRow *m_row;
    ResultsOptionsBox *m_results;
};

} // namespace velbo
