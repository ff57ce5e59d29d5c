/*
 * Asks the user whether a missing server directory is to be created. The callable made here puts
 * the question on the thread of the context widget and hands the answer back as a plain return
 * value.
 */
#include "app/ServerDirectoryQuestion.h"

#include "app/MessageBoxes.h"

#include <QMetaObject>
#include <QThread>

namespace velbo {

bool askToCreateServerDirectory(QWidget *parent, const QString &serverDir)
{
    return trustQuestion(parent, QStringLiteral("Verzeichnis fehlt"),
                         QStringLiteral("Das Verzeichnis „%1“ gibt es auf dem Server nicht (oder es ist nicht "
                                        "zugänglich).\n\nSoll es angelegt werden?")
                             .arg(serverDir),
                         QStringLiteral("Ja"), QStringLiteral("Nein"));
}

std::function<bool(const QString &)> createServerDirectoryQuestionFor(QWidget *context)
{
    return [context](const QString &serverDir) {
        // A blocking queued call to one's own thread would wait for itself for ever, so there the
        // question is asked directly.
        if (QThread::currentThread() == context->thread())
            return askToCreateServerDirectory(context, serverDir);
        // The lambda may write to this local by reference because invokeMethod returns only after
        // it has run.
        bool answer = false;
        QMetaObject::invokeMethod(
            context, [&answer, context, serverDir] { answer = askToCreateServerDirectory(context, serverDir); },
            Qt::BlockingQueuedConnection);
        return answer;
    };
}

} // namespace velbo
