#pragma once
// The progress of a long generation run as one line on a terminal,
// rewritten in place: "Formeln: 1.200 von 6.000 (20 %)". Nothing is written
// when the stream is not a terminal (a file, a pipe, a test).
#include <QTextStream>

namespace velbo::cli {

class TerminalProgress {
public:
    TerminalProgress(QTextStream &err, bool terminal);
    ~TerminalProgress(); // the line is erased, the next output starts on a clean line
    TerminalProgress(const TerminalProgress &) = delete;
    TerminalProgress &operator=(const TerminalProgress &) = delete;

    void show(qsizetype done, qsizetype total);

    // Whether stderr of this process is a terminal.
    static bool stderrIsTerminal();

private:
    QTextStream &m_err;
    bool m_terminal;
    int m_shownPercent = -1;
};

} // namespace velbo::cli
