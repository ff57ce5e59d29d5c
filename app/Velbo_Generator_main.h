#pragma once
// The main window: the three buttons, the tabs "Fragenliste" (title and
// question grid), "Einstellungen" (settings of the program and of the
// generated pages) and "Hilfe/Info", the start-up and close sequences, and
// the handlers of the controls. The handlers read the controls and call the
// core functions with plain values.
#include "app/ColorPicker.h"
#include "app/QuestionGrid.h"
#include "generator/GenerationRun.h"
#include "keychain/PasswordKeychain.h"
#include "publish/PublishRun.h"
#include "settings/QuizSettings.h"
#include "tools/ProgramInfo.h"
#include "update/VersionCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSize>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>
#include <memory>
#include <optional>

namespace velbo {

class TForm3;
class QuizOptionsRow;
class ContrastWarningLabel;
class GridHistory;
class RecoveryKeeper;
class GridRowBar;
struct SizeCorrection;

// A label that reacts to clicks (the links of the help tab).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override; // Enter and Space follow the link
    void paintEvent(QPaintEvent *event) override;   // a focus frame while it has the focus
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

// A push button whose text wraps at word boundaries.
class WrapButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The limits of the window's size: the corrected size when a dimension is
// below its lower limit (800 by 480, corrected to 805 and 485) or above its
// upper limit (1400 by 650, corrected to 1395 and 645); none when the size
// is within the limits.
std::optional<QSize> lowerLimitCorrection(QSize size);
std::optional<QSize> upperLimitCorrection(QSize size);

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // --- Handlers; a null Sender means: not started by the user, show nothing.
    void FormCreate(QObject *Sender);
    void FormClose();                 // throws; the window stays open then
    void FormResize(QObject *Sender); // schedules the size correction
    void DoConstraints(int NewWidth, int NewHeight);
    void SpeichernClick(QObject *Sender);
    void generateClick(QObject *Sender);
    IncOutcome genINC_Files(QObject *Sender);
    void genPageFiles(); // page shells (unless only-INC) and style sheet
    void send2FTPClick(QObject *Sender);
    void useFTPChange(QObject *Sender);
    void OrdnerAuswählen(QObject *Sender);
    void TitleEditExit(QObject *Sender);
    void TMSFMXGrid1CanDeleteRow(QObject *Sender, int ARow, bool &Allow);
    void LinkLabelClick(QObject *Sender);
    void Label24Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void VorschauClick(QObject *Sender); // "Vorschau im Browser"

    void InitGrid();
    void ReadIniFile();
    void WriteIniFile();

    // The settings tab and the window geometry as values, and back.
    QuizSettings settingsFromControls() const;
    void controlsFromSettings(const QuizSettings &settings);
    QuizSettings settings() const { return settingsFromControls(); }

    // --- State
    // The FTP connection of the publish run: port 21 and 15 s. Tests point
    // it at their own server. Its port stands for FTP and FTPS when the
    // port field is empty; the protocol, the port typed and the trusted
    // servers come from the settings tab and the program directory.
    FtpOptions ftpOptions;
    // The system keychain that keeps the FTP password where there is one.
    PasswordKeychain keychain;
    // The maker's web server (help, feedback, version query), ending in "/".
    // Tests point it at their own server.
    QString siteBaseUrl = SiteBaseURL;
    // How long the update check waits for the answer. Tests shorten it.
    std::chrono::milliseconds versionQueryTimeout = VersionQueryTimeout;
    // True while a publish run waits for the server.
    bool publishRunning() const { return m_publishRunning; }
    // True while the update check waits for the answer.
    bool versionQueryRunning() const { return m_queryRunning; }

    QString questions_Path; // output directory, ending in "/"
    QString question_File;  // "fragen.txt"
    QString prog_Path;      // working directory at start, ending in "/"
    QuestionData Data;      // FileVer, Title, Questions_Text, Questions_Rec
    QString questionFilePath() const { return prog_Path + question_File; }
    QString programDirectory() const { return prog_Path; }
    QString settingsFilePath() const;

    // --- Controls
    QLabel *Label1;
    QPushButton *Speichern;
    QPushButton *generate;
    WrapButton *send2FTP;
    QTabWidget *TabControl1;
    QWidget *TabItem1;
    QWidget *TabItem2;
    QWidget *TabItem3;
    QWidget *OptionsTab; // "Quiz-Optionen"
    // Fragenliste
    QLabel *TitleLabel;
    QLineEdit *TitleEdit;
    QuestionGridView *TMSFMXGrid1;
    QuestionGridModel *GridModel;
    QPushButton *ImportButton; // "Importieren…"
    QPushButton *ExportButton; // "Exportieren…"
    GridHistory *History;  // undo and redo of the grid and the title
    GridRowBar *RowBar;    // the row buttons and the key hint under the grid
    RecoveryKeeper *Recovery = nullptr; // the copy of unsaved edits beside the question file
    // Einstellungen: the groups lie on SettingsContent, which scrolls in
    // SettingsScroll when the page is shorter than they need (the smallest
    // window with the contrast warning and the keychain note); otherwise
    // it fills the page and looks as a plain page.
    QScrollArea *SettingsScroll;
    QWidget *SettingsContent;
    QGroupBox *FileGroup;
    QLabel *outPathLabel;
    QLineEdit *outPath;
    QToolButton *Button1;
    QCheckBox *genOnlyInc;
    QCheckBox *useFTP;
    QLabel *FTPServerLabel;
    QLabel *FTPPathLabel;
    QLabel *FTPUserLabel;
    QLabel *FTPPWLabel;
    QLineEdit *FTPServerEdit;
    QLineEdit *FTPPathEdit;
    QLineEdit *FTPUserEdit;
    QLineEdit *FTPPWEdit;
    QComboBox *FTPProtocolBox; // FTP, FTPS, SFTP in this order
    QLabel *FTPPortLabel;
    QLineEdit *FTPPortEdit;    // empty: the protocol's default port
    QLabel *NoKeychainLabel;   // shown when the password cannot go into a keychain
    QGroupBox *GroupBox2;
    ColorPicker *PHPPageBGColor;
    ColorPicker *PHPTitleColor;
    ColorPicker *PHPHeaderColor;
    ColorPicker *PHPQuestionColor;
    QSpinBox *PHPPageWidth;
    QSpinBox *PHPTitleSize;
    QSpinBox *PHPHeaderSize;
    QSpinBox *PHPQuestionSize;
    QSpinBox *PHPQuestionsPadding;
    ContrastWarningLabel *ContrastWarning;
    QuizOptionsRow *QuizOptionsBar; // the quiz options and the preview button
    // Hilfe/Info
    QLabel *Label16;
    ClickLabel *LinkLabel;
    ClickLabel *Label24;
    QPushButton *Button2;
    QLabel *TMSFMXHTMLText1;
    // The progress window of the publish run, hidden until it runs.
    TForm3 *Form3;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void buildQuestionsTab();
    void buildSettingsTab();
    void buildHelpTab();
    void layOutSettingsTab();
    void scheduleConstraints(const std::shared_ptr<SizeCorrection> &correction);
    // A defective question file found at start is kept as "fragen.txt.bak"
    // before the first save replaces it.
    void backUpDefectiveFileBefore(const QString &target);
    bool m_backupPending = false;
    bool m_columnWidthsKept = false; // read from the settings file

    // The uploads of a publish run, on a thread of their own; the window
    // keeps handling its events until they are done.
    PublishResult runUploads(const PublishRequest &request, const std::shared_ptr<IdentityRefusal> &refusal);
    // The box for a refused certificate or host key; true when the user
    // trusts it.
    bool askToTrust(const IdentityRefusal &refusal);
    TransferProtocol protocolOfBox() const;
    // "Auf Server übertragen" is usable when FTP is switched on and no run
    // is under way.
    void enableSend2FTP();
    // A close asked for while a run or the update check waits cancels it
    // and is carried out as soon as it has ended.
    bool busy() const { return m_publishRunning || m_queryRunning; }
    void closeIfDeferred();
    bool m_publishRunning = false;
    bool m_queryRunning = false;
    // From the click on the update button until its last box is closed.
    bool m_updateCheckOpen = false;
    // The text of a grid cell or of the title still being typed in becomes
    // part of the quiz, as leaving the field would make it.
    void takePendingEdits();
    bool m_closeDeferred = false;
    // Where the frame's top-left corner was asked to be, or was last moved
    // to while the window was shown normally and framed: kept by the size
    // correction, saved when the window is closed maximised.
    QPoint m_normalFramePos;
    FtpCancel *m_publishCancel = nullptr; // of the run under way
    VersionQuery *m_versionQuery = nullptr; // of the check under way
};

} // namespace velbo
