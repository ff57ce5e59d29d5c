#pragma once
// The page "Hilfe/Info": the links to the online help and to the feedback
// page, the check for a newer version, and the terms of use.
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>

class QLabel;
class QPushButton;

namespace velbo {

class ClickLabel;
class VersionQuery;

class HelpPage : public QWidget {
    Q_OBJECT
public:
    // The maker's web server (ending in "/") and how long the update check
    // waits for its answer; asked for at each use.
    struct Site {
        QString baseUrl;
        std::chrono::milliseconds queryTimeout;
    };
    explicit HelpPage(std::function<Site()> site, QWidget *parent = nullptr);

    // True while the update check waits for the answer.
    bool versionQueryRunning() const { return m_queryRunning; }
    // The window is about to close: a check under way is cancelled and
    // ends without a box.
    void cancelForClose();

Q_SIGNALS:
    // A check that waited for its answer has ended.
    void versionQueryEnded();

private:
    void openHelp();
    void openFeedback();
    void checkForUpdate();

    std::function<Site()> m_site;
    QLabel *m_heading;
    ClickLabel *m_helpLink;
    ClickLabel *m_feedbackLink;
    QPushButton *m_checkUpdateButton;
    QLabel *m_terms;
    bool m_queryRunning = false;
    // From the click on the update button until its last box is closed.
    bool m_checkOpen = false;
    bool m_closing = false;
    VersionQuery *m_query = nullptr; // of the check under way
};

} // namespace velbo
