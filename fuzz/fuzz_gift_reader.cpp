// Any bytes as a GIFT file: the reader must not crash or hang, and what it
// reads, written as GIFT, reads back the same.
#include "ExchangeRoundTrip.h"
#include "exchange/GiftFormat.h"
#include "exchange/ImportText.h"

using namespace velbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The file read a piece at a time gives what the whole decoded text gives.
    const ReadResult read = readGiftBytes(bytes);
    const ReadResult whole = readGift(decodeImportText(bytes));
    if (read.questions != whole.questions || read.skipped != whole.skipped || read.removed != whole.removed)
        std::abort();
    fuzz::checkRoundTrip(read, ExchangeFormat::Gift, [](const QByteArray &b) { return readGiftBytes(b); },
                         [](const std::vector<ExchangeQuestion> &q) { return writeGift(q, QStringLiteral("Titel {x}")); });
    return 0;
}
