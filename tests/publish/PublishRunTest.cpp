// The uploads of a publish run: order, progress, closing message; with a
// stand-in uploader and against a real FTP server.
#include "support/FtpTestServer.h"
#include "publish/PublishRun.h"
#include "publish/QuizFileNames.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QMap>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace testsupport;
using namespace velbo;

namespace {

// The order matters: the events expected below are built from this list, and backupsRemoved()
// walks it to find the files a run did not send. It names the files of a quiz that does not
// collect results; the collecting test writes its two further files itself.
const QStringList AllFiles = {"style.css", "result.inc", "quiz.inc", "result.php", "quiz.php"};

// Stands in for the server: records what a run does, in order ("progress
// 2", "upload style.css as .velbo-neu.style.css", "rename ...", "remove
// ..."); a step fails with the outcome given for it.
struct Recorder {
    QStringList events;
    // A step whose key is absent gets a default StepOutcome, which is also what the successful
    // steps return. The rename step does not look in here; its refusals come from the two fields
    // below.
    QMap<QString, StepOutcome> failures; // "upload <remote name>", "rename", "mkdir" -> outcome
    // Renames are counted over the whole run, two for each file: file i has number 2i for keeping
    // the old one and 2i + 1 for the new one. The count starts at 0, so -1 matches none.
    int refusedRename = -1;              // this rename (counted from 0) is refused
    bool noRenames = false;              // every rename is refused
    int renames = 0;
    QList<ServerAddress> addresses;
    QStringList localFiles;
    bool cancelAfterFirstUpload = false;
    FtpCancel *cancel = nullptr;
    // The first value tells that there is no list. The picture test sets it to false and gives the
    // names in the third, one on a line.
    FetchedFile list{true, false, {}}; // the server's picture list: none

    // Holds only a pointer to the recorder, so the recorder has to outlive the connection. The
    // tests see to that by keeping it in the scope that calls publishUploads.
    struct Connection : ServerConnection {
        Recorder *r;
        explicit Connection(Recorder *rec) : r(rec) {}
        StepOutcome upload(const QString &localFile, const QString &remoteName) override
        {
            // The event is written before the outcome is looked up, so an upload that fails is in
            // the list as well. Only the last part of the local path goes into it; the full path
            // is kept in localFiles for the test that checks how paths are put together.
            r->events << QStringLiteral("upload %1 as %2").arg(localFile.section(QLatin1Char('/'), -1), remoteName);
            r->localFiles << localFile;
            // The cancel is raised while an upload is under way, and that upload still returns the
            // outcome given for it. What follows shows how the run treats a cancel that came in
            // between.
            if (r->cancelAfterFirstUpload && r->cancel)
                r->cancel->cancel();
            // The key holds the remote name, so the upload under the temporary name and the one
            // under the final name can have different outcomes.
            return r->failures.value(QStringLiteral("upload ") + remoteName);
        }
        StepOutcome renameFile(const QString &from, const QString &to, bool &certain) override
        {
            certain = true;
            // The counter moves on with each rename asked for, the refused one too. With
            // refusedRename 3 the renames 0 to 2 pass, number 3 is refused, and those that put the
            // files back, from number 4 on, pass again. With noRenames the right side is not
            // evaluated and the counter stays at 0.
            if (r->noRenames || r->renames++ == r->refusedRename) {
                r->events << QStringLiteral("rename %1 refused").arg(from);
                return {StepFault::Refused, UploadFailedText, QStringLiteral("abgelehnt")};
            }
            r->events << QStringLiteral("rename %1 to %2").arg(from, to);
            return {};
        }
        StepOutcome exists(const QString &name, bool &there) override
        {
            r->events << QStringLiteral("exists ") + name;
            // No file is ever there. When the rename of an old file is refused, the run thus
            // learns that there was none to keep and goes on to rename the new file.
            there = false;
            return {};
        }
        StepOutcome remove(const QStringList &names) override
        {
            r->events << QStringLiteral("remove ") + names.join(QLatin1Char(' '));
            return {};
        }
        StepOutcome makeDirectory() override
        {
            r->events << QStringLiteral("mkdir");
            if (r->failures.contains(QStringLiteral("mkdir")))
                return r->failures.value(QStringLiteral("mkdir"));
            // Once the directory is made, the upload that failed for want of it has to succeed, or
            // the run would meet the same missing directory again after creating it.
            r->failures.remove(QStringLiteral("upload .velbo-neu.style.css"));
            return {};
        }
        StepOutcome fetch(const QString &remoteName, qint64, FetchedFile &file) override
        {
            r->events << QStringLiteral("fetch ") + remoteName;
            // The list is handed over whatever the outcome is; a test that wants the fetch itself
            // to fail gives an outcome under "fetch".
            file = r->list;
            return r->failures.value(QStringLiteral("fetch"));
        }
        StepOutcome makeFolder(const QString &name) override
        {
            r->events << QStringLiteral("mkfolder ") + name;
            return {};
        }
        void removeFirst(const QStringList &names) override
        {
            r->events << QStringLiteral("first remove ") + names.join(QLatin1Char(' '));
        }
        StepOutcome checkIdentity() override
        {
            r->events << QStringLiteral("identity");
            return {};
        }
    };

    ConnectionOpener opener()
    {
        // The lambda keeps a pointer to this recorder, not a copy, so it must not be used after
        // the recorder is gone. The address is noted for each connection opened, which lets a test
        // check both the fields and the number of connections.
        return [this](const ServerAddress &address, const FtpOptions &) {
            addresses << address;
            return std::make_unique<Connection>(this);
        };
    }
    std::function<void(int)> progress()
    {
        // Progress values go into the same list as the server steps, so their place between the
        // uploads is checked too. A run given an empty function instead leaves no progress events.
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
    // With onlyInc the two PHP pages go into otherFiles instead of files. That is where the names
    // in Strays and the last two backups of such a run come from.
    publishtest::setQuizFiles(r, onlyInc);
    return r;
}

// What a killed run may have left under names this run does not use.
const QString Strays = QStringLiteral("first remove .velbo-neu.result.php .velbo-neu.quiz.php");

// For "style.css" this gives "upload style.css as .velbo-neu.style.css"; arg() fills both places
// marked %1.
QStringList uploads(const QStringList &files)
{
    QStringList out;
    for (const QString &f : files)
        out << QStringLiteral("upload %1 as .velbo-neu.%1").arg(f);
    return out;
}

// Each file: the old one kept under its backup name, the new one takes its name.
QStringList renames(const QStringList &files)
{
    QStringList out;
    for (const QString &f : files)
        out << QStringLiteral("rename %1 to .velbo-alt.%1").arg(f) << QStringLiteral("rename .velbo-neu.%1 to %1").arg(f);
    return out;
}

// After the switch the backups go, those of files the run did not send too.
QString backupsRemoved(const QStringList &files)
{
    QStringList names;
    for (const QString &f : files)
        names << QStringLiteral(".velbo-alt.") + f;
    for (const QString &f : AllFiles)
        if (!files.contains(f))
            names << QStringLiteral(".velbo-alt.") + f;
    return QStringLiteral("remove ") + names.join(QLatin1Char(' '));
}

// A cancelled run starts no further upload, removes what it sent and says so.
TEST(PublishRunTest, CancelledRunStopsAndRemovesItsTemporaryFiles)
{
    Recorder rec;
    FtpCancel cancel;
    rec.cancel = &cancel;
    rec.cancelAfterFirstUpload = true;
    // The cancel raised during the first upload does not keep the second from being called. It is
    // the outcome Cancelled of that second step that ends the run, so result.inc is among the
    // uploads and its temporary name among those removed.
    rec.failures[QStringLiteral("upload .velbo-neu.result.inc")] = {StepFault::Cancelled, UploadCancelledText, {}};
    FtpOptions options;
    options.cancel = &cancel;
    const PublishResult r = publishUploads(request(false), {}, options, {}, rec.opener());
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(rec.events, uploads({"style.css", "result.inc"})
                              + QStringList{"remove .velbo-neu.style.css .velbo-neu.result.inc"});
}

// One run and what it must leave behind. The first fields after the name set up the request and
// the recorder, the last three are compared with the events and the result.
struct RunCase {
    const char *name;
    bool onlyInc;
    QMap<QString, StepOutcome> failures;
    // Number of the refused rename, counted from 0; -1 refuses none.
    int refusedRename;
    bool noRenames;
    QStringList events;
    bool failed;
    QString message;
};

TEST(PublishRunTest, UploadsAllUnderTemporaryNamesThenRenamesOrRemovesThem)
{
    const QString ok = QStringLiteral("Quiz-Dateien erfolgreich auf den Server übertragen!");
    const QString failed = QStringLiteral("Übertragung auf den Server gescheitert: ");
    // The text and the detail both reach the user: the message is the text, then the detail on a
    // line of its own. An outcome without detail, such as the failed login below, adds no second
    // line.
    const StepOutcome cut{StepFault::Incomplete, UploadFailedText, QStringLiteral("nur 10 von 20 Bytes")};
    // The value 2 comes before the first file, then 20, 40, 60 and 80 before the following ones,
    // and 100 at the very end, after the backups are gone. No temporary names are cleared
    // beforehand, since this request has no other files.
    const QStringList all = QStringList{"progress 2"} + uploads({"style.css"}) + QStringList{"progress 20"}
                            + uploads({"result.inc"}) + QStringList{"progress 40"} + uploads({"quiz.inc"})
                            + QStringList{"progress 60"} + uploads({"result.php"}) + QStringList{"progress 80"}
                            + uploads({"quiz.php"}) + renames(AllFiles) + QStringList{backupsRemoved(AllFiles), "progress 100"};
    // The steps 60 and 80 are still reported although no PHP page goes up between them, so the
    // values are the same as for five files. Strays come after the last upload and before the
    // first rename.
    const QStringList incOnly = QStringList{"progress 2"} + uploads({"style.css"}) + QStringList{"progress 20"}
                                + uploads({"result.inc"}) + QStringList{"progress 40"} + uploads({"quiz.inc"})
                                + QStringList{"progress 60", "progress 80", Strays}
                                + renames({"style.css", "result.inc", "quiz.inc"})
                                + QStringList{backupsRemoved({"style.css", "result.inc", "quiz.inc"}), "progress 100"};
    // In each failing case the progress still ends at 100, after the clean-up. A cut file is
    // removed along with the finished ones, because part of it may be on the server. Refused
    // renames lead to two different ends: refused at the very first file, the files are sent again
    // under their own names and the run succeeds with a note; refused after a file has been
    // switched, the switches are undone in reverse order and the run fails. In that last case the
    // strays are missing from the clean-up, since they went before the switch.
    const RunCase cases[] = {
        {"all five", false, {}, -1, false, all, false, ok},
        {"only the includes", true, {}, -1, false, incOnly, false, ok},
        {"style sheet cannot log in: nothing else is tried, nothing to remove", false,
         {{"upload .velbo-neu.style.css", {StepFault::Login, LoginFailedText, {}}}}, -1, false,
         QStringList{"progress 2"} + uploads({"style.css"}) + QStringList{"progress 100"}, true,
         failed + "Loginfehler!"},
        {"a later cut file stops the run; the files sent go again", false,
         {{"upload .velbo-neu.quiz.inc", cut}}, -1, false,
         QStringList{"progress 2"} + uploads({"style.css"}) + QStringList{"progress 20"} + uploads({"result.inc"})
             + QStringList{"progress 40"} + uploads({"quiz.inc"})
             + QStringList{"remove .velbo-neu.style.css .velbo-neu.result.inc .velbo-neu.quiz.inc", "progress 100"},
         true, failed + "Datei konnte nicht übertragen werden.\nnur 10 von 20 Bytes"},
        {"a server without renames gets the files under their names", true, {}, -1, true,
         QStringList{"progress 2"} + uploads({"style.css"}) + QStringList{"progress 20"} + uploads({"result.inc"})
             + QStringList{"progress 40"} + uploads({"quiz.inc"}) + QStringList{"progress 60", "progress 80", Strays}
             + QStringList{"rename style.css refused", "exists style.css", "rename .velbo-neu.style.css refused",
                           "upload style.css as style.css",
                           "upload result.inc as result.inc", "upload quiz.inc as quiz.inc",
                           "remove .velbo-neu.style.css .velbo-neu.result.inc .velbo-neu.quiz.inc", "progress 100"},
         false, ok + "\n" + DirectUploadNote},
        {"a rename refused half-way puts the switched files back and leaves no temporary file", true, {}, 3, false,
         QStringList{"progress 2"} + uploads({"style.css"}) + QStringList{"progress 20"} + uploads({"result.inc"})
             + QStringList{"progress 40"} + uploads({"quiz.inc"}) + QStringList{"progress 60", "progress 80", Strays}
             + renames({"style.css"})
             + QStringList{"rename result.inc to .velbo-alt.result.inc", "rename .velbo-neu.result.inc refused",
                           "rename .velbo-alt.result.inc to result.inc", "rename style.css to .velbo-neu.style.css",
                           "rename .velbo-alt.style.css to style.css",
                           "remove .velbo-neu.style.css .velbo-neu.result.inc .velbo-neu.quiz.inc", "progress 100"},
         true, failed + "Datei konnte nicht übertragen werden.\nabgelehnt"},
    };
    for (const RunCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, since events and the rename counter would otherwise carry
        // over.
        Recorder rec;
        rec.failures = c.failures;
        rec.refusedRename = c.refusedRename;
        rec.noRenames = c.noRenames;
        const PublishResult r = publishUploads(request(c.onlyInc), rec.progress(), {}, {}, rec.opener());
        EXPECT_EQ(rec.events, c.events);
        EXPECT_EQ(r.failed, c.failed);
        EXPECT_EQ(r.message, c.message);
    }
}

// The pictures: after the quiz files those the server's list does not name,
// under temporary names in the picture folder, with progress values between
// 80 and 100; they take their names before the quiz files; then the pictures
// of the list no longer used go and the list is written.
TEST(PublishRunTest, PicturesGoUpAfterTheQuizFilesAndTakeTheirNamesFirst)
{
    Recorder rec;
    // Of the three pictures requested below, da-2.png is on this list and is not sent; neu-3.png
    // and neu-4.svg are not on it and go up. The list also names alt-1.png, which the quiz no
    // longer uses, so that one is removed.
    rec.list = {false, false, "alt-1.png\nda-2.png\n"};
    // Only the writing of the list fails here. It goes up directly under its own name as the last
    // step, when the quiz is already switched, so the run does not count as failed.
    rec.failures[QStringLiteral("upload quiz-bilder/.velbo-bilder.txt")] = {StepFault::Transfer, UploadFailedText,
                                                                           QStringLiteral("Platte voll.")};
    PublishRequest r = request(true);
    r.pictures = QStringList{"quiz-bilder/da-2.png", "quiz-bilder/neu-3.png", "quiz-bilder/neu-4.svg"};
    const PublishResult result = publishUploads(r, rec.progress(), {}, {}, rec.opener());
    EXPECT_FALSE(result.failed);
    // The two pictures to send divide the range from 80 to 100 into thirds, cut to whole numbers:
    // 86 before the first, 93 before the second. The pictures are renamed ahead of the quiz files
    // so that the new pages do not refer to pictures that are not there yet. The backups of both
    // kinds go in one step, those of the pictures first; mid(7) cuts the leading "remove " from
    // the second part.
    const QStringList expected =
              QStringList{"progress 2"} + uploads({"style.css"}) + QStringList{"progress 20"} + uploads({"result.inc"})
                  + QStringList{"progress 40"} + uploads({"quiz.inc"})
                  + QStringList{"progress 60", "progress 80", "fetch quiz-bilder/.velbo-bilder.txt", "progress 86",
                                "upload neu-3.png as quiz-bilder/.velbo-neu.neu-3.png", "progress 93",
                                "upload neu-4.svg as quiz-bilder/.velbo-neu.neu-4.svg", Strays,
                                "rename quiz-bilder/neu-3.png to quiz-bilder/.velbo-alt.neu-3.png",
                                "rename quiz-bilder/.velbo-neu.neu-3.png to quiz-bilder/neu-3.png",
                                "rename quiz-bilder/neu-4.svg to quiz-bilder/.velbo-alt.neu-4.svg",
                                "rename quiz-bilder/.velbo-neu.neu-4.svg to quiz-bilder/neu-4.svg"}
                  + renames({"style.css", "result.inc", "quiz.inc"})
                  + QStringList{"remove quiz-bilder/.velbo-alt.neu-3.png quiz-bilder/.velbo-alt.neu-4.svg "
                                + backupsRemoved({"style.css", "result.inc", "quiz.inc"}).mid(7),
                                "remove quiz-bilder/alt-1.png",
                                "upload .velbo-bilder.txt as quiz-bilder/.velbo-bilder.txt", "progress 100"};
    EXPECT_EQ(rec.events, expected);
    // The quiz is up; that the list could not be written is said.
    EXPECT_EQ(result.message,
              PublishSucceededText + "\nNicht mehr verwendete Bilder bleiben auf dem Server liegen. Platte voll.");
}

// A cancel among the pictures removes their temporary files with the
// others; without a list on the server the picture folder is made first.
TEST(PublishRunTest, ACancelAmongThePicturesRemovesTheirTemporaryFilesToo)
{
    Recorder rec;
    // The second of three pictures is cancelled: a.png is complete, b.png may be there in part,
    // and c.png must not be started.
    rec.failures[QStringLiteral("upload quiz-bilder/.velbo-neu.b.png")] = {StepFault::Cancelled, UploadCancelledText,
                                                                          {}};
    PublishRequest r = request(true);
    r.pictures = QStringList{"quiz-bilder/a.png", "quiz-bilder/b.png", "quiz-bilder/c.png"};
    const PublishResult result = publishUploads(r, {}, {}, {}, rec.opener());
    EXPECT_TRUE(result.cancelled);
    // The clean-up names the quiz files first, then the two pictures tried, then the temporary
    // names of the PHP pages not sent. Those last are usually cleared just before the switch,
    // which this run does not reach.
    const QStringList expected = uploads({"style.css", "result.inc", "quiz.inc"})
                              + QStringList{"fetch quiz-bilder/.velbo-bilder.txt", "mkfolder quiz-bilder",
                                            "upload a.png as quiz-bilder/.velbo-neu.a.png",
                                            "upload b.png as quiz-bilder/.velbo-neu.b.png",
                                            "remove .velbo-neu.style.css .velbo-neu.result.inc .velbo-neu.quiz.inc "
                                            "quiz-bilder/.velbo-neu.a.png quiz-bilder/.velbo-neu.b.png "
                                            ".velbo-neu.result.php .velbo-neu.quiz.php"};
    EXPECT_EQ(rec.events, expected);
}

// A picture folder that cannot be entered is named as such, not as a
// missing server directory.
TEST(PublishRunTest, APictureFolderThatCannotBeEnteredIsNamed)
{
    Recorder rec;
    // The same kind of fault as for a missing server directory, but on a name inside the picture
    // folder. The run has to tell the two apart by the step in which it occurs.
    rec.failures[QStringLiteral("upload quiz-bilder/.velbo-neu.a.png")] = {StepFault::Directory, DirectoryFailedText,
                                                                          QStringLiteral("nicht da")};
    PublishRequest r = request(true);
    r.pictures = QStringList{"quiz-bilder/a.png"};
    const PublishResult result = publishUploads(r, {}, {}, {}, rec.opener());
    EXPECT_TRUE(result.failed);
    // With directoryMissing set, a caller would take the server directory itself for the missing
    // one, although the quiz files have just gone up into it.
    EXPECT_FALSE(result.directoryMissing);
    // The path in the message is the server directory joined with the picture folder; the detail
    // "nicht da" of the step does not appear in it.
    EXPECT_EQ(result.message, PublishFailedPrefix + TransferFailedText
                                  + "\nDer Bilderordner „htdocs/quiz/quiz-bilder“ auf dem Server ist nicht zugänglich.");
    // The picture's own temporary name is not in this list, unlike that of the cancelled picture
    // in the test above.
    EXPECT_EQ(rec.events.last(), QStringLiteral("remove .velbo-neu.style.css .velbo-neu.result.inc .velbo-neu.quiz.inc "
                                                ".velbo-neu.result.php .velbo-neu.quiz.php"));
}

// A missing server directory: the question names it; "Ja" creates it and
// the run goes on, "Nein" ends it with the directory named.
TEST(PublishRunTest, MissingDirectoryIsOfferedForCreation)
{
    const StepOutcome missing{StepFault::Directory, DirectoryFailedText,
                              QStringLiteral("Das Verzeichnis „htdocs/quiz“ gibt es auf dem Server nicht.")};
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        Recorder rec;
        rec.failures[QStringLiteral("upload .velbo-neu.style.css")] = missing;
        QStringList asked;
        const PublishResult r = publishUploads(
            request(true), {}, {},
            [&](const QString &dir) {
                asked << dir;
                return yes;
            },
            rec.opener());
        // Comparing the whole list also checks that the question is put only once, with the
        // directory as the request has it.
        EXPECT_EQ(asked, QStringList{QStringLiteral("htdocs/quiz")});
        EXPECT_EQ(rec.events.contains(QStringLiteral("mkdir")), yes);
        // After "Ja" the run repeats the upload and ends well; after "Nein" the result also
        // carries directoryMissing, so the cause can be told from other failures.
        EXPECT_EQ(r.failed, !yes);
        EXPECT_EQ(r.directoryMissing, !yes);
        if (!yes) {
            EXPECT_EQ(r.message, QStringLiteral("Übertragung auf den Server gescheitert: Verzeichnisproblem!\n"
                                                "Das Verzeichnis „htdocs/quiz“ gibt es auf dem Server nicht."));
        }
    }
}

TEST(PublishRunTest, PassesTheFieldsUnchangedAndAppendsFileNamesToTheDirectory)
{
    // The local directory is given with and without its closing slash; both must lead to the same
    // paths, with exactly one slash before the file name.
    for (const QString &localDir : {QStringLiteral("/tmp/ausgabe/"), QStringLiteral("/tmp/ausgabe")}) {
        Recorder rec;
        PublishRequest r = request(true);
        r.localDir = localDir;
        publishUploads(r, {}, {}, {}, rec.opener());
        // One connection from the opener serves the whole run. This is an assertion that ends the
        // test, because the next line reads the first entry.
        ASSERT_EQ(rec.addresses.size(), 1);
        const ServerAddress &a = rec.addresses[0];
        // Joined into one string, the four fields are compared at once. The host keeps its leading
        // space, so the run does not trim what the user typed.
        EXPECT_EQ(QStringList({a.host, a.user, a.password, a.serverDir}).join(QLatin1Char('|')),
                  QStringLiteral(" ftp.example.com|lehrer|geheim|htdocs/quiz"));
        EXPECT_EQ(rec.localFiles, (QStringList{"/tmp/ausgabe/style.css", "/tmp/ausgabe/result.inc",
                                               "/tmp/ausgabe/quiz.inc"}));
    }
}

TEST(PublishRunTest, BlankServerFieldMeansNothingToDo)
{
    // Tabs, line ends and control characters such as \x01 count as blank just as spaces do. One
    // visible character is enough to make the field a name, whatever surrounds it.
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
        // FAIL() leaves SetUp() with a fatal failure, and the test body is then not run.
        if (!server.start())
            FAIL() << "no FTP server";
        QDir().mkpath(server.home() + QStringLiteral("/htdocs"));
        for (int i = 0; i < AllFiles.size(); ++i) {
            // Mixed line ends, a zero byte and bytes above 0x7F: a transfer in text mode or a
            // detour through a text type would change them. Because of the zero byte the length is
            // taken with sizeof, less one for the closing zero.
            static const char awkward[] = "\r\n\r\r\n\xC4\xD6\xDC\xE4\xF6\xFC\xDF\x00\xFF";
            QByteArray bytes = AllFiles[i].toLatin1() + QByteArray(awkward, sizeof awkward - 1);
            // Each file has its own length and filler, from 1000 bytes of 0x80 to 5000 bytes of
            // 0x84, so files mixed up with one another would be noticed too.
            bytes += QByteArray(1000 * (i + 1), static_cast<char>(0x80 + i));
            files[AllFiles[i]] = bytes;
            writeBytes(out.file(AllFiles[i]), bytes);
        }
    }

    PublishResult run(bool onlyInc, const QString &password = FtpTestServer::Password, bool collect = false,
                      const std::function<void(int)> &progress = {})
    {
        PublishRequest r;
        r.host = QStringLiteral("127.0.0.1");
        r.user = QStringLiteral("velbo");
        r.password = password;
        r.serverDir = QStringLiteral("htdocs");
        r.localDir = out.withSlash();
        publishtest::setQuizFiles(r, onlyInc, collect);
        FtpOptions options;
        options.port = server.port();
        options.timeoutSeconds = 5;
        // No opener is given here, so the run makes real connections, and there is no question
        // about a missing directory. SetUp() has therefore created "htdocs" beforehand.
        return publishUploads(r, progress, options);
    }

    QStringList onServer() const
    {
        // Sorted by name, not in the order of the uploads. Without QDir::Hidden, names that begin
        // with a dot are left out, so this shows the final names and not the temporary ones or the
        // backups.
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
    // A connection for each file, one for the renames.
    EXPECT_EQ(server.log().count(QStringLiteral("CONNECT")), 6);
}

TEST_F(PublishToServerTest, OnlyIncludesSendsThreeFiles)
{
    const PublishResult r = run(true);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(onServer(), (QStringList{"quiz.inc", "result.inc", "style.css"}));
    // Three files and the connection for the renames.
    EXPECT_EQ(server.log().count(QStringLiteral("CONNECT")), 4);
}

TEST_F(PublishToServerTest, CollectingQuizSendsItsStorageAndEndpointFirst)
{
    for (const QString &name : {QStringLiteral("ergebnisse-speicher.php"), QStringLiteral("ergebnisse.php")}) {
        // Adding the two files to the map as well lets the comparison below cover all seven.
        files[name] = name.toLatin1() + "\r\n<?php\r\n";
        writeBytes(out.file(name), files[name]);
    }
    std::vector<int> steps;
    const PublishResult r = run(false, FtpTestServer::Password, true, [&](int v) { steps.push_back(v); });
    EXPECT_FALSE(r.failed) << r.message.toStdString();
    EXPECT_EQ(onServer(), (QStringList{"ergebnisse-speicher.php", "ergebnisse.php", "quiz.inc", "quiz.php",
                                       "result.inc", "result.php", "style.css"}));
    for (auto i = files.cbegin(); i != files.cend(); ++i)
        EXPECT_EQ(readBytes(server.home() + QStringLiteral("/htdocs/") + i.key()), i.value()) << i.key().toStdString();
    // In the order given: the storage before the "result.inc" that stores.
    QStringList stored;
    for (const QString &line : server.log())
        if (line.startsWith(QLatin1String("STOR .velbo-neu.")))
            stored << line.mid(16);
    EXPECT_EQ(stored, (QStringList{"style.css", "ergebnisse-speicher.php", "ergebnisse.php", "result.inc",
                                   "quiz.inc", "result.php", "quiz.php"}));
    // The progress rises for each of the seven files and ends at 100.
    ASSERT_EQ(steps.size(), 8u);
    // Sorted and without equal neighbours together mean strictly rising.
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()) && std::adjacent_find(steps.begin(), steps.end()) == steps.end());
    EXPECT_EQ(steps.back(), 100);
}

TEST_F(PublishToServerTest, WrongPasswordStopsAfterTheFirstConnection)
{
    const PublishResult r = run(false, QStringLiteral("falsch"));
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.message, QStringLiteral("Übertragung auf den Server gescheitert: Loginfehler!"));
    // The login is not tried again for the other files, and no further connection is made to clean
    // up.
    EXPECT_EQ(server.log().count(QStringLiteral("CONNECT")), 1);
    EXPECT_EQ(onServer(), QStringList{});
}

TEST_F(PublishToServerTest, MissingLocalFileLeavesTheServerAsItWas)
{
    // In the order of the uploads result.inc is the second file, so style.css may already be on
    // the server under its temporary name when this one turns out to be missing.
    QFile::remove(out.file(QStringLiteral("result.inc")));
    const PublishResult r = run(true);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.message, QStringLiteral("Übertragung auf den Server gescheitert: Datei konnte nicht übertragen "
                                        "werden.\nDie Datei result.inc ist auf diesem Rechner nicht lesbar."));
    // Hidden files are listed here on purpose: the temporary names begin with a dot, and this is
    // how one left behind would show.
    EXPECT_EQ(QDir(server.home() + QStringLiteral("/htdocs")).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

} // namespace
