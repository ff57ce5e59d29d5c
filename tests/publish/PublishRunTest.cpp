// The uploads of a publish run: order, progress, closing message; with a
// stand-in uploader and against a real FTP server.
#include "support/FtpTestServer.h"
#include "publish/PublishRun.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QMap>
#include <gtest/gtest.h>

using namespace testsupport;
using namespace velbo;

namespace {

const QStringList AllFiles = {"style.css", "result.inc", "quiz.inc", "result.php", "quiz.php"};

// Records what a run does, in order: "progress 2", "upload style.css", ...
// Uploads fail with the message given for their file.
struct Recorder {
    QStringList events;
    QMap<QString, QString> failures; // file name -> message
    QStringList arguments;           // host|user|password|local file|directory of each upload

    FtpUploader uploader()
    {
        return [this](const QString &host, const QString &user, const QString &password,
                      const QString &localFile, const QString &dir, bool &failed, QString &message,
                      const FtpOptions &) {
            const QString name = localFile.section(QLatin1Char('/'), -1);
            events << QStringLiteral("upload ") + name;
            arguments << QStringList{host, user, password, localFile, dir}.join(QLatin1Char('|'));
            failed = failures.contains(name);
            message = failed ? failures.value(name) : QStringLiteral("Datei erfolgreich übertragen!");
        };
    }
    std::function<void(int)> progress()
    {
        return [this](int value) { events << QStringLiteral("progress %1").arg(value); };
    }
};

PublishRequest request(bool onlyInc)
{
    PublishRequest r;
    r.host = QStringLiteral(" ftp.example.com");
    r.user = QStringLiteral("lehrer");
    r.password = QStringLiteral("geheim");
    r.serverDir = QStringLiteral("htdocs/quiz");
    r.localDir = QStringLiteral("/tmp/ausgabe/");
    r.genOnlyInc = onlyInc;
    return r;
}

// A cancelled run starts no further upload and says so.
TEST(PublishRunTest, CancelledRunStartsNoFurtherUpload)
{
    Recorder rec;
    FtpCancel cancel;
    FtpOptions options;
    options.cancel = &cancel;
    const FtpUploader uploader = rec.uploader();
    const PublishResult r = publishUploads(
        request(false), rec.progress(),
        [&](const QString &host, const QString &user, const QString &password, const QString &localFile,
            const QString &dir, bool &failed, QString &message, const FtpOptions &o) {
            uploader(host, user, password, localFile, dir, failed, message, o);
            if (localFile.endsWith(QLatin1String("result.inc")))
                cancel.cancel();
        },
        options);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(rec.events.filter(QStringLiteral("upload ")),
              (QStringList{QStringLiteral("upload style.css"), QStringLiteral("upload result.inc")}));
}

struct RunCase {
    const char *name;
    bool onlyInc;
    QMap<QString, QString> failures;
    QStringList events;
    bool failed;
    QString message;
};

TEST(PublishRunTest, UploadsInOrderWithProgressAndTellsTheFirstFailure)
{
    const QString ok = QStringLiteral("Quiz-Dateien erfolgreich auf den Server übertragen!");
    const QString failed = QStringLiteral("Übertragung auf den Server gescheitert: ");
    const QStringList all = {"progress 2",  "upload style.css",  "progress 20", "upload result.inc",
                             "progress 40", "upload quiz.inc",   "progress 60", "upload result.php",
                             "progress 80", "upload quiz.php",   "progress 100"};
    const QStringList incOnly = {"progress 2",  "upload style.css", "progress 20",
                                 "upload result.inc", "progress 40", "upload quiz.inc",
                                 "progress 60", "progress 80",      "progress 100"};
    const RunCase cases[] = {
        {"all five", false, {}, all, false, ok},
        {"only the includes", true, {}, incOnly, false, ok},
        {"style sheet fails: nothing else is tried", false,
         {{"style.css", "Loginfehler!"}}, {"progress 2", "upload style.css", "progress 100"}, true,
         failed + "Loginfehler!"},
        {"a later failure does not stop the run, and is not hidden by later successes", false,
         {{"result.inc", "Failed to upload file!"}}, all, true, failed + "Failed to upload file!"},
        {"the first of several failures is told", false,
         {{"quiz.inc", "Verzeichnisproblem!"}, {"quiz.php", "Failed to upload file!"}}, all, true,
         failed + "Verzeichnisproblem!"},
        {"the last upload failing alone", true, {{"quiz.inc", "Keine Verbindung"}}, incOnly, true,
         failed + "Keine Verbindung"},
    };
    for (const RunCase &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder rec;
        rec.failures = c.failures;
        const PublishResult r = publishUploads(request(c.onlyInc), rec.progress(), rec.uploader());
        EXPECT_EQ(rec.events, c.events);
        EXPECT_EQ(r.failed, c.failed);
        EXPECT_EQ(r.message, c.message);
    }
}

TEST(PublishRunTest, PassesTheFieldsUnchangedAndAppendsFileNamesToTheDirectory)
{
    for (const QString &localDir : {QStringLiteral("/tmp/ausgabe/"), QStringLiteral("/tmp/ausgabe")}) {
        Recorder rec;
        PublishRequest r = request(true);
        r.localDir = localDir;
        publishUploads(r, {}, rec.uploader());
        EXPECT_EQ(rec.arguments,
                  (QStringList{" ftp.example.com|lehrer|geheim|/tmp/ausgabe/style.css|htdocs/quiz",
                               " ftp.example.com|lehrer|geheim|/tmp/ausgabe/result.inc|htdocs/quiz",
                               " ftp.example.com|lehrer|geheim|/tmp/ausgabe/quiz.inc|htdocs/quiz"}));
    }
}

TEST(PublishRunTest, BlankServerFieldMeansNothingToDo)
{
    for (const char *blank : {"", " ", "   ", "\t", " \r\n ", "\x01\x1f "})
        EXPECT_TRUE(serverFieldIsBlank(QString::fromLatin1(blank))) << '"' << blank << '"';
    for (const char *named : {"ftp.example.com", " ftp.example.com", "ftp.example.com\t", " x "})
        EXPECT_FALSE(serverFieldIsBlank(QString::fromLatin1(named))) << '"' << named << '"';
}

// The whole run against a real server.
class PublishToServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!server.start())
            FAIL() << "no FTP server";
        QDir().mkpath(server.home() + QStringLiteral("/htdocs"));
        for (int i = 0; i < AllFiles.size(); ++i) {
            static const char awkward[] = "\r\n\r\r\n\xC4\xD6\xDC\xE4\xF6\xFC\xDF\x00\xFF";
            QByteArray bytes = AllFiles[i].toLatin1() + QByteArray(awkward, sizeof awkward - 1);
            bytes += QByteArray(1000 * (i + 1), static_cast<char>(0x80 + i));
            files[AllFiles[i]] = bytes;
            writeBytes(out.file(AllFiles[i]), bytes);
        }
    }

    PublishResult run(bool onlyInc, const QString &password = FtpTestServer::Password)
    {
        PublishRequest r;
        r.host = QStringLiteral("127.0.0.1");
        r.user = QStringLiteral("velbo");
        r.password = password;
        r.serverDir = QStringLiteral("htdocs");
        r.localDir = out.withSlash();
        r.genOnlyInc = onlyInc;
        FtpOptions options;
        options.port = server.port();
        options.timeoutSeconds = 5;
        return publishUploads(r, {}, UploadToFTP, options);
    }

    QStringList onServer() const
    {
        return QDir(server.home() + QStringLiteral("/htdocs")).entryList(QDir::Files, QDir::Name);
    }

    FtpTestServer server;
    TempDir out;
    QMap<QString, QByteArray> files;
};

TEST_F(PublishToServerTest, AllFiveFilesArriveUnchanged)
{
    const PublishResult r = run(false);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.message, QStringLiteral("Quiz-Dateien erfolgreich auf den Server übertragen!"));
    EXPECT_EQ(onServer(), (QStringList{"quiz.inc", "quiz.php", "result.inc", "result.php", "style.css"}));
    for (const QString &name : AllFiles)
        EXPECT_EQ(readBytes(server.home() + QStringLiteral("/htdocs/") + name), files[name]) << name.toStdString();
    EXPECT_EQ(server.log().count(QStringLiteral("CONNECT")), 5);
}

TEST_F(PublishToServerTest, OnlyIncludesSendsThreeFiles)
{
    const PublishResult r = run(true);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(onServer(), (QStringList{"quiz.inc", "result.inc", "style.css"}));
    EXPECT_EQ(server.log().count(QStringLiteral("CONNECT")), 3);
}

TEST_F(PublishToServerTest, WrongPasswordStopsAfterTheFirstConnection)
{
    const PublishResult r = run(false, QStringLiteral("falsch"));
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.message, QStringLiteral("Übertragung auf den Server gescheitert: Loginfehler!"));
    EXPECT_EQ(server.log().count(QStringLiteral("CONNECT")), 1);
    EXPECT_EQ(onServer(), QStringList{});
}

TEST_F(PublishToServerTest, MissingLocalFileIsReportedThoughTheOthersArrive)
{
    QFile::remove(out.file(QStringLiteral("result.inc")));
    const PublishResult r = run(true);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.message, QStringLiteral("Übertragung auf den Server gescheitert: Failed to upload file!"));
    EXPECT_EQ(onServer(), (QStringList{"quiz.inc", "style.css"}));
}

} // namespace
