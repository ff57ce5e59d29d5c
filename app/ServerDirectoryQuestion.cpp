#include "app/ServerDirectoryQuestion.h"

#include "app/Velbo_MessageBox.h"

#include <QMetaObject>
#include <QThread>

namespace velbo {

bool askToCreateServerDirectory(const QString &serverDir)
{
    return TrustQuestion(QStringLiteral("Verzeichnis fehlt"),
                         QStringLiteral("Das Verzeichnis „%1“ gibt es auf dem Server nicht (oder es ist nicht "
                                        "zugänglich).\n\nSoll es angelegt werden?")
                             .arg(serverDir),
                         QStringLiteral("Ja"), QStringLiteral("Nein"));
}

std::function<bool(const QString &)> createServerDirectoryQuestionFor(QObject *context)
{
    return [context](const QString &serverDir) {
        if (QThread::currentThread() == context->thread())
            return askToCreateServerDirectory(serverDir);
        bool answer = false;
        QMetaObject::invokeMethod(
            context, [&answer, serverDir] { answer = askToCreateServerDirectory(serverDir); },
            Qt::BlockingQueuedConnection);
        return answer;
    };
}

} // namespace velbo
