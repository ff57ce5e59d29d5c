#include "app/MainKeyGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace velbo {

MainKeyGuard::MainKeyGuard(QWidget *window, QList<QKeySequence> keys)
    : QObject(window), m_window(window), m_keys(std::move(keys))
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
    if (event->type() != QEvent::ShortcutOverride || !m_window || !watched->isWidgetType())
        return false;
    if (static_cast<QWidget *>(watched)->window() != m_window)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    if (!m_keys.contains(pressed))
        return false;
    // Not claimed by the field: the shortcut of the window runs.
    event->ignore();
    return true;
}

} // namespace velbo
