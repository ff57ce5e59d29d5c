#pragma once
// An INI text file kept as its lines, read and changed the way the Windows
// profile functions do it:
// - "[name]" opens a section; "key=value" is an entry; section and key names
//   match without regard to case; blanks around names and values are ignored;
// - one pair of matching quotes (single or double) around a value is removed
//   on reading, and a value is read up to 2047 characters;
// - comment lines (";"), other lines and unknown keys and sections stay as
//   they are; a changed key is replaced in its own line, a new key goes after
//   the last non-blank line of its section, a new section to the end.
// The file is Windows-1252, or UTF-8 when it starts with the UTF-8 byte-order
// mark. It is written Windows-1252 as long as every text fits that code page,
// else UTF-8 with byte-order mark; lines end with CR LF. Untouched lines keep
// their bytes while the encoding stays.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace velbo {

class IniFile {
public:
    enum class Encoding { Ansi, Utf8 };

    static constexpr qsizetype MaxValueLength = 2047;

    IniFile() = default;
    explicit IniFile(QByteArrayView bytes);

    // Reads the file at path. A missing file gives an empty one; false when
    // the file exists but cannot be read (this stays empty then).
    bool load(const QString &path);

    // The value of a key, without its quotes, cut to MaxValueLength;
    // nothing when the section or the key is missing.
    std::optional<QString> value(QStringView section, QStringView key) const;
    QString readString(QStringView section, QStringView key, const QString &defaultValue) const;

    // Sets a key; the value reads back unchanged (a value that would lose
    // blanks or quotes on reading is written in double quotes; line breaks
    // become blanks).
    void writeString(const QString &section, const QString &key, const QString &value);

    // The whole file as it is to be written.
    QByteArray toBytes() const;

    // Replaces the file at path atomically; a file holding a secret (see
    // PrivateSettings.h) gets mode 0600. Throws velbo::Failure
    // "In <path> kann nicht geschrieben werden"; the old file stays whole then.
    void save(const QString &path) const;

    // The encoding the file was read in.
    Encoding sourceEncoding() const { return m_encoding; }

private:
    enum class Kind { Other, Section, Entry };
    struct Line {
        QString text;
        QByteArray raw; // the bytes as read, without line end
        bool fromFile = false;
        Kind kind = Kind::Other;
        QString name;  // section name or key, without blanks
        QString value; // the value without blanks, quotes still on
    };

    static Line parse(QString text);
    // Index range [begin, end) of the first section with this name: begin is
    // its header line; nothing when there is none.
    std::optional<std::pair<size_t, size_t>> findSection(QStringView section) const;
    std::optional<size_t> findKey(size_t begin, size_t end, QStringView key) const;
    static QString unquoted(const QString &value);
    static QString encodeValue(const QString &value);
    Encoding targetEncoding() const;

    std::vector<Line> m_lines;
    Encoding m_encoding = Encoding::Ansi;
};

} // namespace velbo
