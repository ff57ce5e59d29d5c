/*
 * Builds the page from the title field, the grid and its row bar, and joins them through one undo
 * history. The constructor only wires the widgets; start then fills in title and table and creates
 * the recovery keeper, which needs both in place. The title exists twice: the field holds what is
 * being typed, m_title what was last committed, and commitTitle carries the text from the one to
 * the other while telling the history. The grid calls back into the page to confirm a deletion and
 * to show a row's details.
 */
#include "app/QuestionsPage.h"

#include "app/GridHistory.h"
#include "app/GridRowBar.h"
#include "app/MessageBoxes.h"
#include "app/QuestionDetailsDialog.h"
#include "app/QuestionExchangeDialogs.h"
#include "app/QuestionGrid.h"
#include "app/RecoveryKeeper.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

namespace velbo {

namespace {

// "Soll diese Zeile wirklich gelöscht werden?" and, below it, the row's
// number and question (a long one cut short).
QString deleteRowQuestion(int tableRow, const QString &question)
{
    // The limit counts UTF-16 units: a question of 80 is shown whole, one of 81 as its first 80
    // and "…". Trimming only decides whether the question counts as empty; the text shown keeps
    // its blanks.
    constexpr qsizetype Shown = 80;
    const QString named = question.trimmed().isEmpty()
                              ? QStringLiteral("(ohne Frage)")
                              : QStringLiteral("„%1“").arg(question.size() > Shown ? question.left(Shown) + QChar(u'…')
                                                                                   : question);
    // The question is put in last, so a "%1" typed in it stays as it is and is not taken for a
    // place marker.
    return QStringLiteral("Soll diese Zeile wirklich gelöscht werden?\n\nZeile %1: %2").arg(tableRow).arg(named);
}

} // namespace

QuestionsPage::QuestionsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("questionsPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);

    auto *titleRow = new QHBoxLayout;
    m_titleLabel = new QLabel(QStringLiteral("Quiztitel"), this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleEdit = new QLineEdit(this);
    m_titleEdit->setObjectName(QStringLiteral("titleEdit"));
    m_titleEdit->setMaxLength(100);
    m_titleEdit->setPlaceholderText(QStringLiteral("<hier den Titel für das Quiz eingeben >    "));
    m_titleEdit->setMinimumWidth(420);
    m_titleEdit->installEventFilter(this);
    m_titleLabel->setBuddy(m_titleEdit);
    titleRow->addWidget(m_titleLabel);
    titleRow->addWidget(m_titleEdit);
    titleRow->addStretch(1);
    m_importButton = new QPushButton(QStringLiteral("Importieren…"), this);
    m_importButton->setObjectName(QStringLiteral("importButton"));
    m_importButton->setAccessibleName(QStringLiteral("Fragen importieren"));
    m_exportButton = new QPushButton(QStringLiteral("Exportieren…"), this);
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    m_exportButton->setAccessibleName(QStringLiteral("Fragen exportieren"));
    titleRow->addWidget(m_importButton);
    titleRow->addWidget(m_exportButton);
    column->addLayout(titleRow);

    m_model = new QuestionGridModel(this);
    m_grid = new QuestionGridView(this);
    m_grid->setObjectName(QStringLiteral("questionGrid"));
    m_grid->setGridModel(m_model);
    // The answer overwrites the grid's preset of allow, so a refusal must come back as false.
    m_grid->onCanDeleteRow = [this](int row, bool &allow) { allow = confirmDelete(row); };
    m_grid->onShowDetails = [this](int row) { showDetails(row); };
    m_grid->setAccessibleName(QStringLiteral("Fragenliste"));
    m_grid->setAccessibleDescription(
        QStringLiteral("Eine Zeile je Frage: die Frage, dann die Antworten a) bis d); die Kästchen markieren die "
                       "richtigen Antworten. Strg+D: Details der Frage"));
    column->addWidget(m_grid, 1);

    m_history = new GridHistory(m_model, this);
    // Sets the field and m_title together and goes round commitTitle, so that a title put back by
    // the history is not reported to it as a new change.
    m_history->setTitleApplier([this](const QString &title) {
        m_titleEdit->setText(title);
        m_title = title;
    });
    m_grid->setHistory(m_history);
    // A shortcut works only while its action belongs to a widget, so the page takes both actions.
    addAction(m_history->undoAction());
    addAction(m_history->redoAction());
    m_rowBar = new GridRowBar(m_grid, this);
    column->addWidget(m_rowBar);
    // Tab goes from the title into the grid; the buttons that act on the
    // grid come after it, import and export last.
    QWidget *const order[] = {m_titleEdit,            m_grid,
                              m_rowBar->insertButton, m_rowBar->deleteButton,
                              m_rowBar->upButton,     m_rowBar->downButton,
                              m_rowBar->detailsButton, m_importButton,
                              m_exportButton};
    // Links neighbours pair by pair, 8 links for the 9 widgets. The links must be made from front
    // to back, since each one builds on the one before.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // Both lambdas read the members at the click, so the directory set later by start counts. The
    // import gets the history as well, since it changes the table; the export only reads, and
    // takes the committed title.
    connect(m_importButton, &QPushButton::clicked, this,
            [this] { importQuestionsInteractively(this, *m_model, m_history, m_directory); });
    connect(m_exportButton, &QPushButton::clicked, this,
            [this] { exportQuestionsInteractively(this, m_model->table(), m_title, m_directory); });
}

void QuestionsPage::start(const QString &title, QuestionTable table, const QString &questionFile)
{
    // A longer title from the file is shown whole, never cut to what can be typed.
    m_titleEdit->setMaxLength(std::max(100, int(std::min<qsizetype>(title.size(), 32767))));
    m_titleEdit->setText(title);
    // Set directly instead of through commitTitle: the title read at start is no change that could
    // be undone.
    m_title = title;
    // absolutePath gives no slash at the end for a normal directory, so "/daten/quiz.txt" becomes
    // "/daten/".
    m_directory = QFileInfo(questionFile).absolutePath() + QLatin1Char('/');
    m_grid->verticalHeader()->setDefaultSectionSize(30);
    // The columns fill the grid's width, the question column the widest.
    m_model->setTable(std::move(table));
    // Created last, when the table and title it works with are filled in. A recovered title
    // arrives through setTitle and so is reported to the history, unlike the one set above.
    m_recovery = new RecoveryKeeper(questionFile, m_grid, m_model, m_history, m_titleEdit,
                                    [this](const QString &recovered) { setTitle(recovered); }, this);
}

const QuestionTable &QuestionsPage::table() const
{
    return m_model->table();
}

// Call this before reading table() or title() for saving: until then a cell still open in its
// editor and a title still being typed are missing from them.
void QuestionsPage::takePendingEdits()
{
    m_grid->commitPendingEdit();
    commitTitle();
}

// Before start there is no keeper, and the call does nothing.
void QuestionsPage::questionsSaved()
{
    if (m_recovery)
        m_recovery->saved();
}

QList<int> QuestionsPage::columnShares() const
{
    return m_grid->columnShares();
}

bool QuestionsPage::columnSharesChangedByUser() const
{
    return m_grid->columnSharesChangedByUser();
}

void QuestionsPage::setColumnShares(const QList<int> &shares)
{
    m_grid->setColumnShares(shares);
}

// The event is only watched, not consumed: returning true here would keep the field from handling
// its own loss of focus.
bool QuestionsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_titleEdit && event->type() == QEvent::FocusOut)
        commitTitle();
    return QWidget::eventFilter(watched, event);
}

// The history needs the old title, so it is told before m_title is overwritten. This also runs
// when the field is left unchanged; both arguments are then equal.
void QuestionsPage::commitTitle()
{
    m_history->titleChanged(m_title, m_titleEdit->text());
    m_title = m_titleEdit->text();
}

void QuestionsPage::setTitle(const QString &title)
{
    m_titleEdit->setText(title);
    commitTitle();
}

// Only a Yes lets the deletion go on; No or closing the box refuses it. The table is asked after
// the answer and can still refuse. Since row 0 holds the header texts, the row number shown is
// also the question's number, counted from 1.
bool QuestionsPage::confirmDelete(int tableRow)
{
    // The question names the row by its number and its question.
    const QMessageBox::StandardButton answer =
        question(this, QStringLiteral("Warnung"), deleteRowQuestion(tableRow, m_model->table().cellText(0, tableRow)),
                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Warning);
    return answer == QMessageBox::Yes && m_model->table().mayDeleteRow();
}

// Row 0 is the header and has no details, so it is turned away like a row past the end. Nothing is
// written to the table until the dialog is accepted; cancelling leaves the row and the history as
// they were.
void QuestionsPage::showDetails(int tableRow)
{
    const QuestionTable &table = m_model->table();
    if (tableRow < 1 || tableRow >= table.rowCount())
        return;
    // Column 0 is the question, the rest are answers: 5 columns give 4 answers.
    QStringList answers;
    for (int c = 1; c < table.columnCount(); ++c)
        answers << table.cellText(c, tableRow);
    // The directory is empty until start has run; the current directory then stands in, with the
    // same slash at the end.
    const QString directory = m_directory.isEmpty() ? QDir::currentPath() + QLatin1Char('/') : m_directory;
    QuestionDetailsDialog dialog(directory, tableRow, table.cellText(0, tableRow), answers,
                                 table.rowDetails(tableRow), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // One step of the history, when anything changed.
    m_model->setRowDetails(tableRow, dialog.details());
}

} // namespace velbo
