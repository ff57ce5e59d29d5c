/*
 * Decides whether an SVG picture may be taken: it must be UTF-8, without document type or
 * processing instructions, built from listed elements and attributes, and must not refer to
 * anything outside itself. checkSvg walks the XML once and stops at the first problem, which it
 * returns as a German sentence; an empty problem means accepted. attributeProblem judges each
 * attribute, passing links to isInnerLink and other values to cssProblem, which also gets the text
 * of a style element when that element ends. The root's attributes give the size through readSize,
 * with 0 for a side that cannot be read.
 */
#include "questions/SvgCheck.h"
#include "tools/HexDigit.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>

namespace velbo {
namespace {

const QString SvgNamespace = QStringLiteral("http://www.w3.org/2000/svg");
const QString XlinkNamespace = QStringLiteral("http://www.w3.org/1999/xlink");
const QString XmlNamespace = QStringLiteral("http://www.w3.org/XML/1998/namespace");

// Shapes, text, paint servers, clipping, masking and filters. No scripts,
// no documents of other kinds, no links to follow, no animation (which can
// set any attribute later).
const QSet<QString> &drawingElements()
{
    // Names must match in exact case, so lineargradient is refused. style can be listed because
    // its text goes through cssProblem, and image, use and feImage because their href goes through
    // isInnerLink.
    static const QSet<QString> names{
        QStringLiteral("svg"), QStringLiteral("g"), QStringLiteral("defs"), QStringLiteral("symbol"),
        QStringLiteral("use"), QStringLiteral("title"), QStringLiteral("desc"), QStringLiteral("metadata"),
        QStringLiteral("path"), QStringLiteral("rect"), QStringLiteral("circle"), QStringLiteral("ellipse"),
        QStringLiteral("line"), QStringLiteral("polyline"), QStringLiteral("polygon"), QStringLiteral("text"),
        QStringLiteral("tspan"), QStringLiteral("textPath"), QStringLiteral("linearGradient"),
        QStringLiteral("radialGradient"), QStringLiteral("stop"), QStringLiteral("pattern"),
        QStringLiteral("clipPath"), QStringLiteral("mask"), QStringLiteral("marker"), QStringLiteral("filter"),
        QStringLiteral("image"), QStringLiteral("style"), QStringLiteral("feBlend"),
        QStringLiteral("feColorMatrix"), QStringLiteral("feComponentTransfer"), QStringLiteral("feComposite"),
        QStringLiteral("feConvolveMatrix"), QStringLiteral("feDiffuseLighting"),
        QStringLiteral("feDisplacementMap"), QStringLiteral("feDistantLight"), QStringLiteral("feDropShadow"),
        QStringLiteral("feFlood"), QStringLiteral("feFuncA"), QStringLiteral("feFuncB"), QStringLiteral("feFuncG"),
        QStringLiteral("feFuncR"), QStringLiteral("feGaussianBlur"), QStringLiteral("feImage"),
        QStringLiteral("feMerge"), QStringLiteral("feMergeNode"), QStringLiteral("feMorphology"),
        QStringLiteral("feOffset"), QStringLiteral("fePointLight"), QStringLiteral("feSpecularLighting"),
        QStringLiteral("feSpotLight"), QStringLiteral("feTile"), QStringLiteral("feTurbulence"),
    };
    return names;
}

// Geometry, presentation and accessibility attributes without a namespace.
const QSet<QString> &drawingAttributes()
{
    static const QSet<QString> names = [] {
        // Event handlers such as onload are not listed and are therefore refused. The list settles
        // names only; attributeProblem goes on to check the value.
        const char *const list[] = {
            "id", "class", "style", "transform", "width", "height", "x", "y", "x1", "y1", "x2", "y2", "cx", "cy",
            "r", "rx", "ry", "d", "points", "pathLength", "viewBox", "preserveAspectRatio", "version",
            "baseProfile", "href", "fill", "fill-opacity", "fill-rule", "stroke", "stroke-width", "stroke-linecap",
            "stroke-linejoin", "stroke-miterlimit", "stroke-dasharray", "stroke-dashoffset", "stroke-opacity",
            "opacity", "color", "display", "visibility", "overflow", "clip", "clip-path", "clip-rule", "mask",
            "marker-start", "marker-mid", "marker-end", "markerWidth", "markerHeight", "markerUnits", "refX",
            "refY", "orient", "font", "font-family", "font-size", "font-size-adjust", "font-weight", "font-style",
            "font-variant", "font-stretch", "text-anchor", "dominant-baseline", "alignment-baseline",
            "baseline-shift", "letter-spacing", "word-spacing", "text-decoration", "writing-mode", "direction",
            "unicode-bidi", "dx", "dy", "rotate", "textLength", "lengthAdjust", "startOffset", "method", "spacing",
            "side", "path", "offset", "stop-color", "stop-opacity", "gradientUnits", "gradientTransform",
            "spreadMethod", "fx", "fy", "fr", "patternUnits", "patternContentUnits", "patternTransform",
            "clipPathUnits", "maskUnits", "maskContentUnits", "mask-type", "filter", "filterUnits",
            "primitiveUnits", "in", "in2", "result", "stdDeviation", "mode", "type", "values", "tableValues",
            "slope", "intercept", "amplitude", "exponent", "operator", "k1", "k2", "k3", "k4", "order",
            "kernelMatrix", "divisor", "bias", "targetX", "targetY", "edgeMode", "preserveAlpha", "surfaceScale",
            "diffuseConstant", "specularConstant", "specularExponent", "kernelUnitLength", "scale",
            "xChannelSelector", "yChannelSelector", "flood-color", "flood-opacity", "lighting-color", "azimuth",
            "elevation", "pointsAtX", "pointsAtY", "pointsAtZ", "limitingConeAngle", "z", "baseFrequency",
            "numOctaves", "seed", "stitchTiles", "radius", "color-interpolation", "color-interpolation-filters",
            "color-rendering", "shape-rendering", "text-rendering", "image-rendering", "vector-effect",
            "paint-order", "isolation", "mix-blend-mode", "media", "lang", "role", "aria-label",
            "aria-labelledby", "aria-describedby", "aria-hidden", "focusable",
        };
        QSet<QString> set;
        for (const char *name : list)
            set.insert(QString::fromLatin1(name));
        return set;
    }();
    return names;
}

QString shortened(QStringView text)
{
    constexpr qsizetype Shown = 40;
    QString s;
    for (const QChar c : text.first(std::min(text.size(), Shown)))
        s += c.unicode() < 0x20 ? QChar(u' ') : c;
    return text.size() > Shown ? s + QStringLiteral("…") : s;
}

bool isCssSpace(QChar c)
{
    // CSS counts just these five as white space. QChar::isSpace would also take others, such as
    // the no-break space, and decodedCss would then swallow a character that belongs to the text.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// The text as CSS reads it: comments gone, escapes decoded, lower case.
QString decodedCss(QStringView css)
{
    QString out;
    out.reserve(css.size());
    // The later searches look for plain words, so spellings with escapes must be undone first: \75
    // rl(#a) comes out as url(#a), since hexadecimal 75 is u and the blank after it belongs to the
    // escape.
    for (qsizetype i = 0; i < css.size(); ++i) {
        const QChar c = css[i];
        if (c == u'/' && i + 1 < css.size() && css[i + 1] == u'*') {
            const qsizetype end = css.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed comment runs to the end of the text, so the rest is dropped.
            if (end < 0)
                break;
            i = end + 1;
            continue;
        }
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (i + 1 >= css.size())
            break;
        qsizetype j = i + 1;
        char32_t code = 0;
        int digits = 0;
        // An escape takes at most six hexadecimal digits; a seventh is ordinary text again. The
        // limit also keeps code far from overflowing.
        while (j < css.size() && digits < 6 && hexDigitValue(css[j].unicode()) >= 0) {
            code = code * 16 + char32_t(hexDigitValue(css[j].unicode()));
            ++j;
            ++digits;
        }
        if (digits == 0) {
            // "\" and a line break is nothing; "\" and another character is that character.
            if (css[j] != u'\n' && css[j] != u'\r' && css[j] != u'\f')
                out += css[j];
            i = j;
            continue;
        }
        // Just one white-space character belongs to the escape; a second one stays in the text.
        if (j < css.size() && isCssSpace(css[j]))
            ++j;
        // Zero, surrogates and values beyond U+10FFFF are not usable characters; CSS reads them as
        // U+FFFD, and fromUcs4 gets a valid code point.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = 0xFFFD;
        out += QString::fromUcs4(&code, 1);
        // j is the first character not yet read, and the loop's ++i leads to it.
        i = j - 1;
    }
    // Lower-casing comes last so that it covers letters produced by escapes: \55 gives U, which
    // becomes u.
    return out.toLower();
}

// Why CSS text would load something from outside the file; empty when it
// does not. Only references into the file itself, url(#…), are taken.
QString cssProblem(QStringView css)
{
    const QString text = decodedCss(css);
    // These are sought as plain substrings anywhere in the text, so scroll-behavior is refused
    // because of behavior. They must be spelt in lower case here, as decodedCss leaves the text.
    static const char *const loaders[] = {"@import", "@font-face", "image-set(", "image(", "cross-fade(",
                                          "element(", "expression(", "-moz-binding", "behavior", "javascript:"};
    for (const char *loader : loaders)
        if (text.contains(QLatin1String(loader)))
            return QStringLiteral("Das SVG-Bild lädt mit seinen Stilangaben etwas von außerhalb („%1“).")
                .arg(QLatin1String(loader));
    // Each url( is examined, since an inner first reference says nothing about the next. url(#a)
    // and url( '#a') pass; url(b.png) is refused, and so is a url( that ends the text.
    for (qsizetype at = text.indexOf(QLatin1String("url(")); at >= 0;
         at = text.indexOf(QLatin1String("url("), at + 4)) {
        qsizetype i = at + 4;
        while (i < text.size() && isCssSpace(text[i]))
            ++i;
        if (i < text.size() && (text[i] == u'"' || text[i] == u'\''))
            ++i;
        if (i >= text.size() || text[i] != u'#')
            return QStringLiteral("Das SVG-Bild lädt mit seinen Stilangaben etwas von außerhalb („%1“).")
                .arg(shortened(QStringView(text).sliced(at)));
    }
    return {};
}

// A link may point into the file (#…) or hold a raster picture.
bool isInnerLink(const QString &value)
{
    // data:image/png;base64, fits as type png, parameter ;base64 and the comma. data:image/svg+xml
    // does not fit, as a picture nested that way would not go through checkSvg. An empty link is
    // refused too.
    static const QRegularExpression taken(
        QStringLiteral("^(#|data:image/(png|jpeg|gif|webp)(;[a-z0-9=._+-]*)*,)"),
        QRegularExpression::CaseInsensitiveOption);
    // Browsers drop control characters and blanks around a link, no others.
    qsizetype start = 0, end = value.size();
    while (start < end && value[start].unicode() <= 0x20)
        ++start;
    while (end > start && value[end - 1].unicode() <= 0x20)
        --end;
    return taken.match(value.sliced(start, end - start)).hasMatch();
}

// A length in CSS pixels: a plain number or one in px; 0 otherwise.
int svgLength(QStringView value)
{
    // The whole value must fit, so 50% and 2em give 0, which readSize treats as missing.
    static const QRegularExpression number(QStringLiteral("^\\s*([0-9]+(?:\\.[0-9]+)?)\\s*(px)?\\s*$"));
    const QRegularExpressionMatch m = number.match(value.toString());
    if (!m.hasMatch())
        return 0;
    // The cap comes before the conversion, so a huge number cannot overflow int. 12.5px gives 12.5
    // + 0.5 = 13.
    return int(std::min(m.captured(1).toDouble(), 1000000.0) + 0.5);
}

void readSize(const QXmlStreamAttributes &attributes, SvgReading &reading)
{
    reading.width = svgLength(attributes.value(QString(), QStringLiteral("width")));
    reading.height = svgLength(attributes.value(QString(), QStringLiteral("height")));
    if (reading.width != 0 && reading.height != 0)
        return;
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    const QStringList box = attributes.value(QString(), QStringLiteral("viewBox"))
                                .toString()
                                .split(separators, Qt::SkipEmptyParts);
    if (box.size() != 4)
        return;
    const double w = box[2].toDouble(), h = box[3].toDouble();
    if (w > 0 && h > 0 && w < 1000000 && h < 1000000) {
        reading.width = reading.width ? reading.width : int(w + 0.5);
        reading.height = reading.height ? reading.height : int(h + 0.5);
    }
}

QString attributeProblem(const QXmlStreamAttribute &a)
{
    const QString name = a.name().toString();
    const QString ns = a.namespaceUri().toString();
    // href counts both without a namespace and in the XLink one, which older SVG files use. The
    // namespace decides, not the prefix; other XLink attributes are unknown and refused.
    const bool link = name == QLatin1String("href") && (ns.isEmpty() || ns == XlinkNamespace);
    const bool known = link || (ns.isEmpty() && drawingAttributes().contains(name))
                       || (ns == XmlNamespace && (name == QLatin1String("space") || name == QLatin1String("lang")));
    if (!known)
        return QStringLiteral("Das SVG-Bild enthält das Attribut „%1“, das in Bildern nicht erlaubt ist.")
            .arg(shortened(a.qualifiedName()));
    if (link) {
        if (!isInnerLink(a.value().toString()))
            return QStringLiteral("Das SVG-Bild verweist auf etwas außerhalb des Bildes („%1“).")
                .arg(shortened(a.value()));
        return {};
    }
    // Attributes such as fill, filter or style can hold url(…), so every value other than a link
    // is read as CSS.
    return cssProblem(a.value());
}

QString notWellFormed(const QXmlStreamReader &xml)
{
    return QStringLiteral("Das SVG-Bild ist kein fehlerfreies XML (Zeile %1, Spalte %2).")
        .arg(xml.lineNumber())
        .arg(xml.columnNumber());
}

} // namespace

SvgReading checkSvg(QByteArrayView bytes)
{
    SvgReading reading;
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Decoded once as a whole only to see that it is UTF-8 throughout.
    const QString text = utf8.decode(bytes);
    // The decoder notes errors while the text is built, so this question has to follow the
    // decoding.
    if (utf8.hasError()) {
        reading.problem = QStringLiteral("Das SVG-Bild ist nicht in UTF-8 geschrieben.");
        return reading;
    }
    QXmlStreamReader xml(QByteArray(bytes.data(), bytes.size()));
    // Namespace processing supplies namespaceUri(), on which the element and attribute tests rest,
    // and keeps xmlns declarations out of attributes(), where they would be refused as unknown.
    xml.setNamespaceProcessing(true);
    int depth = 0;
    qsizetype elements = 0;
    bool inStyle = false;
    QString styleText;
    const auto refuse = [&reading](const QString &problem) {
        reading.problem = problem;
        return reading;
    };
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartDocument: {
            // Bytes that pass as UTF-8 could be read differently under another declared encoding.
            // Without a declaration the name is empty, and XML then takes UTF-8.
            const QString encoding = xml.documentEncoding().toString();
            if (!encoding.isEmpty() && encoding.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) != 0)
                return refuse(QStringLiteral("Das SVG-Bild ist nicht in UTF-8 geschrieben."));
            break;
        }
        // A document type can define entities whose content shows only once they are expanded. The
        // predefined ones, such as that for the ampersand, arrive as Characters and do not come
        // here.
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return refuse(QStringLiteral("Das SVG-Bild enthält eine Dokumenttyp-Deklaration (DOCTYPE) oder "
                                         "eigene Entitäten; solche Bilder werden nicht übernommen."));
        // An xml-stylesheet instruction could attach a style sheet from elsewhere. The XML
        // declaration itself arrives as StartDocument and is not caught here.
        case QXmlStreamReader::ProcessingInstruction:
            return refuse(QStringLiteral("Das SVG-Bild enthält eine Verarbeitungsanweisung („<?%1 …?>“).")
                              .arg(shortened(xml.processingInstructionTarget())));
        case QXmlStreamReader::StartElement: {
            ++elements;
            // depth counts the open elements, elements all those seen so far, so one limits
            // nesting and the other the total. Exactly MaxSvgDepth levels still pass.
            if (++depth > MaxSvgDepth)
                return refuse(QStringLiteral("Das SVG-Bild ist tiefer als %1 Ebenen verschachtelt.").arg(MaxSvgDepth));
            if (elements > MaxSvgElements)
                return refuse(QStringLiteral("Das SVG-Bild hat mehr als %1 Elemente.")
                                  .arg(QLocale(QLocale::German, QLocale::Germany).toString(qlonglong(MaxSvgElements))));
            const QString name = xml.name().toString();
            const bool svgElement = xml.namespaceUri() == SvgNamespace;
            if (elements == 1 && (!svgElement || name != QLatin1String("svg")))
                return refuse(QStringLiteral("Die Datei ist kein SVG-Bild: Ihr äußerstes Element ist nicht „svg“ "
                                             "im SVG-Namensraum."));
            if (!svgElement)
                return refuse(QStringLiteral("Das SVG-Bild enthält das Element „%1“ aus einem anderen Namensraum "
                                             "als SVG.")
                                  .arg(shortened(xml.qualifiedName())));
            if (!drawingElements().contains(name))
                return refuse(QStringLiteral("Das SVG-Bild enthält das Element „%1“, das in Bildern nicht erlaubt ist.")
                                  .arg(shortened(xml.qualifiedName())));
            if (inStyle)
                return refuse(QStringLiteral("Das SVG-Bild enthält Elemente innerhalb einer Stilangabe („style“)."));
            for (const QXmlStreamAttribute &a : xml.attributes())
                if (const QString problem = attributeProblem(a); !problem.isEmpty())
                    return refuse(problem);
            // Only the outermost svg gives the picture's size; nested svg elements have lengths of
            // their own.
            if (elements == 1)
                readSize(xml.attributes(), reading);
            if (name == QLatin1String("style")) {
                inStyle = true;
                styleText.clear();
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            // No element may start inside style, so the first end tag seen while inStyle is set
            // belongs to style itself.
            if (inStyle) {
                inStyle = false;
                if (const QString problem = cssProblem(styleText); !problem.isEmpty())
                    return refuse(problem);
            }
            break;
        case QXmlStreamReader::Characters:
            // Comments and CDATA sections split the text into several tokens. It is joined before
            // the check, so that a word split between two of them is still found.
            if (inStyle)
                styleText += xml.text();
            break;
        default:
            break;
        }
    }
    // The reader leaves the loop on an error, so a file that is empty or ends early is refused
    // here. A forbidden part ahead of the error has already been refused with its own message.
    if (xml.hasError())
        return refuse(notWellFormed(xml));
    return reading;
}

} // namespace velbo
