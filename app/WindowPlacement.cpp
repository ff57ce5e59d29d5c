#include "app/WindowPlacement.h"

#include <algorithm>
#include <limits>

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

} // namespace velbo
