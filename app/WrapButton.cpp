/*
 * Paints a push button in two passes: the style draws the button without a label, then the label
 * goes on top, word-wrapped and centred.
 */
#include "app/WrapButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace velbo {

void WrapButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Left in the option, the text would be drawn twice.
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    p.drawItemText(rect().adjusted(6, 4, -6, -4), Qt::AlignCenter | Qt::TextWordWrap, palette(), isEnabled(), text(),
                   QPalette::ButtonText);
}

} // namespace velbo
