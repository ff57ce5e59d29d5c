#pragma once
// The main window: the program heading, the three main buttons ("Fragen
// speichern", "PHP-Quiz erstellen", "Auf Server übertragen") and the pages
// "Fragenliste", "Einstellungen", "Quiz-Optionen", "Ergebnisse" and "Hilfe/Info"; the
// start (settings and questions read from the working directory) and the
// close (both written back).
#include "keychain/PasswordKeychain.h"
#include "session/ResultsServerSetup.h"
#include "publish/FtpUpload.h"
#include "session/QuizSession.h"
#include "settings/QuizSettings.h"
#include "tools/ProgramInfo.h"
#include "update/VersionCheck.h"

#include <QString>
#include <QWidget>
#include <chrono>

class QLabel;
class QPushButton;
class QTabWidget;

namespace velbo {

class GenerationRunner;
class HelpPage;
class PublishController;
class QuestionsPage;
class QuizRun;
class QuizOptionsPage;
class ResultsPage;
class SettingsPage;
class WindowSizeKeeper;
class WrapButton;

// Whether an action tells the user how it went.
enum class Feedback { Silent, ShowMessages };

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The FTP connection of the publish run: port 21 and 15 s. Tests point
    // it at their own server. Its port stands for FTP and FTPS when the
    // port field is empty; the protocol, the port typed and the trusted
    // servers come from the settings and the program directory.
    FtpOptions ftpOptions;
    // The system keychain that keeps the FTP password where there is one.
    PasswordKeychain keychain;
    // The maker's web server (help, feedback, version query), ending in "/".
    // Tests point it at their own server.
    QString siteBaseUrl = SiteBaseURL;
    // How long the update check waits for the answer. Tests shorten it.
    std::chrono::milliseconds versionQueryTimeout = VersionQueryTimeout;
    // True while a publish run waits for the server.
    bool publishRunning() const;
    // True while the update check waits for the answer.
    bool versionQueryRunning() const;

    // The working directory at start, ending in "/", and the files there.
    QString programDirectory() const { return m_programDirectory; }
    QString questionFilePath() const;
    QString settingsFilePath() const;

    // The session's settings as the pages hold them this moment (every
    // edit counts at once), with the window's geometry.
    QuizSettings settings() const;
    // The directory the quiz is written to, ending in "/": the one typed or
    // chosen on "Einstellungen", the working directory when none is named.
    QString outputDirectory() const;

    // "Fragen speichern", "PHP-Quiz erstellen", "Auf Server übertragen".
    void save(Feedback feedback = Feedback::ShowMessages);
    void generate();
    void publish();

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildWindow();
    void startUp();
    void applySettings();
    void writeFiles(); // at close: the questions, then the settings
    // Asks before a new results secret replaces one that is not found.
    NewResultsSecretConsent newResultsSecretConsent();
    // Generates the grid's quiz in run on a thread of its own, with the
    // progress of a long run and "Abbrechen". False when it was cancelled:
    // the grid and the files are as they were.
    bool generateIn(QuizRun &run);
    void preview();
    void takePendingEdits();
    // "Auf Server übertragen" is usable when the server is switched on and
    // no run is under way.
    void enablePublishButton();
    // Why "Auf Server übertragen" cannot run now; empty when it can.
    QString publishHindrance() const;
    // A line beside the main buttons that says why a key did nothing.
    void showStatus(const QString &text);
    // A close asked for while a run or the update check waits cancels it
    // and is carried out as soon as it has ended.
    bool busy() const;
    void closeIfDeferred();

    QString m_programDirectory;
    // The settings of "Velbo.ini", which the pages edit as the user types.
    QuizSession m_session;
    QuestionData m_data; // version, title, lines and records of the question file
    bool m_columnWidthsKept = false; // read from the settings file
    bool m_closeDeferred = false;

    QLabel *m_heading;
    QLabel *m_status;
    QPushButton *m_saveButton;
    QPushButton *m_generateButton;
    WrapButton *m_publishButton;
    QTabWidget *m_tabs;
    QuestionsPage *m_questions;
    SettingsPage *m_settings;
    QuizOptionsPage *m_quizOptions;
    ResultsPage *m_results;
    HelpPage *m_help;
    PublishController *m_publish;
    GenerationRunner *m_generation;
    WindowSizeKeeper *m_sizeKeeper;
};

} // namespace velbo
