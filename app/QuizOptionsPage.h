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

    // The settings of the session whose quiz options and results settings
    // (the group "Ergebnisse") this page shows and edits: every edit is
    // written into them as it is made. showSettings shows them again after
    // they were replaced.
    void attach(QuizSettings *live);
    void showSettings();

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
    void store();

    QuizSettings *m_live = nullptr;
    bool m_showing = false; // while showSettings fills the fields
    QuizOptionsRow *m_row;
    ResultsOptionsBox *m_results;
};

} // namespace velbo
