/*
 * Cuts the bytes of an INI file into lines, sorts them into section headers, entries and other
 * lines, and looks up or changes keys in that list. Text becomes a line through parse, both on
 * reading and in writeString; value and writeString then find their place with findSection and
 * findKey. Lines made by writeString carry no bytes from a file, and toBytes goes by this when it
 * either copies a line or encodes its text. Changes stay in memory until save writes the whole
 * list.
 */
#include "settings/IniFile.h"

#include "settings/PrivateSettings.h"

#include "tools/Ansi1252.h"
#include "tools/CrLfLineWriter.h"
#include "tools/Error.h"
#include "tools/SaveFile.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace velbo {
namespace {

constexpr QByteArrayView Utf8Bom = "\xEF\xBB\xBF";

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QStringView trimmedBlanks(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(QByteArrayView bytes)
{
    if (bytes.startsWith(Utf8Bom)) {
        m_encoding = Encoding::Utf8;
        bytes = bytes.sliced(Utf8Bom.size());
    }
    qsizetype start = 0;
    // Lines are cut on the bytes, before decoding: in Windows-1252 as in UTF-8 the bytes of CR and
    // LF occur in no other character. A line end at the very end opens no further line, so
    // "a\r\n\r\nb\r\n" gives "a", "" and "b".
    while (start < bytes.size()) {
        // A line ends at CR LF, at a lone CR or at a lone LF.
        qsizetype contentEnd = start;
        while (contentEnd < bytes.size() && bytes[contentEnd] != '\n' && bytes[contentEnd] != '\r')
            ++contentEnd;
        qsizetype next = contentEnd;
        if (next < bytes.size())
            next += (bytes[next] == '\r' && next + 1 < bytes.size() && bytes[next + 1] == '\n') ? 2 : 1;
        const QByteArrayView raw = bytes.sliced(start, contentEnd - start);
        QString text;
        if (m_encoding == Encoding::Utf8) {
            QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            text = decoder.decode(raw);
        } else {
            text = fromAnsi(raw);
        }
        Line line = parse(std::move(text));
        // parse leaves raw and fromFile at their defaults, so they are set after it; a line
        // replaced later loses both and is written from its text.
        line.raw = raw.toByteArray();
        line.fromFile = true;
        m_lines.push_back(std::move(line));
        start = next;
    }
}

bool IniFile::load(const QString &path)
{
    *this = IniFile();
    QByteArray bytes;
    if (!readWholeFile(path, bytes))
        return !QFileInfo::exists(path);
    *this = IniFile(bytes);
    return true;
}

IniFile::Line IniFile::parse(QString text)
{
    Line line;
    line.text = std::move(text);
    const QStringView t = trimmedBlanks(line.text);
    if (t.isEmpty() || t.front() == QLatin1Char(';'))
        return line;
    if (t.front() == QLatin1Char('[')) {
        // The last bracket closes the name, so "[a]b]" names the section "a]b", and text behind
        // the bracket is ignored. A header without a closing bracket stays an "other" line and
        // does not end the section before it.
        const qsizetype close = t.lastIndexOf(QLatin1Char(']'));
        if (close > 0) {
            line.kind = Kind::Section;
            line.name = trimmedBlanks(t.sliced(1, close - 1)).toString();
        }
        return line;
    }
    // The first "=" divides the entry: "a = b=c" has the name "a" and the value "b=c".
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return line;
    line.kind = Kind::Entry;
    line.name = trimmedBlanks(t.first(eq)).toString();
    line.value = trimmedBlanks(t.sliced(eq + 1)).toString();
    return line;
}

// Only the first section of a name counts; entries under a repeated header are not found. With the
// lines "[A]", "x=1", "[B]" the range of A is (0, 2), so its entries begin at index 1.
std::optional<std::pair<size_t, size_t>> IniFile::findSection(QStringView section) const
{
    const QStringView wanted = trimmedBlanks(section);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind != Kind::Section || !sameName(m_lines[i].name, wanted))
            continue;
        size_t end = i + 1;
        while (end < m_lines.size() && m_lines[end].kind != Kind::Section)
            ++end;
        return std::make_pair(i, end);
    }
    return std::nullopt;
}

std::optional<size_t> IniFile::findKey(size_t begin, size_t end, QStringView key) const
{
    const QStringView wanted = trimmedBlanks(key);
    // When a key occurs twice in the range, the first one is read and changed.
    for (size_t i = begin; i < end; ++i) {
        if (m_lines[i].kind == Kind::Entry && sameName(m_lines[i].name, wanted))
            return i;
    }
    return std::nullopt;
}

QString IniFile::unquoted(const QString &value)
{
    // The length check keeps a lone quote from being taken as both ends of a pair. Only the outer
    // pair goes: ""a"" in double quotes becomes "a" with its quotes.
    if (value.size() >= 2 && isQuote(value.front()) && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

QString IniFile::encodeValue(const QString &value)
{
    QString v = value;
    // A line break inside a value would start a new line in the file. It is replaced before the
    // test for quotes, so that a break at the end, now a blank, still gets them.
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Quotes keep what reading would take away: blanks at either end, or a
    // pair of matching quotes of the value's own.
    const bool needsQuotes = !v.isEmpty() && (isBlank(v.front()) || isBlank(v.back()) || unquoted(v).size() != v.size());
    if (needsQuotes)
        return QLatin1Char('"') + v + QLatin1Char('"');
    return v;
}

std::optional<QString> IniFile::value(QStringView section, QStringView key) const
{
    const auto range = findSection(section);
    if (!range)
        return std::nullopt;
    const auto index = findKey(range->first + 1, range->second, key);
    if (!index)
        return std::nullopt;
    QString v = unquoted(m_lines[*index].value);
    // The limit counts UTF-16 units after the quotes are gone. If unit 2047 is the first half of a
    // surrogate pair, the text ends after 2046 units.
    if (v.size() > MaxValueLength) {
        qsizetype cut = MaxValueLength;
        if (v[cut - 1].isHighSurrogate()) // never leave half a character
            --cut;
        v.truncate(cut);
    }
    return v;
}

QString IniFile::readString(QStringView section, QStringView key, const QString &defaultValue) const
{
    if (auto v = value(section, key))
        return *std::move(v);
    return defaultValue;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString stored = encodeValue(value);
    const auto range = findSection(section);
    if (!range) {
        m_lines.push_back(parse(QLatin1Char('[') + section + QLatin1Char(']')));
        m_lines.push_back(parse(key + QLatin1Char('=') + stored));
        return;
    }
    if (const auto index = findKey(range->first + 1, range->second, key)) {
        Line &line = m_lines[*index];
        // The comparison uses the full stored value, not the one cut by value(), so a long text is
        // not mistaken for its shortened form.
        if (unquoted(line.value) == value)
            return; // unchanged: the line keeps its own form
        // The name comes from the old line, so the file's own spelling of the key stays even if
        // the caller's differs in case. Blanks around the "=" are not kept.
        line = parse(line.name + QLatin1Char('=') + stored);
        return;
    }
    // Starting at the header puts the first key of an empty section directly below it. For "[A]",
    // "x=1", "", "[B]" the new line goes to index 2, and the blank line still parts the sections.
    // Comments count as non-blank here.
    size_t after = range->first;
    for (size_t i = range->first + 1; i < range->second; ++i) {
        if (!trimmedBlanks(m_lines[i].text).isEmpty())
            after = i;
    }
    m_lines.insert(m_lines.begin() + std::ptrdiff_t(after + 1), parse(key + QLatin1Char('=') + stored));
}

IniFile::Encoding IniFile::targetEncoding() const
{
    if (m_encoding == Encoding::Utf8)
        return Encoding::Utf8;
    // Lines from a Windows-1252 file need no check, since their bytes are already in that code
    // page. One new text outside it turns the whole file to UTF-8.
    for (const Line &line : m_lines) {
        if (!line.fromFile && !isAnsiRepresentable(line.text))
            return Encoding::Utf8;
    }
    return Encoding::Ansi;
}

QByteArray IniFile::toBytes() const
{
    const Encoding target = targetEncoding();
    QByteArray out;
    CrLfLineWriter writer(out);
    if (target == Encoding::Utf8)
        writer.put(Utf8Bom);
    for (const Line &line : m_lines) {
        // The raw bytes fit only while the encoding stays; after a change to UTF-8 the lines from
        // the file are encoded anew from their text. The last branch is reached only by new lines
        // that targetEncoding has found to fit.
        if (line.fromFile && target == m_encoding)
            writer.putLine(line.raw);
        else if (target == Encoding::Utf8)
            writer.putLine(line.text.toUtf8());
        else
            writer.putLine(toAnsi(line.text));
    }
    writer.finish();
    return out;
}

void IniFile::save(const QString &path) const
{
    try {
        // A file with a secret in it is for its owner's eyes only.
        writeFileAtomically(path, toBytes(), holdsSecret(*this) ? FileAccess::OwnerOnly : FileAccess::AsBefore);
    } catch (const Failure &) {
        throw Failure(QStringLiteral("In %1 kann nicht geschrieben werden").arg(path));
    }
}

} // namespace velbo
