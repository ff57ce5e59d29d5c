#pragma once
// The page "Fragenliste": the quiz title, the question grid with its row
// bar, import and export, the undo history of grid and title, and the
// recovery copy of unsaved edits.
#include "questions/QuestionTable.h"

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velbo {

class GridHistory;
class GridRowBar;
class QuestionGridModel;
class QuestionGridView;
class RecoveryKeeper;

class QuestionsPage : public QWidget {
    Q_OBJECT
public:
    explicit QuestionsPage(QWidget *parent = nullptr);

    // Shows the title and questions read at start, then offers a recovery
    // copy left beside the question file by a run that did not end cleanly
    // and keeps that copy up to date from now on.
    void start(const QString &title, QuestionTable table, const QString &questionFile);

    // The title as last committed (typing into the field commits it when
    // the field is left, or by takePendingEdits).
    QString title() const { return m_title; }
    const QuestionTable &table() const;
    // The text of a grid cell or of the title still being typed in becomes
    // part of the quiz, as leaving the field would make it.
    void takePendingEdits();
    // The questions were saved: the recovery copy goes.
    void questionsSaved();

    // The columns' shares of the grid's width, and whether the user has
    // dragged them (only then they are saved, unless the file had them).
    QList<int> columnShares() const;
    bool columnSharesChangedByUser() const;
    void setColumnShares(const QList<int> &shares);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void commitTitle();
    void setTitle(const QString &title);
    bool confirmDelete(int tableRow);

    QLabel *m_titleLabel;
    QLineEdit *m_titleEdit;
    QPushButton *m_importButton;
    QPushButton *m_exportButton;
    QuestionGridModel *m_model;
    QuestionGridView *m_grid;
    GridHistory *m_history;
    GridRowBar *m_rowBar;
    RecoveryKeeper *m_recovery = nullptr;
    QString m_title;
    QString m_pictureDirectory; // beside the question file
};

} // namespace velbo
