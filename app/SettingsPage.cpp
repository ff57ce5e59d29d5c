/*
 * Builds the settings page and keeps its fields in step with a QuizSettings object owned
 * elsewhere. attach hands over that object and showSettings fills the fields from it; afterwards
 * the change signals of the fields lead to store, which writes the whole set of fields back. While
 * showSettings is filling, m_showing keeps store from writing a half-filled page into the
 * settings. The two groups are placed by hand at design coordinates: alignColumn makes room for
 * wide labels once, and layOut adapts the page whenever its width, the contrast warning or the
 * keychain note changes.
 */
#include "app/SettingsPage.h"

#include "app/ClampingSpinBox.h"
#include "app/ColorPicker.h"
#include "app/ContrastWarningLabel.h"
#include "app/DirectoryChooser.h"
#include "keychain/PasswordKeychain.h"
#include "settings/SettingsFile.h"
#include "tools/ProgramInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

namespace velbo {

namespace {

// Works on a copy, so the base font stays as it is. The size in pixels replaces a size in points,
// which is why the build methods can recognise a caption font by its pixelSize.
QFont pixelFont(const QFont &base, int pixels)
{
    QFont f = base;
    f.setPixelSize(pixels);
    return f;
}

// The magnifier of the directory button.
QIcon searchIcon()
{
    QPixmap pm(16, 16);
    // A new QPixmap has undefined contents, so it must be filled before the painter draws on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.6));
    p.drawEllipse(QRectF(2, 2, 8, 8));
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2.4, Qt::SolidLine, Qt::RoundCap));
    // The handle starts just outside the ring (centre 6,6, radius 4); its round cap, 1.2 wide on
    // each side, reaches back and closes the gap.
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    return QIcon(pm);
}

// Where the contrast warning starts in the quiz group: under its last row.
constexpr int ContrastWarningTop = 235;

// The parent owns the label, so callers may drop the pointer when they need it only while
// building.
QLabel *newLabel(const QString &text, QWidget *parent, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

// A label that names its control, for the keyboard and for screen readers.
void tieLabel(QLabel *label, QWidget *control, const QString &accessibleName = {})
{
    label->setBuddy(control);
    if (!accessibleName.isEmpty())
        control->setAccessibleName(accessibleName);
}

// designValue only stands until showSettings puts in the value of the settings. The range is set
// before the value, because a spin box forces a value into the range it has at that moment.
QSpinBox *newSpinBox(QWidget *parent, const char *name, SpinRange range, int designValue, const QRect &geometry)
{
    auto *spin = new ClampingSpinBox(parent);
    spin->setObjectName(QString::fromUtf8(name));
    // A number typed outside the range becomes the nearest limit when editing ends, instead of
    // falling back to the previous value.
    spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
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
    // The first pass finds one x for the whole column, the second applies it, so the controls stay
    // flush. With designX 78, a label at 9 that needs 80 pixels gives 9 + 80 + 4 = 93, and all
    // controls of the column start at 93.
    int x = designX;
    for (const auto &[label, control] : rows) {
        label->resize(label->sizeHint().width(), label->height());
        x = std::max(x, label->x() + label->width() + 4);
    }
    for (const auto &[label, control] : rows) {
        // With a right edge of 308 and x at 93 a control becomes 215 wide. Without one, a control
        // of width 65 with x at 255 and maxRight 314 shrinks to 59; at x 247 it keeps its 65.
        const int width = rightEdge < 0 ? std::min(control->width(), maxRight - x) : rightEdge - x;
        control->setGeometry(x, control->y(), width, control->height());
    }
}

// Turns a stored size, which may have a fraction or lie outside the range, into a value for a spin
// box. The range is applied first, so the cast to int works on a limited number.
int spinValue(SpinRange range, double value)
{
    return int(roundHalfEven(range.clamp(value)));
}

} // namespace

SettingsPage::SettingsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsPage"));
    auto *pageColumn = new QVBoxLayout(this);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    // The groups lie on a page that scrolls when the window leaves it too
    // little height (the smallest window with the contrast warning and the
    // keychain note); otherwise it fills the page and looks as a plain page.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("settingsScroll"));
    m_scroll->setAccessibleName(QStringLiteral("Einstellungen"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content follows the size of the viewport but never gets smaller than its minimum height.
    // layOut sets that minimum, and this is what makes the page scroll.
    m_scroll->setWidgetResizable(true);
    // Keeps the scroll area itself out of the Tab order, which is set for the fields below.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false); // the page's colour shows through
    // Has no parent yet; setWidget makes the scroll area its owner.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("settingsContent"));
    m_scroll->setWidget(m_content);
    // Has to come after setWidget, which switches the filling of the background on for the widget
    // it takes.
    m_content->setAutoFillBackground(false);
    pageColumn->addWidget(m_scroll);

    // Both groups must be complete before the tab order, the event filter and the connections
    // below, which use their controls. Texts and values preset while building also come before the
    // connections to store made here.
    buildFileGroup();
    buildLookGroup();
    // Tab goes down the left column of the quiz group, then down the right.
    QWidget *const order[] = {m_outputDirectoryEdit, m_chooseDirectoryButton, m_onlyIncFiles, m_useServer,
                              m_serverEdit,          m_serverPathEdit,        m_userEdit,     m_passwordEdit,
                              m_protocolBox,         m_portEdit,              m_pageBackgroundColor, m_pageWidth,
                              m_headerColor,         m_headerSize,            m_titleColor,   m_titleSize,
                              m_questionColor,       m_questionSize,          m_questionPadding};
    // The pairs are linked from front to back, since each call places a widget right behind its
    // predecessor: first 0 and 1, then 1 and 2. Another order of calls could tear links made
    // before.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // A resize of the content, not of the page, drives layOut, because the scroll bar also takes
    // width from the content.
    m_content->installEventFilter(this);
    // Every edit counts at once: generating, uploading, the preview and the
    // close read the session's settings, not the fields.
    for (QLineEdit *edit : {m_outputDirectoryEdit, m_serverEdit, m_serverPathEdit, m_userEdit, m_passwordEdit,
                            m_portEdit})
        connect(edit, &QLineEdit::textChanged, this, &SettingsPage::store);
    for (QCheckBox *box : {m_onlyIncFiles, m_useServer})
        connect(box, &QCheckBox::toggled, this, &SettingsPage::store);
    connect(m_protocolBox, &QComboBox::currentIndexChanged, this, &SettingsPage::store);
    for (QSpinBox *spin : {m_pageWidth, m_titleSize, m_headerSize, m_questionSize, m_questionPadding})
        connect(spin, &QSpinBox::valueChanged, this, &SettingsPage::store);
    // The box starts unticked and has sent no signal yet, so the server fields are brought into
    // line by hand.
    enableServerFields();
}

// Creates the controls of the left group at their design positions and ties labels to fields. The
// column alignment comes last because it measures the labels with the fonts they finally have.
void SettingsPage::buildFileGroup()
{
    const QFont normal = font();
    const QFont caption = pixelFont(normal, 14);
    m_fileGroup = new QGroupBox(QStringLiteral("Programmeinstellungen"), m_content);
    m_fileGroup->setObjectName(QStringLiteral("fileGroup"));
    m_fileGroup->setGeometry(10, 14, 321, 291); // one row more than the quiz group: the protocol
    m_outputDirectoryLabel = newLabel(QStringLiteral("PHP-Verzeichnis"), m_fileGroup, {9, 39, 95, 17});
    m_outputDirectoryEdit = new QLineEdit(m_fileGroup);
    m_outputDirectoryEdit->setObjectName(QStringLiteral("outputDirectoryEdit"));
    m_outputDirectoryEdit->setGeometry(106, 36, 178, 22);
    m_chooseDirectoryButton = new QToolButton(m_fileGroup);
    m_chooseDirectoryButton->setObjectName(QStringLiteral("chooseDirectoryButton"));
    m_chooseDirectoryButton->setGeometry(288, 34, 25, 25);
    m_chooseDirectoryButton->setIcon(searchIcon());
    m_chooseDirectoryButton->setToolTip(QStringLiteral("Verzeichnis auswählen"));
    m_onlyIncFiles = new QCheckBox(QStringLiteral("Nur INC-Dateien erzeugen"), m_fileGroup);
    m_onlyIncFiles->setObjectName(QStringLiteral("onlyIncFilesBox"));
    m_onlyIncFiles->setGeometry(9, 62, 300, 20);
    m_useServer = new QCheckBox(QStringLiteral("Quiz auch auf FTP-Server speichern:"), m_fileGroup);
    m_useServer->setObjectName(QStringLiteral("useServerBox"));
    m_useServer->setGeometry(9, 94, 300, 20);
    // label and edit point to the member pointers of the page, which are still unset when the
    // table is written; the loop below creates the widgets and stores them through it. y is the
    // top of the edit, and the label sits 3 pixels lower: 119 gives 122.
    struct ServerRow {
        QLabel **label;
        QLineEdit **edit;
        const char *text;
        const char *labelName;
        const char *editName;
        int y;
    };
    const ServerRow rows[] = {
        {&m_serverLabel, &m_serverEdit, "FTP-Server:", "serverLabel", "serverEdit", 119},
        {&m_serverPathLabel, &m_serverPathEdit, "FTP-Pfad:", "serverPathLabel", "serverPathEdit", 151},
        {&m_userLabel, &m_userEdit, "Benutzer:", "userLabel", "userEdit", 183},
        {&m_passwordLabel, &m_passwordEdit, "Passwort:", "passwordLabel", "passwordEdit", 215}};
    for (const ServerRow &r : rows) {
        *r.label = newLabel(QString::fromUtf8(r.text), m_fileGroup, {9, r.y + 3, 68, 17});
        (*r.label)->setObjectName(QString::fromUtf8(r.labelName));
        *r.edit = new QLineEdit(m_fileGroup);
        (*r.edit)->setObjectName(QString::fromUtf8(r.editName));
        (*r.edit)->setGeometry(78, r.y, 230, 22);
    }
    tieLabel(m_outputDirectoryLabel, m_outputDirectoryEdit);
    // A path longer than the field shows whole in the tool tip.
    connect(m_outputDirectoryEdit, &QLineEdit::textChanged, m_outputDirectoryEdit,
            [this](const QString &text) { m_outputDirectoryEdit->setToolTip(text); });
    m_chooseDirectoryButton->setAccessibleName(QStringLiteral("Verzeichnis auswählen"));
    // Runs over the same table again, now that every label and edit in it exists.
    for (const ServerRow &r : rows)
        tieLabel(*r.label, *r.edit);
    // A start value for a page without settings; showSettings replaces it.
    m_serverPathEdit->setText(QStringLiteral("/"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);

    // How the files travel: one more row under the access data. The
    // protocol's names say what they are, so the box starts in the label
    // column; the port ends where the edits above end (see below).
    m_protocolBox = new QComboBox(m_fileGroup);
    m_protocolBox->setObjectName(QStringLiteral("protocolBox"));
    // The order of the entries is a contract: protocol() casts the index to TransferProtocol and
    // showSettings casts the enumerator back to an index. A new or moved entry needs the same
    // change in the enumeration and in the upper limit in protocol().
    m_protocolBox->addItems({QStringLiteral("FTP (unverschlüsselt)"), QStringLiteral("FTPS (FTP mit TLS)"),
                             QStringLiteral("SFTP (SSH)")});
    m_protocolBox->setGeometry(9, 247, 219, 22);
    m_protocolBox->setAccessibleName(QStringLiteral("Protokoll"));
    m_protocolBox->setToolTip(QStringLiteral("Protokoll der Übertragung"));
    m_portLabel = newLabel(QStringLiteral("Port:"), m_fileGroup, {234, 250, 30, 17});
    m_portLabel->setObjectName(QStringLiteral("portLabel"));
    m_portEdit = new QLineEdit(m_fileGroup);
    m_portEdit->setObjectName(QStringLiteral("portEdit"));
    m_portEdit->setGeometry(266, 247, 42, 22);
    // The validator limits what can be typed, but the field may still be blank, and textChanged
    // reports that too. The port is therefore kept as text, and a blank one is stored as blank.
    m_portEdit->setValidator(new QIntValidator(1, 65535, m_portEdit));
    m_portEdit->setAccessibleName(QStringLiteral("Port"));
    // Belongs to the first entry, which the box selected while it was filled. The connection that
    // updates this text is made further down and has not seen that selection.
    m_portEdit->setPlaceholderText(QStringLiteral("21"));
    // Under the quiz group, which is shorter than the program group.
    m_noKeychainNote = newLabel(NoKeychainNote, m_content, {400, 280, 321, 32});
    m_noKeychainNote->setObjectName(QStringLiteral("noKeychainNote"));
    m_noKeychainNote->setWordWrap(true);
    // Stays hidden until setKeychainAvailable says that there is no keychain.
    m_noKeychainNote->hide();
    connect(m_protocolBox, &QComboBox::currentIndexChanged, this,
            [this] { m_portEdit->setPlaceholderText(QString::number(defaultPort(protocol()))); });
    // This connection is made before the one in the constructor that also calls store, and Qt
    // calls slots in the order of connection. Without its own store, receivers of useServerChanged
    // would still find the old value in the settings.
    connect(m_useServer, &QCheckBox::toggled, this, [this](bool on) {
        store();
        enableServerFields();
        Q_EMIT useServerChanged(on);
    });
    connect(m_chooseDirectoryButton, &QToolButton::clicked, this, &SettingsPage::chooseOutputDirectory);

    m_fileGroup->setFont(caption);
    for (QWidget *child : m_fileGroup->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->font().pixelSize() != 14)
            child->setFont(normal);
    // The right edge 284 leaves 4 pixels before the directory button at 288. layOut later
    // stretches the field but keeps the x found here.
    alignColumn({{m_outputDirectoryLabel, m_outputDirectoryEdit}}, 106, 284);
    alignColumn({{m_serverLabel, m_serverEdit}, {m_serverPathLabel, m_serverPathEdit}, {m_userLabel, m_userEdit},
                 {m_passwordLabel, m_passwordEdit}},
                78, 308);
    // The protocol row: the port edit ends with the edits above, its label
    // as wide as its text, the box fills the rest.
    m_portLabel->resize(m_portLabel->sizeHint().width(), m_portLabel->height());
    // Works from right to left: with the port edit at 266 and a label 30 wide, the label moves to
    // 232 and the box gets 232 - 8 - 9 = 215.
    m_portLabel->move(m_portEdit->x() - m_portLabel->width() - 4, m_portLabel->y());
    m_protocolBox->resize(m_portLabel->x() - 8 - m_protocolBox->x(), m_protocolBox->height());
}

// Creates the right group: two columns of colours and sizes under headings, and the contrast
// warning below them. The numbers given to the spin boxes are placeholders until settings are
// shown.
void SettingsPage::buildLookGroup()
{
    const QFont normal = font();
    const QFont caption = pixelFont(normal, 14);
    m_lookGroup = new QGroupBox(QStringLiteral("Quiz-Einstellungen"), m_content);
    m_lookGroup->setObjectName(QStringLiteral("pageLookGroup"));
    m_lookGroup->setGeometry(400, 15, 321, 259);
    auto heading = [&](const char *text, int x, int y) {
        QLabel *l = newLabel(QString::fromUtf8(text), m_lookGroup, {x, y, 170, 19});
        l->setFont(caption);
    };
    // Keeps the pickers at one size, 65 by 22, the same as the spin boxes, so that the columns
    // line up.
    auto picker = [&](const char *name, int x, int y) {
        auto *p = new ColorPicker(m_lookGroup);
        p->setObjectName(QString::fromUtf8(name));
        p->setGeometry(x, y, 65, 22);
        return p;
    };
    heading("Seitendarstellung", 12, 36);
    QLabel *bgLabel = newLabel(QStringLiteral("Hintergrund"), m_lookGroup, {12, 63, 70, 17});
    m_pageBackgroundColor = picker("pageBackgroundColor", 84, 60);
    QLabel *widthLabel = newLabel(QStringLiteral("Breite"), m_lookGroup, {12, 90, 70, 17});
    m_pageWidth = newSpinBox(m_lookGroup, "pageWidthBox", PageWidthRange, 300, {84, 87, 65, 22});
    heading("Überschriften", 12, 129);
    QLabel *headerColorLabel = newLabel(QStringLiteral("Farbe"), m_lookGroup, {12, 156, 70, 17});
    m_headerColor = picker("headerColor", 84, 153);
    QLabel *headerSizeLabel = newLabel(QStringLiteral("Größe"), m_lookGroup, {12, 183, 70, 17});
    m_headerSize = newSpinBox(m_lookGroup, "headerSizeBox", HeaderSizeRange, 11, {84, 180, 65, 22});

    heading("Titel", 195, 36);
    QLabel *titleColorLabel = newLabel(QStringLiteral("Farbe"), m_lookGroup, {195, 63, 50, 17});
    m_titleColor = picker("titleColor", 247, 60);
    QLabel *titleSizeLabel = newLabel(QStringLiteral("Größe"), m_lookGroup, {195, 90, 50, 17});
    m_titleSize = newSpinBox(m_lookGroup, "titleSizeBox", TitleSizeRange, 11, {247, 87, 65, 22});
    heading("Fragen", 195, 129);
    QLabel *questionColorLabel = newLabel(QStringLiteral("Farbe"), m_lookGroup, {195, 156, 50, 17});
    m_questionColor = picker("questionColor", 247, 153);
    QLabel *questionSizeLabel = newLabel(QStringLiteral("Größe"), m_lookGroup, {195, 183, 50, 17});
    m_questionSize = newSpinBox(m_lookGroup, "questionSizeBox", QuestionSizeRange, 11, {247, 180, 65, 22});
    QLabel *paddingLabel = newLabel(QStringLiteral("Abstand"), m_lookGroup, {195, 210, 50, 17});
    m_questionPadding = newSpinBox(m_lookGroup, "questionPaddingBox", QuestionsPaddingRange, 4, {247, 207, 65, 22});
    // The labels say "Farbe" and "Größe" under a heading; the names say whose.
    tieLabel(bgLabel, m_pageBackgroundColor, QStringLiteral("Hintergrundfarbe der Seite"));
    tieLabel(widthLabel, m_pageWidth, QStringLiteral("Breite der Seite"));
    tieLabel(headerColorLabel, m_headerColor, QStringLiteral("Farbe der Überschriften"));
    tieLabel(headerSizeLabel, m_headerSize, QStringLiteral("Größe der Überschriften"));
    tieLabel(titleColorLabel, m_titleColor, QStringLiteral("Farbe des Titels"));
    tieLabel(titleSizeLabel, m_titleSize, QStringLiteral("Größe des Titels"));
    tieLabel(questionColorLabel, m_questionColor, QStringLiteral("Farbe der Fragen"));
    tieLabel(questionSizeLabel, m_questionSize, QStringLiteral("Größe der Fragen"));
    tieLabel(paddingLabel, m_questionPadding, QStringLiteral("Abstand der Fragen"));

    // Only the group caption and the sub-headings are large.
    m_lookGroup->setFont(caption);
    for (QWidget *child : m_lookGroup->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->font().pixelSize() != 14)
            child->setFont(normal);
    // No right edge here: the controls keep their width and move right as a block when a label is
    // wide.
    alignColumn({{bgLabel, m_pageBackgroundColor}, {widthLabel, m_pageWidth}, {headerColorLabel, m_headerColor},
                 {headerSizeLabel, m_headerSize}},
                84);
    // This column lies close to the border of the group, which is 321 wide, so the controls may
    // not pass 314 and get narrower instead.
    alignColumn({{titleColorLabel, m_titleColor}, {titleSizeLabel, m_titleSize}, {questionColorLabel, m_questionColor},
                 {questionSizeLabel, m_questionSize}, {paddingLabel, m_questionPadding}},
                247, -1, 314);

    // Under the last row of the group, across its width; the group grows
    // to hold the whole text (layOut).
    m_contrastWarning = new ContrastWarningLabel(m_lookGroup);
    // Height 0 takes no room while there is no text; layOut gives it the height the text needs.
    m_contrastWarning->setGeometry(12, ContrastWarningTop, m_lookGroup->width() - 24, 0);
    for (ColorPicker *p : {m_pageBackgroundColor, m_titleColor, m_headerColor, m_questionColor})
        connect(p, &ColorPicker::colorChanged, this, [this] {
            // Must come before showFor, which reads the colours from the settings and not from the
            // pickers. Without settings attached the warning stays as it is.
            store();
            if (m_live)
                m_contrastWarning->showFor(*m_live);
            // A warning that appears, changes or goes alters the height of the group and so
            // everything below it.
            layOut();
        });
}

// Places everything that depends on the width of the content or on shown texts. It can be called
// again at will, since it starts from the current sizes and fixed design numbers. The heights do
// not depend on the width of the content, so the resize that a new minimum height causes settles
// at once.
void SettingsPage::layOut()
{
    // The program group stretches with the page; the quiz group keeps its
    // distance to the right edge.
    const int right = std::max(345, m_content->width() - 376);
    m_lookGroup->move(right, 15);
    const int warningWidth = m_lookGroup->width() - 24;
    const int warningHeight =
        m_contrastWarning->text().isEmpty() ? 0 : m_contrastWarning->heightForWidth(warningWidth);
    m_contrastWarning->setGeometry(12, ContrastWarningTop, warningWidth, warningHeight);
    // 259 is the design height. The group grows once the warning is higher than 18 pixels: a
    // height of 40 gives 235 + 40 + 6 = 281.
    m_lookGroup->resize(m_lookGroup->width(), std::max(259, ContrastWarningTop + warningHeight + 6));
    // Normally at 280, but pushed down when a long warning makes the group taller. The height
    // follows from the wrapped text at the fixed width.
    m_noKeychainNote->setGeometry(right, std::max(280, m_lookGroup->geometry().bottom() + 6),
                                  m_noKeychainNote->width(),
                                  m_noKeychainNote->heightForWidth(m_noKeychainNote->width()));
    // Grows with the page as soon as the quiz group stands right of 400, because 400 - 79 is the
    // design width 321. From there the gap between the groups stays at 69 pixels.
    m_fileGroup->resize(std::max(321, right - 79), 291);
    // The page scrolls when it is shorter than what it shows.
    int needed = std::max(m_fileGroup->geometry().bottom(), m_lookGroup->geometry().bottom());
    // isHidden asks only whether the note itself was hidden. isVisible would also be false while
    // the whole page is not on screen, and the note would then be left out of the height.
    if (!m_noKeychainNote->isHidden())
        needed = std::max(needed, m_noKeychainNote->geometry().bottom());
    // Without this minimum the scroll area would squeeze the content to the viewport and cut off
    // the lower rows instead of scrolling.
    m_content->setMinimumHeight(needed + 4);
    // The directory field grows with the group, its button at the end.
    m_chooseDirectoryButton->move(m_fileGroup->width() - 33, m_chooseDirectoryButton->y());
    // Uses the new place of the button, so the button has to move first. At the design width this
    // gives 288 - 4 - 106 = 178.
    m_outputDirectoryEdit->resize(m_chooseDirectoryButton->x() - 4 - m_outputDirectoryEdit->x(),
                                  m_outputDirectoryEdit->height());
}

// Only looks on: the event is passed to the base class and still reaches the content.
bool SettingsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        layOut();
    return QWidget::eventFilter(watched, event);
}

TransferProtocol SettingsPage::protocol() const
{
    // A box without a selection has index -1, which counts as the first protocol here.
    return TransferProtocol(std::clamp(m_protocolBox->currentIndex(), 0, 2));
}

// Called on a toggle, but also from the constructor and showSettings, because setChecked sends no
// signal when the state stays the same.
void SettingsPage::enableServerFields()
{
    const bool on = m_useServer->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{m_serverLabel, m_userLabel, m_passwordLabel, m_serverPathLabel,
                                                       m_serverEdit, m_serverPathEdit, m_userEdit, m_passwordEdit,
                                                       m_protocolBox, m_portLabel, m_portEdit})
        w->setEnabled(on);
}

void SettingsPage::chooseOutputDirectory()
{
    // No value means that no directory was chosen, and the field keeps its text.
    if (const std::optional<QString> chosen = chooseDirectory(this, m_outputDirectoryEdit->text())) {
        // Setting the text sends textChanged, which updates the tool tip and calls store; nothing
        // more is needed to save the choice.
        m_outputDirectoryEdit->setText(withTrailingDelimiter(*chosen));
        // Shows the start of a long path, not its end.
        m_outputDirectoryEdit->setCursorPosition(0);
    }
}

// The note counts towards the minimum height of the content only while it is shown, so the layout
// is computed again.
void SettingsPage::setKeychainAvailable(bool available)
{
    m_noKeychainNote->setVisible(!available);
    layOut();
}

// Keeps only the pointer, so the settings must live as long as they are attached. With null the
// fields keep their contents and store writes nothing. Attaching can change the object at once,
// because showSettings ends with a store.
void SettingsPage::attach(QuizSettings *live)
{
    m_live = live;
    showSettings();
}

// Writes all fields, whichever one changed, so every field must hold a valid state of the settings
// before it may run.
void SettingsPage::store()
{
    // While showSettings fills the fields, those not yet reached still show the previous values,
    // and a store would write these over the attached settings.
    if (!m_live || m_showing)
        return;
    QuizSettings &s = *m_live;
    s.look.pageBackground = m_pageBackgroundColor->color();
    s.look.titleColor = m_titleColor->color();
    s.look.headerColor = m_headerColor->color();
    s.look.questionColor = m_questionColor->color();
    s.look.pageWidth = m_pageWidth->value();
    s.look.titleSize = m_titleSize->value();
    s.look.headerSize = m_headerSize->value();
    s.look.questionSize = m_questionSize->value();
    s.look.questionPadding = m_questionPadding->value();
    // As typed; a blank field names no directory (the working directory,
    // as in the settings file).
    const QString directory = m_outputDirectoryEdit->text();
    s.outputDirectory = directory.trimmed().isEmpty() ? QString() : withTrailingDelimiter(directory);
    s.includeFilesOnly = m_onlyIncFiles->isChecked();
    s.server.uploadEnabled = m_useServer->isChecked();
    s.server.host = m_serverEdit->text();
    s.server.directory = m_serverPathEdit->text();
    s.server.user = m_userEdit->text();
    s.server.password = m_passwordEdit->text();
    s.server.protocol = protocol();
    s.server.port = m_portEdit->text();
}

// Fills the fields from the attached settings and then stores them once, which brings both to the
// same state.
void SettingsPage::showSettings()
{
    if (!m_live)
        return;
    // A copy, so that code run by the signals of the fields cannot change values that are still to
    // be shown.
    const QuizSettings s = *m_live;
    m_showing = true;
    // Clears the flag on every way out, also when an exception leaves the method; otherwise store
    // would stay mute.
    const auto shown = qScopeGuard([this] { m_showing = false; });
    m_outputDirectoryEdit->setText(s.outputDirectory.trimmed().isEmpty() ? s.outputDirectory
                                                                         : withTrailingDelimiter(s.outputDirectory));
    m_outputDirectoryEdit->setCursorPosition(0);
    m_onlyIncFiles->setChecked(s.includeFilesOnly);
    // A change of state emits useServerChanged even now. Only the store in that slot is held back,
    // and the settings already contain the value.
    m_useServer->setChecked(s.server.uploadEnabled);
    m_serverEdit->setText(s.server.host);
    m_serverPathEdit->setText(s.server.directory);
    m_userEdit->setText(s.server.user);
    m_passwordEdit->setText(s.server.password);
    // The counterpart of the cast in protocol(), valid only while entries and enumerators have the
    // same order.
    m_protocolBox->setCurrentIndex(int(s.server.protocol));
    m_portEdit->setText(s.server.port);
    m_pageBackgroundColor->setColor(s.look.pageBackground);
    m_titleColor->setColor(s.look.titleColor);
    m_headerColor->setColor(s.look.headerColor);
    m_questionColor->setColor(s.look.questionColor);
    // The sizes are brought into the range of their spin box first, so the store at the end may
    // replace a stored size by the one shown.
    m_pageWidth->setValue(spinValue(PageWidthRange, s.look.pageWidth));
    m_titleSize->setValue(spinValue(TitleSizeRange, s.look.titleSize));
    m_headerSize->setValue(spinValue(HeaderSizeRange, s.look.headerSize));
    m_questionSize->setValue(spinValue(QuestionSizeRange, s.look.questionSize));
    m_questionPadding->setValue(spinValue(QuestionsPaddingRange, s.look.questionPadding));
    m_contrastWarning->showFor(s);
    enableServerFields();
    // After showFor, since the height of the warning depends on its new text.
    layOut();
    // The guard would clear the flag only at the end of the method, too late for the store below,
    // which would return without writing.
    m_showing = false;
    // From now on the settings hold what the fields show (sizes as the spin
    // boxes hold them).
    store();
}

} // namespace velbo
