/*
 * Wraps file access and child processes for tests so that trouble in a helper shows up as a
 * googletest failure. ADD_FAILURE does not stop the test, so readBytes then still returns empty
 * bytes, and runProcess, when the program does not start, a result whose exit code is -1.
 */
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace testsupport {

TempDir::TempDir()
{
    if (!m_dir.isValid())
        ADD_FAILURE() << "cannot create a temporary directory";
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return f.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    // A missing parent folder is created first, since QFile::open makes none.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

bool exists(const QString &path)
{
    return QFileInfo::exists(path);
}

QString unwritableDirIn(const TempDir &dir)
{
    const QString blocker = dir.file(QStringLiteral("ein-datei-kein-verzeichnis"));
    writeBytes(blocker, "x");
    return blocker + QStringLiteral("/ausgabe/");
}

ProcessResult runProcess(const QString &program, const QStringList &args, const QString &workingDir,
                         const QByteArray &input, const QStringList &extraEnv)
{
    QProcess p;
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    if (!extraEnv.isEmpty()) {
        // setEnvironment replaces the whole environment, so the inherited entries have to go in
        // along with the extra ones.
        QStringList env = QProcess::systemEnvironment();
        env += extraEnv;
        p.setEnvironment(env);
    }
    p.start(program, args);
    ProcessResult r;
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << "cannot start " << program.toStdString();
        return r;
    }
    if (!input.isEmpty())
        p.write(input);
    // Without this end of input, a program that reads stdin to its end would wait until the
    // timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
    }
    // A crash or kill leaves no meaningful exit code; -1 keeps it apart from a normal exit with 0.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QString systemPython()
{
    return QStringLiteral("/usr/bin/python3");
}

} // namespace testsupport
