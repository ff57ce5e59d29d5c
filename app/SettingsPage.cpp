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
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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

namespace velbo {

namespace {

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
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.6));
    p.drawEllipse(QRectF(2, 2, 8, 8));
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    return QIcon(pm);
}

QLabel *newLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(name));
    return label;
}

// A label that names its control, for the keyboard and for screen readers.
void tieLabel(QLabel *label, QWidget *control, const QString &accessibleName = {})
{
    label->setBuddy(control);
    if (!accessibleName.isEmpty())
        control->setAccessibleName(accessibleName);
}

QSpinBox *newSpinBox(QWidget *parent, const char *name, SpinRange range, int designValue)
{
    auto *spin = new ClampingSpinBox(parent);
    spin->setObjectName(QString::fromUtf8(name));
    spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    spin->setRange(range.min, range.max);
    spin->setSingleStep(1);
    spin->setValue(designValue);
    return spin;
}

// Only the group caption and the sub-headings are large: the group gets the
// caption's font, its other children keep the page's.
void setCaptionFont(QGroupBox *group, const QFont &normal, const std::initializer_list<QWidget *> &headings)
{
    const QFont caption = pixelFont(normal, 14);
    group->setFont(caption);
    for (QWidget *child : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setFont(std::find(headings.begin(), headings.end(), child) == headings.end() ? normal : caption);
}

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
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false); // the page's colour shows through
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("settingsContent"));
    m_content->setAutoFillBackground(false);

    buildFileGroup();
    buildLookGroup();
    layOutPage();
    m_scroll->setWidget(m_content);
    pageColumn->addWidget(m_scroll);
    // Tab goes down the left column of the quiz group, then down the right.
    QWidget *const order[] = {m_outputDirectoryEdit, m_chooseDirectoryButton, m_onlyIncFiles, m_useServer,
                              m_serverEdit,          m_serverPathEdit,        m_userEdit,     m_passwordEdit,
                              m_protocolBox,         m_portEdit,              m_pageBackgroundColor, m_pageWidth,
                              m_headerColor,         m_headerSize,            m_titleColor,   m_titleSize,
                              m_questionColor,       m_questionSize,          m_questionPadding};
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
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
    enableServerFields();
}

// The program group: the output directory with its button, the two
// switches, then the access data in a column of labels and fields, the
// protocol and the port under them. The fields take the group's width.
void SettingsPage::buildFileGroup()
{
    m_fileGroup = new QGroupBox(QStringLiteral("Programmeinstellungen"), m_content);
    m_fileGroup->setObjectName(QStringLiteral("fileGroup"));
    m_outputDirectoryLabel = newLabel(QStringLiteral("PHP-Verzeichnis"), "outputDirectoryLabel", m_fileGroup);
    m_outputDirectoryEdit = new QLineEdit(m_fileGroup);
    m_outputDirectoryEdit->setObjectName(QStringLiteral("outputDirectoryEdit"));
    m_chooseDirectoryButton = new QToolButton(m_fileGroup);
    m_chooseDirectoryButton->setObjectName(QStringLiteral("chooseDirectoryButton"));
    m_chooseDirectoryButton->setFixedSize(25, 25); // a square around the magnifier
    m_chooseDirectoryButton->setIcon(searchIcon());
    m_chooseDirectoryButton->setToolTip(QStringLiteral("Verzeichnis auswählen"));
    m_onlyIncFiles = new QCheckBox(QStringLiteral("Nur INC-Dateien erzeugen"), m_fileGroup);
    m_onlyIncFiles->setObjectName(QStringLiteral("onlyIncFilesBox"));
    m_useServer = new QCheckBox(QStringLiteral("Quiz auch auf FTP-Server speichern:"), m_fileGroup);
    m_useServer->setObjectName(QStringLiteral("useServerBox"));
    struct ServerRow {
        QLabel **label;
        QLineEdit **edit;
        const char *text;
        const char *labelName;
        const char *editName;
    };
    const ServerRow rows[] = {{&m_serverLabel, &m_serverEdit, "FTP-Server:", "serverLabel", "serverEdit"},
                              {&m_serverPathLabel, &m_serverPathEdit, "FTP-Pfad:", "serverPathLabel", "serverPathEdit"},
                              {&m_userLabel, &m_userEdit, "Benutzer:", "userLabel", "userEdit"},
                              {&m_passwordLabel, &m_passwordEdit, "Passwort:", "passwordLabel", "passwordEdit"}};
    for (const ServerRow &r : rows) {
        *r.label = newLabel(QString::fromUtf8(r.text), r.labelName, m_fileGroup);
        *r.edit = new QLineEdit(m_fileGroup);
        (*r.edit)->setObjectName(QString::fromUtf8(r.editName));
    }
    tieLabel(m_outputDirectoryLabel, m_outputDirectoryEdit);
    // A path longer than the field shows whole in the tool tip.
    connect(m_outputDirectoryEdit, &QLineEdit::textChanged, m_outputDirectoryEdit,
            [this](const QString &text) { m_outputDirectoryEdit->setToolTip(text); });
    m_chooseDirectoryButton->setAccessibleName(QStringLiteral("Verzeichnis auswählen"));
    for (const ServerRow &r : rows)
        tieLabel(*r.label, *r.edit);
    m_serverPathEdit->setText(QStringLiteral("/"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);

    // How the files travel: one more row under the access data. The
    // protocol's names say what they are, so the box starts in the label
    // column; the port ends where the edits above end.
    m_protocolBox = new QComboBox(m_fileGroup);
    m_protocolBox->setObjectName(QStringLiteral("protocolBox"));
    m_protocolBox->addItems({QStringLiteral("FTP (unverschlüsselt)"), QStringLiteral("FTPS (FTP mit TLS)"),
                             QStringLiteral("SFTP (SSH)")});
    m_protocolBox->setAccessibleName(QStringLiteral("Protokoll"));
    m_protocolBox->setToolTip(QStringLiteral("Protokoll der Übertragung"));
    // Never narrower than its longest name.
    m_protocolBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_portLabel = newLabel(QStringLiteral("Port:"), "portLabel", m_fileGroup);
    m_portEdit = new QLineEdit(m_fileGroup);
    m_portEdit->setObjectName(QStringLiteral("portEdit"));
    m_portEdit->setValidator(new QIntValidator(1, 65535, m_portEdit));
    m_portEdit->setAccessibleName(QStringLiteral("Port"));
    m_portEdit->setPlaceholderText(QStringLiteral("21"));
    m_noKeychainNote = newLabel(NoKeychainNote, "noKeychainNote", m_content);
    m_noKeychainNote->setWordWrap(true);
    m_noKeychainNote->hide();
    connect(m_protocolBox, &QComboBox::currentIndexChanged, this,
            [this] { m_portEdit->setPlaceholderText(QString::number(defaultPort(protocol()))); });
    connect(m_useServer, &QCheckBox::toggled, this, [this](bool on) {
        store();
        enableServerFields();
        Q_EMIT useServerChanged(on);
    });
    connect(m_chooseDirectoryButton, &QToolButton::clicked, this, &SettingsPage::chooseOutputDirectory);

    const QFont normal = font();
    setCaptionFont(m_fileGroup, normal, {});
    // Room for five digits, as in "65535".
    m_portEdit->setFixedWidth(std::max(42, m_portEdit->fontMetrics().horizontalAdvance(QStringLiteral("65535")) + 12));

    auto *column = new QVBoxLayout(m_fileGroup);
    column->setContentsMargins(6, 10, 10, 16);
    column->setSpacing(3);
    auto *directoryRow = new QHBoxLayout;
    directoryRow->setSpacing(4);
    directoryRow->addWidget(m_outputDirectoryLabel);
    directoryRow->addWidget(m_outputDirectoryEdit, 1);
    directoryRow->addWidget(m_chooseDirectoryButton);
    column->addLayout(directoryRow);
    column->addWidget(m_onlyIncFiles);
    column->addSpacing(7); // the server's part starts here
    column->addWidget(m_useServer);
    auto *access = new QGridLayout;
    access->setHorizontalSpacing(4);
    access->setVerticalSpacing(8);
    int row = 0;
    for (const ServerRow &r : rows) {
        access->addWidget(*r.label, row, 0);
        access->addWidget(*r.edit, row, 1);
        ++row;
    }
    auto *protocolRow = new QHBoxLayout;
    protocolRow->setSpacing(4);
    protocolRow->addWidget(m_protocolBox);
    protocolRow->addStretch(1);
    protocolRow->addSpacing(2);
    protocolRow->addWidget(m_portLabel);
    protocolRow->addWidget(m_portEdit);
    access->addLayout(protocolRow, row, 0, 1, 2);
    access->setColumnStretch(1, 1);
    column->addLayout(access);
}

// The quiz group: two columns of sub-headings with their labels and
// controls, the contrast warning across the group under them.
void SettingsPage::buildLookGroup()
{
    m_lookGroup = new QGroupBox(QStringLiteral("Quiz-Einstellungen"), m_content);
    m_lookGroup->setObjectName(QStringLiteral("pageLookGroup"));
    auto picker = [&](const char *name) {
        auto *p = new ColorPicker(m_lookGroup);
        p->setObjectName(QString::fromUtf8(name));
        return p;
    };
    QLabel *pageHeading = newLabel(QStringLiteral("Seitendarstellung"), "pageHeading", m_lookGroup);
    QLabel *bgLabel = newLabel(QStringLiteral("Hintergrund"), "pageBackgroundLabel", m_lookGroup);
    m_pageBackgroundColor = picker("pageBackgroundColor");
    QLabel *widthLabel = newLabel(QStringLiteral("Breite"), "pageWidthLabel", m_lookGroup);
    m_pageWidth = newSpinBox(m_lookGroup, "pageWidthBox", PageWidthRange, 300);
    QLabel *headerHeading = newLabel(QStringLiteral("Überschriften"), "headerHeading", m_lookGroup);
    QLabel *headerColorLabel = newLabel(QStringLiteral("Farbe"), "headerColorLabel", m_lookGroup);
    m_headerColor = picker("headerColor");
    QLabel *headerSizeLabel = newLabel(QStringLiteral("Größe"), "headerSizeLabel", m_lookGroup);
    m_headerSize = newSpinBox(m_lookGroup, "headerSizeBox", HeaderSizeRange, 11);

    QLabel *titleHeading = newLabel(QStringLiteral("Titel"), "titleHeading", m_lookGroup);
    QLabel *titleColorLabel = newLabel(QStringLiteral("Farbe"), "titleColorLabel", m_lookGroup);
    m_titleColor = picker("titleColor");
    QLabel *titleSizeLabel = newLabel(QStringLiteral("Größe"), "titleSizeLabel", m_lookGroup);
    m_titleSize = newSpinBox(m_lookGroup, "titleSizeBox", TitleSizeRange, 11);
    QLabel *questionHeading = newLabel(QStringLiteral("Fragen"), "questionHeading", m_lookGroup);
    QLabel *questionColorLabel = newLabel(QStringLiteral("Farbe"), "questionColorLabel", m_lookGroup);
    m_questionColor = picker("questionColor");
    QLabel *questionSizeLabel = newLabel(QStringLiteral("Größe"), "questionSizeLabel", m_lookGroup);
    m_questionSize = newSpinBox(m_lookGroup, "questionSizeBox", QuestionSizeRange, 11);
    QLabel *paddingLabel = newLabel(QStringLiteral("Abstand"), "questionPaddingLabel", m_lookGroup);
    m_questionPadding = newSpinBox(m_lookGroup, "questionPaddingBox", QuestionsPaddingRange, 4);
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

    // Under the last row of the group, across its width; shown only with a
    // text, and then the group grows to hold all of it.
    m_contrastWarning = new ContrastWarningLabel(m_lookGroup);
    m_contrastWarning->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_contrastWarning->hide();
    const QFont warningFont = m_contrastWarning->font();
    setCaptionFont(m_lookGroup, font(), {pageHeading, headerHeading, titleHeading, questionHeading});
    m_contrastWarning->setFont(warningFont);

    // Columns: label and control on the left, a gap, label and control on
    // the right. Rows: heading, two rows, a gap, heading, up to three rows.
    enum Column { LeftLabel, LeftControl, Gap, RightLabel, RightControl, Columns };
    auto *grid = new QGridLayout(m_lookGroup);
    grid->setContentsMargins(9, 14, 5, 10);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    grid->setColumnMinimumWidth(Gap, 12);
    grid->setColumnMinimumWidth(LeftControl, 65);
    grid->setColumnMinimumWidth(RightControl, 65);
    grid->setColumnStretch(Gap, 1);
    const struct {
        QWidget *label;
        QWidget *control;
        int row;
        Column column;
    } cells[] = {{pageHeading, nullptr, 0, LeftLabel},
                 {bgLabel, m_pageBackgroundColor, 1, LeftLabel},
                 {widthLabel, m_pageWidth, 2, LeftLabel},
                 {headerHeading, nullptr, 4, LeftLabel},
                 {headerColorLabel, m_headerColor, 5, LeftLabel},
                 {headerSizeLabel, m_headerSize, 6, LeftLabel},
                 {titleHeading, nullptr, 0, RightLabel},
                 {titleColorLabel, m_titleColor, 1, RightLabel},
                 {titleSizeLabel, m_titleSize, 2, RightLabel},
                 {questionHeading, nullptr, 4, RightLabel},
                 {questionColorLabel, m_questionColor, 5, RightLabel},
                 {questionSizeLabel, m_questionSize, 6, RightLabel},
                 {paddingLabel, m_questionPadding, 7, RightLabel}};
    for (const auto &c : cells) {
        if (c.control) {
            grid->addWidget(c.label, c.row, c.column);
            grid->addWidget(c.control, c.row, c.column + 1);
        } else {
            grid->addWidget(c.label, c.row, c.column, 1, 2); // a heading spans label and control
        }
    }
    grid->setRowMinimumHeight(3, 17); // between the two pairs of sections
    grid->addWidget(m_contrastWarning, 8, 0, 1, Columns);

    for (ColorPicker *p : {m_pageBackgroundColor, m_titleColor, m_headerColor, m_questionColor})
        connect(p, &ColorPicker::colorChanged, this, [this] {
            store();
            if (m_live)
                showContrastWarning(*m_live);
        });
}

// The program group takes the width the window gives; the quiz group keeps
// its own at the right, the keychain note under it. Room left over stays
// under the groups.
void SettingsPage::layOutPage()
{
    // The note wraps to the width of the quiz group.
    m_noKeychainNote->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *columns = new QHBoxLayout(m_content);
    columns->setContentsMargins(10, 14, 55, 4);
    columns->setSpacing(69);
    auto *left = new QVBoxLayout;
    left->addWidget(m_fileGroup);
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->setSpacing(6);
    right->addWidget(m_lookGroup);
    right->addWidget(m_noKeychainNote);
    right->addStretch(1);
    columns->addLayout(left, 1);
    columns->addLayout(right);
}

void SettingsPage::showContrastWarning(const QuizSettings &settings)
{
    m_contrastWarning->showFor(settings);
    m_contrastWarning->setVisible(!m_contrastWarning->text().isEmpty());
    relayOut();
}

// Lays the page out at once rather than when the queued layout requests
// arrive, so that a warning or note is in place as soon as it is shown.
void SettingsPage::relayOut()
{
    m_lookGroup->layout()->activate();
    m_content->layout()->activate();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_scroll, &request);
}

TransferProtocol SettingsPage::protocol() const
{
    return TransferProtocol(std::clamp(m_protocolBox->currentIndex(), 0, 2));
}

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
    if (const std::optional<QString> chosen = chooseDirectory(this, m_outputDirectoryEdit->text())) {
        m_outputDirectoryEdit->setText(withTrailingDelimiter(*chosen));
        m_outputDirectoryEdit->setCursorPosition(0);
    }
}

void SettingsPage::setKeychainAvailable(bool available)
{
    m_noKeychainNote->setVisible(!available);
    relayOut();
}

void SettingsPage::attach(QuizSettings *live)
{
    m_live = live;
    showSettings();
}

void SettingsPage::store()
{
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

void SettingsPage::showSettings()
{
    if (!m_live)
        return;
    const QuizSettings s = *m_live;
    m_showing = true;
    const auto shown = qScopeGuard([this] { m_showing = false; });
    m_outputDirectoryEdit->setText(s.outputDirectory.trimmed().isEmpty() ? s.outputDirectory
                                                                         : withTrailingDelimiter(s.outputDirectory));
    m_outputDirectoryEdit->setCursorPosition(0);
    m_onlyIncFiles->setChecked(s.includeFilesOnly);
    m_useServer->setChecked(s.server.uploadEnabled);
    m_serverEdit->setText(s.server.host);
    m_serverPathEdit->setText(s.server.directory);
    m_userEdit->setText(s.server.user);
    m_passwordEdit->setText(s.server.password);
    m_protocolBox->setCurrentIndex(int(s.server.protocol));
    m_portEdit->setText(s.server.port);
    m_pageBackgroundColor->setColor(s.look.pageBackground);
    m_titleColor->setColor(s.look.titleColor);
    m_headerColor->setColor(s.look.headerColor);
    m_questionColor->setColor(s.look.questionColor);
    m_pageWidth->setValue(spinValue(PageWidthRange, s.look.pageWidth));
    m_titleSize->setValue(spinValue(TitleSizeRange, s.look.titleSize));
    m_headerSize->setValue(spinValue(HeaderSizeRange, s.look.headerSize));
    m_questionSize->setValue(spinValue(QuestionSizeRange, s.look.questionSize));
    m_questionPadding->setValue(spinValue(QuestionsPaddingRange, s.look.questionPadding));
    showContrastWarning(s);
    enableServerFields();
    m_showing = false;
    // From now on the settings hold what the fields show (sizes as the spin
    // boxes hold them).
    store();
}

} // namespace velbo
