#include "app/VelboApplication.h"

#include "app/MessageBoxes.h"
#include "tools/Error.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace velbo {

VelboApplication::VelboApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The standard dialogs (directory and colour choosers, edit menus) in German.
    auto *translator = new QTranslator(this);
    if (translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
    else
        delete translator;
}

bool VelboApplication::notify(QObject *receiver, QEvent *event)
{
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        message = errorMessageOf(error);
    } catch (...) {
        message = QStringLiteral("Unbekannter Fehler");
    }
    // Shown outside the catch block: the box runs an event loop of its own.
    // The box belongs to the window whose handler failed.
    auto *widget = qobject_cast<QWidget *>(receiver);
    showError(widget ? widget->window() : nullptr, message);
    return false;
}

QString errorMessageOf(const std::exception &error)
{
    const auto *failure = dynamic_cast<const Failure *>(&error);
    QString message = failure ? failure->message() : QString::fromUtf8(error.what());
    try {
        std::rethrow_if_nested(error);
    } catch (const std::exception &inner) {
        const QString innerMessage = errorMessageOf(inner);
        if (!innerMessage.isEmpty())
            message = innerMessage;
    } catch (...) {
    }
    return message;
}

} // namespace velbo
