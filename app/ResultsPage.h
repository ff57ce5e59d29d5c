#pragma once
// The page "Ergebnisse": the results the quiz collected on the server,
// fetched with "Ergebnisse abholen" (progress and "Abbrechen" on the page),
// kept as "ergebnisse.txt" beside "Velbo.ini" and shown as the number of
// submissions, the spread of the scores and per question how often each
// answer was chosen; "Als CSV exportieren", "Auf dem Server löschen" and
// "Lokale Ergebnisse löschen".
#include "keychain/PasswordKeychain.h"
#include "results/ResultsFetch.h"
#include "results/ResultsFormat.h"
#include "results/ResultsStatistics.h"
#include "settings/ResultsSettings.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace velbo {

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

    std::function<Context()> m_context;
    std::optional<Results> m_results;
    QPushButton *m_fetchButton;
    QPushButton *m_exportButton;
    QPushButton *m_deleteButton;
    QPushButton *m_deleteLocalButton;
    QProgressBar *m_progress;
    QPushButton *m_cancelButton;
    QLabel *m_summary;
    QLabel *m_status;
    ScoreHistogram *m_histogram;
    QScrollArea *m_questionsArea;
    QWidget *m_questionsBox;
    QVBoxLayout *m_questionsColumn;
    ResultsQuery *m_query = nullptr; // of the request under way
    bool m_closing = false;
};

} // namespace velbo
