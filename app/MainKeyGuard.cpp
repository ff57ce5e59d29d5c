#include "app/MainKeyGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace velbo {

MainKeyGuard::MainKeyGuard(QWidget *window, QList<QKeySequence> keys,
                           std::function<void(const QKeySequence &)> unavailable)
    : QObject(window), m_window(window), m_keys(std::move(keys)), m_unavailable(std::move(unavailable))
{
    QCoreApplication::instance()->installEventFilter(this);
}

MainKeyGuard::~MainKeyGuard()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool MainKeyGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !m_window || !watched->isWidgetType())
        return false;
    if (static_cast<QWidget *>(watched)->window() != m_window)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    if (!m_keys.contains(pressed))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Not claimed by the field: the shortcut of the window runs.
        event->ignore();
        return true;
    }
    // A shortcut that ran takes the key; one that reaches a field here
    // could not run (its button is greyed). The field never gets it.
    if (!key->isAutoRepeat() && m_unavailable)
        m_unavailable(pressed);
    return true;
}

} // namespace velbo
