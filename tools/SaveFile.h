#pragma once
// Every file the program writes replaces the old one atomically: the bytes
// go to a temporary file ".<name>.XXXXXX" in the same directory, which is
// flushed to disk and then renamed over the target, and the directory is
// flushed after it. A failed or killed write leaves the previous file whole;
// the temporary file a killed write leaves behind is removed by the next
// successful write of the same target. A target that is a symbolic link to a
// regular file is written through the link, which stays.
#include <QByteArray>
#include <QString>

namespace velbo {

// Who may read a file written: as the file replaced allowed (a new file:
// everyone, less the umask), or its owner alone (mode 0600).
enum class FileAccess { AsBefore, OwnerOnly };

class AtomicFileWriter {
public:
    // Creates the temporary file; throws velbo::Failure when it cannot.
    explicit AtomicFileWriter(QString path, FileAccess access = FileAccess::AsBefore);
    ~AtomicFileWriter(); // without commit(), the temporary file is removed
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    void write(QByteArrayView bytes); // buffered; throws velbo::Failure
    void commit();                    // flush and rename; throws velbo::Failure

    const QString &path() const { return m_path; }

private:
    void flushBuffer();
    [[noreturn]] void fail(int error);

    QString m_path;     // as given, for messages
    QByteArray m_target; // the file replaced: the link's target for a link
    QString m_dir;
    QString m_fileName;
    QByteArray m_tempPath;
    QByteArray m_buffer;
    int m_fd = -1;
};

// Writes the whole content at once, atomically; throws velbo::Failure.
void writeFileAtomically(const QString &path, QByteArrayView bytes, FileAccess access = FileAccess::AsBefore);

// Copies the file at from to to, streamed and atomically; throws
// velbo::Failure when either side fails.
void copyFileAtomically(const QString &from, const QString &to);

// Reads a whole regular file of at most MaxDataFileSize bytes (ReadFile.h);
// false when it is missing, unreadable, or no such file.
bool readWholeFile(const QString &path, QByteArray &bytes);

// The user's text for a file that cannot be written:
// Die Datei "<path>" kann nicht erstellt werden. <reason>
QString cannotCreateMessage(const QString &path, int error);

// German text of a system error number.
QString systemErrorText(int error);

} // namespace velbo
