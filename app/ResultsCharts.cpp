/*
 * Paints two charts with QPainter from figures computed elsewhere. ScoreHistogram receives its
 * bars through setStatistics, which also fixes the widget's width, and paintEvent derives the
 * geometry again from the stored bars. AnswerChart takes one question at construction, keeps a
 * copy, and leaves its title to a child label while painting the answer bars itself. Both draw a
 * dashed frame when focused and hand their numbers to a screen reader as an accessible
 * description. A new size or new data needs no cached drawing to be cleared, since none is kept.
 */
#include "app/ResultsCharts.h"

#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <algorithm>

namespace velbo {
namespace {

const QColor BarColor(0x4A, 0x78, 0xB0);
const QColor RightColor(0x2E, 0x8B, 0x3A);
const QColor TextColor(0x20, 0x20, 0x20);
// Distance in pixels from one answer line to the next. sizeHint() and paintEvent() both build on
// it, so the fixed height and the drawn rows stay in step.
constexpr int AnswerRow = 17;
constexpr int TitleRow = 20;
// Bounds for the histogram's fixed width; 260 is also the width its sizeHint() names.
constexpr int MinimumWidth = 260;
constexpr int MaximumWidth = 520;

} // namespace

ScoreHistogram::ScoreHistogram(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("resultsHistogram"));
    setAccessibleName(QStringLiteral("Verteilung der Punkte"));
    setFocusPolicy(Qt::TabFocus); // reached with Tab, so a screen reader reads the numbers
    setMinimumSize(220, 150);
}

// The width is measured with the font in use now, so a later font change takes effect on it with
// the next call.
void ScoreHistogram::setStatistics(const ResultsStatistics &statistics)
{
    m_bars = statistics.histogram;
    m_inPoints = statistics.histogramInPoints;
    // Wide enough for the labels, within bounds; labels wider than their
    // bar alternate between two lines.
    const QFontMetrics fm = fontMetrics();
    int widest = 0;
    for (const HistogramBar &bar : m_bars)
        widest = std::max(widest, fm.horizontalAdvance(bar.label));
    // The 8 is the gap per label and the 12 the two side margins of paintEvent(). Ten bars with a
    // widest label of 30 px give 10 * 38 + 12 = 392; three bars give 126, raised to 260; twenty
    // give 772, cut to 520.
    setFixedWidth(std::clamp(int(m_bars.size()) * (widest + 8) + 12, MinimumWidth, MaximumWidth));
    setAccessibleDescription(statistics.submissions == 0 ? QStringLiteral("Keine Einsendungen")
                                                         : histogramSummary(statistics));
    update();
}

void ScoreHistogram::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm = fontMetrics();
    // Leaves one text line above for the heading and two below: the bar labels, then either the
    // staggered labels or the percent caption.
    const QRect area = rect().adjusted(6, fm.height() + 6, -6, -(2 * fm.height() + 6));
    p.setPen(TextColor);
    p.drawText(QRect(0, 2, width(), fm.height()), Qt::AlignHCenter,
               m_inPoints ? QStringLiteral("Punkte") : QStringLiteral("Anteil der Punkte"));
    if (hasFocus()) {
        p.setPen(QPen(palette().highlight().color(), 1, Qt::DashLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // Heading and focus frame are already drawn; leaving here also keeps the slot width below from
    // being divided by zero bars.
    if (m_bars.empty())
        return;
    // Starts at 1, so that bars which all count 0 do not divide by zero.
    int most = 1;
    for (const HistogramBar &bar : m_bars)
        most = std::max(most, bar.count);
    const int n = int(m_bars.size());
    // Kept as a double, so that rounding does not add up from bar to bar.
    const double slot = double(area.width()) / n;
    bool stagger = false;
    if (m_inPoints)
        for (const HistogramBar &bar : m_bars)
            stagger = stagger || fm.horizontalAdvance(bar.label) > slot - 2;
    for (int i = 0; i < n; ++i) {
        const HistogramBar &bar = m_bars[i];
        // Heights are relative to the fullest bar: with 100 px of height and a maximum of 8, a
        // count of 2 becomes 25 px.
        const int h = int(double(area.height()) * bar.count / most);
        const QRectF r(area.left() + i * slot + slot * 0.15, area.bottom() - h, slot * 0.7, h);
        p.fillRect(r, BarColor);
        p.setPen(TextColor);
        p.drawText(QRectF(area.left() + i * slot, area.bottom() - h - fm.height(), slot, fm.height()),
                   Qt::AlignHCenter, QString::number(bar.count));
        // Labels of percent steps name the lower bound only, to fit.
        const QString label = m_inPoints ? bar.label : QString::number(i * 10);
        const int line = stagger && i % 2 == 1 ? 1 : 0;
        // The box spans three slots centred on bar i, which gives a label wider than its own bar
        // room to both sides.
        p.drawText(QRectF(area.left() + (i - 1) * slot, area.bottom() + 3 + line * fm.height(), 3 * slot, fm.height()),
                   Qt::AlignHCenter, label);
    }
    p.drawLine(area.bottomLeft(), area.bottomRight());
    // The caption can use the second label line because percent labels are not staggered.
    if (!m_inPoints)
        p.drawText(QRect(0, area.bottom() + fm.height() + 4, width(), fm.height()), Qt::AlignHCenter,
                   QStringLiteral("ab … %"));
}

// m_question is set in the initializer list because sizeHint(), called below, reads it.
AnswerChart::AnswerChart(const QuestionStatistics &question, QWidget *parent) : QWidget(parent), m_question(question)
{
    // ResultsPage::showQuestion finds the chart by this name, so the two patterns must stay the
    // same.
    setObjectName(QStringLiteral("resultsQuestion%1").arg(question.question));
    setAccessibleName(QStringLiteral("Frage %1").arg(question.question));
    setAccessibleDescription(questionSummary(question));
    setFocusPolicy(Qt::TabFocus);
    setToolTip(question.text);
    setMinimumHeight(sizeHint().height());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("resultsQuestionTitle%1").arg(question.question));
    QString title = question.shown == 0 ? QStringLiteral("Frage %1: nicht gezeigt").arg(question.question)
                                        : QStringLiteral("Frage %1: %2 % richtig, %3-mal gezeigt")
                                              .arg(question.question)
                                              .arg(question.rightPercent())
                                              .arg(question.shown);
    if (!question.text.isEmpty())
        title += QStringLiteral(" – ") + question.text;
    // The accessible name holds the uncut title and is what title() returns; the label's visible
    // text is shortened in resizeEvent().
    m_title->setAccessibleName(title);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    // Question text containing markup is shown literally.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A first size that matches the 420 px of sizeHint(); resizeEvent() sets the real one and the
    // text.
    m_title->setGeometry(4, 2, 412, TitleRow);
}

QString AnswerChart::title() const
{
    return m_title->accessibleName();
}

void AnswerChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_title->setGeometry(4, 2, std::max(10, width() - 8), TitleRow);
    // Shortened from the full title, not from the text shown, so a wider chart gets the lost words
    // back.
    m_title->setText(m_title->fontMetrics().elidedText(title(), Qt::ElideRight, m_title->width()));
}

QSize AnswerChart::sizeHint() const
{
    // Three answers give 20 + 3 * 17 + 8 = 79 px.
    return {420, TitleRow + AnswerRow * int(m_question.chosen.size()) + 8};
}

void AnswerChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QFontMetrics fm = fontMetrics();
    if (hasFocus()) {
        p.setPen(QPen(palette().highlight().color(), 1, Qt::DashLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // The answer's letter and text, the text cut to a third of the width.
    const int labelWidth = std::max(fm.horizontalAdvance(QStringLiteral("mm) ✓")), width() / 3);
    const int countWidth = fm.horizontalAdvance(QStringLiteral("000000"));
    const int barLeft = 8 + labelWidth;
    // What is left after the label and a column for six digits, but at least 10 px in a very
    // narrow chart.
    const int barSpace = std::max(10, width() - barLeft - countWidth - 8);
    for (int i = 0; i < int(m_question.chosen.size()); ++i) {
        // rightAnswers counts from 1, the loop from 0.
        const bool right = std::find(m_question.rightAnswers.begin(), m_question.rightAnswers.end(), i + 1) !=
                           m_question.rightAnswers.end();
        const int y = TitleRow + 2 + i * AnswerRow;
        p.setPen(right ? RightColor : TextColor);
        QString label = answerLetter(i + 1) + QStringLiteral(")") + (right ? QStringLiteral(" ✓") : QString());
        // There may be fewer answer texts than counts; the letter then stands alone.
        if (i < int(m_question.answers.size()))
            label += QLatin1Char(' ') + m_question.answers[i];
        p.drawText(QRect(8, y, labelWidth - 4, AnswerRow), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(label, Qt::ElideRight, labelWidth - 4));
        const int count = m_question.chosen[i];
        // The full bar means "chosen each time the question was shown", so several right answers
        // can have long bars at once. With 222 px, 1 choice in 3 showings gives 74 px.
        const int w = m_question.shown > 0 ? int(double(barSpace) * count / m_question.shown) : 0;
        // An answer chosen at least once keeps a visible bar of 2 px even when its share rounds
        // down to 0 or 1.
        p.fillRect(QRect(barLeft, y + 3, std::max(w, count > 0 ? 2 : 0), AnswerRow - 6), right ? RightColor : BarColor);
        p.setPen(TextColor);
        p.drawText(QRect(barLeft + w + 4, y, countWidth, AnswerRow), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::number(count));
    }
}

} // namespace velbo
