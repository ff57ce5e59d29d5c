// A settings file that holds a secret may be read by its owner alone; one
// without stays as readable as the umask makes it.
#include "settings/IniFile.h"
#include "settings/PrivateSettings.h"
#include "settings/SettingsFile.h"

#include "support/TestFiles.h"

#include <QFile>
#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace velbo;

namespace {

// Permission bits of the file, or 0 when stat fails. No test here expects 0, so a missing file
// fails the check instead of passing by chance.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // Masks out the file type, which st_mode holds as well; otherwise a regular file would never
    // equal 0600.
    return st.st_mode & 07777;
}

TEST(PrivateSettingsTest, AFileWithASecretIsForItsOwnerAlone)
{
    struct Case {
        const char *name;
        QByteArray before; // the file replaced, written with mode 0644
        const char *section;
        const char *key;
        QString value;
        bool secret;
    };
    // Only a secret key with a value counts: an empty password leaves the file readable. In the
    // fourth case a file already at 0644 must be tightened, so the old mode may not carry over.
    const Case cases[] = {
        {"FTP password", {}, "FTP-Servereinstellungen", "FTP-Passwort", "QkNE", true},
        {"database password", {}, "PHP-Einstellungen", "Datenbank-Passwort", "QkNE", true},
        {"results secret", {}, "PHP-Einstellungen", "Ergebnisse-Schlüssel", "QkNE", true},
        {"a secret added to a readable file", "[Programmeinstellungen]\r\nOnlyINC=1\r\n", "FTP-Servereinstellungen",
         "FTP-Passwort", "QkNE", true},
        {"an empty password", {}, "FTP-Servereinstellungen", "FTP-Passwort", "", false},
        {"no secret", {}, "FTP-Servereinstellungen", "FTP-Server", "ftp.example.com", false},
    };
    // The umask belongs to the whole process, so it is fixed for the loop and put back afterwards.
    // With 022 an ordinary new file gets 0666 less 022, that is 0644.
    const mode_t mask = ::umask(022);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const QString path = dir.file(SettingsFileName);
        IniFile ini;
        if (!c.before.isEmpty()) {
            testsupport::writeBytes(path, c.before);
            ::chmod(QFile::encodeName(path).constData(), 0644);
            ini.load(path);
        }
        ini.writeString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), c.value);
        EXPECT_EQ(holdsSecret(ini), c.secret);
        ini.save(path);
        EXPECT_EQ(modeOf(path), c.secret ? mode_t(0600) : mode_t(0644));
    }
    ::umask(mask);
}

// The settings as the program writes them: a typed FTP password makes the
// file private.
TEST(PrivateSettingsTest, TheSettingsWithAPasswordAreWrittenPrivately)
{
    testsupport::TempDir dir;
    const QString path = dir.file(SettingsFileName);
    QuizSettings settings = readSettingsFile(path, dir.withSlash());
    writeSettingsFile(path, settings);
    const mode_t withoutPassword = modeOf(path);
    // Under a umask such as 077 even the file without a password would be private, and the last
    // check would prove nothing.
    EXPECT_NE(withoutPassword & 0077, 0u) << "the umask hides the test";
    settings.server.password = QStringLiteral("geheim");
    // Writes over the readable file from the first call, so its mode has to change from one save
    // to the next.
    writeSettingsFile(path, settings);
    EXPECT_EQ(modeOf(path), mode_t(0600));
}

} // namespace
