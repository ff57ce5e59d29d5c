#pragma once
// The progress window of the upload to the server. It is created hidden with
// the main window and lives as long as it; only the publish run shows it.
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace velbo {

class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    // owner: the main window, on whose centre the window is placed when shown.
    explicit ProgressWindow(QWidget *owner);

    // Shows the window, without blocking the main window, centred on the
    // owner, with an empty step line.
    void showCentred();

    void setProgress(int percent);
    // The step under way: "Verbinde mit <host>…", "Anmelden…", "Übertrage quiz.inc…".
    void setStep(const QString &step);

Q_SIGNALS:
    // "Abbrechen": ends the upload under way, as closing the main window does.
    void cancelRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_caption;  // "Velbo-Datenübertragung"
    QLabel *m_status;   // "Daten werden auf den Server übertragen, bitte warten!"
    QProgressBar *m_bar;
    QLabel *m_step;
    QPushButton *m_cancel;
};

} // namespace velbo
