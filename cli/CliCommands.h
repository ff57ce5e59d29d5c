#pragma once
// The commands of velbo-cli, each run in a working directory with output
// and error streams, so that they can be driven without a process.
#include <QString>
#include <QTextStream>
#include <functional>

namespace velbo::cli {

enum ExitCode { Ok = 0, Failed = 1, DefectiveQuestionFile = 2, Usage = 64 };

struct Streams {
    QTextStream &out;
    QTextStream &err;
};

// Loads "fragen.txt" and "Velbo.ini" from workDir, writes the quiz into the
// output directory and prints the run's message. A quiz that collected
// results before gets a new results secret only with newSecret.
int generate(const QString &workDir, Streams io, bool newSecret = false);

// generate, then uploads the files with the FTP data of "Velbo.ini" and
// prints the closing message. The password comes from VELBO_FTP_PASSWORD
// when that is set. A missing server directory is created with
// createDirectory, otherwise named with the option that would create it.
int publish(const QString &workDir, Streams io, const QString &passwordFromEnvironment, bool passwordIsSet,
            bool createDirectory = false, bool newSecret = false);

// Generates the quiz into a temporary directory, serves it with PHP's web
// server on a free loopback port (without PHP: a page of the form alone),
// prints the address and keeps it until waitForStop returns; then the
// server and the directory are gone.
int preview(const QString &workDir, Streams io, const std::function<void()> &waitForStop);

// Connects to the server of "Velbo.ini" by FTPS or SFTP, checks its
// certificate or host key as the uploads do and goes no further (no
// password is sent, nothing is written there); shows the SHA-256
// fingerprint of a certificate or host key that is not trusted, and with
// store set trusts it (beside "Velbo.ini"). Ok when the server is trusted
// afterwards.
int trust(const QString &workDir, Streams io, bool store);

QString helpText();

} // namespace velbo::cli
