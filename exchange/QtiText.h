#pragma once
// The texts of a QTI package: our HTML fragments as the XHTML subset QTI
// allows (well-formed, only its elements), formulas as MathML.
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

namespace velbo {

// A piece of a text: HTML of ours, or the MathML markup of a formula.
struct TextPiece {
    QString text;
    bool mathml = false;
};

// Splits a text of ours into HTML and formulas converted to MathML; without
// one, texts go as they are (formulas stay LaTeX).
using FormulaPieces = std::function<std::vector<TextPiece>(const QString &text)>;

// XML character data or an attribute value: &, <, >, " escaped, characters
// XML cannot hold as blanks.
QString xmlEscaped(QStringView text);

// The pieces as XHTML of QTI: elements QTI knows stay (u, s, mark and the
// like become span), others go with their text kept, every element closed.
QString qtiXhtml(const std::vector<TextPiece> &pieces);

} // namespace velbo
