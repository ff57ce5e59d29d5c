// SVG pictures: a drawing is taken with its size; whatever a browser would
// run or fetch when it opens the file by its address is refused, however it
// is written (prefixes, other namespaces, character references, CSS escapes).
#include "questions/SvgCheck.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace velbo;

namespace {

// The SVG namespace as the default one. Cases that need a different root, such as a prefixed or an
// XHTML one, leave it out and write their own; a plain "<svg>" without it is no SVG picture at
// all.
const QByteArray Ns = "xmlns=\"http://www.w3.org/2000/svg\"";
// Declared on every root that svg() builds, so a case may use xlink:href. An undeclared prefix
// would be an XML error, and the case would then be refused for that instead of for its link.
const QByteArray Xlink = "xmlns:xlink=\"http://www.w3.org/1999/xlink\"";

// Wraps a fragment in a valid 40 by 30 root. Both arguments go in unescaped, so a case can hold
// references, CDATA or an unclosed tag. The extra root attributes follow the height directly and
// so must begin with a space.
QByteArray svg(const QByteArray &inside, const QByteArray &rootAttributes = {})
{
    return "<svg " + Ns + " " + Xlink + " width=\"40\" height=\"30\"" + rootAttributes + ">" + inside + "</svg>";
}

// A document exactly this many elements deep, the root counted as the first level: nested(3) is
// the svg element with two g elements inside each other. That allows a test right at MaxSvgDepth
// and one level above it.
QByteArray nested(int depth)
{
    return svg(QByteArray("<g>").repeated(depth - 1) + QByteArray("</g>").repeated(depth - 1));
}

} // namespace

// Each case must be refused and for the expected reason. Without the second check, a slip in a
// case's markup would make it fail as broken XML and still look like a success.
TEST(SvgCheck, WhatABrowserWouldRunOrFetchIsRefused)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        // Compared as UTF-8 because the German quotation marks are not ASCII. Where a link or url
        // is quoted here, it stands in its decoded form, so these cases also show that the check
        // sees through the way it was written.
        const char *named; // a part of the reason
    };
    const QByteArray pngData = "data:image/png;base64,iVBORw0KGgo=";
    // Some cases hide a word the way XML or CSS allows: &#106; and &#x6A; are both "j", the CSS
    // escape \69 is "i" and \72 is "r", each ended by the next letter that is no hexadecimal
    // digit. Others split it with a comment or put it in CDATA. The two limits are passed by
    // exactly one: nested() gets one level more than allowed, and MaxSvgElements empty groups plus
    // the root make one element too many.
    const Case cases[] = {
        {"script", svg("<script>alert(1)</script>"), "„script“"},
        {"script with a prefix of the SVG namespace",
         "<svg " + Ns + " xmlns:s=\"http://www.w3.org/2000/svg\"><s:script>alert(1)</s:script></svg>", "„s:script“"},
        {"script of XHTML", svg("<h:script>alert(1)</h:script>", " xmlns:h=\"http://www.w3.org/1999/xhtml\""),
         "„h:script“ aus einem anderen Namensraum"},
        {"XHTML as the default namespace of an inner element",
         svg("<g xmlns=\"http://www.w3.org/1999/xhtml\"><script>alert(1)</script></g>"), "„g“ aus einem anderen"},
        {"element of no namespace", svg("<g xmlns=\"\"><script>alert(1)</script></g>"), "„g“ aus einem anderen"},
        {"foreign object", svg("<foreignObject><body xmlns=\"http://www.w3.org/1999/xhtml\"/></foreignObject>"),
         "„foreignObject“"},
        {"iframe", svg("<iframe src=\"https://127.0.0.1:1/\"/>"), "„iframe“"},
        {"link", svg("<a href=\"#a\"><rect/></a>"), "„a“"},
        {"animation setting a link", svg("<set attributeName=\"href\" to=\"javascript:alert(1)\"/>"), "„set“"},
        {"event attribute", svg("", " onload=\"alert(1)\""), "„onload“"},
        {"event attribute on a shape", svg("<rect onclick=\"alert(1)\"/>"), "„onclick“"},
        {"event attribute in a namespace",
         svg("<rect e:onload=\"alert(1)\"/>", " xmlns:e=\"http://www.w3.org/2000/svg\""), "„e:onload“"},
        {"base of the links", svg("<use href=\"#a\"/>", " xml:base=\"https://127.0.0.1:1/\""), "„xml:base“"},
        {"javascript link by character reference", svg("<image href=\"&#106;avascript:alert(1)\"/>"),
         "(„javascript:alert(1)“)"},
        {"javascript link by hexadecimal reference",
         svg("<use xlink:href=\"&#x6A;&#x61;vascript:alert(1)\"/>"), "(„javascript:alert(1)“)"},
        {"javascript link after a tab", svg("<image href=\"&#9;javascript:alert(1)\"/>"), "außerhalb des Bildes"},
        {"outside picture", svg("<image href=\"https://127.0.0.1:1/x.png\"/>"), "(„https://127.0.0.1:1/x.png“)"},
        {"outside picture without scheme", svg("<image xlink:href=\"//127.0.0.1:1/x.png\"/>"), "außerhalb"},
        {"outside document", svg("<use href=\"andere.svg#a\"/>"), "(„andere.svg#a“)"},
        {"embedded SVG document", svg("<image href=\"data:image/svg+xml;base64,PHN2Zy8+\"/>"), "außerhalb"},
        {"embedded page", svg("<feImage href=\"data:text/html,x\"/>"), "außerhalb"},
        {"CSS import", svg("<style>@import url(https://127.0.0.1:1/a.css);</style>"), "„@import“"},
        {"CSS import written with an escape", svg("<style>@\\69mport \"a.css\";</style>"), "„@import“"},
        {"CSS import split by a comment", svg("<style>@im<!-- x -->port \"a.css\";</style>"), "„@import“"},
        {"element inside a style", svg("<style>@im<desc>x</desc>port \"a.css\";</style>"), "innerhalb einer Stil"},
        {"CSS import in a CDATA section", svg("<style><![CDATA[@IMPORT 'a.css';]]></style>"), "„@import“"},
        {"outside url in a style attribute", svg("<rect style=\"fill: url(http://127.0.0.1:1/p.svg#g)\"/>"),
         "(„url(http://127.0.0.1:1/p.svg#g)“)"},
        {"outside url written with an escape", svg("<rect style=\"fill: u\\72l(//127.0.0.1:1/p.svg#g)\"/>"),
         "„url(//127.0.0.1:1/p.svg#g)“"},
        {"outside url in quotes", svg("<style>rect { fill: url( 'https://127.0.0.1:1/p#g' ) }</style>"),
         "von außerhalb"},
        {"outside url in a paint attribute", svg("<rect fill=\"url(https://127.0.0.1:1/p.svg#g)\"/>"), "url(https"},
        {"outside url of a font", svg("<style>@font-face { src: url(#f) }</style>"), "„@font-face“"},
        {"image set", svg("<style>svg { background: image-set(\"https://127.0.0.1:1/a.png\" 1x) }</style>"),
         "„image-set(“"},
        {"document type with an entity",
         "<!DOCTYPE svg [<!ENTITY x \"&#60;script&#62;alert(1)&#60;/script&#62;\">]>" + svg("&x;"), "DOCTYPE"},
        {"document type", "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                          "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">" + svg(""), "DOCTYPE"},
        {"undeclared entity", svg("&x;"), "kein fehlerfreies XML"},
        {"style sheet instruction", "<?xml-stylesheet href=\"https://127.0.0.1:1/a.css\"?>" + svg(""),
         "„<?xml-stylesheet …?>“"},
        {"too deep", nested(MaxSvgDepth + 1), "tiefer als 64 Ebenen"},
        {"too many elements", svg(QByteArray("<g/>").repeated(MaxSvgElements)), "mehr als 50.000 Elemente"},
        {"root of no namespace", "<svg width=\"9\" height=\"9\"><script>alert(1)</script></svg>", "kein SVG-Bild"},
        {"page around a drawing", "<html xmlns=\"http://www.w3.org/1999/xhtml\">" + svg("") + "</html>",
         "kein SVG-Bild"},
        {"not well-formed", svg("<g>"), "kein fehlerfreies XML"},
        {"declared in another encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + svg(""), "UTF-8"},
        {"written in UTF-16", QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)
                                  .encode(QString::fromLatin1(svg("<script>alert(1)</script>"))),
         "UTF-8"},
    };
    // EXPECT rather than ASSERT in the loop, so one case that fails does not hide the ones after
    // it; the case's name is printed since all share the same lines.
    for (const Case &c : cases) {
        const SvgReading r = checkSvg(c.bytes);
        EXPECT_FALSE(r.taken()) << c.what;
        // Only a part of the reason is compared, which leaves the wording around it free to
        // change. The full reason is printed when the part is missing.
        EXPECT_TRUE(r.problem.contains(QString::fromUtf8(c.named)))
            << c.what << ": " << r.problem.toStdString();
    }
}

// The counterpart to the refusals: harmless drawings that look similar to refused ones must still
// pass, so that a stricter check does not start to turn away ordinary pictures.
TEST(SvgCheck, DrawingsAreTakenWithTheirSize)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        // Whole numbers, though the file may hold fractions: they are rounded to the nearest, so a
        // height of 7.6 gives 8 and a view box width of 50.4 gives 50.
        int width, height;
    };
    // Near misses of the refused cases: "javascript:" and an escaped script tag as mere text,
    // url() and href pointing to an id in the same file, with quotes or spaces around it, and
    // raster data whose scheme is in capitals. For the size, width and height count first, a
    // percentage gives way to the view box, and a drawing with neither is still taken, with 0 by
    // 0.
    const Case cases[] = {
        {"shapes, text and a gradient",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<!-- gezeichnet -->\n" +
             svg("<title>Kreis</title><defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#fff\"/>"
                 "</linearGradient></defs><circle cx=\"5\" cy=\"5\" r=\"4\" fill=\"url(#g)\" "
                 "style=\"stroke: url( '#g' ); stroke-width: 2\"/><text x=\"1\" y=\"9\" xml:space=\"preserve\">"
                 "javascript: ist hier nur Text &amp; &#60;script&#62;</text>"),
         40, 30},
        {"prefixed elements of the SVG namespace",
         "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\" width=\"12px\" height=\"7.6\"><s:rect width=\"1\"/></s:svg>",
         12, 8},
        {"links into the file and embedded rasters",
         svg("<defs><path id=\"p\" d=\"M0 0L9 9\"/></defs><use href=\"#p\"/><use xlink:href=\" #p\"/>"
             "<image href=\"data:image/png;base64,iVBORw0KGgo=\"/><image xlink:href=\"DATA:image/webp,x\"/>"),
         40, 30},
        {"style sheet of inner references",
         svg("<style>/* Farben */ .a { fill: url(\"#g\"); font-family: 'Comic Sans'; }</style><rect class=\"a\"/>"),
         40, 30},
        {"size from the view box", "<svg " + Ns + " viewBox=\"0 0 50.4 25\"/>", 50, 25},
        {"size in percent falls back to the view box", "<svg " + Ns + " width=\"100%\" viewBox=\"0,0,20,10\"/>", 20, 10},
        {"no size", "<svg " + Ns + "/>", 0, 0},
        {"as deep as allowed", nested(MaxSvgDepth), 40, 30},
    };
    for (const Case &c : cases) {
        const SvgReading r = checkSvg(c.bytes);
        // The reason of an unexpected refusal is printed, as it names the element, attribute or
        // link that the check objected to.
        EXPECT_TRUE(r.taken()) << c.what << ": " << r.problem.toStdString();
        EXPECT_EQ(r.width, c.width) << c.what;
        EXPECT_EQ(r.height, c.height) << c.what;
    }
}
