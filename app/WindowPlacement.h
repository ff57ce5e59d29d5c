#pragma once
// Where the main window may open (its title bar on a screen), the limits of
// its size, and the geometry it is saved with.
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace velbo {

// Room for the window manager's frame around the client area (borders and
// title bar), before the frame is known.
inline constexpr QSize FrameAllowance{8, 32};

// The top-left corner of a window frame, given where it was saved and the
// screens' available areas: unchanged while enough of the title bar lies on
// a screen, otherwise moved into the screen nearest to it (the whole frame
// where it fits, else its top-left corner).
QPoint frameOnScreen(const QRect &frame, const QList<QRect> &screens);

// The limits of the window's size: the corrected size when a dimension is
// below its lower limit (800 by 480, corrected to 805 and 485) or above its
// upper limit (1400 by 650, corrected to 1395 and 645); none when the size
// is within the limits.
std::optional<QSize> lowerLimitCorrection(QSize size);
std::optional<QSize> upperLimitCorrection(QSize size);

// Keeps a top-level window within the size limits and knows where its frame
// belongs. A size outside the limits is corrected just after the resize
// that caused it, with the frame's top-left corner staying where it was; a
// window not shown yet gets its corrected size at once, so that it is
// mapped with it and no correction races the window manager's framing.
//
// That corner is the one asked for (from the settings file) or the one the
// window was last moved to while shown normally and framed; it is never read
// back from a window the window manager has not framed yet, since such a
// window reports the position of its client area for a moment.
class WindowSizeKeeper : public QObject {
    Q_OBJECT
public:
    explicit WindowSizeKeeper(QWidget *window);

    // The saved geometry (left and top of the frame, size of the client
    // area), with the title bar brought back onto a screen when the saved
    // place lies off every screen.
    void place(const QRect &saved);
    // The geometry to save: that of the window as shown normally, also while
    // it is maximised or minimised.
    QRect normalGeometry() const;
    // Corrects the size after the current event when it is out of limits.
    void checkSize();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool shownNormally() const;
    void correct(QSize target);
    // Brings the size of a window not shown yet within the limits at once.
    void settleHidden();

    QWidget *m_window;
    QPoint m_framePos;
    // A correction waiting for the window to be shown in its frame.
    std::optional<QSize> m_pendingTarget;
};

} // namespace velbo
