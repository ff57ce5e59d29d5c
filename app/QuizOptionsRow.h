#pragma once
// The row of quiz options on the settings tab: "Antworten mischen", "Fragen
// mischen", "Für Handys und Screenreader", "Fragen je Besuch:" (0 = all),
// "Teilpunkte für Fragen mit mehreren richtigen Antworten", and the button "Vorschau im
// Browser", which keeps the preview it started until the next one or until
// the program ends.
#include "preview/QuizPreview.h"
#include "settings/QuizOptions.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QPushButton>
#include <QWidget>
#include <memory>

namespace velbo {

class QuizOptionsRow : public QWidget {
    Q_OBJECT
public:
    explicit QuizOptionsRow(QWidget *parent = nullptr);
    ~QuizOptionsRow() override;

    QuizOptions options() const;
    void setOptions(const QuizOptions &options);

    // Replaces the running preview by a new one of this quiz and opens it
    // in the browser. Throws velbo::Failure (shown by the error dialog).
    // questionDirectory: where the question file and its pictures are.
    void startPreview(const QString &quizTitle, const CellTable &grid, const QuizSettings &settings,
                      const QString &questionDirectory = {});
    // Stops the server and removes the preview's directory.
    void stopPreview();
    const QuizPreview *preview() const { return m_preview.get(); }

    QCheckBox *shuffleAnswers;
    QCheckBox *shuffleQuestions;
    QCheckBox *accessible;
    QLabel *questionsPerVisitLabel;
    QSpinBox *questionsPerVisit;
    QCheckBox *partialCredit;
    QPushButton *previewButton;

private:
    std::unique_ptr<QuizPreview> m_preview;
};

} // namespace velbo
