// Any bytes as a QTI file or package (XML of QTI 2.1 or 1.2, or a zip
// archive holding them): the reader must not crash, hang or take more
// memory than its limits, and what it reads are whole questions of clean
// fragments. (No round trip: QTI's XHTML has fewer elements than our
// fragments, so a text may come back with a span for a u.)
#include "exchange/HtmlFragment.h"
#include "exchange/QtiImport.h"

#include <cstdlib>

using namespace velbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ReadResult read = readQti(bytes, {});
    for (const ExchangeQuestion &q : read.questions) {
        if (q.text.isEmpty() || q.text != cleanText(q.text) || q.answers.size() < 2 || q.right >= q.answers.size())
            std::abort();
        if (safeHtmlFragment(q.text) != q.text || safeHtmlFragment(q.details.explanation) != q.details.explanation)
            std::abort();
        for (const QString &a : q.answers)
            if (safeHtmlFragment(a) != a)
                std::abort();
        for (const QString &f : q.details.feedback)
            if (safeHtmlFragment(f) != f)
                std::abort();
        if (!q.details.questionPicture.isEmpty()) // no picture folder: no picture taken
            std::abort();
    }
    return 0;
}
