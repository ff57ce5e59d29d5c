#include "app/Startup.h"

#include "app/WindowPlacement.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>
#include <QEvent>
#include <QPixmap>
#include <QTimer>

namespace velbo {

namespace {

// Calls `then` once, after the first paint of the watched widget.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget *watched, std::function<void()> then) : QObject(watched), m_then(std::move(then))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_then) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, std::exchange(m_then, {}));
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

// The window's page of that object name, made the current one.
void showPage(QWidget &window, const char *name)
{
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("pageTabs"));
    QWidget *page = window.findChild<QWidget *>(QString::fromLatin1(name));
    if (tabs && page)
        tabs->setCurrentWidget(page);
}

// Saves a picture of each page; with a size, of the window maximised to that
// size, with the size in the file names ("einstellungen-1024x768.png").
void saveTabs(QWidget &form, const QString &directory, const QString &size)
{
    struct Shot {
        const char *page;
        const char *file;
    };
    const Shot shots[] = {{"questionsPage", "fragenliste.png"},
                          {"settingsPage", "einstellungen.png"},
                          {"quizOptionsPage", "quiz-optionen.png"},
                          {"resultsPage", "ergebnisse.png"},
                          {"helpPage", "hilfe.png"}};
    QString suffix;
    if (const QStringList wh = size.split(QLatin1Char('x')); wh.size() == 2 && wh[0].toInt() > 0 && wh[1].toInt() > 0) {
        // As maximised on a screen of that size, where the limits of a
        // window shown normally do not hold.
        if (auto *keeper = form.findChild<WindowSizeKeeper *>())
            form.removeEventFilter(keeper);
        const QSize wanted(wh[0].toInt(), wh[1].toInt());
        form.resize(wanted);
        // The window system answers the resize in its own time.
        QElapsedTimer clock;
        clock.start();
        while (form.size() != wanted && clock.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        suffix = QLatin1Char('-') + size;
    }
    QDir().mkpath(directory);
    for (const Shot &s : shots) {
        showPage(form, s.page);
        QApplication::processEvents();
        QString file = QString::fromUtf8(s.file);
        file.insert(file.lastIndexOf(QLatin1Char('.')), suffix);
        form.grab().save(QDir(directory).filePath(file));
    }
}

// Pages through the whole question grid, painting each page at once, and
// prints how long a page took on average and at most.
void timeScrolling(QWidget &form)
{
    showPage(form, "questionsPage");
    QApplication::processEvents();
    auto *grid = form.findChild<QTableView *>(QStringLiteral("questionGrid"));
    if (!grid)
        return;
    QScrollBar *bar = grid->verticalScrollBar();
    qint64 total = 0;
    qint64 slowest = 0;
    int pages = 0;
    QElapsedTimer clock;
    for (int value = 0; value <= bar->maximum(); value += std::max(1, bar->pageStep())) {
        clock.start();
        bar->setValue(value);
        grid->viewport()->repaint();
        const qint64 ns = clock.nsecsElapsed();
        total += ns;
        slowest = std::max(slowest, ns);
        ++pages;
    }
    QTextStream(stdout) << "scroll: " << grid->model()->rowCount() << " rows, " << pages << " pages, "
                        << QString::number(double(total) / 1e6 / std::max(pages, 1), 'f', 3) << " ms per page, at most "
                        << QString::number(double(slowest) / 1e6, 'f', 3) << " ms" << Qt::endl;
}

} // namespace

std::optional<QString> missingDisplayMessage(const QProcessEnvironment &environment)
{
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!environment.value(QString::fromLatin1(name)).isEmpty())
            return std::nullopt;
    return QStringLiteral("Keine grafische Anzeige gefunden (DISPLAY ist nicht gesetzt); "
                          "ohne Fenster arbeitet velbo-cli generate.");
}

void armDeveloperModes(QWidget &form, const QProcessEnvironment &environment)
{
    const QString shots = environment.value(QStringLiteral("VELBO_SCREENSHOT_DIR"));
    if (!shots.isEmpty()) {
        const QString size = environment.value(QStringLiteral("VELBO_SCREENSHOT_SIZE"));
        new FirstPaint(&form, [&form, shots, size] {
            saveTabs(form, shots, size);
            QCoreApplication::exit(0);
        });
    } else if (environment.value(QStringLiteral("VELBO_BENCH_SCROLL")) == QLatin1String("1")) {
        new FirstPaint(&form, [&form] {
            timeScrolling(form);
            QCoreApplication::exit(0);
        });
    } else if (environment.value(QStringLiteral("VELBO_BENCH_QUIT_AFTER_SHOW")) == QLatin1String("1")) {
        new FirstPaint(&form, [] { QCoreApplication::exit(0); });
    }
}

} // namespace velbo
