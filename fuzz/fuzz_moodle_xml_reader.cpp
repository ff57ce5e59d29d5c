// Any bytes as a Moodle XML file: the reader must not crash or hang, and what
// it reads, written as Moodle XML, reads back the same.
#include "ExchangeRoundTrip.h"
#include "exchange/MoodleXmlFormat.h"

using namespace velbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    fuzz::checkRoundTrip(readMoodleXml(bytes), ExchangeFormat::MoodleXml, [](const QByteArray &b) { return readMoodleXml(b); },
                         [](const std::vector<ExchangeQuestion> &q) { return writeMoodleXml(q); });
    return 0;
}
