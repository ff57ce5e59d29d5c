#pragma once
// What the program checks and arranges before and right after its window
// appears.
#include <QProcessEnvironment>
#include <QString>
#include <QWidget>
#include <optional>

namespace velbo {


// The line printed on a machine without a graphical display (neither
// DISPLAY nor WAYLAND_DISPLAY nor QT_QPA_PLATFORM set); none when there is one.
std::optional<QString> missingDisplayMessage(const QProcessEnvironment &environment);

// Modes for measuring and documenting, chosen by environment variables:
// VELBO_BENCH_QUIT_AFTER_SHOW=1 ends the program right after the window was
// first painted (start-up time); VELBO_BENCH_SCROLL=1 pages through the whole
// question grid after the first paint and prints the time per page;
// VELBO_SCREENSHOT_DIR=<dir> saves a picture of
// each tab there ("fragenliste.png", "einstellungen.png", "hilfe.png") and
// ends; with VELBO_SCREENSHOT_SIZE=<width>x<height> as well, of the window
// as maximised to that size, the size in the names
// ("einstellungen-1024x768.png"). All end without the close sequence: no file is written.
void armDeveloperModes(QWidget &form, const QProcessEnvironment &environment);

} // namespace velbo
