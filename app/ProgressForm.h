#pragma once
// The progress window of the upload to the server. It is created hidden with
// the main window and lives as long as it; only the publish run shows it.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

namespace velbo {

class TForm3 : public QWidget {
    Q_OBJECT
public:
    // owner: the main window, on whose centre the window is placed when shown.
    explicit TForm3(QWidget *owner);

    // Shows the window, without blocking the main window, centred on the
    // owner, with an empty step line.
    void showCentred();

    QLabel *Caption; // "Velbo-Datenübertragung"
    QLabel *Label1;
    QProgressBar *ProgressBar;
    // The step under way: "Verbinde mit <host>…", "Anmelden…", "Übertrage quiz.inc…".
    QLabel *StepLabel;
    // "Abbrechen": ends the upload under way, as closing the main window does.
    QPushButton *CancelButton;

Q_SIGNALS:
    void cancelRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velbo
