// "Auf Server übertragen" by SFTP and FTPS: the box that shows a refused
// host key or certificate, and what its answer does, against real servers
// on loopback.
#include "GuiTestSupport.h"

#include "app/ColorPicker.h"
#include "app/ContrastWarningLabel.h"
#include "settings/SettingsFile.h"
#include "support/SecureTestServers.h"

#include <QDir>
#include <QScrollBar>

using namespace velbo;
using namespace guitest;
using guitest::GuiTest;
using guitest::TwoQuestions;
using testsupport::exists;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// Publishes a quiz from the window to SFTP and FTPS servers on loopback and checks the question
// boxes, the stored keys and certificates, and the uploaded bytes. The publishing tests go through
// one helper that prepares the server folder and fills in the settings page; they then queue the
// answers, click publish, and read the recorded boxes in the order they appeared. Answers have to
// be queued before the click that brings up the boxes. The last two tests use no server and
// measure the layout of the settings page instead.
class SecurePublish : public GuiTest {
protected:
    Window &startWith(TransferProtocol protocol, int port, const QString &home)
    {
        // The upload goes into "htdocs" below the server's home, so that folder is made before
        // anything is published.
        QDir().mkpath(home + QStringLiteral("/htdocs"));
        writeBytes(path(QStringLiteral("fragen.txt")), TwoQuestions);
        // The question file has to be there before the window starts, since it is what the window
        // loads.
        Window &f = start();
        setTicked(useServerBox(f), true);
        setTicked(control<QCheckBox>(f, "onlyIncFilesBox"), true);
        typeInto(control<QLineEdit>(f, "serverEdit"), QStringLiteral("127.0.0.1"));
        typeInto(control<QLineEdit>(f, "userEdit"), testsupport::SecureUser);
        typeInto(control<QLineEdit>(f, "passwordEdit"), testsupport::SecurePassword);
        typeInto(control<QLineEdit>(f, "serverPathEdit"), QStringLiteral("htdocs"));
        // The enum's number picks the entry; the SFTP test checks that this lands on "SFTP (SSH)".
        choose(control<QComboBox>(f, "protocolBox"), int(protocol));
        typeInto(control<QLineEdit>(f, "portEdit"), QString::number(port));
        return f;
    }
    // Inside the fixture this name hides any free function called click, so the tests below always
    // reach this one.
    void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }
};

TEST_F(SecurePublish, SftpHostKeyIsShownAndYesStoresItBesideTheSettings)
{
    testsupport::SftpTestServer server;
    ASSERT_TRUE(server.start());
    Window &f = startWith(TransferProtocol::Sftp, server.port(), server.home());
    EXPECT_EQ(control<QComboBox>(f, "protocolBox").currentText(), QStringLiteral("SFTP (SSH)"));
    EXPECT_EQ(control<QComboBox>(f, "protocolBox").accessibleName(), QStringLiteral("Protokoll"));
    EXPECT_EQ(control<QLineEdit>(f, "portEdit").accessibleName(), QStringLiteral("Port"));
    // Answers are used in order: Yes for the host key, then Ok for the closing message.
    boxes.preset({BoxAnswer::Yes, BoxAnswer::Ok});
    click(&publishButton(f));

    ASSERT_EQ(boxes.shown().size(), 2u);
    const ShownBox &question = boxes.shown()[0];
    EXPECT_EQ(question.kind, BoxKind::Question);
    // The fingerprint on a line of its own, the port named.
    EXPECT_TRUE(question.text.contains(QStringLiteral("\nSHA-256-Fingerabdruck des Schlüssels:\n")
                                       + server.fingerprint() + QLatin1Char('\n')))
        << question.text.toStdString();
    EXPECT_TRUE(question.text.contains(QStringLiteral("Server: 127.0.0.1, Port %1\n").arg(server.port())));
    EXPECT_EQ(question.buttons, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nein")}));
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("Quiz-Dateien erfolgreich auf den Server übertragen!"));
    // The known hosts format puts the host in brackets when a port other than 22 follows it.
    EXPECT_TRUE(readBytes(path(KnownHostsFileName)).startsWith("[127.0.0.1]:"));
    // Compares the uploaded files byte for byte with the local ones, so a text-mode conversion of
    // line ends would show up here.
    for (const char *name : {"style.css", "result.inc", "quiz.inc"})
        EXPECT_EQ(readBytes(server.home() + QStringLiteral("/htdocs/") + QString::fromLatin1(name)),
                  readBytes(path(QString::fromLatin1(name))))
            << name;

    // The protocol and the port go into the settings file.
    ASSERT_TRUE(closeWindow());
    const QByteArray ini = readBytes(path(SettingsFileName));
    // Both keys are matched as one string, so they must stay next to each other and in this order.
    EXPECT_TRUE(ini.contains("FTP-Protokoll=SFTP\r\nFTP-Port=" + QByteArray::number(server.port()) + "\r\n"));
}

// Three runs in one window, and their order matters: the refusal has to come while no certificate
// is stored, the acceptance stores it, and the last run relies on it.
TEST_F(SecurePublish, RefusedCertificateIsOnlyTrustedOnRequest)
{
    testsupport::FtpsTestServers *servers = testsupport::sharedFtpsServers();
    ASSERT_NE(servers, nullptr);
    const int port = servers->port(QStringLiteral("selfsigned"));
    Window &f = startWith(TransferProtocol::Ftps, port, servers->home());

    // "Abbrechen": nothing stored, nothing uploaded, the run's message.
    boxes.preset({BoxAnswer::No, BoxAnswer::Ok});
    click(&publishButton(f));
    ASSERT_EQ(boxes.shown().size(), 2u);
    const ShownBox &question = boxes.shown()[0];
    EXPECT_EQ(question.buttons,
              (QStringList{QStringLiteral("Diesem Zertifikat vertrauen"), QStringLiteral("Abbrechen")}));
    // The fingerprint as two lines of 16 pairs, never broken elsewhere.
    const QString fingerprint = servers->fingerprint(QStringLiteral("selfsigned"));
    // SHA-256 has 32 bytes; written as two digits each with a separator between them, that is 32 *
    // 3 - 1 = 95 characters.
    ASSERT_EQ(fingerprint.size(), 32 * 3 - 1);
    // Sixteen pairs take 16 * 3 - 1 = 47 characters. The separator at index 47 gives way to the
    // line break, and the second line starts at index 48 with the other 47.
    EXPECT_TRUE(question.text.contains(QStringLiteral("\nSHA-256-Fingerabdruck des Zertifikats:\n")
                                       + fingerprint.left(47) + QLatin1Char('\n') + fingerprint.mid(48)))
        << question.text.toStdString();
    EXPECT_TRUE(question.text.contains(QStringLiteral("Server: 127.0.0.1, Port %1\n").arg(port)));
    EXPECT_TRUE(question.text.contains(QStringLiteral("selbst ausgestellt")));
    // After the refusal the second box reports the failure and names the reason, not only that the
    // upload was stopped.
    EXPECT_TRUE(boxes.shown()[1].text.startsWith(
        QStringLiteral("Übertragung auf den Server gescheitert: Das Zertifikat des Servers ist selbst ausgestellt")));
    EXPECT_FALSE(exists(path(PinnedCertificatesFileName)));

    // "Diesem Zertifikat vertrauen": pinned, and the run goes on.
    boxes.clear();
    boxes.preset({BoxAnswer::Yes, BoxAnswer::Ok});
    click(&publishButton(f));
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("Quiz-Dateien erfolgreich auf den Server übertragen!"));
    // In the file the fingerprint stands unbroken after host and port, unlike in the box, where it
    // is split over two lines.
    EXPECT_TRUE(readBytes(path(PinnedCertificatesFileName))
                    .contains("127.0.0.1:" + QByteArray::number(port) + ' '
                              + servers->fingerprint(QStringLiteral("selfsigned")).toLatin1()));
    EXPECT_EQ(readBytes(servers->home() + QStringLiteral("/htdocs/quiz.inc")), readBytes(path(QStringLiteral("quiz.inc"))));

    // The next run asks nothing.
    boxes.clear();
    // Only one answer is queued: with the certificate stored, the closing message is the one box
    // expected.
    boxes.preset({BoxAnswer::Ok});
    click(&publishButton(f));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Information);
}

TEST_F(SecurePublish, TheRowsAndTheKeychainNoteFitOnTheSettingsPage)
{
    Window &f = start();
    showPage(f, "settingsPage");
    guitest::settle();
    const QRect pageRect = page(f, "settingsPage").rect();
    EXPECT_TRUE(pageRect.contains(control<QGroupBox>(f, "fileGroup").geometry()))
        << control<QGroupBox>(f, "fileGroup").geometry().bottom() << " " << pageRect.bottom();
    // A child's geometry is relative to its parent, so the port field is compared with the group's
    // own rectangle, which starts at 0, 0.
    EXPECT_TRUE(control<QGroupBox>(f, "fileGroup").rect().contains(control<QLineEdit>(f, "portEdit").geometry()));
    // The protocol's longest name shows whole, the port beside it.
    EXPECT_GE(control<QComboBox>(f, "protocolBox").width(), control<QComboBox>(f, "protocolBox").sizeHint().width());
    // right() is the last pixel inside a widget: at x 10 and width 100 it is 109, so a neighbour
    // starting at 110 passes and one at 109 overlaps.
    EXPECT_LT(control<QComboBox>(f, "protocolBox").geometry().right(), control<QLabel>(f, "portLabel").x());
    EXPECT_LT(control<QLabel>(f, "portLabel").geometry().right(), control<QLineEdit>(f, "portEdit").x());
    EXPECT_EQ(control<QLineEdit>(f, "portEdit").geometry().right(),
              control<QLineEdit>(f, "serverEdit").geometry().right());
    EXPECT_TRUE(pageRect.contains(control<QLabel>(f, "noKeychainNote").geometry()))
        << control<QLabel>(f, "noKeychainNote").geometry().bottom() << " " << pageRect.bottom();
    EXPECT_FALSE(
        control<QLabel>(f, "noKeychainNote").geometry().intersects(control<QGroupBox>(f, "pageLookGroup").geometry()));
    EXPECT_EQ(control<QLabel>(f, "noKeychainNote").text(), NoKeychainNote);
}

// With the contrast warning and without a keychain, at the smallest window
// and at 1024 by 600: nothing overlaps and nothing is cut off; where the
// page is too short it scrolls to the note. At the usual size without the
// warning it does not scroll.
TEST_F(SecurePublish, TheKeychainNoteAndTheContrastWarningFitAtEverySize)
{
    Window &f = start();
    showPage(f, "settingsPage");
    guitest::settle();
    // Without the note on the page the measurements below would prove nothing, so this stops the
    // test early.
    ASSERT_TRUE(control<QLabel>(f, "noKeychainNote").isVisible()) << "the test bus has no keychain";
    EXPECT_FALSE(control<QScrollArea>(f, "settingsScroll").verticalScrollBar()->isVisible());
    control<ColorPicker>(f, "questionColor").chooseEntry(ColorPickerEntries::FirstPreset + 26); // yellow on white
    control<ColorPicker>(f, "headerColor").chooseEntry(ColorPickerEntries::FirstPreset + 26);
    // Makes sure the colours really brought up the warning, since the sizes below are meant to be
    // measured with it.
    ASSERT_FALSE(contrastWarning(f).text().isEmpty());
    // The largest size stands last on purpose for the check after the loop, which looks at the
    // window as the final round left it.
    for (const QSize size : {QSize(800, 480), QSize(805, 485), QSize(1024, 600)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        f.resize(size);
        guitest::settle();
        QScrollBar *bar = control<QScrollArea>(f, "settingsScroll").verticalScrollBar();
        const QRect content = control<QWidget>(f, "settingsContent").rect();
        const QWidget *shown[] = {&control<QGroupBox>(f, "fileGroup"), &control<QGroupBox>(f, "pageLookGroup"),
                                  &control<QLabel>(f, "noKeychainNote")};
        // Each widget must lie within the scrolled content and touch none of the others; all three
        // rectangles are taken in the content's coordinates.
        for (const QWidget *w : shown) {
            EXPECT_TRUE(content.contains(w->geometry())) << w->objectName().toStdString();
            for (const QWidget *other : shown)
                if (other != w) {
                    EXPECT_FALSE(w->geometry().intersects(other->geometry())) << w->objectName().toStdString();
                }
        }
        // A wrapped label needs more height the narrower it is; less than heightForWidth would cut
        // off its last lines.
        EXPECT_GE(control<QLabel>(f, "noKeychainNote").height(),
                  control<QLabel>(f, "noKeychainNote").heightForWidth(control<QLabel>(f, "noKeychainNote").width()));
        const int viewport = control<QScrollArea>(f, "settingsScroll").viewport()->height();
        // The bar must appear exactly when the content is taller than the viewport; at equal
        // height it stays hidden.
        EXPECT_EQ(bar->isVisible(), control<QWidget>(f, "settingsContent").height() > viewport);
        // Scrolled to the end, the note is whole in view.
        bar->setValue(bar->maximum());
        guitest::settle();
        // mapTo gives the note's place in the viewport after scrolling, whereas its geometry would
        // stay the same wherever the bar stands.
        const QRect note(control<QLabel>(f, "noKeychainNote")
                             .mapTo(control<QScrollArea>(f, "settingsScroll").viewport(), QPoint(0, 0)),
                         control<QLabel>(f, "noKeychainNote").size());
        EXPECT_TRUE(control<QScrollArea>(f, "settingsScroll").viewport()->rect().contains(note))
            << note.bottom() << " " << control<QScrollArea>(f, "settingsScroll").viewport()->height();
        EXPECT_GE(control<QScrollArea>(f, "settingsScroll").viewport()->rect().right(),
                  control<QGroupBox>(f, "pageLookGroup").geometry().right());
        // Back to the top, so that the next size does not start from a scrolled page.
        bar->setValue(0);
    }
    EXPECT_FALSE(control<QScrollArea>(f, "settingsScroll").verticalScrollBar()->isVisible())
        << "1024 by 600 has room for all";
    // Neither the poor contrast nor the resizing may open a message box.
    EXPECT_TRUE(boxes.shown().empty());
}

} // namespace
