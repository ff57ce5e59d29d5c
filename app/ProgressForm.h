#pragma once
// The progress window of the upload to the server. It is created hidden with
// the main window and lives as long as it; only the publish run shows it.
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

namespace velbo {

class TForm3 : public QWidget {
    Q_OBJECT
public:
    // owner: the main window, on whose centre the window is placed when shown.
    explicit TForm3(QWidget *owner);

    // Shows the window, without blocking the main window, centred on the owner.
    void showCentred();

    QLabel *Label1;
    QProgressBar *ProgressBar;
};

} // namespace velbo
