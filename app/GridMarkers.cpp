/*
 * Turns a row's question details into what a grid can show of them: the picture belonging to a
 * column, a comma-separated German summary, and two 16 by 16 icons painted in code. The lookup and
 * the summary read only the details passed in; the icons take no input and start from the same
 * transparent canvas.
 */
#include "app/GridMarkers.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QStringList>

namespace velbo {

const Picture &pictureOfCell(const QuestionDetails &details, int column)
{
    // Static, because the function returns a reference and a plain local would be gone before the
    // caller reads it.
    static const Picture none;
    if (column < 0)
        return none;
    // Answers are shifted by one: column 3 asks for answer index 2. Negative columns must be gone
    // by now, as the cast would make them huge.
    return column == 0 ? details.questionPicture : details.answerPictureOf(size_t(column - 1));
}

QString rowDetailsSummary(const QuestionDetails &details)
{
    QStringList parts;
    if (details.hasFeedback())
        parts << QStringLiteral("mit Rückmeldung");
    if (!details.explanation.isEmpty())
        parts << QStringLiteral("mit Erklärung");
    if (details.scoring == Scoring::Partial)
        parts << QStringLiteral("Teilpunkte");
    else if (details.scoring == Scoring::AllOrNothing)
        parts << QStringLiteral("alles oder nichts");
    return parts.join(QStringLiteral(", "));
}

namespace {

QPixmap canvas()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QIcon makePictureMarker()
{
    // A framed landscape: a hill and a sun.
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(50, 50, 50), 1));
    p.setBrush(QColor(214, 232, 250));
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(46, 125, 50));
    p.drawPolygon(QPolygonF({QPointF(2, 13), QPointF(6, 7), QPointF(9, 10), QPointF(11, 8), QPointF(14, 13)}));
    p.setBrush(QColor(230, 160, 20));
    p.drawEllipse(QPointF(11, 5.5), 1.6, 1.6);
    // Painting ends before the pixmap is handed to the icon; otherwise p would stay active on it
    // until the return.
    p.end();
    return QIcon(pixmap);
}

QIcon makeDetailsMarker()
{
    // A speech bubble with two lines of text.
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 70, 140), 1));
    p.setBrush(QColor(232, 240, 254));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 9.5), 2, 2);
    p.drawPolygon(QPolygonF({QPointF(4, 11), QPointF(4, 14.5), QPointF(8, 11)}));
    p.drawLine(QPointF(4, 5), QPointF(12, 5));
    p.drawLine(QPointF(4, 8), QPointF(10, 8));
    p.end();
    return QIcon(pixmap);
}

} // namespace velbo
