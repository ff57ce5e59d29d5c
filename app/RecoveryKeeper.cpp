#include "app/RecoveryKeeper.h"

#include "app/GridHistory.h"
#include "app/QuestionGrid.h"
#include "app/MessageBoxes.h"
#include "questions/CellTable.h"
#include "questions/QuestionTable.h"
#include "questions/RecoveryCopy.h"
#include "tools/Error.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>

namespace velbo {

RecoveryKeeper::RecoveryKeeper(const QString &questionFile, QuestionGridView *view, QuestionGridModel *model,
                               GridHistory *history, QLineEdit *title, std::function<void(const QString &)> applyTitle,
                               QObject *parent)
    : QObject(parent), m_questionFile(questionFile), m_view(view), m_model(model), m_history(history), m_title(title),
      m_applyTitle(std::move(applyTitle))
{
    setObjectName(QStringLiteral("recoveryKeeper"));
    m_timer.setSingleShot(true);
    m_timer.setInterval(DelayMs);
    connect(&m_timer, &QTimer::timeout, this, &RecoveryKeeper::write);
    offer();
    const auto onChange = [this] { changed(); };
    connect(m_model, &QAbstractItemModel::dataChanged, this, onChange);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, onChange);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, onChange);
    connect(m_model, &QAbstractItemModel::rowsMoved, this, onChange);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, onChange);
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, onChange);
    connect(m_model, &QAbstractItemModel::modelReset, this, onChange);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, onChange);
    connect(m_title, &QLineEdit::textChanged, this, onChange);
    // Text typed into a cell counts before the cell is left: whatever line
    // edit the grid's delegate opens, once it has the focus. A unique
    // connection needs a member function as its receiver.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        auto *editor = qobject_cast<QLineEdit *>(now);
        if (editor && m_view->isAncestorOf(editor))
            connect(editor, &QLineEdit::textEdited, this, &RecoveryKeeper::changed, Qt::UniqueConnection);
    });
}

void RecoveryKeeper::offer()
{
    const std::optional<RecoveredEdits> edits = readRecoveryCopy(m_questionFile);
    if (!edits)
        return;
    const QString when = QLocale(QLocale::German).toString(edits->written, QStringLiteral("dd.MM.yyyy 'um' HH:mm"));
    const int pressed = choice(
        m_view, QStringLiteral("Ungespeicherte Änderungen"),
        QStringLiteral("Das Programm wurde beim letzten Mal beendet, ohne die Änderungen an der Fragenliste zu "
                       "speichern (zuletzt gesichert am %1).\n\nSollen diese Änderungen wiederhergestellt werden? "
                       "„Verwerfen“ behält die gespeicherte Fragenliste.")
            .arg(when),
        QMessageBox::Question, {QStringLiteral("Wiederherstellen"), QStringLiteral("Verwerfen")}, 0);
    if (pressed != 0) {
        removeRecoveryCopy(m_questionFile);
        return;
    }
    // Undo goes back to the saved questions. The copy stays until they are saved.
    m_history->replaceTable(QuestionTable::fromRecords(edits->records));
    m_applyTitle(edits->title);
}

void RecoveryKeeper::changed()
{
    m_timer.start();
}

void RecoveryKeeper::saved()
{
    m_timer.stop();
    removeRecoveryCopy(m_questionFile);
}

void RecoveryKeeper::write()
{
    QuestionTable table = m_model->table();
    // A cell's editor is there only while the cell is being typed in.
    const QModelIndex cell = m_view->currentIndex();
    if (auto *editor = qobject_cast<QLineEdit *>(m_view->indexWidget(cell)); editor && cell.isValid())
        table.setCellText(cell.column(), cell.row() + 1, editor->text()); // row 0 is the header
    try {
        writeRecoveryCopy(m_questionFile, questionFileLines(table, m_title->text()));
    } catch (const Failure &) {
        // The copy is a precaution; a directory that takes no file now is
        // the same one "Fragen speichern" will name when it fails.
    }
}

} // namespace velbo
