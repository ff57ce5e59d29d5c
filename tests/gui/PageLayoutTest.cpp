// The settings page and the quiz options at the window's first size and at
// 1024 by 768: every control, found by its object name, lies whole inside
// its page and inside every group around it, has the room its text or value
// needs, and covers no other control.
#include "GuiTestSupport.h"

#include "app/SettingsPage.h"

#include <QAbstractSpinBox>
#include <string>

using namespace velbo;
using namespace guitest;

namespace {

const char *const SettingsControls[] = {
    "fileGroup",          "outputDirectoryLabel", "outputDirectoryEdit", "chooseDirectoryButton",
    "onlyIncFilesBox",    "useServerBox",         "serverLabel",         "serverEdit",
    "serverPathLabel",    "serverPathEdit",       "userLabel",           "userEdit",
    "passwordLabel",      "passwordEdit",         "protocolBox",         "portLabel",
    "portEdit",           "pageLookGroup",        "pageHeading",         "pageBackgroundLabel",
    "pageBackgroundColor", "pageWidthLabel",      "pageWidthBox",        "headerHeading",
    "headerColorLabel",   "headerColor",          "headerSizeLabel",     "headerSizeBox",
    "titleHeading",       "titleColorLabel",      "titleColor",          "titleSizeLabel",
    "titleSizeBox",       "questionHeading",      "questionColorLabel",  "questionColor",
    "questionSizeLabel",  "questionSizeBox",      "questionPaddingLabel", "questionPaddingBox",
    "noKeychainNote"};

const char *const QuizOptionsControls[] = {
    "shuffleAnswers",          "shuffleQuestions",     "accessible",
    "previewButton",           "questionsPerVisitLabel", "questionsPerVisitBox",
    "partialCreditBox",        "resultsOptions",       "collectResults",
    "quizAddressEditLabel",    "quizAddressEdit",      "deleteAfterDaysLabel",
    "deleteAfterDaysBox",      "databaseGroup",        "databaseServerEditLabel",
    "databaseServerEdit",      "databaseNameEditLabel", "databaseNameEdit",
    "databasePortEditLabel",   "databasePortEdit",     "databaseUserEditLabel",
    "databaseUserEdit",        "databasePasswordEditLabel", "databasePasswordEdit"};

// Where the control shows on its page.
QRect onPage(const QWidget &control, const QWidget &page)
{
    return {control.mapTo(&page, QPoint(0, 0)), control.size()};
}

bool isInside(const QWidget *widget, const QWidget *ancestor)
{
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

// A control with less room than it asks for shows only part of its text or
// value; a line edit scrolls its text, so it needs only its least size.
void expectRoomFor(const QWidget &control, const std::string &name)
{
    const auto *label = qobject_cast<const QLabel *>(&control);
    if (label && label->wordWrap()) {
        EXPECT_GE(control.height(), control.heightForWidth(control.width())) << name << ": text cut off";
        return;
    }
    const bool scrolls = qobject_cast<const QLineEdit *>(&control) || qobject_cast<const QGroupBox *>(&control);
    const QSize needed = scrolls ? control.minimumSizeHint() : control.sizeHint();
    EXPECT_GE(control.width(), needed.width()) << name << ": too narrow";
    EXPECT_GE(control.height(), needed.height()) << name << ": too low";
}

void expectAllShownWhole(QWidget &window, const char *pageName, const std::vector<QWidget *> &controls)
{
    const QWidget &page = guitest::page(window, pageName);
    for (QWidget *c : controls) {
        const std::string name = c->objectName().toStdString();
        EXPECT_TRUE(c->isVisible()) << name;
        // Not cut by a group, the scrolling part of the page or the page.
        for (const QWidget *around = c->parentWidget(); around && around != page.parentWidget();
             around = around->parentWidget()) {
            EXPECT_TRUE(around->rect().contains(QRect(c->mapTo(around, QPoint(0, 0)), c->size())))
                << name << " sticks out of " << around->objectName().toStdString() << " ("
                << around->metaObject()->className() << ")";
        }
        expectRoomFor(*c, name);
        for (QWidget *other : controls)
            if (other != c && !isInside(c, other) && !isInside(other, c)) {
                EXPECT_FALSE(onPage(*c, page).intersects(onPage(*other, page)))
                    << name << " overlaps " << other->objectName().toStdString();
            }
    }
}

// 1024 by 768 is the size of the window maximised on a screen of that
// size; the screen of the tests is smaller, and a window shown normally is
// kept lower. The window stops watching its size.
void liftSizeLimits(Window &f)
{
    auto *keeper = f.findChild<WindowSizeKeeper *>();
    ASSERT_TRUE(keeper);
    f.removeEventFilter(keeper);
}

class PageLayout : public GuiTest {};

} // namespace

TEST_F(PageLayout, EveryControlShowsWholeAtTheFirstSizeAnd1024x768)
{
    Window &f = start();
    const QSize first = f.size();
    liftSizeLimits(f);
    control<SettingsPage>(f, "settingsPage").setKeychainAvailable(false); // the note shown as well
    setTicked(useServerBox(f), true);
    std::vector<QWidget *> settings;
    for (const char *name : SettingsControls)
        settings.push_back(&control<QWidget>(f, name));
    std::vector<QWidget *> quizOptions;
    for (const char *name : QuizOptionsControls)
        quizOptions.push_back(&control<QWidget>(f, name));

    const struct {
        QSize size;
        bool contrastWarning;
    } cases[] = {{first, false}, {QSize(1024, 768), false}, {QSize(1024, 768), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()) +
                     (c.contrastWarning ? " with the contrast warning" : ""));
        f.resize(c.size);
        settle();
        ASSERT_EQ(f.size(), c.size);
        std::vector<QWidget *> shown = settings;
        if (c.contrastWarning) {
            control<ColorPicker>(f, "questionColor").chooseEntry(ColorPickerEntries::FirstPreset + 26); // yellow
            ASSERT_FALSE(contrastWarning(f).text().isEmpty());
            shown.push_back(&contrastWarning(f));
        }
        showPage(f, "settingsPage");
        settle();
        expectAllShownWhole(f, "settingsPage", shown);
        showPage(f, "quizOptionsPage");
        settle();
        expectAllShownWhole(f, "quizOptionsPage", quizOptions);
    }
    EXPECT_TRUE(boxes.shown().empty());
}

// The fields take the room a larger window gives; the labels and the
// controls of fixed content keep theirs.
TEST_F(PageLayout, FieldsGrowWithTheWindow)
{
    Window &f = start();
    showPage(f, "settingsPage");
    const char *const growing[] = {"outputDirectoryEdit", "serverEdit", "serverPathEdit", "userEdit", "passwordEdit"};
    std::vector<int> before;
    for (const char *name : growing)
        before.push_back(control<QLineEdit>(f, name).width());
    const int portBefore = control<QLineEdit>(f, "portEdit").width();
    liftSizeLimits(f);
    const int growth = 1024 - f.width();
    f.resize(1024, 768);
    settle();
    for (size_t i = 0; i < std::size(growing); ++i)
        EXPECT_EQ(control<QLineEdit>(f, growing[i]).width(), before[i] + growth) << growing[i];
    EXPECT_EQ(control<QLineEdit>(f, "portEdit").width(), portBefore);
    EXPECT_EQ(control<QLineEdit>(f, "portEdit").geometry().right(), control<QLineEdit>(f, "serverEdit").geometry().right());
}
