// Any bytes as an Aiken file: the reader must not crash or hang, and what it
// reads, written as Aiken, reads back the same.
#include "ExchangeRoundTrip.h"
#include "exchange/AikenFormat.h"
#include "exchange/ImportText.h"

using namespace velbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = decodeImportText(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    fuzz::checkRoundTrip(readAiken(text), ExchangeFormat::Aiken, [](const QByteArray &b) { return readAiken(QString::fromUtf8(b)); },
                         [](const std::vector<ExchangeQuestion> &q) { return writeAiken(q); });
    return 0;
}
