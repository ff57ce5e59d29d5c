/*
 * Moves the FTP password and the results database password between the settings and the system
 * keychain. Access goes through QtKeychain jobs on the stack, which runJob turns into blocking
 * calls. The class's read, write and remove first ask available(), so without a service they start
 * no job of their own. The free functions build on this: the two reading ones fill passwords that
 * the loaded settings lack, and writeSettingsWithKeychain files passwords before it writes the
 * settings without them.
 */
#include "keychain/PasswordKeychain.h"

#include "settings/SettingsFile.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace velbo {
namespace {

// Runs a job to its end.
QKeychain::Error runJob(QKeychain::Job &job)
{
    // The job lives on the caller's stack and is asked for its error and text afterwards, so it
    // must not delete itself when finished.
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error();
}

} // namespace

bool PasswordKeychain::available()
{
    if (!m_available) {
        QKeychain::ReadPasswordJob probe(KeychainService);
        probe.setInsecureFallback(false);
        probe.setKey(QStringLiteral("Velbo-Probe"));
        const QKeychain::Error e = runJob(probe);
        // The probe's key need not exist: EntryNotFound is also an answer from a working service.
        // Any other error counts as no keychain for the life of this object.
        m_available = e == QKeychain::NoError || e == QKeychain::EntryNotFound;
    }
    return *m_available;
}

std::optional<QString> PasswordKeychain::read(const QString &account)
{
    if (!available())
        return std::nullopt;
    QKeychain::ReadPasswordJob job(KeychainService);
    job.setInsecureFallback(false);
    job.setKey(account);
    if (runJob(job) != QKeychain::NoError)
        return std::nullopt;
    return job.textData();
}

bool PasswordKeychain::write(const QString &account, const QString &password)
{
    if (!available())
        return false;
    QKeychain::WritePasswordJob job(KeychainService);
    job.setInsecureFallback(false);
    job.setKey(account);
    job.setTextData(password);
    return runJob(job) == QKeychain::NoError;
}

bool PasswordKeychain::remove(const QString &account)
{
    if (!available())
        return false;
    QKeychain::DeletePasswordJob job(KeychainService);
    job.setInsecureFallback(false);
    job.setKey(account);
    const QKeychain::Error e = runJob(job);
    // A missing entry counts as removed, so that saving an empty password succeeds even where none
    // was ever filed.
    return e == QKeychain::NoError || e == QKeychain::EntryNotFound;
}

QString ftpAccount(const QuizSettings &settings)
{
    return settings.server.user + QLatin1Char('@') + settings.server.host.trimmed();
}

void readPasswordFromKeychain(QuizSettings &settings, PasswordKeychain &keychain, bool migrate)
{
    // Comes first because the FTP part below returns early when the file already held its
    // password.
    readDatabasePasswordFromKeychain(settings.results, keychain, migrate);
    if (!settings.server.password.isEmpty()) {
        if (migrate && keychain.available())
            keychain.write(ftpAccount(settings), settings.server.password);
        return;
    }
    if (std::optional<QString> stored = keychain.read(ftpAccount(settings)))
        settings.server.password = *stored;
}

void readDatabasePasswordFromKeychain(ResultsSettings &settings, PasswordKeychain &keychain, bool migrate)
{
    if (settings.databaseServer.trimmed().isEmpty())
        return;
    if (!settings.databasePassword.isEmpty()) {
        if (migrate && keychain.available())
            keychain.write(databaseAccount(settings), settings.databasePassword);
        return;
    }
    if (std::optional<QString> stored = keychain.read(databaseAccount(settings)))
        settings.databasePassword = *stored;
}

bool writeSettingsWithKeychain(const QString &iniPath, const QuizSettings &settings, PasswordKeychain &keychain)
{
    const QString account = ftpAccount(settings);
    // An empty password removes the entry; otherwise the next start would read the old one back.
    const bool inKeychain = keychain.available()
                            && (settings.server.password.isEmpty() ? keychain.remove(account)
                                                               : keychain.write(account, settings.server.password));
    if (!inKeychain) {
        writeSettingsFile(iniPath, settings);
        return false;
    }
    // A copy, so that the caller's settings keep their passwords for further use.
    QuizSettings withoutPassword = settings;
    withoutPassword.server.password.clear();
    // The database password likewise, where there is a database.
    const ResultsSettings &r = settings.results;
    // A refusal here leaves the database password in the file, and the result still speaks for the
    // FTP password alone.
    if (!r.databaseServer.trimmed().isEmpty()
        && (r.databasePassword.isEmpty() ? keychain.remove(databaseAccount(r))
                                         : keychain.write(databaseAccount(r), r.databasePassword)))
        withoutPassword.results.databasePassword.clear();
    writeSettingsFile(iniPath, withoutPassword);
    return true;
}

} // namespace velbo
