// The pictures of a quiz on the real FTP, FTPS and SFTP test servers: they
// arrive whole in the picture folder, go up once, and only those this
// program put there are ever removed.
#include "support/FtpTestServer.h"
#include "support/SecureTestServers.h"
#include "support/TestFiles.h"
#include "publish/PictureUploads.h"
#include "publish/PublishRun.h"
#include "publish/QuizFileNames.h"
#include "publish/ServerTrust.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;
using namespace velbo;

namespace {

using Listing = QMap<QString, QByteArray>;

// Hidden files are included because the picture list's own name starts with a dot. Subfolders are
// left out, so a listing of the quiz directory says nothing about the picture folder. A directory
// that does not exist gives an empty map. Comparing two maps checks names and contents at once, so
// a stray temporary file fails a test as surely as a damaged picture.
Listing listing(const QString &dir)
{
    Listing l;
    for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        l[name] = readBytes(dir + QLatin1Char('/') + name);
    return l;
}

// Bytes that a text transfer or a cut would change: every byte value, line
// ends of both kinds, several chunks and TLS records, and more than the
// buffers of a data connection hold (a connection closed too early loses
// the end of such a file).
QByteArray pictureBytes(char seed, int size = 500 * 1024)
{
    // The header of a PNG of 16 x 16 pixels first: a picture the quiz takes.
    QByteArray b = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 24);
    // 7 and 256 share no factor, so any 256 steps in a row yield every byte value once. The seed
    // shifts the sequence: seed 1 starts 1, 8, 15, seed 2 starts 2, 9, 16. Pictures with different
    // seeds therefore cannot be mistaken for each other.
    for (int i = 0; b.size() < size; ++i)
        b += char((i * 7 + seed) & 0xff);
    // Comes on top of the requested size, so the default picture has 512,000 + 4 bytes. Line ends
    // at the very end show both a conversion and a lost tail.
    b += "\r\n\n\r";
    return b;
}

// Runs each test once per protocol. After SetUp exactly one of the three server pointers is set,
// and the helpers choose home directory, port and security options by looking at which one it is.
// Tests write to the server's directory directly through the file system and use the program only
// for the upload itself.
class PictureUploadTest : public ::testing::TestWithParam<TransferProtocol> {
protected:
    // A failed ASSERT in here makes GoogleTest skip the test body, so the tests may use the server
    // pointer without checking it again.
    void SetUp() override
    {
        switch (GetParam()) {
        case TransferProtocol::Ftp:
            ftp = sharedFtpServer();
            ASSERT_NE(ftp, nullptr);
            break;
        case TransferProtocol::Ftps:
            ftps = sharedFtpsServers();
            ASSERT_NE(ftps, nullptr);
            break;
        case TransferProtocol::Sftp: {
            // Unlike the shared FTP and FTPS servers, this one is made anew for each test, as is
            // the trust directory. That is why its key has to be trusted again every time.
            sftp = std::make_unique<SftpTestServer>();
            ASSERT_TRUE(sftp->start());
            break;
        }
        }
        // The shared servers outlive a single test, so whatever an earlier one left in the
        // directory, pictures and list included, must go first.
        QDir(dir()).removeRecursively();
        QDir().mkpath(dir());
        // Each local file holds its own name after "NEU", so a file that arrives under the wrong
        // name is noticed.
        for (const QString &name : publishtest::quizFiles(false))
            writeBytes(out.file(name), "NEU " + name.toLatin1());
        // The local folder exists in every test of this fixture, even without a picture in it.
        // This keeps a run with an empty picture list active, so that it still tidies the server's
        // folder.
        QDir().mkpath(out.file(PictureFolderName));
        if (sftp) {
            // Trust the server's key, as the box's "Ja" does.
            FtpOptions o = options();
            // The refusal is shared with the run, which fills it in; the test keeps its own
            // pointer and can read the reason and the key seen afterwards.
            o.security.refusal = std::make_shared<IdentityRefusal>();
            publishUploads(request({}), {}, o);
            // This first run is meant to fail. Checking the reason before trusting the key makes
            // sure that it was refused for the unknown key and not for something else.
            ASSERT_EQ(o.security.refusal->reason, RefusalReason::UnknownHostKey);
            TrustStore(trustDir.path()).trust(o.security.refusal->seen);
        }
    }
    QString home() const
    {
        // The order of the tests matters only in that sftp comes last, without a check: it is
        // dereferenced whenever the other two are null.
        return ftp ? ftp->home() : ftps ? ftps->home() : sftp->home();
    }
    // Must name the same directory as serverDir in request(), or the tests would look at a place
    // nothing is uploaded to.
    QString dir() const { return home() + QStringLiteral("/htdocs"); }
    QString folder() const { return dir() + QLatin1Char('/') + PictureFolderName; }
    QString list() const { return folder() + QLatin1Char('/') + PictureListName; }
    FtpOptions options() const
    {
        FtpOptions o;
        o.timeoutSeconds = 10;
        o.security.protocol = GetParam();
        if (ftp) {
            o.port = ftp->port();
        } else if (ftps) {
            // The FTPS servers listen on several ports chosen by name; this one goes with the CA
            // file handed over on the next line.
            o.port = ftps->port(QStringLiteral("good"));
            o.security.caFile = ftps->caFile();
        } else {
            o.port = sftp->port();
            // The same directory in which SetUp stored the server's key. With another one, each
            // SFTP run would be refused as in SetUp.
            o.security.trustDir = trustDir.path();
        }
        return o;
    }
    // Takes bare picture names and puts the picture folder in front, the form in which a request
    // carries them. The order of the names is kept, and it decides the order of the lines in the
    // list on the server.
    PublishRequest request(const QStringList &pictures) const
    {
        PublishRequest r;
        r.host = QStringLiteral("127.0.0.1");
        r.user = QStringLiteral("velbo");
        r.password = FtpTestServer::Password;
        r.serverDir = QStringLiteral("htdocs");
        r.localDir = out.withSlash();
        publishtest::setQuizFiles(r, false);
        for (const QString &name : pictures)
            r.pictures << picturePath(name);
        return r;
    }
    // A picture of the quiz, here.
    QByteArray addPicture(const QString &name, char seed)
    {
        // Writes to the local folder only. The bytes are returned so that a test can compare them
        // with what reaches the server.
        const QByteArray bytes = pictureBytes(seed);
        writeBytes(out.file(picturePath(name)), bytes);
        return bytes;
    }
    PublishResult publish(const QStringList &pictures) const
    {
        // Builds request and options anew for each call, so consecutive runs share only what lies
        // on disk: the local files, the server's files and the trusted keys.
        return publishUploads(request(pictures), {}, options());
    }

    // Both point to servers shared between tests; the fixture does not own them and must not
    // delete them.
    FtpTestServer *ftp = nullptr;
    FtpsTestServers *ftps = nullptr;
    std::unique_ptr<SftpTestServer> sftp;
    TempDir out;
    TempDir trustDir;
};

// Three runs build on each other: the first sends both pictures, the second only a new one, and
// the third, on FTP, none. What a run skips is decided by the list the run before left on the
// server.
TEST_P(PictureUploadTest, PicturesArriveWholeOnceAndTheQuizWithThem)
{
    const QByteArray a = addPicture(QStringLiteral("tier-1a2b.png"), 1);
    const QByteArray b = addPicture(QStringLiteral("karte-3c4d.webp"), 2);
    // Deliberately not the order in which the pictures were made, so the expected list shows that
    // it follows the request.
    const QStringList used{"karte-3c4d.webp", "tier-1a2b.png"};
    // Earlier tests have written to the same log.
    if (ftps)
        ftps->clearLog();
    // The refused run in SetUp went to this very server, and its entries would spoil the exact
    // comparison below.
    if (sftp)
        sftp->clearLog();
    const PublishResult first = publish(used);
    ASSERT_FALSE(first.failed) << first.message.toStdString();
    // FTPS and SFTP: still one login for the whole run.
    if (ftps) {
        // Counts entries that equal the whole text, so a second login by the same user would make
        // it 2.
        EXPECT_EQ(ftps->log().count(QStringLiteral("USER velbo")), 1) << ftps->log().join(' ').toStdString();
    }
    if (sftp) {
        // The whole log is compared, so an additional connection fails this even if nobody logs in
        // on it.
        EXPECT_EQ(sftp->log(), (QStringList{"CONNECT", "LOGIN velbo"}));
    }
    EXPECT_EQ(first.message, PublishSucceededText);
    // An exact match of the folder: both pictures unchanged, the list with one name per line, and
    // no temporary file left over.
    EXPECT_EQ(listing(folder()), (Listing{{"tier-1a2b.png", a},
                                          {"karte-3c4d.webp", b},
                                          {PictureListName, "karte-3c4d.webp\ntier-1a2b.png\n"}}));
    EXPECT_EQ(readBytes(dir() + QStringLiteral("/quiz.php")), "NEU quiz.php");

    // The list says they are there: a second run sends neither again (the
    // marked copy on the server stays), only the new one.
    writeBytes(folder() + QStringLiteral("/tier-1a2b.png"), "schon da");
    const QByteArray c = addPicture(QStringLiteral("neu-5e6f.svg"), 3);
    const PublishResult second = publish(used + QStringList{"neu-5e6f.svg"});
    ASSERT_FALSE(second.failed) << second.message.toStdString();
    // "schon da" is still there although the local picture differs: a name in the list is enough
    // to skip it, and contents are not compared. The new name is added after the two old ones.
    EXPECT_EQ(listing(folder()), (Listing{{"tier-1a2b.png", "schon da"},
                                          {"karte-3c4d.webp", b},
                                          {"neu-5e6f.svg", c},
                                          {PictureListName, "karte-3c4d.webp\ntier-1a2b.png\nneu-5e6f.svg\n"}}));
    if (ftp) {
        ftp->clearLog();
        ASSERT_FALSE(publish(used + QStringList{"neu-5e6f.svg"}).failed);
        // Five is also the number of files the same kind of quiz leaves on the server in the test
        // without pictures. So each quiz file is stored once, and neither a picture nor the
        // unchanged list is sent.
        EXPECT_EQ(ftp->log().filter(QStringLiteral("STOR")).size(), 5) << ftp->log().join(' ').toStdString();
    }
}

// Removal needs both conditions: the name is in the server's list and not in the request. Here the
// list holds bleibt-1111 and alt-2222, the request only bleibt-1111, so alt-2222 goes. fremd-3333
// is in no list and stays.
TEST_P(PictureUploadTest, OnlyPicturesOfTheListThatAreNoLongerUsedAreRemoved)
{
    const QByteArray a = addPicture(QStringLiteral("bleibt-1111.png"), 1);
    // SetUp has just emptied the server's directory, so the picture folder has to be made before
    // files can be put there.
    QDir().mkpath(folder());
    writeBytes(folder() + QStringLiteral("/bleibt-1111.png"), a);
    writeBytes(folder() + QStringLiteral("/alt-2222.png"), "alt");
    writeBytes(folder() + QStringLiteral("/fremd-3333.png"), "vom Lehrer selbst");
    // Mixed line ends on purpose. The first name must be recognised without its carriage return,
    // and the list written back has plain line feeds.
    writeBytes(list(), "bleibt-1111.png\r\nalt-2222.png\n");
    const PublishResult r = publish({"bleibt-1111.png"});
    ASSERT_FALSE(r.failed) << r.message.toStdString();
    EXPECT_EQ(listing(folder()), (Listing{{"bleibt-1111.png", a},
                                          {"fremd-3333.png", "vom Lehrer selbst"},
                                          {PictureListName, "bleibt-1111.png\n"}}));

    // A quiz that has lost all its pictures (the local folder is still
    // there) removes the last of them too.
    const PublishResult none = publish({});
    ASSERT_FALSE(none.failed) << none.message.toStdString();
    // The list itself is not deleted but left empty, so the next run finds no name it could
    // remove.
    EXPECT_EQ(listing(folder()), (Listing{{"fremd-3333.png", "vom Lehrer selbst"}, {PictureListName, ""}}));
}

// Plants files that a forged list points to and runs with no pictures in use, which would make
// every accepted name due for removal. Then does the same with a list that is too long.
TEST_P(PictureUploadTest, AHostileListRemovesNothingOutsideTheFolderNorAnythingElseThanPictures)
{
    // Files a forged list names, outside the picture folder and in it.
    writeBytes(dir() + QStringLiteral("/ziel.png"), "neben dem Quiz");
    writeBytes(home() + QStringLiteral("/oben.png"), "über dem Quiz");
    // Lies in the local temporary directory, outside the server's home, to catch a removal by
    // absolute path.
    const QString absolute = out.file(QStringLiteral("absolut.png"));
    writeBytes(absolute, "anderswo");
    QDir().mkpath(folder() + QStringLiteral("/unter"));
    writeBytes(folder() + QStringLiteral("/unter/tief.png"), "im Unterordner");
    writeBytes(folder() + QStringLiteral("/notiz.txt"), "kein Bild");
    writeBytes(folder() + QStringLiteral("/.versteckt.png"), "versteckt");
    // Covers climbing out, absolute paths, a subfolder, a wrong ending, a hidden file, the dot
    // entries and an overlong name. The last entry has a zero byte inside: cut there it would read
    // ziel.png. Its length of 14 is given because the literal would otherwise end at that byte.
    const QByteArray names = "../ziel.png\n../../oben.png\n" + absolute.toUtf8()
                             + "\n/etc/passwd\nunter/tief.png\nnotiz.txt\n.versteckt.png\n..\n.\n"
                             + QByteArray(5000, 'x') + ".png\n" + QByteArray("ziel.png\0.png\n", 14);
    const QStringList kept = QDir(folder()).entryList(QDir::Files | QDir::Hidden);
    // Used after both runs, because the second one must spare these files as well.
    const auto everythingStays = [&] {
        EXPECT_EQ(readBytes(dir() + QStringLiteral("/ziel.png")), "neben dem Quiz");
        EXPECT_EQ(readBytes(home() + QStringLiteral("/oben.png")), "über dem Quiz");
        EXPECT_EQ(readBytes(absolute), "anderswo");
        EXPECT_EQ(readBytes(folder() + QStringLiteral("/unter/tief.png")), "im Unterordner");
        EXPECT_EQ(readBytes(folder() + QStringLiteral("/notiz.txt")), "kein Bild");
        EXPECT_EQ(readBytes(folder() + QStringLiteral("/.versteckt.png")), "versteckt");
    };
    writeBytes(list(), names);
    PublishResult r = publish({});
    ASSERT_FALSE(r.failed) << r.message.toStdString();
    everythingStays();
    // Rejected names are not carried over into the new list either.
    EXPECT_EQ(readBytes(list()), "");

    // A list beyond its limit is not taken at all: even a name that would
    // be fine in it stays, and the list is written anew.
    writeBytes(folder() + QStringLiteral("/alt-2222.png"), "alt");
    QByteArray huge = "alt-2222.png\n";
    // The loop stops only once the limit is passed, so the list is too long by at most one line.
    // The size so far serves as the number, which makes every name different: the first is
    // bild-13.png, after the 13 bytes of the line above.
    while (huge.size() <= MaxPictureListBytes)
        huge += "bild-" + QByteArray::number(huge.size()) + ".png\n";
    writeBytes(list(), huge);
    const QByteArray a = addPicture(QStringLiteral("neu-4444.gif"), 4);
    r = publish({"neu-4444.gif"});
    ASSERT_FALSE(r.failed) << r.message.toStdString();
    everythingStays();
    // The same name in a list of normal length is removed in the test before this one. Here it
    // survives because the list was discarded as a whole.
    EXPECT_EQ(readBytes(folder() + QStringLiteral("/alt-2222.png")), "alt");
    EXPECT_EQ(readBytes(folder() + QStringLiteral("/neu-4444.gif")), a);
    // Only the picture of this run is listed. alt-2222.png is no longer known as the program's
    // own, so later runs leave it alone too.
    EXPECT_EQ(readBytes(list()), "neu-4444.gif\n");
}

TEST_P(PictureUploadTest, APictureThatCannotBeSentLeavesTheServerAsItWas)
{
    // "ALT" on the server against "NEU" here makes any replaced quiz file visible.
    for (const QString &name : publishtest::quizFiles(false))
        writeBytes(dir() + QLatin1Char('/') + name, "ALT");
    const Listing before = listing(dir());
    addPicture(QStringLiteral("da-1111.png"), 1);
    // The second picture is not here.
    const PublishResult r = publish({"da-1111.png", "fehlt-2222.png"});
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.message.contains(QStringLiteral("fehlt-2222.png"))) << r.message.toStdString();
    EXPECT_EQ(listing(dir()), before);
    // Needed besides the comparison above, which does not look into subfolders. It holds for an
    // empty picture folder as well as for none.
    EXPECT_TRUE(listing(folder()).isEmpty()) << listing(folder()).keys().join(' ').toStdString();
}

// A picture placed into the folder by hand (or changed since the quiz was
// made) that the quiz would not take: nothing at all is sent.
TEST_P(PictureUploadTest, APictureTheQuizWouldNotTakeIsNeverSent)
{
    // Each case is wrong in its contents, not in its name: a script element hidden behind a
    // namespace prefix, a PNG header with an extreme height, and plain text under a .png name. The
    // reason is the part of the message that must tell the user so.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"skript-1111.svg",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:h=\"http://www.w3.org/1999/xhtml\">"
         "<h:script>alert(1)</h:script></svg>",
         "„h:script“"},
        {"nadel-2222.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\x01\x86\xa0", 24),
         "1 × 100.000 Pixel"},
        {"brief-3333.png", "Sehr geehrte Damen und Herren", "kein Bild"},
    };
    for (const QString &name : publishtest::quizFiles(false))
        writeBytes(dir() + QLatin1Char('/') + name, "ALT");
    const Listing before = listing(dir());
    addPicture(QStringLiteral("gut-4444.png"), 1);
    // The cases share one server directory without resetting it. This works because each must
    // leave it untouched, so the listing taken before the loop stays valid.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(out.file(picturePath(QString::fromLatin1(c.name))), c.bytes);
        // The valid picture is named first: it must not go up before the bad one has been looked
        // at.
        const PublishResult r = publish({"gut-4444.png", QString::fromLatin1(c.name)});
        EXPECT_TRUE(r.failed);
        EXPECT_TRUE(r.message.contains(QStringLiteral("Das Bild „%1“ wird nicht hochgeladen: ").arg(c.name)))
            << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.reason))) << r.message.toStdString();
        EXPECT_EQ(listing(dir()), before);
        // Stricter than in the test with the missing picture: not even the folder may be created.
        EXPECT_FALSE(QFileInfo::exists(folder()));
    }
}

INSTANTIATE_TEST_SUITE_P(Protocols, PictureUploadTest,
                         ::testing::Values(TransferProtocol::Ftp, TransferProtocol::Ftps, TransferProtocol::Sftp),
                         [](const ::testing::TestParamInfo<TransferProtocol> &p) {
                             switch (p.param) {
                             case TransferProtocol::Ftp:
                                 return std::string("Ftp");
                             case TransferProtocol::Ftps:
                                 return std::string("Ftps");
                             case TransferProtocol::Sftp:
                                 return std::string("Sftp");
                             }
                             // Not reached for the three protocols, but the function needs a
                             // return value after the switch. GoogleTest appends the text to the
                             // test's name, so it may hold only letters, digits and underscores
                             // and must differ per protocol.
                             return std::string("x");
                         });

// A server without renames gets the pictures directly under their names too,
// and keeps no temporary file.
TEST(PictureUploadFtpTest, AServerWithoutRenamesGetsThePicturesUnderTheirNames)
{
    FtpTestServer *server = sharedFtpServer();
    ASSERT_NE(server, nullptr);
    TempDir out;
    for (const QString &name : publishtest::quizFiles(true))
        writeBytes(out.file(name), "NEU");
    const QByteArray picture = pictureBytes(5);
    QDir().mkpath(out.file(PictureFolderName));
    writeBytes(out.file(picturePath(QStringLiteral("direkt-1111.png"))), picture);
    // A directory of its own on the shared server, emptied first so that the file count at the end
    // is right.
    const QString dir = server->home() + QStringLiteral("/direkt");
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    PublishRequest r;
    r.host = QStringLiteral("127.0.0.1");
    r.user = QStringLiteral("keinumbenennen");
    r.password = FtpTestServer::Password;
    r.serverDir = QStringLiteral("direkt");
    r.localDir = out.withSlash();
    publishtest::setQuizFiles(r, true);
    r.pictures = QStringList{picturePath(QStringLiteral("direkt-1111.png"))};
    FtpOptions o;
    o.port = server->port();
    const PublishResult result = publishUploads(r, {}, o);
    ASSERT_FALSE(result.failed) << result.message.toStdString();
    // The run counts as a success, but the message tells the user in a second line that the files
    // were written directly.
    EXPECT_EQ(result.message, PublishSucceededText + QLatin1Char('\n') + DirectUploadNote);
    EXPECT_EQ(listing(dir + QLatin1Char('/') + PictureFolderName),
              (Listing{{"direkt-1111.png", picture}, {PictureListName, "direkt-1111.png\n"}}));
    // Counts files only, so the picture folder is not among the three. A temporary file left
    // beside the quiz would make it four.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// A server that hands out the picture list byte by byte holds the run for
// four times a step's time-out at most; the quiz on the server stays.
TEST(PictureUploadFtpTest, AListTrickledOutEndsTheRunInTime)
{
    FtpTestServer *server = sharedFtpServer();
    ASSERT_NE(server, nullptr);
    TempDir out;
    for (const QString &name : publishtest::quizFiles(true))
        writeBytes(out.file(name), "NEU");
    QDir().mkpath(out.file(PictureFolderName));
    writeBytes(out.file(picturePath(QStringLiteral("a-1111.png"))), pictureBytes(1));
    const QString dir = server->home() + QStringLiteral("/traege");
    QDir(dir).removeRecursively();
    QDir().mkpath(dir + QLatin1Char('/') + PictureFolderName);
    for (const QString &name : publishtest::quizFiles(true))
        writeBytes(dir + QLatin1Char('/') + name, "ALT");
    QByteArray list;
    // More than the run may wait for at this pace.
    while (list.size() < 512 * 1024)
        list += "bild-" + QByteArray::number(list.size()) + ".png\n";
    writeBytes(dir + QLatin1Char('/') + picturePath(PictureListName), list);
    PublishRequest r;
    r.host = QStringLiteral("127.0.0.1");
    r.user = QStringLiteral("traege");
    r.password = FtpTestServer::Password;
    r.serverDir = QStringLiteral("traege");
    r.localDir = out.withSlash();
    publishtest::setQuizFiles(r, true);
    r.pictures = QStringList{picturePath(QStringLiteral("a-1111.png"))};
    FtpOptions o;
    o.port = server->port();
    // The limit follows from this value: 4 × 3 = 12 seconds, the number expected in the message
    // below.
    o.timeoutSeconds = 3; // longer than the server's pauses
    QElapsedTimer clock;
    clock.start();
    const PublishResult result = publishUploads(r, {}, o);
    // Milliseconds; leaves 8 seconds beyond the limit of 12 for connecting and for a slow machine.
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_TRUE(result.failed);
    EXPECT_TRUE(result.message.endsWith(QStringLiteral("Die Datei .velbo-bilder.txt kam nicht innerhalb von 12 Sekunden "
                                                       "vom Server.")))
        << result.message.toStdString();
    // The list is read before any quiz file is replaced, so giving up on it leaves the old quiz
    // complete.
    for (const QString &name : publishtest::quizFiles(true))
        EXPECT_EQ(readBytes(dir + QLatin1Char('/') + name), "ALT") << name.toStdString();
}

// A list of 60,000 names, a few of them still on the server: a run does
// not spend itself removing them all, and the list is written anew each
// time, without the names removed, until it holds only the quiz's own.
TEST(PictureUploadFtpTest, AHugeListIsRepairedRunByRun)
{
    FtpTestServer *server = sharedFtpServer();
    ASSERT_NE(server, nullptr);
    TempDir out;
    for (const QString &name : publishtest::quizFiles(true))
        writeBytes(out.file(name), "NEU");
    QDir().mkpath(out.file(PictureFolderName));
    const QByteArray picture = pictureBytes(2);
    writeBytes(out.file(picturePath(QStringLiteral("neu-1111.png"))), picture);
    const QString dir = server->home() + QStringLiteral("/riesig");
    const QString folder = dir + QLatin1Char('/') + PictureFolderName;
    QDir(dir).removeRecursively();
    QDir().mkpath(folder);
    QStringList names;
    for (int i = 0; i < 60000; ++i)
        names << QStringLiteral("b%1.png").arg(i);
    // Written with the program's own function, so the list has exactly the form a run would have
    // left.
    writeBytes(folder + QLatin1Char('/') + PictureListName, pictureListBytes(names));
    // Of the names the run reads, the first and the last are still there.
    const QStringList taken = names.mid(0, MaxPictureListNames);
    for (const QString &name : {taken.first(), taken.last()})
        writeBytes(folder + QLatin1Char('/') + name, "alt");
    PublishRequest r;
    r.host = QStringLiteral("127.0.0.1");
    r.user = QStringLiteral("velbo");
    r.password = FtpTestServer::Password;
    r.serverDir = QStringLiteral("riesig");
    r.localDir = out.withSlash();
    publishtest::setQuizFiles(r, true);
    r.pictures = QStringList{picturePath(QStringLiteral("neu-1111.png"))};
    FtpOptions o;
    o.port = server->port();
    o.timeoutSeconds = 10;
    // The test's own record of the names that should still be waiting for removal.
    QStringList left = taken;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const PublishResult result = publishUploads(r, {}, o);
        ASSERT_FALSE(result.failed) << result.message.toStdString();
        EXPECT_EQ(result.message, PublishSucceededText);
        // A run works off the names from the front, and one counts even if its file is no longer
        // there. The list must then hold the quiz's own picture followed by the rest.
        left = left.mid(MaxPictureRemovalsPerRun);
        EXPECT_EQ(readBytes(folder + QLatin1Char('/') + PictureListName),
                  pictureListBytes(QStringList{QStringLiteral("neu-1111.png")} + left));
        EXPECT_FALSE(QFile::exists(folder + QLatin1Char('/') + taken.first()));
        // Holds as long as two runs remove fewer names than a list may have. Anyone changing
        // either constant has to keep this in mind.
        EXPECT_EQ(readBytes(folder + QLatin1Char('/') + taken.last()), "alt");
        EXPECT_EQ(readBytes(folder + QStringLiteral("/neu-1111.png")), picture);
    }
}

// What is taken from a list read from the server, and from a request.
TEST(PictureListTest, OnlyPictureNamesAreTakenEachOnceAndBounded)
{
    // Both line ends and an empty line are accepted, the repeated c.svg is taken once, and the
    // ending may be in capitals. The order stays that of the list.
    EXPECT_EQ(pictureListNames("a-1.png\r\nb_2.JPG\n\nc.svg\nc.svg\nd.webp\ne.gif\nf.jpeg"),
              (QStringList{"a-1.png", "b_2.JPG", "c.svg", "d.webp", "e.gif", "f.jpeg"}));
    // Each line breaks one rule: a slash, a dot at the start or end, more than one dot, an ending
    // that is missing or not a picture's, a blank, a letter outside ASCII, a tab.
    for (const char *line : {"../a.png", "/etc/a.png", "x/a.png", ".a.png", "a..png", "a.png.", "a.b.png", "a.php",
                             "a", "a png", "\xc3\xa4.png", "a.png\t", "a.pngx"})
        EXPECT_TRUE(pictureListNames(QByteArray(line) + '\n').isEmpty()) << line;
    // The length of 7 keeps the zero byte inside the name; the literal alone would be read as just
    // "a".
    EXPECT_TRUE(pictureListNames(QByteArray("a\0.png\n", 7)).isEmpty());
    QByteArray many;
    for (int i = 0; i < MaxPictureListNames + 5; ++i)
        many += "b" + QByteArray::number(i) + ".png\n";
    const QStringList names = pictureListNames(many);
    EXPECT_EQ(names.size(), MaxPictureListNames);
    // Five names too many were given, and the last one taken shows that the surplus is cut at the
    // end, not at the beginning.
    EXPECT_EQ(names.last(), QStringLiteral("b%1.png").arg(MaxPictureListNames - 1));
    EXPECT_EQ(pictureListBytes(QStringList{"a.png", "b.svg"}), "a.png\nb.svg\n");

    TempDir out;
    const PicturePlan none = picturePlan({}, out.withSlash());
    EXPECT_FALSE(none.active);
    // The repeated picture counts once. Those in another folder, above the picture folder or in no
    // folder are dropped, which leaves a.png. The plan is active although no such file exists
    // here.
    const PicturePlan some =
        picturePlan({"quiz-bilder/a.png", "quiz-bilder/a.png", "anders/b.png", "quiz-bilder/../c.png", "d.png"},
                    out.withSlash());
    EXPECT_TRUE(some.active);
    EXPECT_EQ(some.used, QStringList{"a.png"});
    QDir().mkpath(out.file(PictureFolderName));
    // The folder alone is enough. This lets a quiz that has lost its last picture still remove it
    // from the server.
    EXPECT_TRUE(picturePlan({}, out.withSlash()).active);
}

// A quiz without pictures, and without a picture folder here: not one
// command about pictures, no folder on the server.
TEST(PictureUploadFtpTest, AQuizWithoutPicturesSendsNothingAboutThem)
{
    FtpTestServer *server = sharedFtpServer();
    ASSERT_NE(server, nullptr);
    TempDir out;
    for (const QString &name : publishtest::quizFiles(false))
        writeBytes(out.file(name), "NEU");
    QDir(server->home() + QStringLiteral("/ohne")).removeRecursively();
    QDir().mkpath(server->home() + QStringLiteral("/ohne"));
    server->clearLog();
    PublishRequest r;
    r.host = QStringLiteral("127.0.0.1");
    r.user = QStringLiteral("velbo");
    r.password = FtpTestServer::Password;
    r.serverDir = QStringLiteral("ohne");
    r.localDir = out.withSlash();
    publishtest::setQuizFiles(r, false);
    FtpOptions o;
    o.port = server->port();
    const PublishResult result = publishUploads(r, {}, o);
    ASSERT_FALSE(result.failed) << result.message.toStdString();
    // Looks for the folder's name anywhere in a command, so creating, entering and listing it
    // would all be noticed.
    EXPECT_TRUE(server->log().filter(PictureFolderName).isEmpty()) << server->log().join(' ').toStdString();
    // Counts directories too, so a picture folder created by mistake would make it six.
    EXPECT_EQ(QDir(server->home() + QStringLiteral("/ohne")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
              5);
}

} // namespace
