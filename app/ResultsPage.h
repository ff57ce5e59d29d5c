#pragma once
// The page "Ergebnisse": the results the quiz collected on the server,
// fetched with "Ergebnisse abholen" (progress and "Abbrechen" on the page),
// kept as "ergebnisse.txt" beside "Velbo.ini" and shown as the number of
// submissions, the spread of the scores with the test's figures (mean,
// median, standard deviation, Cronbach's alpha), a sortable table of the
// questions with their item analysis (a row chosen shows its text and
// answer bars), and a sortable table of the pupils whose rows can be marked
// as test runs, left out of every figure; the Lösungsquote of another run
// beside it ("Vergleichen mit…"); "Als CSV exportieren", "Auf dem
// Server löschen", "Lokale Ergebnisse löschen" and "Auswertung als CSV".
#include "keychain/PasswordKeychain.h"
#include "results/ResultsFetch.h"
#include "results/ResultsFormat.h"
#include "results/ResultsStatistics.h"
#include "settings/ResultsSettings.h"

#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QSortFilterProxyModel;
class QTableView;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace velbo {

class ItemTableModel;
class PupilTableModel;
class ResultsQuery;
class ScoreHistogram;

class ResultsPage : public QWidget {
    Q_OBJECT
public:
    // What the page works with, asked for at each use: the program
    // directory (ending in "/"), the keychain with the results secret, the
    // questions as the grid holds them now and the results settings as
    // they are typed (the quiz's address).
    struct Context {
        QString programDirectory;
        PasswordKeychain *keychain = nullptr;
        std::vector<QuestionKey> keys;
        ResultsSettings results;
    };
    explicit ResultsPage(std::function<Context()> context, QWidget *parent = nullptr);

    // Shows the results kept in the program directory (none: a note).
    void showStored();
    bool running() const { return m_query != nullptr; }
    // The window is about to close: a request under way ends without a box.
    void cancelForClose();

Q_SIGNALS:
    // A request to the server has ended.
    void requestEnded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fetch();
    void exportCsv();
    // Another run of the quiz (a results file) beside this one.
    void compare();
    // The table per question with alpha, without the test runs.
    void exportAnalysis();
    // A file to write, from the save dialog; empty when cancelled.
    QString chooseCsvFile(const QString &title, const QString &name);
    void deleteOnServer();
    // Removes "ergebnisse.txt" after "Ja".
    void deleteLocal();
    // The access for a request to the server; nothing when one runs already
    // or none can be made (then the user was told why).
    std::optional<ResultsAccess> requestAccess();
    // Runs one request with the step shown and Abbrechen at hand; nothing
    // when the window closed meanwhile.
    std::optional<ResultsOutcome> runRequest(const QString &step,
                                             const std::function<ResultsOutcome(ResultsQuery &)> &request);
    void cancel();
    void setRunning(bool running, const QString &step);
    void showResults();
    // The figures without the test runs: summary, histogram, test figures,
    // question table and answer bars.
    void showFigures();
    void showQuestion(const QModelIndex &proxyIndex);
    void toggleTestRun(const QString &id, bool testRun);
    // "Testlauf an/aus" for the rows selected in the pupil table.
    void toggleSelectedTestRuns();

    std::function<Context()> m_context;
    std::optional<Results> m_results;
    QSet<QString> m_testRuns;
    QString m_testRunsError; // the marks could not be read: none are changed
    QPushButton *m_fetchButton;
    QPushButton *m_exportButton;
    QPushButton *m_analysisExportButton;
    QPushButton *m_deleteButton;
    QPushButton *m_deleteLocalButton;
    QProgressBar *m_progress;
    QPushButton *m_cancelButton;
    QLabel *m_summary;
    QLabel *m_status;
    ScoreHistogram *m_histogram;
    QLabel *m_testFigures;
    ItemTableModel *m_itemModel;
    QSortFilterProxyModel *m_itemProxy;
    QTableView *m_itemTable;
    QLabel *m_questionText;
    PupilTableModel *m_pupilModel;
    QSortFilterProxyModel *m_pupilProxy;
    QTableView *m_pupilTable;
    QPushButton *m_testRunButton;
    QPushButton *m_compareButton;
    QPushButton *m_compareEndButton;
    std::optional<Results> m_comparison; // without its test runs
    QString m_comparisonName;            // "7b/ergebnisse.txt"
    QScrollArea *m_questionsArea;
    QWidget *m_questionsBox;
    QVBoxLayout *m_questionsColumn;
    ResultsQuery *m_query = nullptr; // of the request under way
    bool m_closing = false;
};

} // namespace velbo
