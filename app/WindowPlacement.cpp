#include "app/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace velbo {

namespace {

// The part of the title bar that must be on a screen to drag the window back.
constexpr int TitleHeight = 24;
constexpr int GripWidth = 100;

qint64 squaredDistance(const QRect &a, const QPoint &p)
{
    const qint64 dx = p.x() < a.left() ? a.left() - p.x() : (p.x() > a.right() ? p.x() - a.right() : 0);
    const qint64 dy = p.y() < a.top() ? a.top() - p.y() : (p.y() > a.bottom() ? p.y() - a.bottom() : 0);
    return dx * dx + dy * dy;
}

} // namespace

QPoint frameOnScreen(const QRect &frame, const QList<QRect> &screens)
{
    if (screens.isEmpty())
        return frame.topLeft();
    const QRect title(frame.left(), frame.top(), frame.width(), TitleHeight);
    for (const QRect &screen : screens) {
        const QRect onScreen = screen & title;
        if (frame.top() >= screen.top() && onScreen.height() == TitleHeight
            && onScreen.width() >= std::min(GripWidth, frame.width()))
            return frame.topLeft();
    }
    // The nearest screen to the title bar's centre.
    const QRect *nearest = &screens.front();
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QRect &screen : screens) {
        const qint64 d = squaredDistance(screen, title.center());
        if (d < best) {
            best = d;
            nearest = &screen;
        }
    }
    const QRect &s = *nearest;
    const int x = std::clamp(frame.left(), s.left(), std::max(s.left(), s.right() + 1 - frame.width()));
    const int y = std::clamp(frame.top(), s.top(), std::max(s.top(), s.bottom() + 1 - frame.height()));
    return {x, y};
}

std::optional<QSize> lowerLimitCorrection(QSize size)
{
    if (size.width() >= 800 && size.height() >= 480)
        return std::nullopt;
    return QSize(size.width() < 800 ? 805 : size.width(), size.height() < 480 ? 485 : size.height());
}

std::optional<QSize> upperLimitCorrection(QSize size)
{
    if (size.width() <= 1400 && size.height() <= 650)
        return std::nullopt;
    return QSize(size.width() > 1400 ? 1395 : size.width(), size.height() > 650 ? 645 : size.height());
}

WindowSizeKeeper::WindowSizeKeeper(QWidget *window) : QObject(window), m_window(window)
{
    m_window->installEventFilter(this);
}

void WindowSizeKeeper::place(const QRect &saved)
{
    m_window->resize(saved.size());
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    m_framePos = frameOnScreen(QRect(saved.topLeft(), saved.size() + FrameAllowance), screens);
    m_window->move(m_framePos);
}

QRect WindowSizeKeeper::normalGeometry() const
{
    if (!shownNormally())
        return {m_framePos, m_window->normalGeometry().size()};
    return {m_window->pos(), m_window->size()};
}

bool WindowSizeKeeper::shownNormally() const
{
    return !(m_window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

void WindowSizeKeeper::checkSize()
{
    if (!shownNormally())
        return;
    if (!m_window->isVisible()) {
        settleHidden();
        return;
    }
    // The corrections scheduled by one check share one target; each reads
    // it when it runs, after the current resize has been handled.
    const auto target = std::make_shared<QSize>();
    const auto schedule = [this, target] {
        QMetaObject::invokeMethod(
            this, [this, target] { correct(*target); }, Qt::QueuedConnection);
    };
    if (const std::optional<QSize> lower = lowerLimitCorrection(m_window->size())) {
        *target = *lower;
        schedule();
    }
    if (const std::optional<QSize> upper = upperLimitCorrection(m_window->size())) {
        *target = *upper;
        schedule();
    }
}

void WindowSizeKeeper::settleHidden()
{
    // As the scheduled corrections would do it: the upper limit's target
    // wins over the lower one's, and the new size is checked again. Within
    // three rounds the size is inside all limits.
    for (int round = 0; round < 3; ++round) {
        std::optional<QSize> target = upperLimitCorrection(m_window->size());
        if (!target)
            target = lowerLimitCorrection(m_window->size());
        if (!target)
            return;
        m_window->resize(*target);
    }
}

void WindowSizeKeeper::correct(QSize target)
{
    if (!shownNormally())
        return;
    if (!m_window->isVisible()) {
        m_window->resize(target);
        settleHidden();
        return;
    }
    QWindow *handle = m_window->windowHandle();
    if (handle && !handle->isExposed()) {
        // Mapped but not yet framed: a geometry asked for now may reach the
        // window manager while it is taking the window over, and be taken
        // as the place of the client area. The correction waits until the
        // window is shown in its frame.
        m_pendingTarget = target;
        handle->removeEventFilter(this);
        handle->installEventFilter(this);
        return;
    }
    // Left and top of the frame stay where they were asked to be. The place
    // is given as that of the client area (the frame's corner plus the
    // frame's margins), which Qt turns back into the frame's corner with the
    // same margins; the window's own idea of its position may still be the
    // one from before the window manager framed it.
    const QMargins margins = handle ? handle->frameMargins() : QMargins();
    m_window->setGeometry(QRect(m_framePos + QPoint(margins.left(), margins.top()), target));
}

bool WindowSizeKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (m_pendingTarget && watched == m_window->windowHandle() && event->type() == QEvent::Expose) {
        // Handled after the expose, once the window knows it is shown.
        QMetaObject::invokeMethod(
            this,
            [this] {
                QWindow *handle = m_window->windowHandle();
                if (!m_pendingTarget || !handle || !handle->isExposed())
                    return;
                handle->removeEventFilter(this);
                const QSize target = *std::exchange(m_pendingTarget, std::nullopt);
                correct(target);
            },
            Qt::QueuedConnection);
        return false;
    }
    if (watched != m_window)
        return false;
    if (event->type() == QEvent::Resize && m_window->isVisible()) {
        checkSize();
    } else if (event->type() == QEvent::Move && shownNormally()) {
        // A move of the program's own while hidden, or one the window
        // manager reports for a window it has framed and mapped: until then
        // the reported place may be that of the client area.
        const QWindow *handle = m_window->windowHandle();
        if (!m_window->isVisible() || (handle && handle->isExposed()))
            m_framePos = m_window->pos();
    }
    return false;
}

} // namespace velbo
