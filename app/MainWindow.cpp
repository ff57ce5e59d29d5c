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
#include "generator/OutputDirectory.h"
#include "session/ResultsServerSetup.h"
#include "publish/PictureUploads.h"
#include "publish/PublishPlan.h"
#include "questions/QuestionFile.h"
#include "questions/QuestionTable.h"
#include "session/QuizSession.h"
#include "settings/SettingsFile.h"
#include "tools/DirectoryPath.h"
#include "tools/SaveFile.h"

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
    explicit PageTabs(QWidget *parent) : QTabWidget(parent) { setTabBar(new TallTabBar(this)); }
};

void paintPage(QWidget *page)
{
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, PageColor);
    page->setPalette(pal);
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : QWidget(parent), m_session(QDir::currentPath())
{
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
        k.button->setToolTip(k.button->text() + QStringLiteral(" (") + QLatin1String(k.keyText) + QLatin1Char(')'));
    }
    // A key whose button is greyed says why in the status line.
    new MainKeyGuard(this, {mainKeys[0].key, mainKeys[1].key, mainKeys[2].key}, [this](const QKeySequence &key) {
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

    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(m_generateButton, &QPushButton::clicked, this, &MainWindow::generate);
    connect(m_publishButton, &QPushButton::clicked, this, &MainWindow::publish);
    connect(m_settings, &SettingsPage::useServerChanged, this, &MainWindow::enablePublishButton);
    connect(m_quizOptions, &QuizOptionsPage::previewRequested, this, &MainWindow::preview);
    connect(m_publish, &PublishController::runningChanged, this, &MainWindow::enablePublishButton);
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
    m_programDirectory = session.workDir();
    session.readSettings();
    // A password still scrambled in the file moves into the keychain.
    readPasswordFromKeychain(session.settings(), keychain, true);
    applySettings();
    m_settings->setKeychainAvailable(keychain.available());

    session.readQuestions();
    if (session.questionsLoad() == Defective) {
        // The file is kept until the first save replaces it.
        m_backupPending = QFileInfo(questionFilePath()).isFile();
        information(this, m_backupPending ? QStringLiteral("Keine oder defekte Fragendatei!\nEine Sicherungskopie "
                                                           "wird vor dem ersten Speichern als %1.bak angelegt.")
                                                .arg(QuestionFileName)
                                          : QStringLiteral("Keine oder defekte Fragendatei!"));
    }
    m_data = std::move(session.questions());
    m_tabs->setCurrentWidget(m_help); // "Hilfe/Info"
    m_questions->start(m_data.title, QuestionTable::fromRecords(m_data.questionRecords), questionFilePath());
    m_results->showStored();
    enablePublishButton();
}

void MainWindow::applySettings()
{
    const QuizSettings &s = m_session.settings();
    m_sizeKeeper->place(QRect(s.left, s.top, s.width, s.height));
    m_columnWidthsKept = !s.gridColumnWidths.isEmpty();
    m_questions->setColumnShares(s.gridColumnWidths);
    // From here on the pages write every edit into the session's settings.
    m_settings->attach(&m_session.settings());
    m_quizOptions->attach(&m_session.settings());
}

QString MainWindow::outputDirectory() const
{
    const QString &typed = m_session.settings().outputDirectory;
    return typed.trimmed().isEmpty() ? m_programDirectory : withTrailingDelimiter(typed);
}

QuizSettings MainWindow::settings() const
{
    QuizSettings s = m_session.settings();
    s.outputDirectory = outputDirectory();
    const QRect geometry = m_sizeKeeper->normalGeometry();
    s.width = geometry.width();
    s.height = geometry.height();
    s.top = geometry.y();
    s.left = geometry.x();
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
    save(Feedback::Silent);
    writeSettingsWithKeychain(settingsFilePath(), settings(), keychain);
    // Only now, with both files written, the question lines are let go.
    m_data.questionLines.lines.clear();
}

bool MainWindow::busy() const
{
    return publishRunning() || versionQueryRunning() || m_results->running() || m_generation->running();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // An upload or the update check under way is cancelled; the window
    // closes as soon as its handler has returned, without a closing message.
    if (busy()) {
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
    m_quizOptions->stopPreview();
    event->accept();
}

void MainWindow::closeIfDeferred()
{
    if (!m_closeDeferred || busy())
        return;
    m_closeDeferred = false;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_tabs->setGeometry(14, 128, std::max(0, width() - 27), std::max(0, height() - 137));
    m_status->resize(std::max(0, width() - 14 - m_status->x()), m_status->height());
}

void MainWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0xFD, 0xDD, 0xDD));
    gradient.setColorAt(1, Qt::white);
    p.fillRect(rect(), gradient);
}

// --- Saving and generating ------------------------------------------------------

void MainWindow::takePendingEdits()
{
    m_questions->takePendingEdits();
    m_data.title = m_questions->title();
}

void MainWindow::backUpDefectiveFileBefore(const QString &target)
{
    if (!m_backupPending)
        return;
    const QFileInfo defective(questionFilePath());
    if (!defective.isFile()) {
        m_backupPending = false;
        return;
    }
    const QFileInfo targetInfo(target);
    if (!targetInfo.exists() || targetInfo.canonicalFilePath() != defective.canonicalFilePath())
        return;
    // Streamed: a file too large to be read as questions is kept all the same.
    copyFileAtomically(questionFilePath(), questionFilePath() + QStringLiteral(".bak"));
    m_backupPending = false;
}

void MainWindow::save(Feedback feedback)
{
    takePendingEdits();
    const QString path = questionFilePath();
    backUpDefectiveFileBefore(path);
    m_data.questionLines.lines = questionFileLines(m_questions->table(), m_data.title);
    saveQuestionLines(m_data.questionLines, path);
    m_questions->questionsSaved();
    if (feedback == Feedback::ShowMessages)
        information(this, QStringLiteral("Fragendatei ") + path + QStringLiteral(" erfolgreich gespeichert."));
}

void MainWindow::generate()
{
    if (m_generation->running())
        return;
    takePendingEdits();
    const QString outputDirectory = this->outputDirectory();
    requireOutputDirectory(outputDirectory);
    backUpDefectiveFileBefore(outputDirectory + QuestionFileName);
    const QuizSettings settingsNow = settings();
    const std::optional<ResultsServer> results =
        resultsServerFor(settingsNow, keychain, m_programDirectory, newResultsSecretConsent());
    // The run works on the question data on its thread; it comes back
    // however the run ended (untouched when it was cancelled).
    QuestionData runData = std::move(m_data);
    auto dataBack = qScopeGuard([this, &runData] { m_data = std::move(runData); });
    const CellTable &grid = m_questions->table();
    IncOutcome outcome = IncOutcome::NoQuizData;
    const bool finished = m_generation->run([&](GenerationControl &control) {
        outcome = velbo::generateQuizFiles(runData, grid, outputDirectory, settingsNow.options,
                                           m_programDirectory, results ? &*results : nullptr, &control)
                      .outcome;
        velbo::generatePageFiles(settingsNow, outputDirectory, runData.title);
    });
    if (!finished)
        return; // cancelled: the files are as they were
    // The message comes once every file is written, so that it can name them.
    m_data = std::move(runData);
    dataBack.dismiss();
    information(this, generationReport(outcome, m_data.questionRecords,
                                       {outputDirectory, settingsNow.genOnlyInc, questionRowsOf(m_questions->table()),
                                        settingsNow.options.collectResults}));
}

NewResultsSecretConsent MainWindow::newResultsSecretConsent()
{
    return [this](const QString &warning) {
        return question(this, QStringLiteral("Neuer Ergebnis-Schlüssel"),
                        warning + QStringLiteral("\n\nTrotzdem einen neuen Schlüssel anlegen?"),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Warning)
               == QMessageBox::Yes;
    };
}

IncOutcome MainWindow::generateIncludeFiles()
{
    const QString outputDirectory = this->outputDirectory();
    requireOutputDirectory(outputDirectory);
    backUpDefectiveFileBefore(outputDirectory + QuestionFileName);
    const QuizSettings s = settings();
    const std::optional<ResultsServer> results =
        resultsServerFor(s, keychain, m_programDirectory, newResultsSecretConsent());
    return velbo::generateQuizFiles(m_data, m_questions->table(), outputDirectory, s.options, m_programDirectory,
                                    results ? &*results : nullptr)
        .outcome;
}

void MainWindow::generatePageFiles()
{
    velbo::generatePageFiles(settings(), outputDirectory(), m_data.title);
}

void MainWindow::preview()
{
    m_quizOptions->startPreview(m_questions->title(), m_questions->table(), settings(), m_programDirectory);
}

// --- Publishing --------------------------------------------------------------------

void MainWindow::publish()
{
    const QuizSettings s = settings();
    if (const QString hindrance = publishHindrance(); !hindrance.isEmpty()) {
        showStatus(hindrance);
        return;
    }
    showStatus({});
    takePendingEdits();

    PublishPlan plan = publishPlan(s, m_programDirectory, s.FTPPassword, ftpOptions);
    m_publish->run(
        [this, &plan] {
            const IncOutcome generated = generateIncludeFiles();
            generatePageFiles();
            // The pictures of the quiz as generated (run() reads the
            // request after this).
            plan.request.pictures = picturePaths(m_data.questionRecords);
            return generated;
        },
        plan.request, plan.options, m_programDirectory);
}

QString MainWindow::publishHindrance() const
{
    const QuizSettings &s = m_session.settings();
    if (!s.useFTP)
        return QStringLiteral("„Auf Server übertragen“ ist aus: erst unter „Einstellungen“ „Quiz auch auf "
                              "FTP-Server speichern“ einschalten.");
    if (publishRunning())
        return QStringLiteral("„Auf Server übertragen“: Die Übertragung läuft schon.");
    if (serverFieldIsBlank(s.FTPServer))
        return QStringLiteral("„Auf Server übertragen“: Unter „Einstellungen“ ist kein FTP-Server eingetragen.");
    return {};
}

void MainWindow::showStatus(const QString &text)
{
    m_status->setText(text);
}

void MainWindow::enablePublishButton()
{
    const bool useServer = m_session.settings().useFTP;
    m_publishButton->setEnabled(useServer && !publishRunning());
    showStatus({}); // what it said about the button may no longer hold
    // A greyed button says what it waits for.
    m_publishButton->setToolTip(useServer ? QStringLiteral("Auf Server übertragen (Strg+U)")
                                          : QStringLiteral("Auf Server übertragen (Strg+U): erst unter „Einstellungen“ "
                                                           "„Quiz auch auf FTP-Server speichern“ einschalten"));
}

} // namespace velbo
