#include "exchange/ExchangeFormats.h"

#include <array>

namespace velbo {
namespace {

const std::array<ExchangeFormatInfo, 4> &table()
{
    static const std::array<ExchangeFormatInfo, 4> formats = {{
        {ExchangeFormat::Gift, QStringLiteral("GIFT"), QStringLiteral("gift"), QStringLiteral("gift"),
         QStringLiteral("GIFT (*.gift *.txt)")},
        {ExchangeFormat::Aiken, QStringLiteral("Aiken"), QStringLiteral("aiken"), QStringLiteral("txt"),
         QStringLiteral("Aiken (*.txt)")},
        {ExchangeFormat::MoodleXml, QStringLiteral("Moodle XML"), QStringLiteral("moodlexml"), QStringLiteral("xml"),
         QStringLiteral("Moodle XML (*.xml)")},
        {ExchangeFormat::Csv, QStringLiteral("CSV"), QStringLiteral("csv"), QStringLiteral("csv"),
         QStringLiteral("CSV für Tabellenkalkulation (*.csv *.txt)")},
    }};
    return formats;
}

} // namespace

std::span<const ExchangeFormatInfo> exchangeFormats()
{
    return table();
}

const ExchangeFormatInfo &formatInfo(ExchangeFormat format)
{
    for (const ExchangeFormatInfo &info : table())
        if (info.format == format)
            return info;
    return table().back();
}

std::optional<ExchangeFormat> formatOfKey(const QString &key)
{
    for (const ExchangeFormatInfo &info : table())
        if (info.key == key)
            return info.format;
    return std::nullopt;
}

} // namespace velbo
