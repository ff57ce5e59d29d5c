// The group "Ergebnisse" on the quiz options: ticked, filled in as a teacher
// does, used by "PHP-Quiz erstellen", kept in "Velbo.ini" and shown again.
#include "GuiTestSupport.h"

#include "keychain/ResultsSecret.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace velbo;
using namespace guitest;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// Follows the results options from the window into the generated PHP files, the settings file and
// the keychain. The first test ticks the option, fills in address and days, generates, and
// compares what was written with values derived from the stored secret; it then closes the window
// and opens a second one to see the same options and the same secret. The second test generates
// with the option unticked and expects no trace of it in the files. Both need the question file,
// which the fixture writes before a window starts.
class ResultsOptions : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        writeBytes(path(QStringLiteral("fragen.txt")), TwoQuestions);
    }
};

// Object names of the widgets, looked up as plain QWidget because the list mixes check box, line
// edits and spin boxes. A widget renamed in the window must be renamed here too.
const char *const Controls[] = {"collectResults",    "quizAddressEdit",  "deleteAfterDaysBox", "databaseServerEdit",
                                "databaseNameEdit",  "databaseUserEdit", "databasePasswordEdit", "databasePortEdit"};

} // namespace

TEST_F(ResultsOptions, TickedAndFilledGeneratingWritesTheStoreAndTheOptionsStay)
{
    Window &f = start();
    // The page has to be in front, because the loop below also demands that each control is
    // visible.
    showPage(f, "quizOptionsPage");
    for (const char *name : Controls) {
        QWidget &w = control<QWidget>(f, name);
        EXPECT_FALSE(w.accessibleName().isEmpty()) << name;
        EXPECT_TRUE(w.isVisible()) << name;
    }
    auto &collect = control<QCheckBox>(f, "collectResults");
    auto &address = control<QLineEdit>(f, "quizAddressEdit");
    auto &days = control<QSpinBox>(f, "deleteAfterDaysBox");
    EXPECT_EQ(collect.text(), QStringLiteral("Ergebnisse sammeln"));
    // At its initial value the spin box shows words in place of a number.
    EXPECT_EQ(days.text(), QStringLiteral("Schuljahresende"));
    EXPECT_EQ(control<QGroupBox>(f, "databaseGroup").title(), QStringLiteral("Datenbank (leer: SQLite)"));
    EXPECT_FALSE(address.isEnabled());

    // The address field is disabled until this tick, so ticking has to come before typing.
    clickCheckBox(&collect);
    ASSERT_TRUE(collect.isChecked());
    EXPECT_TRUE(address.isEnabled());
    typeInto(address, QStringLiteral("http://127.0.0.1:8080/quiz/"));
    typeInto(days, 30);

    boxes.preset({BoxAnswer::Ok});
    click(&generateButton(f));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.contains(
        QStringLiteral("style.css, ergebnisse-speicher.php, ergebnisse.php, result.inc, quiz.inc, ergebnisse-daten/, "
                       "fragen.txt")))
        << boxes.shown()[0].text.toStdString();
    PasswordKeychain keychain;
    // The secret is read back from the keychain to work out the expected hash and database file
    // name; an empty result means generating stored none.
    const std::optional<QString> secret = resultsSecret(keychain, prog(), false);
    ASSERT_TRUE(secret) << "generating made no results secret";
    for (const char *name : {"ergebnisse.php", "ergebnisse-speicher.php", "ergebnisse-daten/index.html",
                             "ergebnisse-daten/.htaccess"})
        EXPECT_TRUE(testsupport::exists(path(QString::fromLatin1(name)))) << name;
    const QByteArray storage = readBytes(path(QStringLiteral("ergebnisse-speicher.php")));
    EXPECT_TRUE(storage.contains("define('VELBO_SCHLUESSEL_HASH', \"" + resultsSecretHash(*secret).toLatin1() + "\");"));
    EXPECT_TRUE(storage.contains("define('VELBO_DB_DATEI', \"" + resultsDatabaseFileName(*secret).toLatin1() + "\");"));
    EXPECT_TRUE(storage.contains("define('VELBO_LOESCHEN_NACH_TAGEN', 30);"));
    // The PHP file may carry values derived from the secret, but not the secret itself.
    EXPECT_FALSE(storage.contains(secret->toLatin1()));
    EXPECT_TRUE(readBytes(path(QStringLiteral("quiz.inc"))).contains("name=\"token\""));
    EXPECT_TRUE(readBytes(path(QStringLiteral("result.inc"))).contains("velbo_sammeln("));

    ASSERT_TRUE(closeWindow());
    const QByteArray ini = readBytes(path(QStringLiteral("Velbo.ini")));
    EXPECT_TRUE(ini.contains("Ergebnisse sammeln=1\r\n")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Quiz-Adresse=http://127.0.0.1:8080/quiz/\r\n")) << ini.toStdString();
    // The settings file is Latin-1 here: ö is the single byte F6, where UTF-8 would use two bytes.
    EXPECT_TRUE(ini.contains("Ergebnisse l\xF6schen nach Tagen=30\r\n")) << ini.toStdString();

    // The next start shows them again, and the secret is the same.
    Window &again = start();
    EXPECT_TRUE(control<QCheckBox>(again, "collectResults").isChecked());
    EXPECT_EQ(control<QLineEdit>(again, "quizAddressEdit").text(), QStringLiteral("http://127.0.0.1:8080/quiz/"));
    EXPECT_EQ(control<QSpinBox>(again, "deleteAfterDaysBox").value(), 30);
    // Opening the window again must not replace the secret, or the hash already written into the
    // PHP file would no longer match it.
    EXPECT_EQ(resultsSecret(keychain, prog(), false), secret);
}

TEST_F(ResultsOptions, UntickedTheQuizIsAsBeforeAndTheFileHoldsNoKey)
{
    Window &f = start();
    boxes.preset({BoxAnswer::Ok});
    click(&generateButton(f));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_FALSE(testsupport::exists(path(QStringLiteral("ergebnisse.php"))));
    EXPECT_FALSE(testsupport::exists(path(QStringLiteral("ergebnisse-daten"))));
    EXPECT_FALSE(readBytes(path(QStringLiteral("quiz.inc"))).contains("token"));
    ASSERT_TRUE(closeWindow());
    const QByteArray ini = readBytes(path(QStringLiteral("Velbo.ini")));
    // These are parts of key names: "Ergebnisse" alone rules out both "Ergebnisse sammeln" and
    // "Ergebnisse löschen nach Tagen".
    for (const char *key : {"Ergebnisse", "Quiz-Adresse", "Datenbank"})
        EXPECT_FALSE(ini.contains(key)) << key;
}
