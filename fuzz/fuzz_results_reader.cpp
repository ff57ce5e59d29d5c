// Any bytes as the server's reply: the readers must not crash or hang; what
// they accept gives statistics and a CSV table without fault, and reads
// back unchanged.
#include "results/ResultsCsv.h"
#include "results/ResultsStatistics.h"
#include "tools/Error.h"

#include <cstdlib>

using namespace velbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)readDeletion(bytes);
    const ResultsReading reading = readResults(bytes);
    if (reading.results.has_value() == !reading.error.isEmpty())
        std::abort(); // either results or a message
    if (!reading.results)
        return 0;
    const ResultsStatistics stats = resultsStatistics(*reading.results, {{QStringLiteral("Frage"), 3, {2}, {}}});
    (void)statisticsText(stats);
    try {
        (void)writeResultsCsv(*reading.results);
    } catch (const Failure &) {
    }
    if (readResults(QByteArray(bytes.data(), bytes.size())).results->submissions != reading.results->submissions)
        std::abort();
    return 0;
}
