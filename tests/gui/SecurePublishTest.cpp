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
using guitest::GuiTest;
using guitest::TwoQuestions;
using testsupport::exists;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

class SecurePublish : public GuiTest {
protected:
    TForm1 &startWith(TransferProtocol protocol, int port, const QString &home)
    {
        QDir().mkpath(home + QStringLiteral("/htdocs"));
        writeBytes(path(QStringLiteral("fragen.txt")), TwoQuestions);
        TForm1 &f = start();
        f.useFTP->setChecked(true);
        f.genOnlyInc->setChecked(true);
        f.FTPServerEdit->setText(QStringLiteral("127.0.0.1"));
        f.FTPUserEdit->setText(testsupport::SecureUser);
        f.FTPPWEdit->setText(testsupport::SecurePassword);
        f.FTPPathEdit->setText(QStringLiteral("htdocs"));
        f.FTPProtocolBox->setCurrentIndex(int(protocol));
        f.FTPPortEdit->setText(QString::number(port));
        return f;
    }
    void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }
};

TEST_F(SecurePublish, SftpHostKeyIsShownAndYesStoresItBesideTheSettings)
{
    testsupport::SftpTestServer server;
    ASSERT_TRUE(server.start());
    TForm1 &f = startWith(TransferProtocol::Sftp, server.port(), server.home());
    EXPECT_EQ(f.FTPProtocolBox->currentText(), QStringLiteral("SFTP (SSH)"));
    EXPECT_EQ(f.FTPProtocolBox->accessibleName(), QStringLiteral("Protokoll"));
    EXPECT_EQ(f.FTPPortEdit->accessibleName(), QStringLiteral("Port"));
    boxes.preset({BoxAnswer::Yes, BoxAnswer::Ok});
    click(f.send2FTP);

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
    EXPECT_TRUE(readBytes(path(KnownHostsFileName)).startsWith("[127.0.0.1]:"));
    for (const char *name : {"style.css", "result.inc", "quiz.inc"})
        EXPECT_EQ(readBytes(server.home() + QStringLiteral("/htdocs/") + QString::fromLatin1(name)),
                  readBytes(path(QString::fromLatin1(name))))
            << name;

    // The protocol and the port go into the settings file.
    ASSERT_TRUE(closeWindow());
    const QByteArray ini = readBytes(path(SettingsFileName));
    EXPECT_TRUE(ini.contains("FTP-Protokoll=SFTP\r\nFTP-Port=" + QByteArray::number(server.port()) + "\r\n"));
}

TEST_F(SecurePublish, RefusedCertificateIsOnlyTrustedOnRequest)
{
    testsupport::FtpsTestServers *servers = testsupport::sharedFtpsServers();
    ASSERT_NE(servers, nullptr);
    const int port = servers->port(QStringLiteral("selfsigned"));
    TForm1 &f = startWith(TransferProtocol::Ftps, port, servers->home());

    // "Abbrechen": nothing stored, nothing uploaded, the run's message.
    boxes.preset({BoxAnswer::No, BoxAnswer::Ok});
    click(f.send2FTP);
    ASSERT_EQ(boxes.shown().size(), 2u);
    const ShownBox &question = boxes.shown()[0];
    EXPECT_EQ(question.buttons,
              (QStringList{QStringLiteral("Diesem Zertifikat vertrauen"), QStringLiteral("Abbrechen")}));
    // The fingerprint as two lines of 16 pairs, never broken elsewhere.
    const QString fingerprint = servers->fingerprint(QStringLiteral("selfsigned"));
    ASSERT_EQ(fingerprint.size(), 32 * 3 - 1);
    EXPECT_TRUE(question.text.contains(QStringLiteral("\nSHA-256-Fingerabdruck des Zertifikats:\n")
                                       + fingerprint.left(47) + QLatin1Char('\n') + fingerprint.mid(48)))
        << question.text.toStdString();
    EXPECT_TRUE(question.text.contains(QStringLiteral("Server: 127.0.0.1, Port %1\n").arg(port)));
    EXPECT_TRUE(question.text.contains(QStringLiteral("selbst ausgestellt")));
    EXPECT_TRUE(boxes.shown()[1].text.startsWith(
        QStringLiteral("Übertragung auf den Server gescheitert: Das Zertifikat des Servers ist selbst ausgestellt")));
    EXPECT_FALSE(exists(path(PinnedCertificatesFileName)));

    // "Diesem Zertifikat vertrauen": pinned, and the run goes on.
    boxes.clear();
    boxes.preset({BoxAnswer::Yes, BoxAnswer::Ok});
    click(f.send2FTP);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("Quiz-Dateien erfolgreich auf den Server übertragen!"));
    EXPECT_TRUE(readBytes(path(PinnedCertificatesFileName))
                    .contains("127.0.0.1:" + QByteArray::number(port) + ' '
                              + servers->fingerprint(QStringLiteral("selfsigned")).toLatin1()));
    EXPECT_EQ(readBytes(servers->home() + QStringLiteral("/htdocs/quiz.inc")), readBytes(path(QStringLiteral("quiz.inc"))));

    // The next run asks nothing.
    boxes.clear();
    boxes.preset({BoxAnswer::Ok});
    click(f.send2FTP);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Information);
}

TEST_F(SecurePublish, TheRowsAndTheKeychainNoteFitOnTheSettingsPage)
{
    TForm1 &f = start();
    f.TabControl1->setCurrentWidget(f.TabItem2);
    guitest::settle();
    const QRect page = f.TabItem2->rect();
    EXPECT_TRUE(page.contains(f.FileGroup->geometry())) << f.FileGroup->geometry().bottom() << " " << page.bottom();
    EXPECT_TRUE(f.FileGroup->rect().contains(f.FTPPortEdit->geometry()));
    // The protocol's longest name shows whole, the port beside it.
    EXPECT_GE(f.FTPProtocolBox->width(), f.FTPProtocolBox->sizeHint().width());
    EXPECT_LT(f.FTPProtocolBox->geometry().right(), f.FTPPortLabel->x());
    EXPECT_LT(f.FTPPortLabel->geometry().right(), f.FTPPortEdit->x());
    EXPECT_EQ(f.FTPPortEdit->geometry().right(), f.FTPServerEdit->geometry().right());
    EXPECT_TRUE(page.contains(f.NoKeychainLabel->geometry()))
        << f.NoKeychainLabel->geometry().bottom() << " " << page.bottom();
    EXPECT_FALSE(f.NoKeychainLabel->geometry().intersects(f.GroupBox2->geometry()));
    EXPECT_EQ(f.NoKeychainLabel->text(), NoKeychainNote);
}

// With the contrast warning and without a keychain, at the smallest window
// and at 1024 by 600: nothing overlaps and nothing is cut off; where the
// page is too short it scrolls to the note. At the usual size without the
// warning it does not scroll.
TEST_F(SecurePublish, TheKeychainNoteAndTheContrastWarningFitAtEverySize)
{
    TForm1 &f = start();
    f.TabControl1->setCurrentWidget(f.TabItem2);
    guitest::settle();
    ASSERT_TRUE(f.NoKeychainLabel->isVisible()) << "the test bus has no keychain";
    EXPECT_FALSE(f.SettingsScroll->verticalScrollBar()->isVisible());
    f.PHPQuestionColor->chooseEntry(ColorPickerEntries::FirstPreset + 26); // yellow on white
    f.PHPHeaderColor->chooseEntry(ColorPickerEntries::FirstPreset + 26);
    ASSERT_FALSE(f.ContrastWarning->text().isEmpty());
    for (const QSize size : {QSize(800, 480), QSize(805, 485), QSize(1024, 600)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        f.resize(size);
        guitest::settle();
        QScrollBar *bar = f.SettingsScroll->verticalScrollBar();
        const QRect content = f.SettingsContent->rect();
        const QWidget *shown[] = {f.FileGroup, f.GroupBox2, f.NoKeychainLabel};
        for (const QWidget *w : shown) {
            EXPECT_TRUE(content.contains(w->geometry())) << w->objectName().toStdString();
            for (const QWidget *other : shown)
                if (other != w) {
                    EXPECT_FALSE(w->geometry().intersects(other->geometry())) << w->objectName().toStdString();
                }
        }
        EXPECT_GE(f.NoKeychainLabel->height(), f.NoKeychainLabel->heightForWidth(f.NoKeychainLabel->width()));
        const int viewport = f.SettingsScroll->viewport()->height();
        EXPECT_EQ(bar->isVisible(), f.SettingsContent->height() > viewport);
        // Scrolled to the end, the note is whole in view.
        bar->setValue(bar->maximum());
        guitest::settle();
        const QRect note(f.NoKeychainLabel->mapTo(f.SettingsScroll->viewport(), QPoint(0, 0)),
                         f.NoKeychainLabel->size());
        EXPECT_TRUE(f.SettingsScroll->viewport()->rect().contains(note))
            << note.bottom() << " " << f.SettingsScroll->viewport()->height();
        EXPECT_GE(f.SettingsScroll->viewport()->rect().right(), f.GroupBox2->geometry().right());
        bar->setValue(0);
    }
    EXPECT_FALSE(f.SettingsScroll->verticalScrollBar()->isVisible()) << "1024 by 600 has room for all";
    EXPECT_TRUE(boxes.shown().empty());
}

} // namespace
