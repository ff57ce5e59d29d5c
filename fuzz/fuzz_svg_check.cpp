// Any bytes as an SVG picture: the check must not crash or hang, and a file
// it takes must hold, read once more as plain XML, no script, no embedded
// document, no event attribute and no link out of the file.
#include "questions/PictureFile.h"
#include "questions/SvgCheck.h"

#include <QXmlStreamReader>
#include <cstdlib>

using namespace velbo;

namespace {

bool holdsSomethingActive(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name.compare(QLatin1String("script"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("foreignObject"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("iframe"), Qt::CaseInsensitive) == 0)
            return true;
        for (const QXmlStreamAttribute &a : xml.attributes()) {
            if (a.name().startsWith(QLatin1String("on"), Qt::CaseInsensitive))
                return true;
            const QString value = a.value().toString().trimmed();
            if (a.name() == QLatin1String("href") && !value.startsWith(QLatin1Char('#'))
                && !value.startsWith(QLatin1String("data:image/"), Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const SvgReading reading = checkSvg(bytes);
    if (reading.width < 0 || reading.height < 0)
        std::abort();
    if (reading.taken() && holdsSomethingActive(bytes))
        std::abort(); // taken, yet it would run or fetch something
    const PictureKind kind = inspectPicture(bytes);
    if (kind.suffix.isEmpty() == kind.problem.isEmpty())
        std::abort(); // either a picture or a reason
    if (kind.suffix == QLatin1String("svg") && !reading.taken())
        std::abort();
    return 0;
}
