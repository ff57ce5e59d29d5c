// The request and connection options of a publish run, made from the settings.
#include "publish/PublishPlan.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace velbo;

namespace {

struct PortCase {
    TransferProtocol protocol;
    const char *portText;
    int ftpDefaultPort; // the test seam's port for FTP and FTPS
    int expected;
};

// GoogleTest finds this through the type's namespace and uses it in failure messages, so that a
// failing case shows its protocol and texts instead of raw bytes.
void PrintTo(const PortCase &c, std::ostream *os)
{
    *os << protocolText(c.protocol).toStdString() << " port \"" << c.portText << "\" seam " << c.ftpDefaultPort;
}

class PortRule : public ::testing::TestWithParam<PortCase> {};

// Checks each case twice, through the port function itself and through a whole plan, so the two
// cannot drift apart.
TEST_P(PortRule, IsTheSameForEveryCaller)
{
    const PortCase c = GetParam();
    QuizSettings settings;
    settings.server.protocol = c.protocol;
    settings.server.port = QString::fromUtf8(c.portText);
    FtpOptions seam;
    // The plan takes its default port from the options handed in; the direct call gets the same
    // number as an argument.
    seam.port = c.ftpDefaultPort;
    EXPECT_EQ(connectionPort(c.protocol, settings.server.port, c.ftpDefaultPort), c.expected);
    EXPECT_EQ(publishPlan(settings, QStringLiteral("/w/"), QString(), seam).options.port, c.expected);
}

// The text must be a whole number from 1 to 65535 once the blanks around it are gone. So "22x"
// falls back to 22 for SFTP, and "65536" to 21 for FTP.
INSTANTIATE_TEST_SUITE_P(
    PublishPlan, PortRule,
    ::testing::Values(
        // Empty: the protocol's default.
        PortCase{TransferProtocol::Ftp, "", 21, 21}, PortCase{TransferProtocol::Ftps, "", 21, 21},
        PortCase{TransferProtocol::Sftp, "", 21, 22},
        // A port typed is taken, with blanks around it.
        PortCase{TransferProtocol::Ftp, "2121", 21, 2121}, PortCase{TransferProtocol::Ftps, "990", 21, 990},
        PortCase{TransferProtocol::Sftp, "2222", 21, 2222}, PortCase{TransferProtocol::Sftp, " 2222 ", 21, 2222},
        PortCase{TransferProtocol::Ftp, "1", 21, 1}, PortCase{TransferProtocol::Ftp, "65535", 21, 65535},
        // Nothing usable reads as empty.
        PortCase{TransferProtocol::Ftp, "0", 21, 21}, PortCase{TransferProtocol::Ftp, "65536", 21, 21},
        PortCase{TransferProtocol::Sftp, "-22", 21, 22}, PortCase{TransferProtocol::Ftps, "abc", 21, 21},
        PortCase{TransferProtocol::Sftp, "22x", 21, 22}, PortCase{TransferProtocol::Ftp, "   ", 21, 21},
        // A test's own server stands in for port 21 (FTP and FTPS), never
        // for SFTP's 22 or a port typed.
        PortCase{TransferProtocol::Ftp, "", 40021, 40021}, PortCase{TransferProtocol::Ftps, "", 40021, 40021},
        PortCase{TransferProtocol::Sftp, "", 40021, 22}, PortCase{TransferProtocol::Ftp, "2121", 40021, 2121},
        PortCase{TransferProtocol::Ftps, "0", 40021, 40021}));

// The settings decide about server, protocol and folders, while time-out, CA file and callback
// come from the options passed in.
TEST(PublishPlan, TakesTheRequestFromTheSettingsAndKeepsTheCallersOptions)
{
    QuizSettings settings;
    settings.server.host = QStringLiteral(" ftp.schule.example ");
    settings.server.user = QStringLiteral("lehrerin");
    settings.server.password = QStringLiteral("aus der Datei");
    settings.server.directory = QStringLiteral("htdocs/quiz");
    settings.outputDirectory = QStringLiteral("/home/l/ausgabe/");
    settings.server.protocol = TransferProtocol::Ftps;
    FtpOptions seam;
    seam.timeoutSeconds = 2;
    seam.security.caFile = QStringLiteral("/tmp/ca.pem");
    int steps = 0;
    // Holds a reference to the local counter, so the plan's copy may be called only within this
    // test.
    seam.onStep = [&steps](const QString &) { ++steps; };

    // The directory is given without its slash at the end and the password differs from the one in
    // the settings; the checks below depend on both.
    const PublishPlan plan = publishPlan(settings, QStringLiteral("/home/l"), QStringLiteral("geheim"), seam);
    EXPECT_EQ(plan.request.host, QStringLiteral(" ftp.schule.example ")); // as typed
    EXPECT_EQ(plan.request.user, QStringLiteral("lehrerin"));
    EXPECT_EQ(plan.request.password, QStringLiteral("geheim")); // the caller's, not the file's
    EXPECT_EQ(plan.request.serverDir, QStringLiteral("htdocs/quiz"));
    EXPECT_EQ(plan.request.localDir, QStringLiteral("/home/l/ausgabe/"));
    EXPECT_TRUE(plan.request.files.isEmpty()); // the generation run names them
    EXPECT_EQ(plan.options.security.protocol, TransferProtocol::Ftps);
    // The slash was added. The second plan passes the directory with one and expects the same
    // text, so it must not be doubled.
    EXPECT_EQ(plan.options.security.trustDir, QStringLiteral("/home/l/"));
    EXPECT_EQ(plan.options.security.caFile, QStringLiteral("/tmp/ca.pem"));
    EXPECT_EQ(plan.options.timeoutSeconds, 2);
    // Has to stop the test here, because an empty callback must not be called on the next line.
    ASSERT_TRUE(plan.options.onStep);
    plan.options.onStep(QString());
    // The step counted proves that the plan carries the caller's callback and not just some
    // callback.
    EXPECT_EQ(steps, 1);

    // Without a seam: the program's own values.
    const PublishPlan plain = publishPlan(settings, QStringLiteral("/home/l/"), QString());
    EXPECT_EQ(plain.options.timeoutSeconds, 15);
    // The settings still say FTPS and name no port, so this is the default that FTPS shares with
    // FTP.
    EXPECT_EQ(plain.options.port, 21);
    EXPECT_EQ(plain.options.security.trustDir, QStringLiteral("/home/l/"));
    EXPECT_TRUE(plain.options.security.caFile.isEmpty());
}

} // namespace
