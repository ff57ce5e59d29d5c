#pragma once
// Keeps the recovery copy of the window's unsaved edits up to date: written a
// few seconds after the last change to the grid or the title, removed when
// the questions are saved. At start, a copy left by a program that did not
// end cleanly is offered: "Wiederherstellen" or "Verwerfen".
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QLineEdit;

namespace velbo {

class GridHistory;
class QuestionGridModel;
class QuestionGridView;

class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    // Seconds between the last change and the copy.
    static constexpr int DelayMs = 3000;

    // Offers a copy left from the last run (restoring it through the grid's
    // history, so that undo goes back to the saved questions; the title
    // through applyTitle), then watches the grid, a cell being typed in
    // and the title.
    RecoveryKeeper(const QString &questionFile, QuestionGridView *view, QuestionGridModel *model,
                   GridHistory *history, QLineEdit *title, std::function<void(const QString &)> applyTitle,
                   QObject *parent);

    // The questions were saved: no copy is needed any more.
    void saved();

private:
    void offer();
    void changed();
    void write();

    QString m_questionFile;
    QuestionGridView *m_view;
    QuestionGridModel *m_model;
    GridHistory *m_history;
    QLineEdit *m_title;
    std::function<void(const QString &)> m_applyTitle;
    QTimer m_timer;
};

} // namespace velbo
