#pragma once
// Whether an SVG file is a drawing and nothing else: read as XML with
// namespaces, every element and attribute must be on a list of drawing
// elements and their attributes, links may only point into the file itself
// or hold an embedded raster picture, and styles may not load anything from
// outside. A browser that opens such a file by its address runs nothing and
// fetches nothing.
#include <QByteArrayView>
#include <QString>

namespace velbo {

// Bounds of what is read at all: deeper or longer drawings are refused.
inline constexpr int MaxSvgDepth = 64;
inline constexpr qsizetype MaxSvgElements = 50000;

struct SvgReading {
    QString problem; // empty: the drawing is taken
    int width = 0;   // as the root element says, in CSS pixels; 0 when it does not say
    int height = 0;
    bool taken() const { return problem.isEmpty(); }
};

// Reads the bytes of an SVG file (UTF-8; entities and character references
// are decoded before anything is checked, a document type declaration is
// refused). problem says in German what is not taken.
SvgReading checkSvg(QByteArrayView bytes);

} // namespace velbo
