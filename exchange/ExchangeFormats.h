#pragma once
// The formats questions are imported from and exported to, in one table:
// the name the messages use, the key of the command line, the usual suffix
// and the filter of the file dialogs.
#include <QString>
#include <optional>
#include <span>
#include <vector>

namespace velbo {

enum class ExchangeFormat { Gift, Aiken, MoodleXml, Csv, Qti21, Qti12 };

struct ExchangeFormatInfo {
    ExchangeFormat format;
    QString name;       // "GIFT", "Aiken", "Moodle XML", "CSV"
    QString key;        // "gift", "aiken", "moodlexml", "csv"
    QString suffix;     // without dot
    QString fileFilter; // "GIFT (*.gift *.txt)"
    bool exports = true; // false: the program only reads it
};

// Every format, in the order the file dialogs offer them.
std::span<const ExchangeFormatInfo> exchangeFormats();
// The formats the program writes, in the same order.
std::vector<ExchangeFormatInfo> exportFormats();
const ExchangeFormatInfo &formatInfo(ExchangeFormat format);

inline QString formatName(ExchangeFormat format)
{
    return formatInfo(format).name;
}
inline QString formatKey(ExchangeFormat format)
{
    return formatInfo(format).key;
}
inline QString formatSuffix(ExchangeFormat format)
{
    return formatInfo(format).suffix;
}
// The format of a command-line key; nothing for another text.
std::optional<ExchangeFormat> formatOfKey(const QString &key);

} // namespace velbo
