// The program's window in a process of its own, for the test that kills it
// during editing: starts in the working directory, types a new question into
// the grid's first cell, a title and, in an editor still open, an answer,
// waits until the recovery copy is there,
// says "bereit" and goes on running until it is killed. With the argument
// "zelle" it only types the answer, the editor left open: nothing else
// changed.
#include "app/QuestionGrid.h"
#include "app/VelboApplication.h"
#include "app/MainWindow.h"
#include "questions/QuestionFile.h"
#include "questions/RecoveryCopy.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <cstdlib>

namespace {

// The control with this object name; the process ends with a message when
// it is missing, which fails the test that waits for "bereit".
template <class T> T &control(const QObject &window, const char *name)
{
    if (T *found = window.findChild<T *>(QLatin1String(name)))
        return *found;
    std::fprintf(stderr, "no %s named \"%s\"\n", T::staticMetaObject.className(), name);
    std::exit(7);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    velbo::VelboApplication app(argc, argv);
    velbo::MainWindow form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 3;
    auto &tabs = control<QTabWidget>(form, "pageTabs");
    QTabBar *tabBar = tabs.tabBar();
    QTest::mouseClick(tabBar, Qt::LeftButton, {},
                      tabBar->tabRect(tabs.indexOf(&control<QWidget>(form, "questionsPage"))).center());
    form.activateWindow();

    auto &grid = control<velbo::QuestionGridView>(form, "questionGrid");
    if (app.arguments().value(1) != QLatin1String("zelle")) {
        // A new question text, typed into the cell's editor and taken with Return.
        const QModelIndex cell = grid.model()->index(0, 0);
        grid.setFocus();
        grid.setCurrentIndex(cell);
        QTest::keyClick(&grid, 'W');
        auto *editor = qobject_cast<QLineEdit *>(grid.indexWidget(cell));
        if (!editor)
            return 4;
        QTest::keyClicks(editor, QStringLiteral("ie hoch ist die Zugspitze?"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The title, still in its field (not left yet).
        auto &title = control<QLineEdit>(form, "titleEdit");
        title.setFocus();
        title.selectAll();
        QTest::keyClicks(&title, QStringLiteral("Gebirge"));
    }
    // An answer still being typed: its editor stays open.
    const QModelIndex answer = grid.model()->index(1, 2);
    grid.setFocus();
    grid.setCurrentIndex(answer);
    QTest::keyClick(&grid, 'T');
    auto *answerEditor = qobject_cast<QLineEdit *>(grid.indexWidget(answer));
    if (!answerEditor)
        return 6;
    QTest::keyClicks(answerEditor, QStringLiteral("urin"));

    const QString copy = velbo::recoveryCopyPath(QDir::current().filePath(velbo::QuestionFileName));
    for (int waited = 0; !QFile::exists(copy); waited += 50) {
        if (waited > 20000)
            return 5;
        QTest::qWait(50);
    }
    std::printf("bereit\n");
    std::fflush(stdout);
    return app.exec();
}
