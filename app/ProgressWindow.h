#pragma once
// The progress window of a long run: the upload to the server, or the
// generation of a large quiz. It is created hidden with the main window and
// lives as long as it; only its run shows it.
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace velbo {

// The fixed texts of a progress window.
struct ProgressTexts {
    QString caption;
    QString status;
    QString cancelDescription; // what "Abbrechen" does
};

// Those of the upload: "Velbo-Datenübertragung", ...
ProgressTexts uploadProgressTexts();

class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    // owner: the main window, on whose centre the window is placed when shown.
    explicit ProgressWindow(QWidget *owner, const ProgressTexts &texts = uploadProgressTexts());

    // Shows the window, without blocking the main window, centred on the
    // owner, with an empty step line.
    void showCentred();

    void setProgress(int percent);
    // The step under way: "Verbinde mit <host>…", "Anmelden…", "Übertrage quiz.inc…".
    void setStep(const QString &step);
    // Whether "Abbrechen" can still stop the run.
    void setCancellable(bool cancellable);

Q_SIGNALS:
    // "Abbrechen": ends the run under way, as closing the main window does.
    void cancelRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_caption;  // "Velbo-Datenübertragung"
    QLabel *m_status;   // "Daten werden auf den Server übertragen, bitte warten!"
    bool m_cancelRequested = false;
    QProgressBar *m_bar;
    QLabel *m_step;
    QPushButton *m_cancel;
};

} // namespace velbo
