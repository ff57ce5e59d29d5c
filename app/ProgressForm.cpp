#include "app/ProgressForm.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace velbo {

namespace {

constexpr int Margin = 8;
constexpr int DesignWidth = 367;

} // namespace

TForm3::TForm3(QWidget *owner)
    // A window of its own, owned by the main window and kept above it. Window
    // managers keep a close button on every title bar they draw (openbox
    // does), so the window draws its own caption: no close, minimise or
    // maximise button anywhere.
    : QWidget(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("progressWindow"));
    setWindowTitle(QStringLiteral("Velbo-Datenübertragung"));
    setAccessibleName(windowTitle());

    Caption = new QLabel(windowTitle(), this);
    Caption->setObjectName(QStringLiteral("captionLabel"));
    Caption->setAutoFillBackground(true);
    Caption->setIndent(Margin);
    QPalette captionColours = Caption->palette();
    captionColours.setColor(QPalette::Window, captionColours.color(QPalette::Highlight));
    captionColours.setColor(QPalette::WindowText, captionColours.color(QPalette::HighlightedText));
    Caption->setPalette(captionColours);
    QFont captionFont = Caption->font();
    captionFont.setBold(true);
    Caption->setFont(captionFont);

    Label1 = new QLabel(QStringLiteral("Daten werden auf den Server übertragen, bitte warten!"), this);
    Label1->setObjectName(QStringLiteral("statusLabel"));
    QFont font = Label1->font();
    font.setPixelSize(14);
    Label1->setFont(font);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("progressBar"));
    ProgressBar->setAccessibleName(QStringLiteral("Fortschritt"));
    ProgressBar->setOrientation(Qt::Horizontal);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(1);
    ProgressBar->setTextVisible(false);

    StepLabel = new QLabel(this);
    StepLabel->setObjectName(QStringLiteral("stepLabel"));
    StepLabel->setAccessibleName(QStringLiteral("Schritt"));

    CancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    CancelButton->setObjectName(QStringLiteral("cancelButton"));
    CancelButton->setAccessibleName(QStringLiteral("Abbrechen"));
    CancelButton->setAccessibleDescription(QStringLiteral("Bricht das Hochladen ab; auf dem Server bleibt das bisherige Quiz."));
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        CancelButton->setEnabled(false);
        StepLabel->setText(QStringLiteral("Breche ab…"));
        Q_EMIT cancelRequested();
    });

    // The window is as wide as the text needs with the fonts at hand, at
    // least as wide as designed.
    const int textWidth = QFontMetrics(Label1->font()).horizontalAdvance(Label1->text()) + 2;
    const int inner = std::max(DesignWidth - 2 * Margin, textWidth);
    const int labelHeight = std::max(17, Label1->sizeHint().height());
    const int stepHeight = std::max(17, StepLabel->sizeHint().height());
    const int captionHeight = Caption->sizeHint().height() + 6;
    Caption->setGeometry(1, 1, inner + 2 * Margin - 2, captionHeight);
    const int top = captionHeight + 1 + Margin;
    Label1->setGeometry(Margin, top, inner, labelHeight);
    ProgressBar->setGeometry(Margin, top + labelHeight + 7, inner, 20);
    StepLabel->setGeometry(Margin, ProgressBar->geometry().bottom() + 5, inner, stepHeight);
    const QSize buttonSize = CancelButton->sizeHint();
    CancelButton->setGeometry(Margin + inner - buttonSize.width(), StepLabel->geometry().bottom() + 5,
                              buttonSize.width(), buttonSize.height());
    setFixedSize(inner + 2 * Margin, CancelButton->geometry().bottom() + 1 + Margin);
}

void TForm3::showCentred()
{
    StepLabel->clear();
    CancelButton->setEnabled(true);
    // Placed before it is mapped, so that it appears there at once.
    if (QWidget *owner = parentWidget()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(owner->frameGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
}

void TForm3::paintEvent(QPaintEvent *)
{
    // The window's own border.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TForm3::closeEvent(QCloseEvent *event)
{
    // Only the publish run ends it; the window manager's close is ignored.
    event->ignore();
}

} // namespace velbo
