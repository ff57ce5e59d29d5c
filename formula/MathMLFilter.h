#pragma once
// The MathML of a formula, filtered by an allow-list before it goes into a
// quiz page: the elements of presentation MathML, their layout attributes
// with plain values, and the TeX source as an annotation. Everything else
// goes, so that nothing in a formula can run on the page or leave its
// <math> element.
#include <QString>
#include <QStringView>

namespace velbo {

// The first <math> element of the markup, rebuilt from the allowed elements
// and attributes: tags of other elements go (their text stays), attributes
// off the list or with other than plain values go, every element is closed,
// text is escaped. Empty when the markup holds no <math> element.
QString filterMathML(QStringView markup);

} // namespace velbo
