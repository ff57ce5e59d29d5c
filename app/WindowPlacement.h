#pragma once
// Where the main window may open: its title bar on a screen.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace velbo {

// Room for the window manager's frame around the client area (borders and
// title bar), before the frame is known.
inline constexpr QSize FrameAllowance{8, 32};

// The top-left corner of a window frame, given where it was saved and the
// screens' available areas: unchanged while enough of the title bar lies on
// a screen, otherwise moved into the screen nearest to it (the whole frame
// where it fits, else its top-left corner).
QPoint frameOnScreen(const QRect &frame, const QList<QRect> &screens);

} // namespace velbo
