#include "app/ProgressWindow.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

namespace velbo {

namespace {

constexpr int Margin = 8;
constexpr int DesignWidth = 367;

} // namespace

ProgressTexts uploadProgressTexts()
{
    return {QStringLiteral("Velbo-Datenübertragung"),
            QStringLiteral("Daten werden auf den Server übertragen, bitte warten!"),
            QStringLiteral("Bricht das Hochladen ab; auf dem Server bleibt das bisherige Quiz.")};
}

ProgressWindow::ProgressWindow(QWidget *owner, const ProgressTexts &texts)
    // A window of its own, owned by the main window and kept above it. Window
    // managers keep a close button on every title bar they draw (openbox
    // does), so the window draws its own caption: no close, minimise or
    // maximise button anywhere.
    : QWidget(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("progressWindow"));
    setWindowTitle(texts.caption);
    setAccessibleName(windowTitle());

    m_caption = new QLabel(windowTitle(), this);
    m_caption->setObjectName(QStringLiteral("captionLabel"));
    m_caption->setAutoFillBackground(true);
    m_caption->setIndent(Margin);
    QPalette captionColours = m_caption->palette();
    captionColours.setColor(QPalette::Window, captionColours.color(QPalette::Highlight));
    captionColours.setColor(QPalette::WindowText, captionColours.color(QPalette::HighlightedText));
    m_caption->setPalette(captionColours);
    QFont captionFont = m_caption->font();
    captionFont.setBold(true);
    m_caption->setFont(captionFont);

    m_status = new QLabel(texts.status, this);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    QFont font = m_status->font();
    font.setPixelSize(14);
    m_status->setFont(font);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setAccessibleName(QStringLiteral("Fortschritt"));
    m_bar->setOrientation(Qt::Horizontal);
    m_bar->setRange(0, 100);
    m_bar->setValue(1);
    m_bar->setTextVisible(false);

    m_step = new QLabel(this);
    m_step->setObjectName(QStringLiteral("stepLabel"));
    m_step->setAccessibleName(QStringLiteral("Schritt"));

    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setAccessibleName(QStringLiteral("Abbrechen"));
    m_cancel->setAccessibleDescription(texts.cancelDescription);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_cancelRequested = true;
        m_cancel->setEnabled(false);
        m_step->setText(QStringLiteral("Breche ab…"));
        Q_EMIT cancelRequested();
    });

    // The window is as wide as the text needs with the fonts at hand, at
    // least as wide as designed.
    const int textWidth = QFontMetrics(m_status->font()).horizontalAdvance(m_status->text()) + 2;
    const int inner = std::max(DesignWidth - 2 * Margin, textWidth);
    const int labelHeight = std::max(17, m_status->sizeHint().height());
    const int stepHeight = std::max(17, m_step->sizeHint().height());
    const int captionHeight = m_caption->sizeHint().height() + 6;
    m_caption->setGeometry(1, 1, inner + 2 * Margin - 2, captionHeight);
    const int top = captionHeight + 1 + Margin;
    m_status->setGeometry(Margin, top, inner, labelHeight);
    m_bar->setGeometry(Margin, top + labelHeight + 7, inner, 20);
    m_step->setGeometry(Margin, m_bar->geometry().bottom() + 5, inner, stepHeight);
    const QSize buttonSize = m_cancel->sizeHint();
    m_cancel->setGeometry(Margin + inner - buttonSize.width(), m_step->geometry().bottom() + 5,
                              buttonSize.width(), buttonSize.height());
    setFixedSize(inner + 2 * Margin, m_cancel->geometry().bottom() + 1 + Margin);
}

void ProgressWindow::showCentred()
{
    m_step->clear();
    m_cancelRequested = false;
    m_cancel->setEnabled(true);
    // Placed before it is mapped, so that it appears there at once.
    if (QWidget *owner = parentWidget()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(owner->frameGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
}

void ProgressWindow::setProgress(int percent)
{
    m_bar->setValue(percent);
}

void ProgressWindow::setStep(const QString &step)
{
    m_step->setText(step);
}

void ProgressWindow::setCancellable(bool cancellable)
{
    m_cancel->setEnabled(cancellable && !m_cancelRequested);
}

void ProgressWindow::paintEvent(QPaintEvent *)
{
    // The window's own border.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ProgressWindow::closeEvent(QCloseEvent *event)
{
    // Only its run ends it; the window manager's close is ignored.
    event->ignore();
}

} // namespace velbo
