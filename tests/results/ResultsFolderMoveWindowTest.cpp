// The results secret stays with the quiz in the window too: "PHP-Quiz
// erstellen" in a folder, the folder renamed, and "Ergebnisse abholen" in the
// window started there fetches with the secret the quiz was made with (the
// stand-in ergebnisse.php knows the hash of the generated storage). Where a
// quiz that collected lost its secret, a new one comes only after "Ja".
#include "gui/GuiTestSupport.h"
#include "keychain/ResultsSecret.h"
#include "session/ResultsServerSetup.h"
#include "support/ResultsStubServer.h"

#include <QRegularExpression>

using namespace velbo;
using namespace guitest;

namespace {

// Four questions, the same count that ResultsFormatTest.cpp reads from the sample reply of
// ResultsStubServer.h.
const QByteArray Quiz = "V1.00\r\nTiere\r\n"
                        "Eins?\r\n2\r\na\r\nb\r\nc\r\nd\r\n*\r\n"
                        "Zwei?\r\n1\r\nHund\r\nKatze\r\nMaus\r\n*\r\n"
                        "Drei?\r\n3\r\na\r\nb\r\nc\r\n*\r\n"
                        "Vier?\r\n4\r\na\r\nb\r\nc\r\nd\r\n*\r\n";

class FolderMoveWindow : public GuiTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, since the fixture goes on to use what GuiTest provides, such
        // as dir. When an ASSERT in SetUp fails, GoogleTest skips the test body, so no test goes
        // on without the server or the keychain.
        GuiTest::SetUp();
        ASSERT_TRUE(server.running());
        ASSERT_TRUE(keychain.available()) << "no Secret Service on the session bus";
    }
    // The slash at the end lets callers append a file name directly, and hands
    // resultsSecretAccount and resultsSecret the same spelling of the folder each time.
    QString folder(const QString &name) const { return dir.file(name) + QLatin1Char('/'); }
    void makeQuiz(const QString &name)
    {
        // mkdir fails for a folder that exists, so a test can use a name once. The ASSERT leaves
        // makeQuiz alone; the calling test runs on.
        ASSERT_TRUE(QDir(dir.path()).mkdir(name));
        testsupport::writeBytes(folder(name) + QStringLiteral("fragen.txt"), Quiz);
        testsupport::writeBytes(folder(name) + QStringLiteral("Velbo.ini"),
                                "[PHP-Einstellungen]\r\nErgebnisse sammeln=1\r\nQuiz-Adresse="
                                    + server.quizAddress().toUtf8() + "\r\n");
    }
    // The program started in the folder.
    Window &openIn(const QString &name)
    {
        // EXPECT and not ASSERT, because a GoogleTest ASSERT returns without a value and this
        // function has to return a reference. The folder must be current before start(), or the
        // window would start in another one.
        EXPECT_TRUE(QDir::setCurrent(folder(name)));
        return start();
    }
    void closeAndLeave()
    {
        // The order matters: close the window, release it, then step out of the quiz folder, so
        // that the folder can be renamed and the next window starts by its new name. A Window
        // reference from openIn must not be used after this.
        ASSERT_TRUE(closeWindow());
        form.reset();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
    }
    QByteArray storage(const QString &name) const
    {
        return testsupport::readBytes(folder(name) + QStringLiteral("ergebnisse-speicher.php"));
    }
    QByteArray hashIn(const QString &name) const
    {
        // Without a match captured(1) is empty, so an empty result means that the storage is
        // missing or carries no such hash. Latin-1 maps each byte to one character, so umlauts
        // elsewhere in the file cannot upset the search.
        static const QRegularExpression define(QStringLiteral("define\\('VELBO_SCHLUESSEL_HASH', \"([0-9a-f]{64})\"\\);"));
        return define.match(QString::fromLatin1(storage(name))).captured(1).toLatin1();
    }
    // "PHP-Quiz erstellen", the boxes answered in turn; the boxes it showed.
    std::vector<ShownBox> generate(Window &f, std::initializer_list<BoxAnswer> answers)
    {
        // The list of shown boxes grows through the whole test, so the boxes of this run are those
        // after the old size. If one box was shown before and this run shows two, before is 1 and
        // entries 1 and 2 are returned.
        const size_t before = boxes.shown().size();
        boxes.preset(answers);
        click(&generateButton(f));
        settle();
        return {boxes.shown().begin() + std::ptrdiff_t(before), boxes.shown().end()};
    }

    testsupport::ResultsStubServer server;
    PasswordKeychain keychain;
};

} // namespace

TEST_F(FolderMoveWindow, TheRenamedFolderFetchesWhatTheQuizCollected)
{
    makeQuiz(QStringLiteral("7b"));
    std::vector<ShownBox> shown = generate(openIn(QStringLiteral("7b")), {BoxAnswer::Ok});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, BoxKind::Information) << shown[0].text.toStdString();
    ASSERT_FALSE(hashIn(QStringLiteral("7b")).isEmpty());
    // This takes the place of the upload, and has to come before the rename, after which
    // folder("7b") leads nowhere.
    server.setSecretHash(hashIn(QStringLiteral("7b")));
    closeAndLeave();

    ASSERT_TRUE(QDir(dir.path()).rename(QStringLiteral("7b"), QStringLiteral("7b-2026")));
    Window &f = openIn(QStringLiteral("7b-2026"));
    showPage(f, "resultsPage");
    click(&control<QPushButton>(f, "resultsFetchButton"));
    auto &status = control<QLabel>(f, "resultsStatus");
    const QString fetched =
        QStringLiteral("3 Einsendungen abgeholt, davon 3 neu; ergebnisse.txt enthält jetzt 3 Einsendungen.");
    // All three count as new because the folder holds no ergebnisse.txt from an earlier fetch. The
    // label is polled, as the answer need not be there when click returns.
    EXPECT_TRUE(waitUntil([&] { return status.text() == fetched; })) << status.text().toStdString();
    EXPECT_EQ(control<QLabel>(f, "resultsSummary").text(), QStringLiteral("Einsendungen: 3"));
    // The one box is still that of the generate run, so fetching opened none.
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(FolderMoveWindow, AQuizThatCollectedGetsANewSecretOnlyAfterJa)
{
    makeQuiz(QStringLiteral("7b"));
    Window &f = openIn(QStringLiteral("7b"));
    // The first run finds no sign of earlier collecting in the folder, so one closing box is
    // expected and no question.
    ASSERT_EQ(generate(f, {BoxAnswer::Ok}).size(), 1u);
    const QByteArray first = storage(QStringLiteral("7b"));
    // The secret is gone from this machine (another computer, a new keyring).
    ASSERT_TRUE(keychain.remove(resultsSecretAccount(folder(QStringLiteral("7b")))));

    // Two answers are needed: "Nein" to the question, then "OK" to the error box that follows the
    // refusal.
    std::vector<ShownBox> shown = generate(f, {BoxAnswer::No, BoxAnswer::Ok});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, BoxKind::Question);
    EXPECT_EQ(shown[0].buttons, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nein")}));
    EXPECT_TRUE(shown[0].text.startsWith(NewResultsSecretWarning)) << shown[0].text.toStdString();
    EXPECT_EQ(shown[1].kind, BoxKind::Error);
    EXPECT_TRUE(shown[1].text.startsWith(NoNewResultsSecretText)) << shown[1].text.toStdString();
    // The refused run must leave the storage byte for byte as it was; a rewritten one would no
    // longer carry the hash of the quiz's first secret.
    EXPECT_EQ(storage(QStringLiteral("7b")), first);
    // With false the lookup comes back empty where no secret is kept, so this shows that the
    // refused run stored none.
    EXPECT_FALSE(resultsSecret(keychain, folder(QStringLiteral("7b")), false));

    shown = generate(f, {BoxAnswer::Yes, BoxAnswer::Ok});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, BoxKind::Question);
    EXPECT_EQ(shown[1].kind, BoxKind::Information) << shown[1].text.toStdString();
    const std::optional<QString> made = resultsSecret(keychain, folder(QStringLiteral("7b")), false);
    ASSERT_TRUE(made);
    // Storage and keychain must agree: if the hash came from any other secret, the server would
    // turn down what the window sends.
    EXPECT_EQ(hashIn(QStringLiteral("7b")), resultsSecretHash(*made).toLatin1());

    // With its secret there, generating asks nothing.
    EXPECT_EQ(generate(f, {BoxAnswer::Ok}).size(), 1u);
    // Both sides are optionals, so this holds only if the secret is still there and has the same
    // value.
    EXPECT_EQ(resultsSecret(keychain, folder(QStringLiteral("7b")), false), made);
    closeAndLeave();
}
