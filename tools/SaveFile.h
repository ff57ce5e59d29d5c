#pragma once
// Every file the program writes replaces the old one atomically: the bytes
// go to a temporary file in the same directory, which is then renamed over
// the target. A failed write leaves the previous file whole.
#include <QByteArray>
#include <QString>

namespace velbo {

class AtomicFileWriter {
public:
    // Creates the temporary file; throws velbo::Failure when it cannot.
    explicit AtomicFileWriter(QString path);
    ~AtomicFileWriter(); // without commit(), the temporary file is removed
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    void write(QByteArrayView bytes); // buffered; throws velbo::Failure
    void commit();                    // flush and rename; throws velbo::Failure

    const QString &path() const { return m_path; }

private:
    void flushBuffer();
    [[noreturn]] void fail(int error);

    QString m_path;
    QByteArray m_tempPath;
    QByteArray m_buffer;
    int m_fd = -1;
};

// Writes the whole content at once, atomically; throws velbo::Failure.
void writeFileAtomically(const QString &path, QByteArrayView bytes);

// Reads a whole regular file; false when it is missing or unreadable.
bool readWholeFile(const QString &path, QByteArray &bytes);

// The user's text for a file that cannot be written:
// Die Datei "<path>" kann nicht erstellt werden. <reason>
QString cannotCreateMessage(const QString &path, int error);

// German text of a system error number.
QString systemErrorText(int error);

} // namespace velbo
