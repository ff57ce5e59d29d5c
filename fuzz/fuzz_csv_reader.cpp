// Any bytes as a CSV file: the reader must not crash or hang, and what it
// reads, written as CSV, reads back the same. The whole import (format
// found from the content) must not crash either.
#include "ExchangeRoundTrip.h"
#include "exchange/CsvFormat.h"

using namespace velbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    fuzz::checkRoundTrip(readCsv(bytes), ExchangeFormat::Csv, [](const QByteArray &b) { return readCsv(b); },
                         [](const std::vector<ExchangeQuestion> &q) { return writeCsv(q); });
    (void)importQuestions(bytes);
    return 0;
}
