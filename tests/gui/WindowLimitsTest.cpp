// The window's size limits: corrected on the event loop after a resize.
#include "GuiTestSupport.h"

#include <QResizeEvent>

using namespace velbo;
using namespace guitest;
using guitest::GuiTest;

TEST(WindowLimits, Corrections)
{
    struct Case {
        QSize size;
        std::optional<QSize> lower;
        std::optional<QSize> upper;
    };
    const Case cases[] = {
        {{800, 480}, {}, {}},
        {{1400, 650}, {}, {}},
        {{799, 600}, QSize(805, 600), {}},
        {{1000, 479}, QSize(1000, 485), {}},
        {{1401, 500}, {}, QSize(1395, 500)},
        {{1000, 651}, {}, QSize(1000, 645)},
        {{1500, 400}, QSize(1500, 485), QSize(1395, 400)},
        {{700, 700}, QSize(805, 700), QSize(700, 645)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(lowerLimitCorrection(c.size), c.lower) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(upperLimitCorrection(c.size), c.upper) << c.size.width() << "x" << c.size.height();
    }
}

namespace {

// Records the sizes the window passes through.
class SizeLog : public QObject {
public:
    explicit SizeLog(QWidget *w) { w->installEventFilter(this); }
    std::vector<QSize> sizes;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            sizes.push_back(static_cast<QResizeEvent *>(event)->size());
        return false;
    }
};

} // namespace

class WindowLimitsOnTheWindow : public GuiTest {};

TEST_F(WindowLimitsOnTheWindow, ResizesAreCorrectedLaterKeepingTheTopLeftCorner)
{
    struct Case {
        QSize size;
        std::vector<QSize> passes; // the sizes after the resize, in order
    };
    const Case cases[] = {
        {{800, 480}, {{800, 480}}},
        {{1400, 650}, {{1400, 650}}},
        {{799, 600}, {{799, 600}, {805, 600}}},
        {{1000, 651}, {{1000, 651}, {1000, 645}}},
        // Both checks fire: the upper one's values win, then the height follows.
        {{1500, 400}, {{1500, 400}, {1395, 400}, {1395, 485}}},
        {{700, 700}, {{700, 700}, {700, 645}, {805, 645}}},
    };
    Window &f = start();
    f.move(40, 30);
    guitest::settle();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        f.resize(1000, 600);
        guitest::settle();
        SizeLog log(&f);
        f.resize(c.size);
        // The correction waits for the event loop.
        EXPECT_EQ(f.size(), c.size);
        guitest::settle();
        EXPECT_EQ(log.sizes, c.passes);
        EXPECT_EQ(f.size(), c.passes.back());
        EXPECT_EQ(f.pos(), QPoint(40, 30));
    }
}

TEST_F(WindowLimitsOnTheWindow, ARestoredSizeOutsideTheLimitsIsCorrectedAtStart)
{
    testsupport::writeBytes(path(QStringLiteral("Velbo.ini")),
                            "[Form]\r\nwidth=1500\r\nheight=400\r\ntop=12\r\nleft=34\r\n");
    Window &f = start();
    EXPECT_TRUE(guitest::waitUntil([&] { return f.size() == QSize(1395, 485); }))
        << f.width() << "x" << f.height();
    EXPECT_EQ(f.pos(), QPoint(34, 12));
}

// The correction of the restored size is made before the window is first
// shown: the window is mapped with its final size, and no resize reaches the
// window system while the window manager is still framing the window.
TEST_F(WindowLimitsOnTheWindow, ARestoredSizeIsCorrectedBeforeTheWindowIsShown)
{
    const struct {
        const char *ini;
        QSize size;
    } cases[] = {
        {"[Form]\r\nwidth=1500\r\nheight=400\r\ntop=12\r\nleft=34\r\n", {1395, 485}},
        {"[Form]\r\nwidth=700\r\nheight=700\r\ntop=12\r\nleft=34\r\n", {805, 645}},
        {"", {807, 485}}, // first start: 807 by 444
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ini);
        testsupport::writeBytes(path(QStringLiteral("Velbo.ini")), c.ini);
        form = std::make_unique<Window>();
        EXPECT_EQ(form->size(), c.size);
        SizeLog log(form.get());
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        guitest::settle();
        EXPECT_EQ(form->size(), c.size);
        for (const QSize &seen : log.sizes)
            EXPECT_EQ(seen, c.size);
        form.reset();
    }
}
