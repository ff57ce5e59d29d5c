#include "app/ProgressForm.h"

namespace velbo {

TForm3::TForm3(QWidget *owner)
    // A window of its own, owned by the main window; a title bar without
    // close, minimise or maximise buttons.
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Velbo-Datenübertragung"));
    setFixedSize(367, 74);

    Label1 = new QLabel(QStringLiteral("Daten werden auf den Server übertragen, bitte warten!"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 8, 353, 17);
    QFont font = Label1->font();
    font.setPixelSize(14);
    Label1->setFont(font);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(8, 32, 353, 20);
    ProgressBar->setOrientation(Qt::Horizontal);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(1);
    ProgressBar->setTextVisible(false);
}

void TForm3::showCentred()
{
    show();
    // The frame is known once the window is shown.
    if (QWidget *owner = parentWidget()) {
        QRect frame = frameGeometry();
        frame.moveCenter(owner->frameGeometry().center());
        move(frame.topLeft());
    }
    raise();
}

} // namespace velbo
