// Any bytes as an Aiken file: the reader must not crash or hang, and what it
// reads, written as Aiken, reads back the same.
#include "ExchangeRoundTrip.h"
#include "exchange/AikenFormat.h"
#include "exchange/ImportText.h"

using namespace velbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The file read a piece at a time gives what the whole decoded text gives.
    const ReadResult read = readAikenBytes(bytes);
    const ReadResult whole = readAiken(decodeImportText(bytes));
    if (read.questions != whole.questions || read.skipped != whole.skipped || read.removed != whole.removed)
        std::abort();
    fuzz::checkRoundTrip(read, ExchangeFormat::Aiken, [](const QByteArray &b) { return readAikenBytes(b); },
                         [](const std::vector<ExchangeQuestion> &q) { return writeAiken(q); });
    return 0;
}
