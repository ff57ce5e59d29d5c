/*
 * Holds one table of exchange formats and answers lookups in it by enum value or key. The list for
 * export is filtered from the same table, so order and texts agree everywhere.
 */
#include "exchange/ExchangeFormats.h"

#include <array>

namespace velbo {
namespace {

const std::array<ExchangeFormatInfo, 6> &table()
{
    // Built on the first call and kept until the program ends, which is why exchangeFormats() and
    // formatInfo() can hand out views and references into it.
    static const std::array<ExchangeFormatInfo, 6> formats = {{
        {ExchangeFormat::Gift, QStringLiteral("GIFT"), QStringLiteral("gift"), QStringLiteral("gift"),
         QStringLiteral("GIFT (*.gift *.txt)")},
        {ExchangeFormat::Aiken, QStringLiteral("Aiken"), QStringLiteral("aiken"), QStringLiteral("txt"),
         QStringLiteral("Aiken (*.txt)")},
        {ExchangeFormat::MoodleXml, QStringLiteral("Moodle XML"), QStringLiteral("moodlexml"), QStringLiteral("xml"),
         QStringLiteral("Moodle XML (*.xml)")},
        {ExchangeFormat::Csv, QStringLiteral("CSV"), QStringLiteral("csv"), QStringLiteral("csv"),
         QStringLiteral("CSV für Tabellenkalkulation (*.csv *.txt)")},
        {ExchangeFormat::Qti21, QStringLiteral("QTI 2.1"), QStringLiteral("qti21"), QStringLiteral("zip"),
         QStringLiteral("IMS QTI 2.1 (*.zip *.xml)")},
        {ExchangeFormat::Qti12, QStringLiteral("QTI 1.2"), QStringLiteral("qti12"), QStringLiteral("xml"),
         QStringLiteral("IMS QTI 1.2 (*.xml *.zip)"), false},
    }};
    return formats;
}

} // namespace

std::span<const ExchangeFormatInfo> exchangeFormats()
{
    return table();
}

// Returns copies, since the filtered rows need not lie next to each other as a span requires.
std::vector<ExchangeFormatInfo> exportFormats()
{
    std::vector<ExchangeFormatInfo> out;
    for (const ExchangeFormatInfo &info : table())
        if (info.exports)
            out.push_back(info);
    return out;
}

const ExchangeFormatInfo &formatInfo(ExchangeFormat format)
{
    for (const ExchangeFormatInfo &info : table())
        if (info.format == format)
            return info;
    // Each enum value has a row, so this is only a fallback that keeps the returned reference
    // valid.
    return table().back();
}

std::optional<ExchangeFormat> formatOfKey(const QString &key)
{
    // The comparison is exact: "gift" is found, "GIFT" is not.
    for (const ExchangeFormatInfo &info : table())
        if (info.key == key)
            return info.format;
    return std::nullopt;
}

} // namespace velbo
