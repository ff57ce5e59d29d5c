#pragma once
// PHP's built-in web server on 127.0.0.1 with a stand-in for the quiz's
// ergebnisse.php (results_stub.php beside this file: the one place that
// names it). The test sets the secret, the stored submissions and, for a
// broken server, a script that replaces the reply.
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <csignal>
#include <unistd.h>

namespace testsupport {

inline const QString ResultsStubScript = QStringLiteral(VELBO_SOURCE_DIR "/tests/support/results_stub.php");

// A secret as the program makes them: 64 lowercase hexadecimal digits.
inline const QString TestResultsSecret =
    QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// A quiz of four questions and three submissions, in the reply's format.
inline QStringList sampleResultLines()
{
    return {QStringLiteral("a1B2c3\t2026-12-17 10:23\tTiger%C3%A4\t2.5\t4\t1:2:1;2:1,3:0.5;3::0;4:4:1"),
            QStringLiteral("x9\t2026-12-17 10:24\t\t4\t4\t1:2:1;2:1,2:1;3:3:1;4:4:1"),
            QStringLiteral("Q7\t2026-12-17 10:25\t%3DSUMME\t1\t4\t1:3:0;2:1:0;3:1:0;4:4:1")};
}

class ResultsStubServer {
public:
    ResultsStubServer(int questions = 4, const QStringList &lines = sampleResultLines(),
                      const QString &secret = TestResultsSecret)
    {
        QFile::copy(ResultsStubScript, m_site.file(QStringLiteral("ergebnisse.php")));
        setSecret(secret);
        setResults(questions, lines);
        const QString log = m_dir.file(QStringLiteral("server.log"));
        m_process.setProgram(QStringLiteral("/usr/bin/php"));
        m_process.setArguments({QStringLiteral("-n"), QStringLiteral("-S"), QStringLiteral("127.0.0.1:0"),
                                QStringLiteral("-t"), m_site.path()});
        // Several workers: a request left waiting does not hold the next one.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PHP_CLI_SERVER_WORKERS"), QStringLiteral("4"));
        m_process.setProcessEnvironment(environment);
        // A process group of its own: the workers end with it.
        m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
        m_process.setStandardInputFile(QProcess::nullDevice());
        m_process.setStandardOutputFile(log);
        m_process.setStandardErrorFile(log, QIODevice::Append);
        m_process.start();
        if (!m_process.waitForStarted(10000)) {
            ADD_FAILURE() << "php -S does not start";
            return;
        }
        static const QRegularExpression started(QStringLiteral("\\(http://127\\.0\\.0\\.1:(\\d+)\\) started"));
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            const QRegularExpressionMatch m = started.match(QString::fromUtf8(readBytes(log)));
            if (m.hasMatch()) {
                m_port = m.captured(1).toInt();
                return;
            }
            if (m_process.waitForFinished(50))
                break;
        }
        ADD_FAILURE() << "php -S did not start: " << readBytes(log).toStdString();
    }
    ~ResultsStubServer()
    {
        if (m_process.processId() > 0)
            ::kill(-pid_t(m_process.processId()), SIGKILL); // the server and its workers
        m_process.waitForFinished(5000);
    }
    ResultsStubServer(const ResultsStubServer &) = delete;
    ResultsStubServer &operator=(const ResultsStubServer &) = delete;

    bool running() const { return m_port != 0; }
    // The quiz directory's address, as "Quiz-Adresse=" names it.
    QString quizAddress() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }
    QString endpoint() const { return quizAddress() + QStringLiteral("ergebnisse.php"); }

    void setSecret(const QString &secret)
    {
        writeBytes(m_site.file(QStringLiteral("schluessel.sha256")),
                   QCryptographicHash::hash(secret.toLatin1(), QCryptographicHash::Sha256).toHex());
    }
    // The hash as a generated quiz carries it (VELBO_SCHLUESSEL_HASH).
    void setSecretHash(const QByteArray &hash) { writeBytes(m_site.file(QStringLiteral("schluessel.sha256")), hash); }
    void setResults(int questions, const QStringList &lines)
    {
        QByteArray text = QByteArray::number(questions) + '\n';
        for (const QString &line : lines)
            text += line.toUtf8() + '\n';
        writeBytes(m_site.file(QStringLiteral("daten.txt")), text);
    }
    // PHP code that writes the reply to "abholen" instead.
    void setRawReply(const QByteArray &php) { writeBytes(m_site.file(QStringLiteral("roh.php")), "<?php\n" + php); }
    void setSlow() { writeBytes(m_site.file(QStringLiteral("langsam")), {}); }
    // A file beside the stand-in, for a raw reply to read.
    QString siteFile(const QString &name) const { return m_site.file(name); }
    // The submission lines still stored.
    QStringList storedLines() const
    {
        QStringList lines = QString::fromUtf8(readBytes(m_site.file(QStringLiteral("daten.txt")))).split(u'\n');
        lines.removeFirst();
        lines.removeAll(QString());
        return lines;
    }
    // The actions of the requests with the right secret, in order.
    QStringList actions() const
    {
        const QString log = m_site.file(QStringLiteral("anfragen.txt"));
        if (!exists(log))
            return {};
        QStringList seen = QString::fromUtf8(readBytes(log)).split(u'\n');
        seen.removeAll(QString());
        return seen;
    }

private:
    TempDir m_dir;
    TempDir m_site;
    QProcess m_process;
    int m_port = 0;
};

// The reply the stub gives for these lines, as ergebnisse.txt keeps it.
inline QByteArray sampleReply(int questions = 4, const QStringList &lines = sampleResultLines())
{
    QByteArray text = "VELBO-ERGEBNISSE 1\nFRAGEN " + QByteArray::number(questions) + '\n';
    for (const QString &line : lines)
        text += line.toUtf8() + '\n';
    return text + "ENDE " + QByteArray::number(lines.size()) + '\n';
}

} // namespace testsupport
