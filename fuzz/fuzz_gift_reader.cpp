// Any bytes as a GIFT file: the reader must not crash or hang, and what it
// reads, written as GIFT, reads back the same.
#include "ExchangeRoundTrip.h"
#include "exchange/GiftFormat.h"
#include "exchange/ImportText.h"

using namespace velbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = decodeImportText(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    fuzz::checkRoundTrip(readGift(text), ExchangeFormat::Gift, [](const QByteArray &b) { return readGift(QString::fromUtf8(b)); },
                         [](const std::vector<ExchangeQuestion> &q) { return writeGift(q, QStringLiteral("Titel {x}")); });
    return 0;
}
