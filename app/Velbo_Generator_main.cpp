/*
 * Builds the generator's main window and carries out what its buttons start: saving the questions,
 * writing the quiz files, uploading them, checking for updates. The constructor creates the
 * widgets first, then FormCreate reads settings and questions into them, then the size is checked.
 * GridModel and Data.Title hold the quiz while it is edited; takePendingEdits brings both up to
 * date before they are written. Uploads run on a worker thread while a local event loop keeps the
 * window alive, so flags and cancel pointers guard against a second run and put off a close until
 * the handler has returned.
 */
#include "app/Velbo_Generator_main.h"

#include "app/ContrastWarningLabel.h"
#include "app/ClampingSpinBox.h"
#include "app/DirectoryChooser.h"
#include "app/GridHistory.h"
#include "app/GridRowBar.h"
#include "app/MainKeyGuard.h"
#include "app/OpenDocument.h"
#include "app/ProgressForm.h"
#include "app/ServerDirectoryQuestion.h"
#include "app/QuestionExchangeDialogs.h"
#include "app/QuizOptionsRow.h"
#include "app/RecoveryKeeper.h"
#include "app/MessageBoxes.h"
#include "app/WindowPlacement.h"
#include "questions/QuestionFile.h"
#include "publish/ServerTrust.h"
#include "publish/TrustQuestionText.h"
#include "settings/SettingsFile.h"
#include "tools/Error.h"
#include "tools/ProgramInfo.h"
#include "tools/SaveFile.h"
#include "update/UpdateTexts.h"
#include "update/VersionCheck.h"
#include "update/WebLinks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <QStyleOption>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

namespace velbo {

namespace {

// Also the start of the window title: FormCreate adds a space and the program version to it.
const QString DesignCaption = QStringLiteral("Velbo-Generator");
const QColor PageColor(0xFE, 0xE9, 0xE9);

// Works on a copy, so the base font is untouched. The size is given in pixels because the controls
// are mostly placed by fixed pixel geometry.
QFont pixelFont(const QFont &base, int pixels)
{
    QFont f = base;
    f.setPixelSize(pixels);
    return f;
}

// Tabs of the height 30.
class TallTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    // Keeps the width the style works out for the tab's text and replaces only the height.
    QSize tabSizeHint(int index) const override
    {
        QSize s = QTabBar::tabSizeHint(index);
        s.setHeight(30);
        return s;
    }
};

class TabControl : public QTabWidget {
public:
    // QTabWidget::setTabBar is protected, hence this subclass. It has to be called before the
    // first tab is added, which the constructor guarantees.
    explicit TabControl(QWidget *parent) : QTabWidget(parent) { setTabBar(new TallTabBar(this)); }
};

// The colour needs both steps: the palette names it, and autoFillBackground makes the widget paint
// it. Without the fill the gradient of the window could show through.
QWidget *newPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, PageColor);
    page->setPalette(pal);
    return page;
}

// The magnifier of the directory button.
QIcon searchIcon()
{
    QPixmap pm(16, 16);
    // A new pixmap has undefined content, so it is cleared before anything is drawn on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.6));
    p.drawEllipse(QRectF(2, 2, 8, 8));
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2.4, Qt::SolidLine, Qt::RoundCap));
    // The lens has its centre at 6,6 and a radius of 4, so its rim crosses the diagonal at about
    // 8.8; the handle starts just outside it at 9.5.
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    return QIcon(pm);
}

// Where the contrast warning starts in the quiz group: under its last row.
constexpr int ContrastWarningTop = 235;

QLabel *newLabel(const QString &text, QWidget *parent, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

// A label that names its control, for the keyboard and for screen readers.
void tieLabel(QLabel *label, QWidget *control, const QString &accessibleName = {})
{
    // Without an accessible name the control's own name stays as it was, and the buddy label is
    // what describes it. The settings pass a name where the label alone, such as "Farbe", occurs
    // more than once.
    label->setBuddy(control);
    if (!accessibleName.isEmpty())
        control->setAccessibleName(accessibleName);
}

// Makes a spin box that starts at the design value; controlsFromSettings puts the stored value in
// later. An entry outside the range is corrected to the nearer limit instead of going back to the
// previous value.
QSpinBox *newSpinBox(QWidget *parent, SpinRange range, int designValue, const QRect &geometry)
{
    auto *spin = new ClampingSpinBox(parent);
    spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // The range has to come before the value: setValue clamps to the range in force, and with the
    // default of 0 to 99 a page width of 300 would become 99.
    spin->setRange(range.min, range.max);
    spin->setSingleStep(1);
    spin->setValue(designValue);
    spin->setGeometry(geometry);
    return spin;
}

// Puts the controls of one column of label and control pairs at their
// design position, or further right where a label needs more room with the
// fonts at hand. With a right edge, the controls keep ending there; without
// one, they keep their width as far as maxRight allows.
void alignColumn(const std::vector<std::pair<QLabel *, QWidget *>> &rows, int designX, int rightEdge = -1,
                 int maxRight = 1 << 20)
{
    // The first pass finds one x for the whole column: the design position, or 4 pixels past the
    // label that reaches furthest. For example, a label at 9 that is 110 wide moves a column
    // designed for 106 to 123.
    int x = designX;
    for (const auto &[label, control] : rows) {
        label->resize(label->sizeHint().width(), label->height());
        x = std::max(x, label->x() + label->width() + 4);
    }
    // The second pass needs the final x, so it cannot be merged with the first. With a right edge
    // of 284 and x at 123 a control becomes 161 wide; without an edge, a 65 wide control at 255
    // with maxRight 314 shrinks to 59.
    for (const auto &[label, control] : rows) {
        const int width = rightEdge < 0 ? std::min(control->width(), maxRight - x) : rightEdge - x;
        control->setGeometry(x, control->y(), width, control->height());
    }
}

// The settings hold these numbers as floating point values. Clamping comes before the conversion,
// because converting a number beyond the range of int is undefined.
int spinValue(SpinRange range, double value)
{
    return int(roundHalfEven(range.clamp(value)));
}

// "Soll diese Zeile wirklich gelöscht werden?" and, below it, the row's
// number and question (a long one cut short).
QString deleteRowQuestion(int tableRow, const QString &question)
{
    // Counted in UTF-16 units: a question of 80 is shown whole, one of 81 is cut to its first 80
    // with an ellipsis after them. A question of nothing but blanks counts as none.
    constexpr qsizetype Shown = 80;
    const QString named = question.trimmed().isEmpty()
                              ? QStringLiteral("(ohne Frage)")
                              : QStringLiteral("„%1“").arg(question.size() > Shown ? question.left(Shown) + QChar(u'…')
                                                                                   : question);
    // The question goes in last, so that a "%1" or "%2" in the user's text is not taken for a
    // placeholder.
    return QStringLiteral("Soll diese Zeile wirklich gelöscht werden?\n\nZeile %1: %2").arg(tableRow).arg(named);
}

// Runs its function when the scope is left, also by an error.
template <typename F>
class AtScopeEnd {
public:
    // The guard has to be a named local variable; an unnamed one would be destroyed, and its
    // function run, at the end of the same statement. Several guards in one scope run in reverse
    // order of their declaration.
    explicit AtScopeEnd(F f) : m_f(std::move(f)) {}
    // Destructors are noexcept by default, so a function that lets an exception out ends the
    // program. The functions given to it should do no more than reset state.
    ~AtScopeEnd() { m_f(); }
    // A copy would run the function a second time, so copying is ruled out.
    AtScopeEnd(const AtScopeEnd &) = delete;
    AtScopeEnd &operator=(const AtScopeEnd &) = delete;

private:
    F m_f;
};

} // namespace

// Each run of FormResize keeps the target size in one record; the deferred
// corrections that run schedules read it when they run.
struct SizeCorrection {
    // Becomes null when the window is destroyed, so a correction that runs late can tell that
    // there is nothing left to resize.
    QPointer<TForm1> window;
    qint32 NewWidth = 0;
    qint32 NewHeight = 0;
};

// Returns nothing when both dimensions are large enough. Otherwise the one that is too small is
// set 5 pixels inside its limit and the other is kept: 700 by 500 gives 805 by 500, and 900 by 400
// gives 900 by 485.
std::optional<QSize> lowerLimitCorrection(QSize size)
{
    if (size.width() >= 800 && size.height() >= 480)
        return std::nullopt;
    return QSize(size.width() < 800 ? 805 : size.width(), size.height() < 480 ? 485 : size.height());
}

// The counterpart for the largest size: 1600 by 600 gives 1395 by 600. It looks at its own limits
// only, so its result can still be too small in the other dimension; the check that follows the
// resize catches that.
std::optional<QSize> upperLimitCorrection(QSize size)
{
    if (size.width() <= 1400 && size.height() <= 650)
        return std::nullopt;
    return QSize(size.width() > 1400 ? 1395 : size.width(), size.height() > 650 ? 645 : size.height());
}

// Counts as a click only when the left button is released inside the label, so the user can still
// drag off it to change their mind.
void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void ClickLabel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        // The key is used up here and not handed to QLabel, so it does not travel on to the parent
        // widgets.
        event->accept();
        Q_EMIT clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClickLabel::paintEvent(QPaintEvent *event)
{
    // The text is painted first, so that the focus frame lies on top of it.
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // The link the keyboard is on: underlined text would not show on every
    // style, the focus frame does.
    QStylePainter p(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // Made one pixel smaller on the right and at the bottom, because a one pixel pen draws the far
    // edges of a rectangle at x plus width and y plus height, which would fall outside the widget.
    option.rect = contentsRect().intersected(rect().adjusted(0, 0, -1, -1));
    option.backgroundColor = palette().color(backgroundRole());
    p.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    // This dotted frame is drawn in addition to the style's own, so the focus can be seen even
    // where the style draws nothing for that element.
    p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ClickLabel::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    // The frame depends on the focus, so a change of focus must cause a repaint; focusOutEvent
    // does the same to remove the frame again.
    update();
}

void ClickLabel::focusOutEvent(QFocusEvent *event)
{
    QLabel::focusOutEvent(event);
    update();
}

// The style draws the button without its text, then the text is drawn over it with word wrap,
// which a plain push button does not offer.
void WrapButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Left in the option, the text would be painted twice, once on a single line by the style and
    // once wrapped.
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    // The margins leave 114 by 47 pixels for the text on the 126 by 55 button of buildWindow.
    // Passing isEnabled lets the style grey the text out with the button.
    p.drawItemText(rect().adjusted(6, 4, -6, -4), Qt::AlignCenter | Qt::TextWordWrap, palette(), isEnabled(), text(),
                   QPalette::ButtonText);
}

// The order matters: FormCreate writes into widgets that buildWindow makes, and the size check
// needs the size that FormCreate restores. Form3 does not exist before FormCreate is through, so
// nothing called from there may use it.
TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    buildWindow();
    FormCreate(this);
    Form3 = new TForm3(this);
    // "Abbrechen" ends the upload under way as closing the window does.
    connect(Form3, &TForm3::cancelRequested, this, [this] {
        // The pointer is set only while runUploads is at work. At other times, such as while the
        // files are still being generated, the signal has no effect.
        if (m_publishCancel)
            m_publishCancel->cancel();
    });
    FormResize(this); // the first size check, with the size just restored
}

TForm1::~TForm1() = default;

// --- Building the window ----------------------------------------------------

void TForm1::buildWindow()
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(DesignCaption);
    // The size the fixed geometries below were drawn for. It lasts until controlsFromSettings
    // applies the one from the settings.
    resize(807, 444);

    Label1 = new QLabel(QStringLiteral("Velbo Generator"), this);
    Label1->setObjectName(QStringLiteral("programHeading"));
    Label1->setGeometry(3, 8, 577, 41);
    Label1->setFont(pixelFont(font(), 26));

    Speichern = new QPushButton(QStringLiteral("Fragen speichern"), this);
    Speichern->setObjectName(QStringLiteral("saveButton"));
    Speichern->setGeometry(16, 58, 126, 55);
    Speichern->setFocusPolicy(Qt::TabFocus);

    generate = new QPushButton(QStringLiteral("PHP-Quiz erstellen"), this);
    generate->setObjectName(QStringLiteral("generateButton"));
    generate->setGeometry(171, 58, 126, 55);
    generate->setFocusPolicy(Qt::TabFocus);

    send2FTP = new WrapButton(QStringLiteral("Auf Server übertragen"), this);
    send2FTP->setObjectName(QStringLiteral("publishButton"));
    send2FTP->setGeometry(329, 58, 126, 55);
    send2FTP->setFocusPolicy(Qt::TabFocus);
    // Tab reaches the three buttons, a click leaves the focus where it is;
    // their keys work from every field of the window.
    const struct {
        // One table for button, key and key text, so that the shortcut and the tool tip cannot
        // drift apart. The key text is written out because it is shown in German.
        QPushButton *button;
        QKeySequence key;
        const char *keyText;
    } mainKeys[] = {{Speichern, QKeySequence(Qt::CTRL | Qt::Key_S), "Strg+S"},
                    {generate, QKeySequence(Qt::CTRL | Qt::Key_E), "Strg+E"},
                    {send2FTP, QKeySequence(Qt::CTRL | Qt::Key_U), "Strg+U"}};
    for (const auto &k : mainKeys) {
        k.button->setShortcut(k.key);
        // enableSend2FTP later replaces the tool tip of send2FTP, so the key is spelled out there
        // as well.
        k.button->setToolTip(k.button->text() + QStringLiteral(" (") + QLatin1String(k.keyText) + QLatin1Char(')'));
    }
    new MainKeyGuard(this, {mainKeys[0].key, mainKeys[1].key, mainKeys[2].key});

    TabControl1 = new TabControl(this);
    TabControl1->setObjectName(QStringLiteral("pageTabs"));
    TabControl1->setAccessibleName(QStringLiteral("Bereiche"));
    TabControl1->setGeometry(14, 128, 780, 307);
    TabItem1 = newPage(TabControl1);
    TabItem2 = newPage(TabControl1);
    TabItem3 = newPage(TabControl1);
    OptionsTab = newPage(TabControl1);
    // The order of the tabs comes from these calls and not from the order in which the pages were
    // created: the quiz options stand before the help.
    TabControl1->addTab(TabItem1, QStringLiteral("Fragenliste"));
    TabControl1->addTab(TabItem2, QStringLiteral("Einstellungen"));
    TabControl1->addTab(OptionsTab, QStringLiteral("Quiz-Optionen"));
    TabControl1->addTab(TabItem3, QStringLiteral("Hilfe/Info"));
    // Startup.cpp finds the tab widget and its pages by object name when it takes pictures or
    // times the scrolling, so a new name here has to be carried over there.
    TabItem1->setObjectName(QStringLiteral("questionsPage"));
    TabItem2->setObjectName(QStringLiteral("settingsPage"));
    OptionsTab->setObjectName(QStringLiteral("quizOptionsPage"));
    TabItem3->setObjectName(QStringLiteral("helpPage"));

    buildQuestionsTab();
    buildSettingsTab();
    buildHelpTab();

    // The connections come after the build methods because they use controls made in them. Each
    // handler gets the control that was used; SpeichernClick and generateClick report success only
    // when they are given one, which lets other code call them silently with nullptr.
    connect(Speichern, &QPushButton::clicked, this, [this] { SpeichernClick(Speichern); });
    connect(generate, &QPushButton::clicked, this, [this] { generateClick(generate); });
    connect(send2FTP, &QPushButton::clicked, this, [this] { send2FTPClick(send2FTP); });
    connect(useFTP, &QCheckBox::toggled, this, [this] { useFTPChange(useFTP); });
    connect(Button1, &QToolButton::clicked, this, [this] { OrdnerAuswählen(Button1); });
    connect(LinkLabel, &ClickLabel::clicked, this, [this] { LinkLabelClick(LinkLabel); });
    connect(Label24, &ClickLabel::clicked, this, [this] { Label24Click(Label24); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
}

void TForm1::buildQuestionsTab()
{
    auto *column = new QVBoxLayout(TabItem1);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);

    auto *titleRow = new QHBoxLayout;
    TitleLabel = new QLabel(QStringLiteral("Quiztitel"), TabItem1);
    TitleLabel->setObjectName(QStringLiteral("titleLabel"));
    TitleEdit = new QLineEdit(TabItem1);
    TitleEdit->setObjectName(QStringLiteral("titleEdit"));
    // Limits what can be typed. InitGrid raises it when the title in the file is longer.
    TitleEdit->setMaxLength(100);
    TitleEdit->setPlaceholderText(QStringLiteral("<hier den Titel für das Quiz eingeben >    "));
    TitleEdit->setMinimumWidth(420);
    // The filter sees the edit lose the focus and calls TitleEditExit, which is how a finished
    // title reaches Data.Title and the history.
    TitleEdit->installEventFilter(this);
    tieLabel(TitleLabel, TitleEdit);
    titleRow->addWidget(TitleLabel);
    titleRow->addWidget(TitleEdit);
    titleRow->addStretch(1);
    ImportButton = new QPushButton(QStringLiteral("Importieren…"), TabItem1);
    ImportButton->setObjectName(QStringLiteral("importButton"));
    ImportButton->setAccessibleName(QStringLiteral("Fragen importieren"));
    ExportButton = new QPushButton(QStringLiteral("Exportieren…"), TabItem1);
    ExportButton->setObjectName(QStringLiteral("exportButton"));
    ExportButton->setAccessibleName(QStringLiteral("Fragen exportieren"));
    titleRow->addWidget(ImportButton);
    titleRow->addWidget(ExportButton);
    column->addLayout(titleRow);

    GridModel = new QuestionGridModel(this);
    TMSFMXGrid1 = new QuestionGridView(TabItem1);
    TMSFMXGrid1->setObjectName(QStringLiteral("questionGrid"));
    TMSFMXGrid1->setGridModel(GridModel);
    // The view asks before it deletes a row; the answer goes back through the reference parameter.
    TMSFMXGrid1->onCanDeleteRow = [this](int row, bool &allow) { TMSFMXGrid1CanDeleteRow(TMSFMXGrid1, row, allow); };
    TMSFMXGrid1->setAccessibleName(QStringLiteral("Fragenliste"));
    TMSFMXGrid1->setAccessibleDescription(
        QStringLiteral("Eine Zeile je Frage: die Frage, dann die Antworten a) bis d); das Kästchen markiert die "
                       "richtige Antwort"));
    // The grid is the item with stretch, so it takes the height that the title row and the row bar
    // leave over.
    column->addWidget(TMSFMXGrid1, 1);

    History = new GridHistory(GridModel, this);
    // Undo and redo set the edit and Data.Title together. If only the edit changed, the next
    // TitleEditExit would see a difference and report the undo to the history as a new change.
    History->setTitleApplier([this](const QString &title) {
        TitleEdit->setText(title);
        Data.Title = title;
    });
    TMSFMXGrid1->setHistory(History);
    // Adding the actions to the page is what makes their shortcuts work there; creating them in
    // the history alone would not.
    TabItem1->addAction(History->undoAction());
    TabItem1->addAction(History->redoAction());
    RowBar = new GridRowBar(TMSFMXGrid1, TabItem1);
    column->addWidget(RowBar);
    connect(ImportButton, &QPushButton::clicked, this, [this] { importQuestionsInteractively(this, *GridModel, History); });
    connect(ExportButton, &QPushButton::clicked, this,
            [this] { exportQuestionsInteractively(this, GridModel->table(), Data.Title); });
}

// Places the controls at fixed design positions first, then widens the columns to suit the fonts.
// What depends on the size of the page or on the length of the warning is left to
// layOutSettingsTab.
void TForm1::buildSettingsTab()
{
    const QFont normal = TabItem2->font();
    const QFont caption = pixelFont(normal, 14);

    auto *pageColumn = new QVBoxLayout(TabItem2);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    SettingsScroll = new QScrollArea(TabItem2);
    SettingsScroll->setObjectName(QStringLiteral("settingsScroll"));
    SettingsScroll->setAccessibleName(QStringLiteral("Einstellungen"));
    SettingsScroll->setFrameShape(QFrame::NoFrame);
    SettingsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content follows the width of the viewport. Its height may not fall below the minimum
    // that layOutSettingsTab sets, and that is what brings up the vertical scroll bar.
    SettingsScroll->setWidgetResizable(true);
    SettingsScroll->setFocusPolicy(Qt::NoFocus);
    SettingsScroll->setAutoFillBackground(false);
    SettingsScroll->viewport()->setAutoFillBackground(false); // the page's colour shows through
    SettingsContent = new QWidget;
    SettingsContent->setObjectName(QStringLiteral("settingsContent"));
    SettingsScroll->setWidget(SettingsContent);
    // Has to come after setWidget, which switches the background fill of the content on.
    SettingsContent->setAutoFillBackground(false);
    pageColumn->addWidget(SettingsScroll);

    FileGroup = new QGroupBox(QStringLiteral("Programmeinstellungen"), SettingsContent);
    FileGroup->setObjectName(QStringLiteral("fileGroup"));
    FileGroup->setGeometry(10, 14, 321, 291); // one row more than the quiz group: the protocol
    outPathLabel = newLabel(QStringLiteral("PHP-Verzeichnis"), FileGroup, {9, 39, 95, 17});
    outPath = new QLineEdit(FileGroup);
    outPath->setObjectName(QStringLiteral("outputDirectoryEdit"));
    outPath->setGeometry(106, 36, 178, 22);
    Button1 = new QToolButton(FileGroup);
    Button1->setObjectName(QStringLiteral("chooseDirectoryButton"));
    Button1->setGeometry(288, 34, 25, 25);
    Button1->setIcon(searchIcon());
    Button1->setToolTip(QStringLiteral("Verzeichnis auswählen"));
    genOnlyInc = new QCheckBox(QStringLiteral("Nur INC-Dateien erzeugen"), FileGroup);
    genOnlyInc->setObjectName(QStringLiteral("onlyIncFilesBox"));
    genOnlyInc->setGeometry(9, 62, 300, 20);
    useFTP = new QCheckBox(QStringLiteral("Quiz auch auf FTP-Server speichern:"), FileGroup);
    useFTP->setObjectName(QStringLiteral("useServerBox"));
    useFTP->setGeometry(9, 94, 300, 20);
    // Holds the addresses of the member pointers, so that one loop can create the label and the
    // edit of each row and store them in the right members.
    struct FtpRow {
        QLabel **label;
        QLineEdit **edit;
        const char *text;
        const char *name;
        int y;
    };
    // The rows are 32 pixels apart, which puts the protocol row that follows them at 247.
    const FtpRow rows[] = {{&FTPServerLabel, &FTPServerEdit, "FTP-Server:", "serverEdit", 119},
                           {&FTPPathLabel, &FTPPathEdit, "FTP-Pfad:", "serverPathEdit", 151},
                           {&FTPUserLabel, &FTPUserEdit, "Benutzer:", "userEdit", 183},
                           {&FTPPWLabel, &FTPPWEdit, "Passwort:", "passwordEdit", 215}};
    for (const FtpRow &r : rows) {
        *r.label = newLabel(QString::fromUtf8(r.text), FileGroup, {9, r.y + 3, 68, 17});
        *r.edit = new QLineEdit(FileGroup);
        (*r.edit)->setObjectName(QString::fromUtf8(r.name));
        (*r.edit)->setGeometry(78, r.y, 230, 22);
    }
    tieLabel(outPathLabel, outPath);
    // A path longer than the field shows whole in the tool tip.
    connect(outPath, &QLineEdit::textChanged, outPath, [this](const QString &text) { outPath->setToolTip(text); });
    Button1->setAccessibleName(QStringLiteral("Verzeichnis auswählen"));
    for (const FtpRow &r : rows)
        tieLabel(*r.label, *r.edit);
    FTPPathEdit->setText(QStringLiteral("/"));
    FTPPWEdit->setEchoMode(QLineEdit::Password);
    FTPServerLabel->setObjectName(QStringLiteral("serverLabel"));
    FTPPathLabel->setObjectName(QStringLiteral("serverPathLabel"));
    FTPUserLabel->setObjectName(QStringLiteral("userLabel"));
    FTPPWLabel->setObjectName(QStringLiteral("passwordLabel"));

    // How the files travel: one more row under the access data. The
    // protocol's names say what they are, so the box starts in the label
    // column; the port ends where the edits above end (see below).
    FTPProtocolBox = new QComboBox(FileGroup);
    FTPProtocolBox->setObjectName(QStringLiteral("protocolBox"));
    // The order must match the values of TransferProtocol: protocolOfBox casts the index to it,
    // and controlsFromSettings casts it back.
    FTPProtocolBox->addItems({QStringLiteral("FTP (unverschlüsselt)"), QStringLiteral("FTPS (FTP mit TLS)"),
                              QStringLiteral("SFTP (SSH)")});
    FTPProtocolBox->setGeometry(9, 247, 219, 22);
    FTPProtocolBox->setAccessibleName(QStringLiteral("Protokoll"));
    FTPProtocolBox->setToolTip(QStringLiteral("Protokoll der Übertragung"));
    FTPPortLabel = newLabel(QStringLiteral("Port:"), FileGroup, {234, 250, 30, 17});
    FTPPortLabel->setObjectName(QStringLiteral("portLabel"));
    FTPPortEdit = new QLineEdit(FileGroup);
    FTPPortEdit->setObjectName(QStringLiteral("portEdit"));
    FTPPortEdit->setGeometry(266, 247, 42, 22);
    // The validator restrains typing only; text set by the program passes unchecked. The field may
    // stay empty, and the placeholder then shows the protocol's default port.
    FTPPortEdit->setValidator(new QIntValidator(1, 65535, FTPPortEdit));
    FTPPortEdit->setAccessibleName(QStringLiteral("Port"));
    // The box starts on its first entry, FTP, and sends no change signal if the settings name that
    // one too, so the first placeholder is set by hand.
    FTPPortEdit->setPlaceholderText(QStringLiteral("21"));
    // Under the quiz group, which is shorter than the program group.
    NoKeychainLabel = newLabel(NoKeychainNote, SettingsContent, {400, 280, 321, 32});
    NoKeychainLabel->setObjectName(QStringLiteral("noKeychainNote"));
    // Wrapping is also needed for heightForWidth, from which layOutSettingsTab takes the height of
    // the note.
    NoKeychainLabel->setWordWrap(true);
    // Hidden until ReadIniFile has asked the keychain. layOutSettingsTab leaves room for it only
    // when it is not hidden.
    NoKeychainLabel->hide();
    connect(FTPProtocolBox, &QComboBox::currentIndexChanged, this, [this] {
        FTPPortEdit->setPlaceholderText(QString::number(defaultPort(protocolOfBox())));
    });

    GroupBox2 = new QGroupBox(QStringLiteral("Quiz-Einstellungen"), SettingsContent);
    GroupBox2->setObjectName(QStringLiteral("pageLookGroup"));
    GroupBox2->setGeometry(400, 15, 321, 259);
    auto heading = [&](const char *text, int x, int y) {
        QLabel *l = newLabel(QString::fromUtf8(text), GroupBox2, {x, y, 170, 19});
        l->setFont(caption);
    };
    auto picker = [&](const char *name, int x, int y) {
        auto *p = new ColorPicker(GroupBox2);
        p->setObjectName(QString::fromUtf8(name));
        p->setGeometry(x, y, 65, 22);
        return p;
    };
    heading("Seitendarstellung", 12, 36);
    QLabel *bgLabel = newLabel(QStringLiteral("Hintergrund"), GroupBox2, {12, 63, 70, 17});
    PHPPageBGColor = picker("pageBackgroundColor", 84, 60);
    QLabel *widthLabel = newLabel(QStringLiteral("Breite"), GroupBox2, {12, 90, 70, 17});
    PHPPageWidth = newSpinBox(GroupBox2, PageWidthRange, 300, {84, 87, 65, 22});
    heading("Überschriften", 12, 129);
    QLabel *headerColorLabel = newLabel(QStringLiteral("Farbe"), GroupBox2, {12, 156, 70, 17});
    PHPHeaderColor = picker("headerColor", 84, 153);
    QLabel *headerSizeLabel = newLabel(QStringLiteral("Größe"), GroupBox2, {12, 183, 70, 17});
    PHPHeaderSize = newSpinBox(GroupBox2, HeaderSizeRange, 11, {84, 180, 65, 22});

    heading("Titel", 195, 36);
    QLabel *titleColorLabel = newLabel(QStringLiteral("Farbe"), GroupBox2, {195, 63, 50, 17});
    PHPTitleColor = picker("titleColor", 247, 60);
    QLabel *titleSizeLabel = newLabel(QStringLiteral("Größe"), GroupBox2, {195, 90, 50, 17});
    PHPTitleSize = newSpinBox(GroupBox2, TitleSizeRange, 11, {247, 87, 65, 22});
    heading("Fragen", 195, 129);
    QLabel *questionColorLabel = newLabel(QStringLiteral("Farbe"), GroupBox2, {195, 156, 50, 17});
    PHPQuestionColor = picker("questionColor", 247, 153);
    QLabel *questionSizeLabel = newLabel(QStringLiteral("Größe"), GroupBox2, {195, 183, 50, 17});
    PHPQuestionSize = newSpinBox(GroupBox2, QuestionSizeRange, 11, {247, 180, 65, 22});
    QLabel *paddingLabel = newLabel(QStringLiteral("Abstand"), GroupBox2, {195, 210, 50, 17});
    PHPQuestionsPadding = newSpinBox(GroupBox2, QuestionsPaddingRange, 4, {247, 207, 65, 22});
    // The labels say "Farbe" and "Größe" under a heading; the names say whose.
    tieLabel(bgLabel, PHPPageBGColor, QStringLiteral("Hintergrundfarbe der Seite"));
    tieLabel(widthLabel, PHPPageWidth, QStringLiteral("Breite der Seite"));
    tieLabel(headerColorLabel, PHPHeaderColor, QStringLiteral("Farbe der Überschriften"));
    tieLabel(headerSizeLabel, PHPHeaderSize, QStringLiteral("Größe der Überschriften"));
    tieLabel(titleColorLabel, PHPTitleColor, QStringLiteral("Farbe des Titels"));
    tieLabel(titleSizeLabel, PHPTitleSize, QStringLiteral("Größe des Titels"));
    tieLabel(questionColorLabel, PHPQuestionColor, QStringLiteral("Farbe der Fragen"));
    tieLabel(questionSizeLabel, PHPQuestionSize, QStringLiteral("Größe der Fragen"));
    tieLabel(paddingLabel, PHPQuestionsPadding, QStringLiteral("Abstand der Fragen"));
    // Tab goes down the left column of the quiz group, then down the right.
    QWidget *const order[] = {outPath,        Button1,         genOnlyInc,       useFTP,
                                    FTPServerEdit,  FTPPathEdit,     FTPUserEdit,      FTPPWEdit,
                                    FTPProtocolBox, FTPPortEdit,
                                    PHPPageBGColor, PHPPageWidth,    PHPHeaderColor,   PHPHeaderSize,
                                    PHPTitleColor,  PHPTitleSize,    PHPQuestionColor, PHPQuestionSize,
                                    PHPQuestionsPadding};
    // Each call places one widget directly after another, so the pairs have to be linked from
    // first to last to give a single chain.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    PHPPageWidth->setObjectName(QStringLiteral("pageWidthBox"));
    PHPTitleSize->setObjectName(QStringLiteral("titleSizeBox"));
    PHPHeaderSize->setObjectName(QStringLiteral("headerSizeBox"));
    PHPQuestionSize->setObjectName(QStringLiteral("questionSizeBox"));
    PHPQuestionsPadding->setObjectName(QStringLiteral("questionPaddingBox"));

    // Only the group captions and the sub-headings are large.
    for (QGroupBox *group : {FileGroup, GroupBox2}) {
        group->setFont(caption);
        for (QWidget *child : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child->font().pixelSize() != 14)
                child->setFont(normal);
    }
    // Aligned only after the fonts are set, since the width a label asks for depends on its font.
    // The right edge 284 leaves 4 pixels to the directory button at 288.
    alignColumn({{outPathLabel, outPath}}, 106, 284);
    alignColumn({{FTPServerLabel, FTPServerEdit}, {FTPPathLabel, FTPPathEdit}, {FTPUserLabel, FTPUserEdit},
                 {FTPPWLabel, FTPPWEdit}},
                78, 308);
    // The protocol row: the port edit ends with the edits above, its label
    // as wide as its text, the box fills the rest.
    FTPPortLabel->resize(FTPPortLabel->sizeHint().width(), FTPPortLabel->height());
    // With the edit at 266 and a label 30 wide, the label moves to 232, and the box that starts at
    // 9 becomes 215 wide, which leaves a gap of 8 before the label.
    FTPPortLabel->move(FTPPortEdit->x() - FTPPortLabel->width() - 4, FTPPortLabel->y());
    FTPProtocolBox->resize(FTPPortLabel->x() - 8 - FTPProtocolBox->x(), FTPProtocolBox->height());
    alignColumn({{bgLabel, PHPPageBGColor}, {widthLabel, PHPPageWidth}, {headerColorLabel, PHPHeaderColor},
                 {headerSizeLabel, PHPHeaderSize}},
                84);
    // The right column has no fixed right edge: its controls keep their width of 65 up to x 249,
    // and beyond that they shrink so as to end at 314, inside the group's width of 321.
    alignColumn({{titleColorLabel, PHPTitleColor}, {titleSizeLabel, PHPTitleSize},
                 {questionColorLabel, PHPQuestionColor}, {questionSizeLabel, PHPQuestionSize},
                 {paddingLabel, PHPQuestionsPadding}},
                247, -1, 314);

    // Under the last row of the group, across its width; the group grows
    // to hold the whole text (layOutSettingsTab).
    ContrastWarning = new ContrastWarningLabel(GroupBox2);
    // Starts with no height, since there is no warning yet. The last row above ends at 229, 6
    // pixels before the warning begins.
    ContrastWarning->setGeometry(12, ContrastWarningTop, GroupBox2->width() - 24, 0);
    for (ColorPicker *p : {PHPPageBGColor, PHPTitleColor, PHPHeaderColor, PHPQuestionColor})
        connect(p, &ColorPicker::colorChanged, this, [this] {
            // The warning gets its text first because the layout measures that text.
            // settingsFromControls also reads QuizOptionsBar, which is made further down, so no
            // colour may be changed before this method has finished.
            ContrastWarning->showFor(settingsFromControls());
            layOutSettingsTab();
        });
    // Installed after the widgets above exist, because a resize of the content calls
    // layOutSettingsTab, which moves them.
    SettingsContent->installEventFilter(this);

    // The options of the generated quiz and its preview: a tab of their own,
    // since the settings tab has no row left at the smallest window size.
    auto *optionsColumn = new QVBoxLayout(OptionsTab);
    optionsColumn->setContentsMargins(16, 14, 16, 10);
    QuizOptionsBar = new QuizOptionsRow(OptionsTab);
    QuizOptionsBar->setMinimumHeight(26);
    optionsColumn->addWidget(QuizOptionsBar);
    optionsColumn->addStretch(1);
    connect(QuizOptionsBar->previewButton, &QPushButton::clicked, this, [this] { VorschauClick(QuizOptionsBar); });
}

void TForm1::layOutSettingsTab()
{
    // The program group stretches with the page; the quiz group keeps its
    // distance to the right edge.
    const int right = std::max(345, SettingsContent->width() - 376);
    // The group is 321 wide, so 376 leaves 55 pixels to its right: a content width of 776 puts it
    // at 400. Below a width of 721 it stays at 345 and no longer follows the edge.
    GroupBox2->move(right, 15);
    const int warningWidth = GroupBox2->width() - 24;
    const int warningHeight = ContrastWarning->text().isEmpty() ? 0 : ContrastWarning->heightForWidth(warningWidth);
    // An empty warning takes no height, so the group falls back to its 259 pixels. A warning 40
    // pixels high makes it 281: 235 for its top, 40 for the text and 6 below.
    ContrastWarning->setGeometry(12, ContrastWarningTop, warningWidth, warningHeight);
    GroupBox2->resize(GroupBox2->width(), std::max(259, ContrastWarningTop + warningHeight + 6));
    // Placed after the group has its new height. With the group at 259 its bottom is 273 and the
    // note stays at 280; at 281 the bottom is 295 and the note moves down to 301.
    NoKeychainLabel->setGeometry(right, std::max(280, GroupBox2->geometry().bottom() + 6), NoKeychainLabel->width(),
                                 NoKeychainLabel->heightForWidth(NoKeychainLabel->width()));
    // The group begins at 10, so at its smallest width it ends before 345, the leftmost place of
    // the quiz group.
    FileGroup->resize(std::max(321, right - 79), 291);
    // The page scrolls when it is shorter than what it shows.
    int needed = std::max(FileGroup->geometry().bottom(), GroupBox2->geometry().bottom());
    // Asks isHidden and not isVisible, because on a tab that is not showing isVisible is false
    // even for a note that will appear with the page.
    if (!NoKeychainLabel->isHidden())
        needed = std::max(needed, NoKeychainLabel->geometry().bottom());
    // This can resize the content and so lead back here through eventFilter. The sum depends on
    // neither the width nor the height of the page, so the second run arrives at the same value
    // and the layout settles.
    SettingsContent->setMinimumHeight(needed + 4);
    // The directory field grows with the group, its button at the end.
    Button1->move(FileGroup->width() - 33, Button1->y());
    // Moved after the button, whose place it uses: at a group width of 321 the button is at 288
    // and the field gets its design width of 178.
    outPath->resize(Button1->x() - 4 - outPath->x(), outPath->height());
}

void TForm1::buildHelpTab()
{
    auto *column = new QVBoxLayout(TabItem3);
    column->setContentsMargins(16, 10, 16, 10);
    column->setSpacing(8);

    Label16 = new QLabel(QStringLiteral("Velbo-Generator – Multiple-Choice-Quiz für PHP"), TabItem3);
    Label16->setFont(pixelFont(font(), 26));
    Label16->setObjectName(QStringLiteral("helpHeading"));
    column->addWidget(Label16);

    auto link = [this](const QString &text, int pixels) {
        auto *l = new ClickLabel(text, TabItem3);
        l->setFont(pixelFont(font(), pixels));
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, Qt::blue);
        l->setPalette(pal);
        l->setCursor(Qt::PointingHandCursor);
        // Keeps the label from growing beyond its text; otherwise the empty space beside the link
        // would react to clicks as well.
        l->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        l->setFocusPolicy(Qt::StrongFocus); // reached with Tab, followed with Enter
        return l;
    };
    LinkLabel = link(QStringLiteral("Klicken Sie hier für die Online-Hilfe und Programminfo"), 18);
    LinkLabel->setObjectName(QStringLiteral("helpLink"));
    column->addWidget(LinkLabel);
    Label24 = link(QStringLiteral("Verbesserungsvorschläge machen"), 16);
    Label24->setObjectName(QStringLiteral("feedbackLink"));
    column->addWidget(Label24);

    Button2 = new QPushButton(QStringLiteral("Prüfen ob Updates verfügbar sind"), TabItem3);
    Button2->setObjectName(QStringLiteral("checkUpdateButton"));
    Button2->setFixedSize(217, 22);
    column->addWidget(Button2);

    TMSFMXHTMLText1 = new QLabel(TabItem3);
    TMSFMXHTMLText1->setObjectName(QStringLiteral("termsText"));
    TMSFMXHTMLText1->setTextFormat(Qt::RichText);
    TMSFMXHTMLText1->setWordWrap(true);
    TMSFMXHTMLText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TMSFMXHTMLText1->setFont(pixelFont(font(), 16));
    TMSFMXHTMLText1->setText(QStringLiteral(
        "<b>Nutzungsbedingungen:</b> Der Velbo-Generator darf kostenlos genutzt werden. Die mit ihm "
        "erzeugten Quiz-Dateien gehören Ihnen und dürfen frei veröffentlicht werden. Die Software wird "
        "ohne Gewähr bereitgestellt; für Schäden aus ihrer Nutzung wird keine Haftung übernommen."));
    // The terms take the remaining height, which keeps the heading, the links and the button
    // together at the top.
    column->addWidget(TMSFMXHTMLText1, 1);
}

// --- Start and close ----------------------------------------------------------

QString TForm1::settingsFilePath() const
{
    // Joins the two parts as they are, so it relies on prog_Path ending in a delimiter, as
    // FormCreate sets it.
    return prog_Path + SettingsFileName;
}

// Fills the finished window in an order that counts: paths, settings, question file, grid, and
// then the recovery, which is handed the grid, the model, the history and the title edit.
void TForm1::FormCreate(QObject *Sender)
{
    // This is the directory the program was started in, which need not be the one its executable
    // lies in. It has to be set before ReadIniFile, which builds the path of the settings file
    // from it.
    prog_Path = withTrailingDelimiter(QDir::currentPath());
    questions_Path = prog_Path;
    question_File = QuestionFileName;
    outPath->setText(prog_Path);
    Data = QuestionData{};
    TabControl1->tabBar()->moveTab(TabControl1->indexOf(TabItem1), 0);
    setWindowTitle(DesignCaption + QLatin1Char(' ') + ProgramVersion);
    ReadIniFile();

    // Only Loaded yields questions. After the other results Questions_Rec stays empty and InitGrid
    // builds the table from no records.
    switch (initQuestions_Text(questionFilePath(), Data.Questions_Text, Data.FileVer, Data.Title)) {
    case Loaded:
        Data.Questions_Rec = SetQuestions_Rec(Data.Questions_Text.lines);
        break;
    case Defective:
        // The file is kept until the first save replaces it.
        m_backupPending = QFileInfo(questionFilePath()).isFile();
        // The copy is promised only if there is a file to copy; otherwise the message is its first
        // line alone.
        information(this, m_backupPending ? QStringLiteral("Keine oder defekte Fragendatei!\nEine Sicherungskopie wird "
                                                            "vor dem ersten Speichern als %1.bak angelegt.")
                                                 .arg(question_File)
                                           : QStringLiteral("Keine oder defekte Fragendatei!"));
        break;
    default:
        break;
    }
    InitGrid();
    // A title handed back by the recovery takes the same way as a typed one, so Data.Title and the
    // history learn of it too.
    Recovery = new RecoveryKeeper(questionFilePath(), TMSFMXGrid1, GridModel, History, TitleEdit, [this](const QString &title) {
        TitleEdit->setText(title);
        TitleEditExit(TitleEdit);
    }, this);
    // Called directly because the check box signals only a change: when the settings leave it
    // unchecked, no signal would have greyed the server fields.
    useFTPChange(Sender);
}

void TForm1::FormClose()
{
    // A title or cell still being typed in belongs to the quiz: taking the
    // focus away ends the edit as leaving it would.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // Saves without a message, as there is no sender. If it throws, neither the settings are
    // written nor the lines cleared, and closeEvent does not go on to accept the event.
    SpeichernClick(nullptr);
    WriteIniFile();
    // Only now, with both files written, the question lines are let go.
    Data.Questions_Text.lines.clear();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // An upload or the update check under way is cancelled; the window
    // closes as soon as its handler has returned, without a closing message.
    if (busy()) {
        // closeIfDeferred reads this flag when the running handler ends and then asks for the
        // close again.
        m_closeDeferred = true;
        // Each pointer is set only while its operation runs. Cancelling is a request: the handler
        // still has to return by itself before the window can go.
        if (m_publishCancel)
            m_publishCancel->cancel();
        if (m_versionQuery)
            m_versionQuery->cancel();
        event->ignore();
        return;
    }
    // An error in FormClose leaves the event ignored: the window stays open.
    event->ignore();
    // An exception from here passes through closeEvent to VelboApplication::notify, which shows
    // its message.
    FormClose();
    // Stopped only after both files are written, so that a close that fails leaves the preview
    // running.
    QuizOptionsBar->stopPreview();
    event->accept();
}

// --- Size limits --------------------------------------------------------------

void TForm1::FormResize(QObject *)
{
    // In these states the size is set by the screen and the window system, and the limits are
    // meant for the normal window only.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // Both checks below share this one record. Since the queued calls read it later, they both
    // apply whatever was written last.
    const auto correction = std::make_shared<SizeCorrection>();
    correction->window = this;
    if (const std::optional<QSize> target = lowerLimitCorrection(size())) {
        correction->NewWidth = target->width();
        correction->NewHeight = target->height();
        scheduleConstraints(correction);
    }
    // A window of 700 by 700 breaks both limits: the first check writes 805 by 700, and this one
    // overwrites it with 700 by 645. The resize brings a new check, which finds the width too
    // small and ends at 805 by 645.
    if (const std::optional<QSize> target = upperLimitCorrection(size())) {
        correction->NewWidth = target->width();
        correction->NewHeight = target->height();
        scheduleConstraints(correction);
    }
}

void TForm1::scheduleConstraints(const std::shared_ptr<SizeCorrection> &correction)
{
    // Runs after the current resize handling, reading the record then.
    QMetaObject::invokeMethod(
        this,
        [correction] {
            if (correction->window)
                correction->window->DoConstraints(correction->NewWidth, correction->NewHeight);
        },
        Qt::QueuedConnection);
}

void TForm1::DoConstraints(int NewWidth, int NewHeight)
{
    // Left and top of the frame stay where they were asked to be. The frame
    // position is given again after the resize: a window the window manager
    // has not framed yet would otherwise have its client area put there.
    const QSize before = size();
    // A hidden window is checked again directly below, as long as its size still changed. That
    // comes to an end, because a corrected dimension lies inside its limits.
    resize(NewWidth, NewHeight);
    if (isVisible() && windowHandle())
        windowHandle()->setFramePosition(m_normalFramePos);
    // A hidden window gets no resize event; the check runs all the same.
    if (!isVisible() && size() != before)
        FormResize(this);
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Leaves 14 pixels on the left, 13 on the right, 128 above for the heading and buttons, and 9
    // below: 807 by 444 gives the 780 by 307 of buildWindow. A very small window gives zero and
    // not a negative size.
    TabControl1->setGeometry(14, 128, std::max(0, width() - 27), std::max(0, height() - 137));
    // For a hidden window the constructor and DoConstraints call the check themselves.
    if (isVisible())
        FormResize(this);
}

// Remembers where the frame of the normal window is. DoConstraints puts the frame back there, and
// settingsFromControls saves the place while the window is maximised, minimised or full screen.
void TForm1::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // A move of the program's own while hidden, or one the window manager
    // reports for a window it has framed and mapped: until then the place
    // reported may be that of the client area.
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        && (!isVisible() || (windowHandle() && windowHandle()->isExposed())))
        m_normalFramePos = pos();
}

void TForm1::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Runs over the present height, so that white is reached at the lower edge whatever the size
    // of the window.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0xFD, 0xDD, 0xDD));
    gradient.setColorAt(1, Qt::white);
    p.fillRect(rect(), gradient);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TitleEdit && event->type() == QEvent::FocusOut)
        TitleEditExit(TitleEdit);
    else if (watched == SettingsContent && event->type() == QEvent::Resize)
        layOutSettingsTab();
    // The events are only observed: the base class returns false, so the edit and the content
    // still handle them.
    return QWidget::eventFilter(watched, event);
}

// --- Questions -----------------------------------------------------------------

void TForm1::InitGrid()
{
    TabControl1->setCurrentWidget(TabItem3); // "Hilfe/Info"
    // A longer title from the file is shown whole, never cut to what can be typed.
    TitleEdit->setMaxLength(std::max(100, int(std::min<qsizetype>(Data.Title.size(), 32767))));
    // Has to follow setMaxLength, since setText cuts the text to the limit in force. A title of
    // 130 characters raises the limit to 130; a shorter one of 40 leaves it at 100.
    TitleEdit->setText(Data.Title);
    TMSFMXGrid1->verticalHeader()->setDefaultSectionSize(30);
    // The columns fill the grid's width, the question column the widest.
    GridModel->setTable(QuestionTable::fromRecords(Data.Questions_Rec));
}

void TForm1::TitleEditExit(QObject *)
{
    // Data.Title still holds the old title here, and the history needs both, so the assignment
    // must come second. Saving and generating call this as well, often with two equal titles.
    History->titleChanged(Data.Title, TitleEdit->text());
    Data.Title = TitleEdit->text();
}

void TForm1::TMSFMXGrid1CanDeleteRow(QObject *, int ARow, bool &Allow)
{
    // The question names the row by its number and its question.
    const QMessageBox::StandardButton answer =
        question(this, QStringLiteral("Warnung"), deleteRowQuestion(ARow, GridModel->table().cellText(0, ARow)),
                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Warning);
    // A yes is not enough by itself: the table must also agree that a row may go.
    Allow = answer == QMessageBox::Yes && GridModel->table().mayDeleteRow();
}

// Makes the copy only when the target is the very file that could not be read. A write to another
// place leaves the backup pending for a later save, and a file that has since gone ends the
// matter.
void TForm1::backUpDefectiveFileBefore(const QString &target)
{
    if (!m_backupPending)
        return;
    const QFileInfo defective(questionFilePath());
    if (!defective.isFile()) {
        m_backupPending = false;
        return;
    }
    const QFileInfo targetInfo(target);
    // Canonical paths recognise the same file under a different spelling or through a symbolic
    // link. They are empty for a file that does not exist, hence the check before the comparison.
    if (!targetInfo.exists() || targetInfo.canonicalFilePath() != defective.canonicalFilePath())
        return;
    // Streamed: a file too large to be read as questions is kept all the same.
    copyFileAtomically(questionFilePath(), questionFilePath() + QStringLiteral(".bak"));
    // Cleared only after the copy. If the copy throws, the backup stays pending and the caller
    // does not get as far as overwriting the file.
    m_backupPending = false;
}

void TForm1::takePendingEdits()
{
    // A click on the main buttons does not take the focus, so a cell or title can still be in the
    // middle of an edit when their handlers run. Without this step the old text would be written.
    TMSFMXGrid1->commitPendingEdit();
    TitleEditExit(TitleEdit);
}

void TForm1::SpeichernClick(QObject *Sender)
{
    takePendingEdits();
    const QString path = questionFilePath();
    // Must come before the save, which replaces the file.
    backUpDefectiveFileBefore(path);
    Data.Questions_Text.lines = Grid2Questions_Text(GridModel->table(), Data.Title);
    saveQuestions_Text(Data.Questions_Text, path);
    // Reached only if the save did not throw, so the recovery is not told of a save that failed.
    Recovery->saved();
    if (Sender)
        information(this, QStringLiteral("Fragendatei ") + path + QStringLiteral(" erfolgreich gespeichert."));
}

// --- Generation -----------------------------------------------------------------

void TForm1::generateClick(QObject *Sender)
{
    takePendingEdits();
    // The message comes once every file is written, so that it can name them.
    const IncOutcome outcome = genINC_Files(nullptr);
    // The page files are written whatever the outcome of the include files, also when there is no
    // quiz data.
    genPageFiles();
    if (Sender)
        information(this, generationReport(outcome, Data.Questions_Rec,
                                            {questions_Path, genOnlyInc->isChecked(),
                                             questionRowsOf(GridModel->table())}));
}

IncOutcome TForm1::genINC_Files(QObject *Sender)
{
    // This writes to the output directory. If that is also where the unreadable question file
    // lies, the file is copied first.
    backUpDefectiveFileBefore(questions_Path + question_File);
    // The qualifier picks the free function. Without it the name would mean this method, which
    // hides the free one. genPageFiles below needs it for the same reason.
    const IncOutcome outcome = velbo::genINC_Files(Data, GridModel->table(), questions_Path, settingsFromControls().options);
    if (Sender)
        information(this, generationMessage(outcome, Data.Questions_Rec));
    return outcome;
}

void TForm1::genPageFiles()
{
    velbo::genPageFiles(settingsFromControls(), questions_Path, Data.Title);
}

// --- Publishing --------------------------------------------------------------------

void TForm1::send2FTPClick(QObject *)
{
    // The window goes on handling events during an upload, so a second request can arrive while
    // the first is running; it is dropped. Without a server name nothing happens either.
    if (m_publishRunning || serverFieldIsBlank(FTPServerEdit->text()))
        return;
    takePendingEdits();
    m_publishRunning = true;
    enableSend2FTP();
    // Runs on every way out, errors included. The flag goes first, because the button's state
    // depends on it and a deferred close waits for the run to be over.
    const AtScopeEnd runEnds([this] {
        m_publishRunning = false;
        enableSend2FTP();
        closeIfDeferred();
    });

    Form3->showCentred();
    IncOutcome generated = IncOutcome::NoQuizData;
    {
        // An error of the generation ends the click; the window goes.
        const AtScopeEnd hideOnError([this, errors = std::uncaught_exceptions()] {
            // More exceptions under way than at the start of the block mean that it is being left
            // by an error. Leaving it normally keeps the progress window up for the upload.
            if (std::uncaught_exceptions() > errors)
                Form3->hide();
        });
        generated = genINC_Files(nullptr);
        genPageFiles();
    }
    if (generated == IncOutcome::NoQuizData) {
        // Include files of an earlier run must not go out as this quiz.
        Form3->hide();
        information(this, incOutcomeMessage(generated));
        return;
    }

    // The field values are copied here, on the window's own thread. The worker reads only this
    // copy, so it does not touch the edits and later typing does not affect the run.
    PublishRequest request;
    request.host = FTPServerEdit->text();
    request.user = FTPUserEdit->text();
    request.password = FTPPWEdit->text();
    request.serverDir = FTPPathEdit->text();
    request.localDir = questions_Path; // where the files were just written
    request.genOnlyInc = genOnlyInc->isChecked();
    PublishResult result;
    for (;;) {
        // A new record for each round, so that a refusal from the last one cannot be taken for a
        // result of this one. It is shared with the worker through the options.
        const auto refusal = std::make_shared<IdentityRefusal>();
        result = runUploads(request, refusal);
        // A server whose certificate or host key was refused: the user may
        // trust exactly what it showed, and the run starts again.
        if (refusal->reason == RefusalReason::None)
            break;
        Form3->hide();
        // Declining ends the loop with the result of the refused run, so its message is the one
        // shown below.
        if (!askToTrust(*refusal))
            break;
        // The store lies in the directory that runUploads passes on as trustDir, which is how the
        // next round finds the new entry.
        TrustStore(prog_Path).trust(refusal->seen);
        Form3->showCentred();
    }

    Form3->hide();
    if (result.cancelled || m_closeDeferred)
        return; // the window closes: no closing message
    information(this, result.message);
}

TransferProtocol TForm1::protocolOfBox() const
{
    // The index is -1 while nothing is selected; the clamp turns that into the first entry, FTP.
    return TransferProtocol(std::clamp(FTPProtocolBox->currentIndex(), 0, 2));
}

bool TForm1::askToTrust(const IdentityRefusal &refusal)
{
    // Certificates and host keys share the body of the question and differ in title, advice and
    // button texts.
    if (refusal.seen.kind == ServerIdentity::Kind::Certificate)
        return trustQuestion(this, QStringLiteral("Zertifikat prüfen"),
                             trustQuestionText(refusal)
                                 + QStringLiteral("\n\nVertrauen Sie diesem Zertifikat nur, wenn Ihr Anbieter Ihnen "
                                                  "denselben Fingerabdruck genannt hat."),
                             QStringLiteral("Diesem Zertifikat vertrauen"), QStringLiteral("Abbrechen"));
    return trustQuestion(this, QStringLiteral("Serverschlüssel prüfen"),
                         trustQuestionText(refusal)
                             + QStringLiteral("\n\nDiesem Schlüssel vertrauen und ihn speichern? Antworten Sie nur "
                                              "mit „Ja“, wenn Ihr Anbieter Ihnen denselben Fingerabdruck genannt hat."),
                         QStringLiteral("Ja"), QStringLiteral("Nein"));
}

PublishResult TForm1::runUploads(const PublishRequest &request, const std::shared_ptr<IdentityRefusal> &refusal)
{
    QProgressBar *const bar = Form3->ProgressBar;
    QLabel *const stepLabel = Form3->StepLabel;
    FtpCancel cancel;
    // Gives the cancel button and closeEvent access to an object on this stack. The guard below
    // takes the pointer back before the object is destroyed, and the join makes sure the worker is
    // done with it by then.
    m_publishCancel = &cancel;
    const AtScopeEnd forgetCancel([this] { m_publishCancel = nullptr; });
    // A copy, so that protocol, port and callbacks of this run do not stay behind in ftpOptions.
    FtpOptions options = ftpOptions;
    options.cancel = &cancel;
    // The step reaches the window in order with the progress values.
    options.onStep = [stepLabel](const QString &step) {
        // Called from the worker, while widgets may be touched only on the thread of the window,
        // so the text is queued for that thread.
        QMetaObject::invokeMethod(stepLabel, [stepLabel, step] { stepLabel->setText(step); }, Qt::QueuedConnection);
    };
    options.security.protocol = protocolOfBox();
    // With an empty field FTP and FTPS keep the port that ftpOptions brought along; for SFTP the
    // port is worked out in any case.
    if (!FTPPortEdit->text().isEmpty() || options.security.protocol == TransferProtocol::Sftp)
        options.port = effectivePort(options.security.protocol, FTPPortEdit->text());
    options.security.trustDir = prog_Path;
    options.security.refusal = refusal;
    const auto askCreate = createServerDirectoryQuestionFor(this);
    PublishResult result;
    QEventLoop loop;

    // The result and the loop are captured by reference, which holds because this method does not
    // return before the worker has been joined. The request and the options are copies.
    std::thread worker([&result, &loop, bar, request, options, askCreate] {
        // The values reach the bar in the order they were set; a call whose
        // bar is gone is dropped.
        const auto progress = [bar](int value) {
            QMetaObject::invokeMethod(bar, [bar, value] { bar->setValue(value); }, Qt::QueuedConnection);
        };
        // An exception that leaves the function of a thread ends the program, so a std::exception
        // is turned into a failed result with its message.
        try {
            result = publishUploads(request, progress, options, askCreate);
        } catch (const std::exception &error) {
            result.failed = true;
            result.message = PublishFailedPrefix + QString::fromUtf8(error.what());
        }
        // Queued behind the progress values.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Keeps the window painting and reacting during the upload; without it neither the cancel
    // button nor a close could be handled.
    loop.exec();
    // Should the application be told to quit meanwhile, the loop ends early;
    // the uploads are still waited for.
    worker.join();
    // Read only after the join, which orders the worker's writes before this read, so no lock is
    // needed.
    return result;
}

void TForm1::enableSend2FTP()
{
    // Called when the check box changes and when a run starts or ends, so both conditions are
    // weighed afresh each time.
    send2FTP->setEnabled(useFTP->isChecked() && !m_publishRunning);
    // A greyed button says what it waits for.
    send2FTP->setToolTip(useFTP->isChecked()
                             ? QStringLiteral("Auf Server übertragen (Strg+U)")
                             : QStringLiteral("Auf Server übertragen (Strg+U): erst unter „Einstellungen“ „Quiz auch "
                                              "auf FTP-Server speichern“ einschalten"));
}

void TForm1::closeIfDeferred()
{
    if (!m_closeDeferred || busy())
        return;
    // Reset before the close is asked for: closeEvent sets it again if something else is busy by
    // then.
    m_closeDeferred = false;
    // Queued, so that the handler that calls this can return and clean up its local objects before
    // the window closes.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// --- Help tab ------------------------------------------------------------------------

void TForm1::LinkLabelClick(QObject *)
{
    OpenDocument(helpPageAddress(siteBaseUrl), QString());
}

void TForm1::Label24Click(QObject *)
{
    OpenDocument(feedbackPageAddress(siteBaseUrl), QString());
}

void TForm1::Button2Click(QObject *)
{
    // One check at a time, its answer boxes included.
    if (m_queryRunning || m_updateCheckOpen)
        return;
    // Two flags are needed: m_queryRunning ends with the query, when the button is enabled again,
    // while this one lasts until the answer box is closed.
    m_updateCheckOpen = true;
    const AtScopeEnd checkEnds([this] { m_updateCheckOpen = false; });
    m_queryRunning = true;
    Button2->setEnabled(false);
    VersionAnswer answer;
    {
        VersionQuery query;
        m_versionQuery = &query;
        // Declared after the query and therefore run before the query is destroyed, so
        // m_versionQuery does not point to a dead object at any time.
        const AtScopeEnd queryEnds([this] {
            m_versionQuery = nullptr;
            m_queryRunning = false;
            Button2->setEnabled(true);
        });
        answer = query.run(versionUrl(siteBaseUrl), versionQueryTimeout);
    }
    if (m_closeDeferred || answer.cancelled) {
        // The window was asked to close meanwhile: it goes without a box.
        closeIfDeferred();
        return;
    }
    // The exception leaves the handler and ends up in VelboApplication::notify, which shows the
    // message; the guard above has cleared the flag by then.
    if (!answer.ok)
        throw Failure(answer.error);
    if (isCurrentVersion(answer.body)) {
        information(this, CurrentVersionText);
    } else if (question(this, UpdateOfferTitle, UpdateOfferText, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                        QMessageBox::Yes, QMessageBox::Warning)
               == QMessageBox::Yes) {
        // Only a yes opens the page; "Nein", "Abbrechen" and closing the box leave things as they
        // are.
        OpenDocument(homePageAddress(siteBaseUrl), QString());
    }
}

void TForm1::VorschauClick(QObject *)
{
    // Takes the title straight from the edit, so one that is still being typed appears in the
    // preview too.
    QuizOptionsBar->startPreview(TitleEdit->text(), GridModel->table(), settingsFromControls());
}

// --- Settings ---------------------------------------------------------------------

void TForm1::useFTPChange(QObject *)
{
    // Switching off only greys the fields. Their texts stay, and settingsFromControls still reads
    // and saves them.
    const bool on = useFTP->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{FTPServerLabel, FTPUserLabel, FTPPWLabel, FTPPathLabel,
                                                       FTPServerEdit, FTPPathEdit, FTPUserEdit, FTPPWEdit,
                                                       FTPProtocolBox, FTPPortLabel, FTPPortEdit})
        w->setEnabled(on);
    enableSend2FTP(); // stays off while a run is under way
}

void TForm1::OrdnerAuswählen(QObject *)
{
    // No value means that no directory was chosen, and then the old one stays.
    if (const std::optional<QString> chosen = chooseDirectory(this, outPath->text())) {
        // The trailing delimiter is needed because file names are simply appended to the path, as
        // in genINC_Files.
        outPath->setText(withTrailingDelimiter(*chosen));
        // Shows the beginning of a path that is longer than the field.
        outPath->setCursorPosition(0);
        questions_Path = outPath->text();
    }
}

// The one place where the controls are read back. It serves the settings file, the generation, the
// preview and the contrast warning, so a new setting belongs both here and in
// controlsFromSettings.
QuizSettings TForm1::settingsFromControls() const
{
    QuizSettings s;
    s.PHPPageBGColor = PHPPageBGColor->color();
    s.PHPTitleColor = PHPTitleColor->color();
    s.PHPHeaderColor = PHPHeaderColor->color();
    s.PHPQuestionColor = PHPQuestionColor->color();
    s.PHPPageWidth = PHPPageWidth->value();
    s.PHPTitleSize = PHPTitleSize->value();
    s.PHPHeaderSize = PHPHeaderSize->value();
    s.PHPQuestionSize = PHPQuestionSize->value();
    s.PHPQuestionsPadding = PHPQuestionsPadding->value();
    s.options = QuizOptionsBar->options();
    s.questions_Path = questions_Path; // not the text of outPath
    s.genOnlyInc = genOnlyInc->isChecked();
    s.useFTP = useFTP->isChecked();
    s.FTPServer = FTPServerEdit->text();
    s.FTPPath = FTPPathEdit->text();
    s.FTPUser = FTPUserEdit->text();
    s.FTPPassword = FTPPWEdit->text();
    s.FTPProtocol = protocolOfBox();
    s.FTPPort = FTPPortEdit->text();
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) {
        // The geometry the window has when it is shown normally again.
        s.width = normalGeometry().width();
        s.height = normalGeometry().height();
        s.top = m_normalFramePos.y();
        s.left = m_normalFramePos.x();
    } else {
        // Width and height are those of the window without its frame, while x and y give the
        // corner of the frame. controlsFromSettings applies them in the same sense.
        s.width = width();
        s.height = height();
        s.top = y();
        s.left = x();
    }
    // Written only if the settings already had column widths or the user changed them. Otherwise
    // the entry stays empty, and the next start does not take the present widths for a choice.
    if (m_columnWidthsKept || TMSFMXGrid1->columnSharesChangedByUser())
        s.gridColumnWidths = TMSFMXGrid1->columnShares();
    return s;
}

void TForm1::controlsFromSettings(const QuizSettings &s)
{
    resize(s.width, s.height);
    // The frame's top-left corner, with the title bar brought back onto a
    // screen when the saved place lies off every screen.
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    // The stored size lacks the frame, so an allowance for it is added before the place is
    // compared with the screens.
    m_normalFramePos = frameOnScreen(QRect(QPoint(s.left, s.top), QSize(s.width, s.height) + FrameAllowance), screens);
    move(m_normalFramePos);
    // Remembered so that widths that came from the file are written back even when the user does
    // not touch the columns.
    m_columnWidthsKept = !s.gridColumnWidths.isEmpty();
    TMSFMXGrid1->setColumnShares(s.gridColumnWidths);
    outPath->setText(withTrailingDelimiter(s.questions_Path));
    outPath->setCursorPosition(0);
    // Taken from the field after the delimiter was added, so both hold the same path.
    questions_Path = outPath->text();
    genOnlyInc->setChecked(s.genOnlyInc);
    useFTP->setChecked(s.useFTP);
    FTPServerEdit->setText(s.FTPServer);
    FTPPathEdit->setText(s.FTPPath);
    FTPUserEdit->setText(s.FTPUser);
    FTPPWEdit->setText(s.FTPPassword);
    FTPProtocolBox->setCurrentIndex(int(s.FTPProtocol));
    FTPPortEdit->setText(s.FTPPort);
    PHPPageBGColor->setColor(s.PHPPageBGColor);
    PHPTitleColor->setColor(s.PHPTitleColor);
    PHPHeaderColor->setColor(s.PHPHeaderColor);
    PHPQuestionColor->setColor(s.PHPQuestionColor);
    // A number from the file may be fractional or out of range, so it passes through spinValue
    // before the spin box gets it.
    PHPPageWidth->setValue(spinValue(PageWidthRange, s.PHPPageWidth));
    PHPTitleSize->setValue(spinValue(TitleSizeRange, s.PHPTitleSize));
    PHPHeaderSize->setValue(spinValue(HeaderSizeRange, s.PHPHeaderSize));
    PHPQuestionSize->setValue(spinValue(QuestionSizeRange, s.PHPQuestionSize));
    PHPQuestionsPadding->setValue(spinValue(QuestionsPaddingRange, s.PHPQuestionsPadding));
    QuizOptionsBar->setOptions(s.options);
    // The text of the warning decides how high the quiz group becomes, so it is set before the
    // layout.
    ContrastWarning->showFor(s);
    layOutSettingsTab();
}

void TForm1::ReadIniFile()
{
    QuizSettings settings = readSettingsFile(settingsFilePath(), prog_Path);
    // A password still scrambled in the file moves into the keychain.
    readPasswordFromKeychain(settings, keychain, true);
    // The password must be in the settings by now, because this call fills the password field.
    controlsFromSettings(settings);
    NoKeychainLabel->setVisible(!keychain.available());
    // controlsFromSettings has laid the page out already, but before the note was shown or hidden.
    // The second run makes room for it or takes the room away.
    layOutSettingsTab();
}

void TForm1::WriteIniFile()
{
    // If the keychain or the file fails with an exception, it reaches FormClose and the window
    // stays open.
    writeSettingsWithKeychain(settingsFilePath(), settingsFromControls(), keychain);
}

} // namespace velbo
