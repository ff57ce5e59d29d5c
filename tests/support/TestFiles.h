#pragma once
// Small helpers for tests that touch files and processes.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// A fresh directory, removed afterwards; path() ends without "/".
class TempDir {
public:
    TempDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    QString withSlash() const { return m_dir.path() + QLatin1Char('/'); }

private:
    QTemporaryDir m_dir;
};

QByteArray readBytes(const QString &path);
void writeBytes(const QString &path, const QByteArray &bytes);
bool exists(const QString &path);

// A path whose parent is a regular file: nothing can be created there, even as root.
QString unwritableDirIn(const TempDir &dir);

struct ProcessResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end (60 s at most) with the given working directory
// and standard input.
ProcessResult runProcess(const QString &program, const QStringList &args,
                         const QString &workingDir = {}, const QByteArray &input = {},
                         const QStringList &extraEnv = {});

// Debian's Python, where its modules (pyftpdlib) load.
QString systemPython();

} // namespace testsupport
