#include "app/ResultsPage.h"

#include "app/GermanFileDialog.h"
#include "app/MessageBoxes.h"
#include "app/ResultsCharts.h"
#include "results/ResultsArchive.h"
#include "results/ResultsCsv.h"
#include "results/ResultsFetch.h"
#include "results/ResultsStore.h"
#include "results/ResultsWords.h"
#include "tools/SaveFile.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velbo {
namespace {

// Widgets of the page beyond this many questions would only slow it down;
// the CSV file and "velbo-cli results show" have them all.
constexpr int MaxQuestionCharts = 300;

QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(text);
    return b;
}

} // namespace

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
    m_histogram = new ScoreHistogram(this);
    m_questionsArea = new QScrollArea(this);
    m_questionsArea->setObjectName(QStringLiteral("resultsQuestionsArea"));
    m_questionsArea->setAccessibleName(QStringLiteral("Antworten je Frage"));
    m_questionsArea->setWidgetResizable(true);
    m_questionsBox = new QWidget;
    m_questionsBox->setObjectName(QStringLiteral("resultsQuestions"));
    m_questionsBox->setAccessibleName(QStringLiteral("Antworten je Frage"));
    m_questionsColumn = new QVBoxLayout(m_questionsBox);
    m_questionsColumn->setContentsMargins(2, 2, 2, 2);
    m_questionsArea->setWidget(m_questionsBox);
    charts->addWidget(m_histogram);
    charts->addWidget(m_questionsArea, 1);
    column->addLayout(charts, 1);

    connect(m_fetchButton, &QPushButton::clicked, this, &ResultsPage::fetch);
    connect(m_exportButton, &QPushButton::clicked, this, &ResultsPage::exportCsv);
    connect(m_deleteButton, &QPushButton::clicked, this, &ResultsPage::deleteOnServer);
    connect(m_deleteLocalButton, &QPushButton::clicked, this, &ResultsPage::deleteLocal);
    connect(m_cancelButton, &QPushButton::clicked, this, &ResultsPage::cancel);
    showResults();
}

void ResultsPage::showStored()
{
    StoredResults stored = loadStoredResults(m_context().programDirectory);
    m_results = std::move(stored.results);
    m_status->setText(stored.missing || m_results ? QString() : stored.error);
    showResults();
}

void ResultsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showResults(); // the grid may have changed meanwhile
}

void ResultsPage::showResults()
{
    m_exportButton->setEnabled(m_results.has_value() && !running());
    while (QLayoutItem *item = m_questionsColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!m_results) {
        m_summary->setText(QStringLiteral("Noch keine Ergebnisse abgeholt."));
        m_histogram->setStatistics({});
        return;
    }
    const ResultsStatistics stats = resultsStatistics(*m_results, m_context().keys);
    m_summary->setText(QStringLiteral("Einsendungen: %1").arg(stats.submissions));
    m_histogram->setStatistics(stats);
    int shown = 0;
    for (const QuestionStatistics &q : stats.questions) {
        if (shown++ == MaxQuestionCharts) {
            auto *more = new QLabel(QStringLiteral("Weitere Fragen: siehe „Als CSV exportieren“."), m_questionsBox);
            more->setObjectName(QStringLiteral("resultsMoreQuestions"));
            more->setAccessibleName(more->text());
            m_questionsColumn->addWidget(more);
            break;
        }
        m_questionsColumn->addWidget(new AnswerChart(q, m_questionsBox));
    }
    m_questionsColumn->addStretch(1);
}

void ResultsPage::setRunning(bool running, const QString &step)
{
    m_fetchButton->setEnabled(!running);
    m_deleteButton->setEnabled(!running);
    m_deleteLocalButton->setEnabled(!running);
    m_exportButton->setEnabled(!running && m_results.has_value());
    m_progress->setVisible(running);
    m_cancelButton->setVisible(running);
    if (running) {
        m_progress->setRange(0, 0);
        m_status->setText(step);
    }
}

void ResultsPage::cancel()
{
    if (m_query)
        m_query->cancel();
}

void ResultsPage::cancelForClose()
{
    m_closing = true;
    cancel();
}

std::optional<ResultsAccess> ResultsPage::requestAccess()
{
    if (running())
        return std::nullopt;
    m_closing = false;
    const Context context = m_context();
    ResultsAccess access = resultsAccess(context.results, context.programDirectory, *context.keychain);
    if (!access.ok()) {
        information(this, access.error);
        return std::nullopt;
    }
    return access;
}

std::optional<ResultsOutcome> ResultsPage::runRequest(const QString &step,
                                                      const std::function<ResultsOutcome(ResultsQuery &)> &request)
{
    ResultsQuery query;
    m_query = &query;
    setRunning(true, step);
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
    const QString programDirectory = m_context().programDirectory;
    const std::optional<ResultsOutcome> ran =
        runRequest(QStringLiteral("Ergebnisse werden abgeholt…"), [&](ResultsQuery &query) {
            return fetchResults(query, *access, programDirectory, [this](qint64 received, qint64 total) {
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
        m_status->setText(outcome.cancelled ? QStringLiteral("Abholen abgebrochen.") : QString());
        if (!outcome.cancelled)
            information(this, outcome.message);
        return;
    }
    m_status->setText(outcome.message);
    StoredResults stored = loadStoredResults(programDirectory);
    m_results = std::move(stored.results);
    showResults();
}

void ResultsPage::exportCsv()
{
    if (!m_results)
        return;
    QFileDialog dialog(this, QStringLiteral("Ergebnisse als CSV exportieren"), m_context().programDirectory);
    useGermanLabels(dialog, QStringLiteral("Speichern"));
    dialog.setAccessibleName(QStringLiteral("Datei für die Ergebnisse wählen"));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("CSV-Dateien (*.csv)")});
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(QStringLiteral("ergebnisse.csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    writeFileAtomically(path, writeResultsCsv(*m_results)); // a failure reaches the error dialog
    m_status->setText(
        QStringLiteral("%1 nach %2 exportiert.").arg(submissionCount(qint64(m_results->submissions.size())), path));
}

void ResultsPage::deleteOnServer()
{
    const std::optional<ResultsAccess> access = requestAccess();
    if (!access)
        return;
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
    m_status->setText(outcome.ok ? outcome.message
                                 : outcome.cancelled ? QStringLiteral("Löschen abgebrochen.") : QString());
    if (!outcome.ok && !outcome.cancelled)
        information(this, outcome.message);
}

void ResultsPage::deleteLocal()
{
    if (running())
        return;
    const QString programDirectory = m_context().programDirectory;
    const StoredResults stored = loadStoredResults(programDirectory);
    if (stored.missing) {
        information(this, QStringLiteral("Es gibt keine lokalen Ergebnisse (%1 fehlt).").arg(ResultsFileName));
        return;
    }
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
    m_results.reset();
    m_status->setText(QStringLiteral("Lokale Ergebnisse gelöscht (%1).").arg(ResultsFileName));
    showResults();
}

} // namespace velbo
