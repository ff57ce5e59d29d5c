#pragma once
// The common form of every generated file: lines in Windows-1252, each ended
// by CR LF, no byte-order mark. A line may hold CR characters of its own.
#include "tools/SaveFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace velbo {

// `outStrings`: where a writer appends the lines of one generated file.
// Lines are bytes in the file's encoding (Windows-1252).
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void addLine(QByteArrayView line) = 0;
};

// Collects the lines (tests, and small files).
class LineList : public LineSink {
public:
    void addLine(QByteArrayView line) override { lines.append(line.toByteArray()); }
    QList<QByteArray> lines;
};

// Streams the lines into the file; the file replaces the old one on commit().
class OutputFile : public LineSink {
public:
    explicit OutputFile(const QString &path) : m_writer(path) {}
    void addLine(QByteArrayView line) override;
    void commit() { m_writer.commit(); }

private:
    AtomicFileWriter m_writer;
};

// The bytes of a list of lines in the output file form.
QByteArray outputFileBytes(const QList<QByteArray> &lines);

// Writes the lines as an output file; throws velbo::Failure.
void writeOutputFile(const QList<QByteArray> &lines, const QString &path);

} // namespace velbo
