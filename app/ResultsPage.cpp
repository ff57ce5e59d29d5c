/*
 * Shows the collected quiz submissions with their figures, and runs the actions on them: fetch,
 * export, compare, mark as test run, delete. m_results holds the full set and m_testRuns the ids
 * that do not count; showResults() refreshes the pupil table and then showFigures(), which
 * computes the rest from the submissions that count. Requests to the server pass through
 * requestAccess() and then runRequest(), so one runs at a time and can be cancelled. Settings,
 * answer keys and directory are asked for through m_context when needed. Changes to files are made
 * before the state in memory follows.
 */
#include "app/ResultsPage.h"

#include "app/GermanFileDialog.h"
#include "app/MessageBoxes.h"
#include "app/ResultsCharts.h"
#include "app/ResultsTables.h"
#include "results/ItemAnalysis.h"
#include "results/ItemAnalysisCsv.h"
#include "results/ItemAnalysisText.h"
#include "results/PupilTable.h"
#include "results/ResultsArchive.h"
#include "results/ResultsComparison.h"
#include "results/ResultsCsv.h"
#include "results/ResultsFetch.h"
#include "results/ResultsStore.h"
#include "results/ResultsWords.h"
#include "results/TestReliability.h"
#include "results/TestRuns.h"
#include "tools/Error.h"
#include "tools/SaveFile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace velbo {
namespace {

// Widgets of the page beyond this many questions would only slow it down;
// the CSV file and "velbo-cli results show" have them all.
constexpr int MaxQuestionCharts = 300;

// The name becomes the object name, while the visible text doubles as the accessible name.
QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(text);
    return b;
}

// A sortable table by the values of its cells (Qt::UserRole).
QTableView *table(QAbstractItemModel *model, QSortFilterProxyModel *proxy, const char *name, const QString &title,
                  QWidget *parent)
{
    proxy->setSourceModel(model);
    proxy->setSortRole(Qt::UserRole);
    // Strings are compared by the rules of the user's locale, which matters for umlauts in names
    // and question texts.
    proxy->setSortLocaleAware(true);
    auto *view = new QTableView(parent);
    view->setObjectName(QLatin1String(name));
    view->setAccessibleName(title);
    view->setModel(proxy);
    view->setSortingEnabled(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One fixed height for the rows, text height plus 6 px. It suffices because word wrap is off,
    // and it spares measuring rows one by one.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setObjectName(QStringLiteral("%1Header").arg(QLatin1String(name)));
    view->horizontalHeader()->setAccessibleName(QStringLiteral("Spalten von „%1“").arg(title));
    view->verticalHeader()->setObjectName(QStringLiteral("%1RowHeader").arg(QLatin1String(name)));
    view->verticalHeader()->setAccessibleName(QStringLiteral("Zeilen von „%1“").arg(title));
    // The button in the corner that selects everything.
    for (QAbstractButton *corner : view->findChildren<QAbstractButton *>())
        if (corner->objectName().isEmpty()) {
            // QTableView offers no accessor for this button, so it is recognised as a button child
            // without a name.
            corner->setObjectName(QStringLiteral("%1Corner").arg(QLatin1String(name)));
            corner->setAccessibleName(QStringLiteral("Alle Zeilen wählen"));
        }
    return view;
}

} // namespace

// Keeps the context as a function, not as a value, so that later calls see the settings, keys and
// directory of that moment. The page starts without results; showStored() loads them.
ResultsPage::ResultsPage(std::function<Context()> context, QWidget *parent)
    : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("resultsPage"));
    setAccessibleName(QStringLiteral("Ergebnisse"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 8);

    auto *buttons = new QHBoxLayout;
    m_fetchButton = button(QStringLiteral("Ergebnisse abholen"), "resultsFetchButton", this);
    m_exportButton = button(QStringLiteral("Als CSV exportieren"), "resultsExportButton", this);
    m_deleteButton = button(QStringLiteral("Auf dem Server löschen"), "resultsDeleteButton", this);
    m_deleteLocalButton = button(QStringLiteral("Lokale Ergebnisse löschen"), "resultsDeleteLocalButton", this);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("resultsProgress"));
    m_progress->setAccessibleName(QStringLiteral("Fortschritt beim Abholen"));
    // A range from 0 to 0 makes the bar a busy indicator, used until the size of the answer is
    // known.
    m_progress->setRange(0, 0);
    m_progress->setMaximumWidth(160);
    m_progress->hide();
    m_cancelButton = button(QStringLiteral("Abbrechen"), "resultsCancelButton", this);
    m_cancelButton->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{m_fetchButton, m_exportButton, m_deleteButton,
                                                       m_deleteLocalButton, m_progress, m_cancelButton})
        buttons->addWidget(w);
    buttons->addStretch(1);
    column->addLayout(buttons);

    auto *lines = new QHBoxLayout;
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("resultsSummary"));
    m_summary->setAccessibleName(QStringLiteral("Einsendungen"));
    QFont bold = m_summary->font();
    bold.setBold(true);
    m_summary->setFont(bold);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("resultsStatus"));
    m_status->setAccessibleName(QStringLiteral("Meldung"));
    m_status->setWordWrap(true);
    lines->addWidget(m_summary);
    lines->addWidget(m_status, 1);
    column->addLayout(lines);

    auto *charts = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    m_histogram = new ScoreHistogram(this);
    m_testFigures = new QLabel(this);
    m_testFigures->setObjectName(QStringLiteral("resultsTestFigures"));
    m_testFigures->setAccessibleName(QStringLiteral("Kennzahlen des Tests"));
    m_testFigures->setWordWrap(true);
    // Plain text keeps the line break between the two figures and shows them literally.
    m_testFigures->setTextFormat(Qt::PlainText);
    m_testFigures->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_testFigures->setFocusPolicy(Qt::TabFocus);
    left->addWidget(m_histogram);
    left->addWidget(m_testFigures);
    left->addStretch(1);

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("resultsTabs"));
    tabs->setAccessibleName(QStringLiteral("Fragen und Schüler"));
    auto *questionsTab = new QWidget(tabs);
    questionsTab->setObjectName(QStringLiteral("resultsQuestionsTab"));
    questionsTab->setAccessibleName(QStringLiteral("Fragen"));
    auto *questionsColumn = new QVBoxLayout(questionsTab);
    m_itemModel = new ItemTableModel(this);
    m_itemProxy = new QSortFilterProxyModel(this);
    m_itemTable = table(m_itemModel, m_itemProxy, "resultsItemTable", QStringLiteral("Auswertung je Frage"), questionsTab);
    m_questionText = new QLabel(questionsTab);
    m_questionText->setObjectName(QStringLiteral("resultsQuestionText"));
    m_questionText->setAccessibleName(QStringLiteral("Text der gewählten Frage"));
    m_questionText->setTextFormat(Qt::PlainText);
    m_questionText->setWordWrap(true);
    m_questionText->setText(QStringLiteral("Eine Zeile wählen: Text und Antworten der Frage erscheinen darunter."));
    m_questionsArea = new QScrollArea(questionsTab);
    m_questionsArea->setObjectName(QStringLiteral("resultsQuestionsArea"));
    m_questionsArea->setAccessibleName(QStringLiteral("Antworten je Frage"));
    // Lets the box follow the width of the area, so the charts are resized and shorten their
    // titles to fit.
    m_questionsArea->setWidgetResizable(true);
    // Created without a parent; setWidget() below hands it to the scroll area, which then owns it.
    m_questionsBox = new QWidget;
    m_questionsBox->setObjectName(QStringLiteral("resultsQuestions"));
    m_questionsBox->setAccessibleName(QStringLiteral("Antworten je Frage"));
    m_questionsColumn = new QVBoxLayout(m_questionsBox);
    m_questionsColumn->setContentsMargins(2, 2, 2, 2);
    m_questionsArea->setWidget(m_questionsBox);
    m_compareButton = button(QStringLiteral("Vergleichen mit…"), "resultsCompareButton", questionsTab);
    m_compareButton->setToolTip(QStringLiteral("Die Lösungsquote je Frage neben die einer anderen Ergebnisdatei "
                                               "desselben Quiz stellen (z. B. der Parallelklasse)"));
    m_compareEndButton = button(QStringLiteral("Vergleich beenden"), "resultsCompareEndButton", questionsTab);
    // Stays off until compare() has loaded a second set of results.
    m_compareEndButton->setEnabled(false);
    auto *compareButtons = new QHBoxLayout;
    compareButtons->addWidget(m_compareButton);
    compareButtons->addWidget(m_compareEndButton);
    compareButtons->addStretch(1);
    m_analysisExportButton = button(QStringLiteral("Auswertung als CSV"), "resultsAnalysisExportButton", questionsTab);
    m_analysisExportButton->setToolTip(QStringLiteral("Die Tabelle je Frage mit Cronbachs Alpha als CSV-Datei, ohne "
                                                      "die als Testlauf markierten Einsendungen"));
    compareButtons->addWidget(m_analysisExportButton);
    questionsColumn->addLayout(compareButtons);
    // The table takes the room; the answer bars show the question chosen.
    m_questionsArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // The Ignored policy above disregards the size hint of the area, so this minimum is what keeps
    // it from vanishing in a low window.
    m_questionsArea->setMinimumHeight(60);
    questionsColumn->addWidget(m_itemTable, 3);
    questionsColumn->addWidget(m_questionText);
    questionsColumn->addWidget(m_questionsArea, 2);
    tabs->addTab(questionsTab, QStringLiteral("Fragen"));

    auto *pupilsTab = new QWidget(tabs);
    pupilsTab->setObjectName(QStringLiteral("resultsPupilsTab"));
    pupilsTab->setAccessibleName(QStringLiteral("Schüler"));
    auto *pupilsColumn = new QVBoxLayout(pupilsTab);
    m_pupilModel = new PupilTableModel(this);
    m_pupilProxy = new QSortFilterProxyModel(this);
    m_pupilTable = table(m_pupilModel, m_pupilProxy, "resultsPupilTable", QStringLiteral("Einsendungen je Schüler"),
                         pupilsTab);
    m_testRunButton = button(QStringLiteral("Testlauf an/aus"), "resultsTestRunButton", pupilsTab);
    m_testRunButton->setToolTip(QStringLiteral("Die gewählten Einsendungen als Testlauf markieren (nicht mitzählen) "
                                               "oder die Markierung aufheben; sie bleiben in ergebnisse.txt."));
    auto *pupilButtons = new QHBoxLayout;
    pupilButtons->addWidget(m_testRunButton);
    pupilButtons->addStretch(1);
    pupilsColumn->addWidget(m_pupilTable, 1);
    pupilsColumn->addLayout(pupilButtons);
    tabs->addTab(pupilsTab, QStringLiteral("Schüler"));

    charts->addLayout(left);
    charts->addWidget(tabs, 1);
    column->addLayout(charts, 1);

    // Sets the first order of both tables; later clicks on a header replace it.
    m_itemTable->sortByColumn(0, Qt::AscendingOrder);
    m_pupilTable->sortByColumn(1, Qt::AscendingOrder);
    // The selection model exists since table() set the proxy on the view. Setting another model
    // there would bring a new selection model and lose this connection.
    connect(m_itemTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { showQuestion(current); });
    // A click on the row that is already current changes no current row, so this connection is
    // what scrolls back to its chart.
    connect(m_itemTable, &QTableView::clicked, this, &ResultsPage::showQuestion);
    connect(m_pupilModel, &PupilTableModel::testRunToggled, this, &ResultsPage::toggleTestRun);
    connect(m_testRunButton, &QPushButton::clicked, this, &ResultsPage::toggleSelectedTestRuns);
    connect(m_compareButton, &QPushButton::clicked, this, &ResultsPage::compare);
    connect(m_compareEndButton, &QPushButton::clicked, this, [this] {
        // Without m_comparison, showFigures() takes the comparison out of the table again.
        m_comparison.reset();
        m_compareEndButton->setEnabled(false);
        showFigures();
    });

    connect(m_fetchButton, &QPushButton::clicked, this, &ResultsPage::fetch);
    connect(m_exportButton, &QPushButton::clicked, this, &ResultsPage::exportCsv);
    connect(m_analysisExportButton, &QPushButton::clicked, this, &ResultsPage::exportAnalysis);
    connect(m_deleteButton, &QPushButton::clicked, this, &ResultsPage::deleteOnServer);
    connect(m_deleteLocalButton, &QPushButton::clicked, this, &ResultsPage::deleteLocal);
    connect(m_cancelButton, &QPushButton::clicked, this, &ResultsPage::cancel);
    // No results are loaded yet, so this sets up the empty state and its disabled buttons.
    showResults();
}

// Replaces what the page holds by what is stored in the program's directory, both results and test
// run marks, and is the place where the marks are read for this page.
void ResultsPage::showStored()
{
    const QString programDirectory = m_context().programDirectory;
    StoredResults stored = loadStoredResults(programDirectory);
    m_results = std::move(stored.results);
    StoredTestRuns testRuns = loadTestRuns(programDirectory);
    m_testRuns = std::move(testRuns.ids);
    m_testRunsError = testRuns.error;
    // An unreadable results file is the more important message. If the file is missing or was
    // read, the error of the marks is shown instead, and without such an error the line is
    // emptied.
    m_status->setText(stored.missing || m_results ? m_testRunsError : stored.error);
    showResults();
}

void ResultsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showResults(); // the grid may have changed meanwhile
}

// Call this when m_results changed. It refills the pupil table, whereas a changed mark needs
// showFigures() alone, because the marks are then set in the existing rows.
void ResultsPage::showResults()
{
    m_exportButton->setEnabled(m_results.has_value() && !running());
    m_analysisExportButton->setEnabled(m_results.has_value() && !running());
    // Off when the marks could not be read: saving would otherwise replace the unreadable list by
    // one that lacks its entries.
    m_testRunButton->setEnabled(m_results.has_value() && m_testRunsError.isEmpty());
    m_pupilModel->setRows(m_results ? pupilRows(*m_results, m_testRuns) : std::vector<PupilRow>{},
                          m_results ? m_results->questionCount : 0);
    m_pupilTable->resizeColumnsToContents();
    showFigures();
}

// Rebuilds the summary, histogram, question table and answer charts from scratch. It is run after
// a change to the results, the marks or the comparison, and when the page is shown, as the keys
// may differ by then.
void ResultsPage::showFigures()
{
    // takeAt() gives up ownership of the layout item but does not delete its widget, so both are
    // deleted here. The stretch at the end has no widget; deleting its null pointer does nothing.
    while (QLayoutItem *item = m_questionsColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    const QIcon information = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    if (!m_results) {
        m_summary->setText(QStringLiteral("Noch keine Ergebnisse abgeholt."));
        m_histogram->setStatistics({});
        m_testFigures->clear();
        m_itemModel->setItems({}, warning, information);
        // Returns before m_context is asked for the keys, so the empty state does not depend on
        // them.
        return;
    }
    // A filtered set for the figures; m_results stays complete for the pupil table and the CSV
    // export.
    const Results counted = withoutTestRuns(*m_results, m_testRuns);
    // Taken from the two sizes, not from the number of marks, since a marked id need not occur in
    // these results: 28 submissions of which 25 count give 3, even if five ids are marked.
    const int leftOut = int(m_results->submissions.size() - counted.submissions.size());
    const std::vector<QuestionKey> keys = m_context().keys;
    const ResultsStatistics stats = resultsStatistics(counted, keys);
    const TestFigures test = testFigures(counted);
    m_summary->setText(pupilsText(test, leftOut));
    m_histogram->setStatistics(stats);
    m_testFigures->setText(QStringLiteral("Punkte: %1\nCronbachs Alpha: %2").arg(pointsFiguresText(test), alphaText(test)));
    m_testFigures->setAccessibleDescription(m_testFigures->text());
    m_itemModel->setItems(itemAnalysis(counted, keys), warning, information);
    // Worked out anew each time, because marks and keys both influence the pairs. It has to follow
    // setItems(), whose item count is used below.
    if (m_comparison) {
        std::vector<std::optional<double>> facilities;
        for (const FacilityPair &pair : compareFacility(counted, *m_comparison, keys))
            facilities.push_back(pair.second);
        // One value per table row: if there are 12 items and 10 pairs, the last two rows get an
        // empty value, and surplus pairs are cut off.
        facilities.resize(m_itemModel->items().size());
        m_itemModel->setComparison(std::move(facilities), m_comparisonName);
    } else if (m_itemModel->comparing()) {
        // Reached after the comparison was ended; the check avoids touching a table that shows
        // none.
        m_itemModel->setComparison({}, QString());
    }
    m_itemTable->resizeColumnsToContents();
    // Keeps long contents of this column from pushing the figures out of view.
    m_itemTable->setColumnWidth(1, std::min(m_itemTable->columnWidth(1), 180));
    int shown = 0;
    for (const QuestionStatistics &q : stats.questions) {
        // The counter is compared before it is raised: 300 questions give 300 charts and no note,
        // while the 301st gives the note and ends the loop.
        if (shown++ == MaxQuestionCharts) {
            auto *more = new QLabel(QStringLiteral("Weitere Fragen: siehe „Als CSV exportieren“."), m_questionsBox);
            more->setObjectName(QStringLiteral("resultsMoreQuestions"));
            more->setAccessibleName(more->text());
            m_questionsColumn->addWidget(more);
            break;
        }
        m_questionsColumn->addWidget(new AnswerChart(q, m_questionsBox));
    }
    // Takes the spare height, so that a few charts stay at the top.
    m_questionsColumn->addStretch(1);
}

// Shows the text and hints of a question and scrolls to its chart. The index comes from the sorted
// view, so its row has to be mapped before it can address the model's items.
void ResultsPage::showQuestion(const QModelIndex &proxyIndex)
{
    const QModelIndex index = m_itemProxy->mapToSource(proxyIndex);
    // The current row can become invalid when the table is refilled; the text shown before then
    // stays.
    if (!index.isValid() || index.row() >= int(m_itemModel->items().size()))
        return;
    const ItemFigures &item = m_itemModel->items()[index.row()];
    QString text = QStringLiteral("Frage %1: %2").arg(item.question).arg(item.text.isEmpty() ? QStringLiteral("(Text nicht in der Fragenliste)") : item.text);
    if (!item.hints.empty())
        text += QStringLiteral(" – Hinweis: ") + hintsText(item.hints);
    m_questionText->setText(text);
    // Questions beyond MaxQuestionCharts have no chart; for them the text above is the whole
    // answer.
    if (auto *chart = m_questionsBox->findChild<AnswerChart *>(QStringLiteral("resultsQuestion%1").arg(item.question)))
        m_questionsArea->ensureWidgetVisible(chart, 0, 0);
}

// Handles the check box of a single submission. The new set is built as a copy and saved first;
// m_testRuns takes it over after that, so a failed save leaves the counted submissions as they
// were.
void ResultsPage::toggleTestRun(const QString &id, bool testRun)
{
    QSet<QString> marked = m_testRuns;
    if (testRun)
        marked.insert(id);
    else
        marked.remove(id);
    try {
        // Thrown inside the try block so that unreadable marks take the same way back as a failed
        // save: box restored, message shown.
        if (!m_testRunsError.isEmpty())
            throw Failure(m_testRunsError);
        saveTestRuns(m_context().programDirectory, marked);
    } catch (const Failure &failure) {
        // The box goes back as it was.
        const std::vector<PupilRow> &rows = m_pupilModel->rows();
        // The signal carries an id and no row, so the row is looked up in the model.
        for (int row = 0; row < int(rows.size()); ++row)
            if (rows[row].id == id)
                m_pupilModel->setTestRun(row, !testRun);
        information(this, failure.message());
        return;
    }
    m_testRuns = std::move(marked);
    showFigures();
}

// Gives the selected rows one common state. With three rows selected of which one is marked, the
// first press marks all three and the second clears them.
void ResultsPage::toggleSelectedTestRuns()
{
    const QModelIndexList selected = m_pupilTable->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        information(this, QStringLiteral("Bitte zuerst eine oder mehrere Einsendungen in der Tabelle wählen."));
        return;
    }
    // All marked when one of them was not; else all cleared.
    std::vector<int> rows;
    bool anyCounted = false;
    for (const QModelIndex &index : selected) {
        // Rows of the underlying model are collected before a mark is changed. Changing one may
        // make the proxy sort again, which moves its rows but not these.
        const int row = m_pupilProxy->mapToSource(index).row();
        rows.push_back(row);
        anyCounted = anyCounted || !m_pupilModel->rows()[row].testRun;
    }
    QSet<QString> marked = m_testRuns;
    for (const int row : rows) {
        if (anyCounted)
            marked.insert(m_pupilModel->rows()[row].id);
        else
            marked.remove(m_pupilModel->rows()[row].id);
    }
    if (!m_testRunsError.isEmpty()) {
        information(this, m_testRunsError);
        return;
    }
    saveTestRuns(m_context().programDirectory, marked); // a failure reaches the error dialog, nothing changed
    // Reached when the save did not throw; only then do the set in memory and the boxes in the
    // table follow.
    m_testRuns = std::move(marked);
    for (const int row : rows)
        m_pupilModel->setTestRun(row, anyCounted);
    showFigures();
}

// Switches between the idle page and a running request. The step text is used at the start only;
// at the end the status line is left alone, so the caller can put the outcome there.
void ResultsPage::setRunning(bool running, const QString &step)
{
    m_fetchButton->setEnabled(!running);
    m_deleteButton->setEnabled(!running);
    m_deleteLocalButton->setEnabled(!running);
    m_exportButton->setEnabled(!running && m_results.has_value());
    m_analysisExportButton->setEnabled(!running && m_results.has_value());
    m_progress->setVisible(running);
    m_cancelButton->setVisible(running);
    if (running) {
        // An earlier fetch may have left the range at 0 to 1000, so the bar is made a busy
        // indicator again.
        m_progress->setRange(0, 0);
        m_status->setText(step);
    }
}

void ResultsPage::cancel()
{
    // m_query is set while a request runs, and null otherwise, when there is nothing to cancel.
    if (m_query)
        m_query->cancel();
}

// For closing the window during a request. The flag is set before cancelling, so that runRequest()
// already sees it when the request returns and the callers show no message. requestEnded then
// tells that the request is over.
void ResultsPage::cancelForClose()
{
    m_closing = true;
    cancel();
}

// The first step of a server request. An empty result means that one is already running or that
// the access data were not usable, in which case the user has been told; the caller just returns.
std::optional<ResultsAccess> ResultsPage::requestAccess()
{
    if (running())
        return std::nullopt;
    // A closing that did not go through would otherwise silence the outcome of this request.
    m_closing = false;
    const Context context = m_context();
    // The context has to supply a keychain, as it is dereferenced here.
    ResultsAccess access = resultsAccess(context.results, context.programDirectory, *context.keychain);
    if (!access.ok()) {
        information(this, access.error);
        return std::nullopt;
    }
    return access;
}

// Runs the request to its end and returns its outcome, or nothing if the window is closing. The
// query lives on this function's stack; m_query lends it to cancel() for that time.
std::optional<ResultsOutcome> ResultsPage::runRequest(const QString &step,
                                                      const std::function<ResultsOutcome(ResultsQuery &)> &request)
{
    ResultsQuery query;
    m_query = &query;
    setRunning(true, step);
    // Also runs when the request throws, so the buttons come back in that case too. Being declared
    // after the query, the guard is destroyed before it, and m_query does not outlive what it
    // points to.
    const auto ends = qScopeGuard([this] {
        m_query = nullptr;
        setRunning(false, {});
        Q_EMIT requestEnded();
    });
    ResultsOutcome outcome = request(query);
    if (m_closing)
        return std::nullopt;
    return outcome;
}

void ResultsPage::fetch()
{
    const std::optional<ResultsAccess> access = requestAccess();
    if (!access)
        return;
    // Asked for once, so that the fetched results are read back from the directory that was given
    // to the request, even if the context changes meanwhile.
    const QString programDirectory = m_context().programDirectory;
    const std::optional<ResultsOutcome> ran =
        runRequest(QStringLiteral("Ergebnisse werden abgeholt…"), [&](ResultsQuery &query) {
            return fetchResults(query, *access, programDirectory, [this](qint64 received, qint64 total) {
                // Without a known total the bar stays a busy indicator. Otherwise it counts in
                // thousandths: 512000 of 2048000 bytes give 250. The product is computed in 64
                // bits and narrowed after the division.
                if (total > 0) {
                    m_progress->setRange(0, 1000);
                    m_progress->setValue(int(1000 * received / total));
                }
            });
        });
    if (!ran)
        return;
    const ResultsOutcome &outcome = *ran;
    if (!outcome.ok) {
        // A failure clears the line, which still says that the fetch is running, and is reported
        // in a box. Cancelling was the user's own wish, so a short note suffices.
        m_status->setText(outcome.cancelled ? QStringLiteral("Abholen abgebrochen.") : QString());
        if (!outcome.cancelled)
            information(this, outcome.message);
        return;
    }
    m_status->setText(outcome.message);
    // Loaded from the stored file just as showStored() does, so the page shows the same now as
    // after a restart. The marks are not reloaded; m_testRuns applies to the new set by id.
    StoredResults stored = loadStoredResults(programDirectory);
    m_results = std::move(stored.results);
    showResults();
}

// Returns an empty string when the dialog is cancelled, which the callers take as the sign to do
// nothing.
QString ResultsPage::chooseCsvFile(const QString &title, const QString &name)
{
    QFileDialog dialog(this, title, m_context().programDirectory);
    useGermanLabels(dialog, QStringLiteral("Speichern"));
    dialog.setAccessibleName(QStringLiteral("Datei für die Ergebnisse wählen"));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("CSV-Dateien (*.csv)")});
    // Added when the name typed has no suffix: "klasse7" becomes "klasse7.csv".
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void ResultsPage::exportCsv()
{
    if (!m_results)
        return;
    const QString path = chooseCsvFile(QStringLiteral("Ergebnisse als CSV exportieren"), QStringLiteral("ergebnisse.csv"));
    if (path.isEmpty())
        return;
    // Writes the complete set, submissions marked as test runs included, unlike exportAnalysis().
    writeFileAtomically(path, writeResultsCsv(*m_results)); // a failure reaches the error dialog
    m_status->setText(
        QStringLiteral("%1 nach %2 exportiert.").arg(submissionCount(qint64(m_results->submissions.size())), path));
}

// Loads a second results file for the extra column of the question table. Until that file has been
// read, an earlier comparison remains in place.
void ResultsPage::compare()
{
    QFileDialog dialog(this, QStringLiteral("Ergebnisse zum Vergleich öffnen"), m_context().programDirectory);
    useGermanLabels(dialog, QStringLiteral("Öffnen"));
    dialog.setAccessibleName(QStringLiteral("Ergebnisdatei zum Vergleich wählen"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters({QStringLiteral("Ergebnisse (*.txt)"), QStringLiteral("Alle Dateien (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    StoredResults stored = loadResultsFile(path);
    if (!stored.results) {
        information(this, stored.missing ? QStringLiteral("„%1“ gibt es nicht.").arg(path) : stored.error);
        return;
    }
    const QFileInfo file(path);
    // The marks are looked for beside the chosen file, so the other class's own test runs are left
    // out, not those of this page. absolutePath() ends without a slash, hence the one added.
    const StoredTestRuns testRuns = loadTestRuns(file.absolutePath() + QLatin1Char('/'));
    m_comparison = withoutTestRuns(*stored.results, testRuns.ids);
    // Includes the folder, because results files tend to share one name: "7b/ergebnisse.txt" and
    // "7c/ergebnisse.txt" stay distinguishable.
    m_comparisonName = file.dir().dirName() + QLatin1Char('/') + file.fileName();
    m_compareEndButton->setEnabled(true);
    // If the marks beside the file could not be read, the comparison is still shown, but their
    // error takes the place of the success message.
    m_status->setText(testRuns.error.isEmpty()
                          ? QStringLiteral("Verglichen mit %1 (%2).")
                                .arg(path, submissionCount(qint64(m_comparison->submissions.size())))
                          : testRuns.error);
    showFigures();
}

void ResultsPage::exportAnalysis()
{
    if (!m_results)
        return;
    const QString path = chooseCsvFile(QStringLiteral("Auswertung als CSV exportieren"), QStringLiteral("auswertung.csv"));
    if (path.isEmpty())
        return;
    // Leaves out the test runs and uses the present keys, as showFigures() does, so the file
    // follows the same calculation as the table.
    const Results counted = withoutTestRuns(*m_results, m_testRuns);
    writeFileAtomically(path, writeItemAnalysisCsv(itemAnalysis(counted, m_context().keys), testFigures(counted)));
    m_status->setText(QStringLiteral("Auswertung je Frage nach %1 exportiert.").arg(path));
}

void ResultsPage::deleteOnServer()
{
    // Access is checked before the question, so that nobody confirms a deletion which could not be
    // started.
    const std::optional<ResultsAccess> access = requestAccess();
    if (!access)
        return;
    // "No" is the default button, so pressing Enter does not delete.
    if (question(this, QStringLiteral("Ergebnisse löschen"),
                 QStringLiteral("Alle Ergebnisse dieses Quiz auf dem Server unwiderruflich löschen?\n\nDie hier "
                                "abgeholten Ergebnisse (ergebnisse.txt) bleiben."),
                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Warning) != QMessageBox::Yes)
        return;
    const std::optional<ResultsOutcome> ran =
        runRequest(QStringLiteral("Ergebnisse werden auf dem Server gelöscht…"),
                   [&](ResultsQuery &query) { return deleteResults(query, *access); });
    if (!ran)
        return;
    const ResultsOutcome &outcome = *ran;
    // The local copy and the figures stay as they are, so a message is enough and nothing is
    // redrawn.
    m_status->setText(outcome.ok ? outcome.message
                                 : outcome.cancelled ? QStringLiteral("Löschen abgebrochen.") : QString());
    if (!outcome.ok && !outcome.cancelled)
        information(this, outcome.message);
}

void ResultsPage::deleteLocal()
{
    // A fetch works on the same directory and reads its results back from there, so the two must
    // not overlap.
    if (running())
        return;
    const QString programDirectory = m_context().programDirectory;
    // Read afresh, so that the question names the number of submissions in the file and not the
    // number in memory.
    const StoredResults stored = loadStoredResults(programDirectory);
    if (stored.missing) {
        information(this, QStringLiteral("Es gibt keine lokalen Ergebnisse (%1 fehlt).").arg(ResultsFileName));
        return;
    }
    // A file that exists but cannot be read may be deleted as well; it is then named without a
    // count.
    const QString what =
        stored.results
            ? QStringLiteral("%1, %2").arg(ResultsFileName, submissionCount(qint64(stored.results->submissions.size())))
            : ResultsFileName;
    if (question(this, QStringLiteral("Lokale Ergebnisse löschen"),
                 QStringLiteral("Die abgeholten Ergebnisse auf diesem Rechner (%1) unwiderruflich löschen?\n\n"
                                "Was noch auf dem Server liegt, bleibt dort und kommt beim nächsten Abholen wieder.")
                     .arg(what),
                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Warning) != QMessageBox::Yes)
        return;
    removeArchive(programDirectory); // a failure reaches the error dialog
    // Placed after the removal: if that throws, the page goes on showing the results it has.
    m_results.reset();
    m_status->setText(QStringLiteral("Lokale Ergebnisse gelöscht (%1).").arg(ResultsFileName));
    showResults();
}

} // namespace velbo
