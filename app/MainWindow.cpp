/*
 * Ties the pages, the session and the background jobs together in one window. Start-up reads
 * settings, passwords and questions and hands them to the pages; from then on settings edits go
 * straight into the session, while the question table stays in its page and is fetched when
 * needed. Saving, generating and publishing first take over pending edits, and publishing
 * generates before it uploads. Closing waits for running jobs: they are cancelled, and the signal
 * of the last one to end starts the close again.
 */
#include "app/MainWindow.h"

#include "app/GenerationRunner.h"
#include "app/HelpPage.h"
#include "app/MainKeyGuard.h"
#include "app/MessageBoxes.h"
#include "app/PublishController.h"
#include "app/QuestionsPage.h"
#include "app/QuizOptionsPage.h"
#include "app/ResultsPage.h"
#include "app/SettingsPage.h"
#include "app/WindowPlacement.h"
#include "app/WrapButton.h"
#include "session/ResultsServerSetup.h"
#include "questions/QuestionFile.h"
#include "questions/QuestionTable.h"
#include "session/QuizRun.h"
#include "session/QuizSession.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <utility>

namespace velbo {

namespace {

const QString DesignCaption = QStringLiteral("Velbo-Generator");
const QColor PageColor(0xFE, 0xE9, 0xE9);

// Tabs of the height 30.
class TallTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize s = QTabBar::tabSizeHint(index);
        s.setHeight(30);
        return s;
    }
};

class PageTabs : public QTabWidget {
public:
    // setTabBar is protected in QTabWidget, which is why a subclass is needed. The bar has to be
    // replaced before the first tab is added.
    explicit PageTabs(QWidget *parent) : QTabWidget(parent) { setTabBar(new TallTabBar(this)); }
};

void paintPage(QWidget *page)
{
    // Without the auto fill a child widget shows its parent's background, and the palette colour
    // set here would have no effect.
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, PageColor);
    page->setPalette(pal);
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : QWidget(parent), m_session(QDir::currentPath())
{
    // The order is fixed: startUp fills the pages and places the window through the size keeper,
    // and buildWindow creates them all.
    buildWindow();
    startUp();
    m_sizeKeeper->checkSize(); // the first size check, with the size just restored
}

MainWindow::~MainWindow() = default;

// --- Building the window ----------------------------------------------------

void MainWindow::buildWindow()
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(DesignCaption);
    resize(807, 444);
    m_sizeKeeper = new WindowSizeKeeper(this);

    m_heading = new QLabel(QStringLiteral("Velbo Generator"), this);
    m_heading->setObjectName(QStringLiteral("programHeading"));
    m_heading->setGeometry(3, 8, 577, 41);
    QFont headingFont = font();
    headingFont.setPixelSize(26);
    m_heading->setFont(headingFont);

    m_saveButton = new QPushButton(QStringLiteral("Fragen speichern"), this);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setGeometry(16, 58, 126, 55);
    m_generateButton = new QPushButton(QStringLiteral("PHP-Quiz erstellen"), this);
    m_generateButton->setObjectName(QStringLiteral("generateButton"));
    m_generateButton->setGeometry(171, 58, 126, 55);
    m_publishButton = new WrapButton(QStringLiteral("Auf Server übertragen"), this);
    m_publishButton->setObjectName(QStringLiteral("publishButton"));
    m_publishButton->setGeometry(329, 58, 126, 55);
    // Tab reaches the three buttons, a click leaves the focus where it is;
    // their keys work from every field of the window.
    const struct {
        QPushButton *button;
        QKeySequence key;
        const char *keyText;
    } mainKeys[] = {{m_saveButton, QKeySequence(Qt::CTRL | Qt::Key_S), "Strg+S"},
                    {m_generateButton, QKeySequence(Qt::CTRL | Qt::Key_E), "Strg+E"},
                    {m_publishButton, QKeySequence(Qt::CTRL | Qt::Key_U), "Strg+U"}};
    for (const auto &k : mainKeys) {
        k.button->setFocusPolicy(Qt::TabFocus);
        k.button->setShortcut(k.key);
        // Gives, for example, "Fragen speichern (Strg+S)". The text is read from the button, so it
        // must be set before this loop.
        k.button->setToolTip(k.button->text() + QStringLiteral(" (") + QLatin1String(k.keyText) + QLatin1Char(')'));
    }
    // A key whose button is greyed says why in the status line.
    new MainKeyGuard(this, {mainKeys[0].key, mainKeys[1].key, mainKeys[2].key}, [this](const QKeySequence &key) {
        // Only the upload key gets an explanation; for the other two nothing is shown.
        if (key == m_publishButton->shortcut())
            showStatus(publishHindrance());
    });
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statusLine"));
    m_status->setAccessibleName(QStringLiteral("Statuszeile"));
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_status->setGeometry(470, 58, 323, 55);

    m_tabs = new PageTabs(this);
    m_tabs->setObjectName(QStringLiteral("pageTabs"));
    m_tabs->setAccessibleName(QStringLiteral("Bereiche"));
    m_tabs->setGeometry(14, 128, 780, 307);
    m_questions = new QuestionsPage(m_tabs);
    m_settings = new SettingsPage(m_tabs);
    m_quizOptions = new QuizOptionsPage(m_tabs);
    m_results = new ResultsPage(
        [this] {
            // Built anew at each call: m_programDirectory is still empty while the window is being
            // built, and the question keys and results settings change with the user's edits.
            return ResultsPage::Context{m_programDirectory, &keychain, questionKeys(m_questions->table()),
                                        m_session.settings().results};
        },
        m_tabs);
    m_help = new HelpPage([this] { return HelpPage::Site{siteBaseUrl, versionQueryTimeout}; }, m_tabs);
    for (QWidget *page : std::initializer_list<QWidget *>{m_questions, m_settings, m_quizOptions, m_results, m_help})
        paintPage(page);
    m_tabs->addTab(m_questions, QStringLiteral("Fragenliste"));
    m_tabs->addTab(m_settings, QStringLiteral("Einstellungen"));
    m_tabs->addTab(m_quizOptions, QStringLiteral("Quiz-Optionen"));
    m_tabs->addTab(m_results, QStringLiteral("Ergebnisse"));
    m_tabs->addTab(m_help, QStringLiteral("Hilfe/Info"));

    m_publish = new PublishController(this);
    m_generation = new GenerationRunner(this);

    // The lambda drops the checked flag that clicked carries, so save runs with its default
    // feedback.
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(m_generateButton, &QPushButton::clicked, this, &MainWindow::generate);
    connect(m_publishButton, &QPushButton::clicked, this, &MainWindow::publish);
    connect(m_settings, &SettingsPage::useServerChanged, this, &MainWindow::enablePublishButton);
    connect(m_quizOptions, &QuizOptionsPage::previewRequested, this, &MainWindow::preview);
    connect(m_publish, &PublishController::runningChanged, this, &MainWindow::enablePublishButton);
    // Every job that can hold up a close reports its end to the same slot, which checks whether
    // another one is still running.
    connect(m_publish, &PublishController::finished, this, &MainWindow::closeIfDeferred);
    connect(m_help, &HelpPage::versionQueryEnded, this, &MainWindow::closeIfDeferred);
    connect(m_results, &ResultsPage::requestEnded, this, &MainWindow::closeIfDeferred);
    connect(m_generation, &GenerationRunner::finished, this, &MainWindow::closeIfDeferred);
}

// --- Start and close ----------------------------------------------------------

QString MainWindow::questionFilePath() const
{
    return m_programDirectory + QuestionFileName;
}

QString MainWindow::settingsFilePath() const
{
    return m_programDirectory + SettingsFileName;
}

bool MainWindow::publishRunning() const
{
    return m_publish->running();
}

bool MainWindow::versionQueryRunning() const
{
    return m_help->versionQueryRunning();
}

void MainWindow::startUp()
{
    setWindowTitle(DesignCaption + QLatin1Char(' ') + ProgramVersion);
    QuizSession &session = m_session;
    // Set first, because the paths of the question and settings files are put together from it by
    // plain appending.
    m_programDirectory = session.workDir();
    session.readSettings();
    // A password still scrambled in the file moves into the keychain.
    session.readPasswords(keychain, true);
    // Needs the settings read above. It attaches the settings pages, so the keychain state follows
    // after it.
    applySettings();
    m_settings->setKeychainAvailable(keychain.available());

    session.readQuestions();
    if (session.questionsLoad() == Defective) {
        // The file is kept until the first save replaces it.
        information(this, session.keepsDefectiveQuestionFile()
                              ? QStringLiteral("Keine oder defekte Fragendatei!\nEine Sicherungskopie wird vor dem "
                                               "ersten Speichern als %1.bak angelegt.")
                                    .arg(QuestionFileName)
                              : QStringLiteral("Keine oder defekte Fragendatei!"));
    }
    // The window takes the question data over from the session; saving and generating work on
    // m_data from here on.
    m_data = std::move(session.questions());
    m_tabs->setCurrentWidget(m_help); // "Hilfe/Info"
    m_questions->start(m_data.title, QuestionTable::fromRecords(m_data.questionRecords), questionFilePath());
    m_results->showStored();
    // Comes last, when the upload setting is known, and gives the button its first state and tool
    // tip.
    enablePublishButton();
}

void MainWindow::applySettings()
{
    const QuizSettings &s = m_session.settings();
    m_sizeKeeper->place(QRect(s.left, s.top, s.width, s.height));
    // Remembers whether the file held column widths at all. settings() uses this to avoid writing
    // widths that nobody chose.
    m_columnWidthsKept = !s.gridColumnWidths.isEmpty();
    m_questions->setColumnShares(s.gridColumnWidths);
    // From here on the pages write every edit into the session's settings.
    m_settings->attach(&m_session.settings());
    m_quizOptions->attach(&m_session.settings());
}

QString MainWindow::outputDirectory() const
{
    return m_session.outputDirectory();
}

QuizSettings MainWindow::settings() const
{
    // Works on a copy: the window's geometry, output folder and column widths are added for the
    // caller, and the session's own settings stay as they are.
    QuizSettings s = m_session.settings();
    s.outputDirectory = outputDirectory();
    const QRect geometry = m_sizeKeeper->normalGeometry();
    s.width = geometry.width();
    s.height = geometry.height();
    s.top = geometry.y();
    s.left = geometry.x();
    // If the file had no widths and the user never dragged a column, the list stays empty in the
    // saved settings too.
    if (m_columnWidthsKept || m_questions->columnSharesChangedByUser())
        s.gridColumnWidths = m_questions->columnShares();
    return s;
}

void MainWindow::writeFiles()
{
    // A title or cell still being typed in belongs to the quiz: taking the
    // focus away ends the edit as leaving it would.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // Silent, since a success message would hold up the closing. The questions are written before
    // the settings; if this throws, the settings file is not touched and the question lines are
    // kept.
    save(Feedback::Silent);
    writeSettingsWithKeychain(settingsFilePath(), settings(), keychain);
    // Only now, with both files written, the question lines are let go.
    m_data.questionLines.lines.clear();
}

bool MainWindow::busy() const
{
    // Covers the same four jobs that closeEvent cancels and whose end signals lead to
    // closeIfDeferred. A new kind of job has to be added in all three places, or the window could
    // close under it or stay open.
    return publishRunning() || versionQueryRunning() || m_results->running() || m_generation->running();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // An upload or the update check under way is cancelled; the window
    // closes as soon as its handler has returned, without a closing message.
    if (busy()) {
        // Set before the cancel calls, so a job that ends inside one of them already finds the
        // wish to close.
        m_closeDeferred = true;
        m_publish->cancelForClose();
        m_help->cancelForClose();
        m_results->cancelForClose();
        m_generation->cancelForClose();
        event->ignore();
        return;
    }
    // An error in writeFiles leaves the event ignored: the window stays open.
    event->ignore();
    writeFiles();
    // Reached only when both files are written; after a failed write the window stays open and the
    // preview is left alone.
    m_quizOptions->stopPreview();
    event->accept();
}

void MainWindow::closeIfDeferred()
{
    // Several jobs may be under way at once: each end comes here, and only the last one finds
    // busy() false.
    if (!m_closeDeferred || busy())
        return;
    m_closeDeferred = false;
    // Queued, so the handler that sent the signal returns first. The close then goes through
    // closeEvent again, which now finds no job and writes the files.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The margins match the geometry from buildWindow: at 807 by 444 the tabs get 807 - 27 = 780
    // by 444 - 137 = 307, and the status line gets 807 - 14 - 470 = 323. The lower limit of 0
    // keeps a very small window from asking for negative sizes.
    m_tabs->setGeometry(14, 128, std::max(0, width() - 27), std::max(0, height() - 137));
    m_status->resize(std::max(0, width() - 14 - m_status->x()), m_status->height());
}

void MainWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The gradient spans the current height, so the pink at the top always fades to white exactly
    // at the lower edge.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0xFD, 0xDD, 0xDD));
    gradient.setColorAt(1, Qt::white);
    p.fillRect(rect(), gradient);
}

// --- Saving and generating ------------------------------------------------------

void MainWindow::takePendingEdits()
{
    // The page has to finish its open edit before the title is read, or the text being typed would
    // be missing. Only the title is copied; callers read the table from the page.
    m_questions->takePendingEdits();
    m_data.title = m_questions->title();
}

void MainWindow::save(Feedback feedback)
{
    takePendingEdits();
    const QString path = questionFilePath();
    // Has to come before the write below, which replaces the file on disk.
    m_session.keepDefectiveQuestionFileBefore(path);
    m_data.questionLines.lines = questionFileLines(m_questions->table(), m_data.title);
    saveQuestionLines(m_data.questionLines, path);
    // Follows the write, so an exception there leaves the page without the news that its questions
    // are saved.
    m_questions->questionsSaved();
    if (feedback == Feedback::ShowMessages)
        information(this, QStringLiteral("Fragendatei ") + path + QStringLiteral(" erfolgreich gespeichert."));
}

void MainWindow::generate()
{
    // During a run m_data has been moved away, so a second run would start with emptied data.
    if (m_generation->running())
        return;
    takePendingEdits();
    QuizRun run(m_session, keychain);
    // The user may be asked about a new results key here, before generateIn starts the work.
    run.prepare(newResultsSecretConsent());
    if (!generateIn(run))
        return; // cancelled: the files are as they were
    // The message comes once every file is written, so that it can name them.
    const QuizSettings &s = run.settings();
    // The folder and options come from the run's own settings, so the report names what this run
    // used.
    information(this, generationReport(run.outcome(), m_data.questionRecords,
                                       {s.outputDirectory, s.includeFilesOnly, questionRowsOf(m_questions->table()),
                                        s.options.collectResults}));
}

bool MainWindow::generateIn(QuizRun &run)
{
    // The run works on the question data on its thread; it comes back
    // however the run ended (untouched when it was cancelled).
    QuestionData runData = std::move(m_data);
    // A scope guard rather than a line at the end, so the data also returns when the run throws.
    const auto dataBack = qScopeGuard([this, &runData] { m_data = std::move(runData); });
    const CellTable &grid = m_questions->table();
    // The result is passed on unchanged; generate and publish both take false as cancelled and
    // stop there.
    return m_generation->run([&](GenerationControl &control) { run.generate(runData, grid, &control); });
}

NewResultsSecretConsent MainWindow::newResultsSecretConsent()
{
    // Hands the question to the run as a function, so the code that finds the need for a new key
    // does not deal with message boxes. The function holds this and must not outlive the window.
    // No is the default button, and any answer but Yes counts as refusal.
    return [this](const QString &warning) {
        return question(this, QStringLiteral("Neuer Ergebnis-Schlüssel"),
                        warning + QStringLiteral("\n\nTrotzdem einen neuen Schlüssel anlegen?"),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Warning)
               == QMessageBox::Yes;
    };
}

void MainWindow::preview()
{
    // The title comes from the page, as m_data.title is only as fresh as the last
    // takePendingEdits. settings() adds the current output folder to the stored choices.
    m_quizOptions->startPreview(m_questions->title(), m_questions->table(), settings(), m_programDirectory);
}

// --- Publishing --------------------------------------------------------------------

void MainWindow::publish()
{
    // Checked here as well as through the button's state, because a blank server name leaves the
    // button enabled and is explained only after the click.
    if (const QString hindrance = publishHindrance(); !hindrance.isEmpty()) {
        showStatus(hindrance);
        return;
    }
    if (m_generation->running())
        return;
    // Clears the reason left by an earlier attempt, once nothing stands in the way any more.
    showStatus({});
    takePendingEdits();
    // The quiz is generated as by "PHP-Quiz erstellen", without its
    // message; then exactly the files written go up.
    QuizRun run(m_session, keychain);
    run.prepare(newResultsSecretConsent(), QuizRun::Upload);
    if (!generateIn(run))
        return; // cancelled: the files are as they were, nothing goes up
    // The same run object goes on to the upload, so it knows the files just generated.
    m_publish->run(run, ftpOptions);
}

QString MainWindow::publishHindrance() const
{
    // The first matching reason wins, and an empty string means that publishing may start. With
    // the upload switched off, for instance, a missing server name is not mentioned yet.
    const QuizSettings &s = m_session.settings();
    if (!s.server.uploadEnabled)
        return QStringLiteral("„Auf Server übertragen“ ist aus: erst unter „Einstellungen“ „Quiz auch auf "
                              "FTP-Server speichern“ einschalten.");
    if (publishRunning())
        return QStringLiteral("„Auf Server übertragen“: Die Übertragung läuft schon.");
    if (serverFieldIsBlank(s.server.host))
        return QStringLiteral("„Auf Server übertragen“: Unter „Einstellungen“ ist kein FTP-Server eingetragen.");
    return {};
}

void MainWindow::showStatus(const QString &text)
{
    m_status->setText(text);
}

void MainWindow::enablePublishButton()
{
    const bool useServer = m_session.settings().server.uploadEnabled;
    // Called when the upload setting changes and when an upload starts or ends, so both conditions
    // are evaluated afresh each time.
    m_publishButton->setEnabled(useServer && !publishRunning());
    showStatus({}); // what it said about the button may no longer hold
    // A greyed button says what it waits for.
    m_publishButton->setToolTip(useServer ? QStringLiteral("Auf Server übertragen (Strg+U)")
                                          : QStringLiteral("Auf Server übertragen (Strg+U): erst unter „Einstellungen“ "
                                                           "„Quiz auch auf FTP-Server speichern“ einschalten"));
}

} // namespace velbo
