/*
 * Keeps a single progress line current on a terminal: show() returns to the start of the line and
 * overwrites it, and the destructor wipes what is left.
 */
#include "cli/TerminalProgress.h"

#include <QLocale>

#include <unistd.h>

namespace velbo::cli {

TerminalProgress::TerminalProgress(QTextStream &err, bool terminal) : m_err(err), m_terminal(terminal) {}

TerminalProgress::~TerminalProgress()
{
    // m_shownPercent stays -1 until show() has written something, so an unused object erases
    // nothing. "\x1b[K" clears from the cursor to the end of the line.
    if (m_terminal && m_shownPercent >= 0) {
        m_err << "\r\x1b[K";
        m_err.flush();
    }
}

void TerminalProgress::show(qsizetype done, qsizetype total)
{
    if (!m_terminal || total <= 0)
        return;
    // Once per percent: a terminal is slow to write to.
    const int percent = int(done * 100 / total);
    if (percent == m_shownPercent)
        return;
    m_shownPercent = percent;
    const QLocale german(QLocale::German, QLocale::Germany);
    m_err << QStringLiteral("\rFormeln: %1 von %2 (%3 %)")
                 .arg(german.toString(qlonglong(done)), german.toString(qlonglong(total)), QString::number(percent));
    m_err.flush();
}

bool TerminalProgress::stderrIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

} // namespace velbo::cli
