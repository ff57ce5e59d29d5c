#pragma once
// The quiz as pupils will see it, before it goes onto the server: generated
// into a temporary directory and served there by PHP's built-in web server
// on a free loopback port, so that answering and scoring work as on the
// server. Without PHP, a page of the quiz form alone. The server and the
// directory last as long as the preview object.
#include "generator/GenerationRun.h"
#include "settings/QuizSettings.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

namespace velbo {

// The php program on the search path; empty when there is none.
QString findPhpProgram();

class QuizPreview {
public:
    // Generates the grid's quiz with the look and options of the settings
    // and starts the server with phpProgram (none when empty). Throws
    // velbo::Failure when there are no questions, a file cannot be written,
    // a picture is missing or the server does not start. The pictures come
    // from the folder beside the question file in questionDirectory (from the
    // site's own folder when it is empty).
    QuizPreview(const QString &quizTitle, const CellTable &grid, const QuizSettings &settings,
                const QString &phpProgram = findPhpProgram(), const QString &questionDirectory = {});
    ~QuizPreview(); // stops the server, removes the directory
    QuizPreview(const QuizPreview &) = delete;
    QuizPreview &operator=(const QuizPreview &) = delete;

    // http://127.0.0.1:<port>/quiz.php, or the static page as a file address.
    QUrl address() const { return m_address; }
    bool served() const { return m_server != nullptr; }
    QString directory() const { return m_dir.path(); }
    QString siteDirectory() const { return m_dir.filePath(QStringLiteral("quiz")); }

private:
    void startServer(const QString &phpProgram);

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_server;
    QUrl m_address;
};

} // namespace velbo
