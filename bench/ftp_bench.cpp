// Publishes a 50-question quiz to an FTP server on 127.0.0.1 several times
// and prints the time taken; driven by ftp_bench.sh.
//
//   velbo-bench-ftp generate DIR            writes the quiz's five files into DIR
//   velbo-bench-ftp publish DIR PORT ROUNDS  uploads them ROUNDS times (user velbo)
//   ... publish DIR PORT ROUNDS ftps CAFILE   the same by FTPS, checked against CAFILE
//   ... publish DIR PORT ROUNDS sftp TRUSTDIR by SFTP; the host key is trusted
//                                             (in TRUSTDIR) on the first round
#include "generator/QuizFiles.h"
#include "generator/QuizOptionFiles.h"
#include "generator/QuizOutput.h"
#include "publish/PublishRun.h"
#include "publish/ServerTrust.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

using namespace velbo;

namespace {

QuestionRecords fiftyQuestions()
{
    QuestionRecords arr;
    for (int i = 1; i <= 50; ++i) {
        QuestionRec q;
        q.question = RecordText::fromText(QStringLiteral("Frage %1: Welche Antwort über Größen & Maße ist richtig?").arg(i));
        for (int a = 1; a <= 4; ++a)
            q.answers.push_back(RecordText::fromText(QStringLiteral("Antwort %1 zu Frage %2 (\"Übung\")").arg(a).arg(i)));
        q.rightAnswer = static_cast<std::uint8_t>(1 + i % 4);
        arr.push_back(q);
    }
    return arr;
}

int generate(const QString &dir)
{
    QDir().mkpath(dir);
    const QString path = QDir(dir).absolutePath() + QLatin1Char('/');
    const QuestionRecords arr = fiftyQuestions();
    writeQuizInc(path, QStringLiteral("Benchmark-Quiz mit 50 Fragen"), arr, QuizOptions{});
    writeResultInc(path, arr.size(), arr, QuizOptions{});
    writePageShells(path, QuizOptions{});
    writeStyleSheet(path, QuizSettings{});
    return 0;
}

int publish(const QString &dir, int port, int rounds, const QString &protocol, const QString &trust)
{
    PublishRequest r;
    r.host = QStringLiteral("127.0.0.1");
    r.user = QStringLiteral("velbo");
    r.password = QStringLiteral("geheim");
    r.serverDir = QStringLiteral("htdocs");
    r.localDir = QDir(dir).absolutePath() + QLatin1Char('/');
    r.files = quizOutput(true, false, false).webFiles; // the five files generate() writes
    FtpOptions options;
    options.port = port;
    if (protocol == QLatin1String("ftps")) {
        options.security.protocol = TransferProtocol::Ftps;
        options.security.caFile = trust;
    } else if (protocol == QLatin1String("sftp")) {
        options.security.protocol = TransferProtocol::Sftp;
        options.security.trustDir = trust;
        options.security.refusal = std::make_shared<IdentityRefusal>();
        if (!TrustStore(trust).knownHostKey(r.host, port)) {
            publishUploads(r, {}, options);
            if (options.security.refusal->reason != RefusalReason::UnknownHostKey) {
                std::fprintf(stderr, "no host key shown\n");
                return 1;
            }
            TrustStore(trust).trust(options.security.refusal->seen);
        }
    }
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < rounds; ++i) {
        const PublishResult result = publishUploads(r, {}, options);
        if (result.failed) {
            std::fprintf(stderr, "%s\n", qPrintable(result.message));
            return 1;
        }
    }
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    std::printf("%.1f\n", ms);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("generate"))
        return generate(args[2]);
    if ((args.size() == 5 || args.size() == 7) && args[1] == QLatin1String("publish"))
        return publish(args[2], args[3].toInt(), args[4].toInt(), args.value(5), args.value(6));
    std::fprintf(stderr, "usage: velbo-bench-ftp generate DIR | publish DIR PORT ROUNDS [ftps CAFILE | sftp TRUSTDIR]\n");
    return 2;
}
