#pragma once
// The charts of the page "Ergebnisse", painted by hand: the spread of the
// scores, and per question its title (share right, how often shown, text)
// and a bar for each answer showing how often it was chosen, the right
// answers marked. Each says its numbers to assistive
// technology in its accessible description.
#include "results/ResultsStatistics.h"

#include <QWidget>

class QLabel;

namespace velbo {

class ScoreHistogram : public QWidget {
    Q_OBJECT
public:
    explicit ScoreHistogram(QWidget *parent = nullptr);
    void setStatistics(const ResultsStatistics &statistics);
    const std::vector<HistogramBar> &bars() const { return m_bars; }
    QSize sizeHint() const override { return {260, 200}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<HistogramBar> m_bars;
    bool m_inPoints = true;
};

class AnswerChart : public QWidget {
    Q_OBJECT
public:
    explicit AnswerChart(const QuestionStatistics &question, QWidget *parent = nullptr);
    const QuestionStatistics &question() const { return m_question; }
    // "Frage 2: 33 % richtig, 3-mal gezeigt – Zwei?", shown above the bars
    // (cut to the width).
    QString title() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QuestionStatistics m_question;
    QLabel *m_title;
};

} // namespace velbo
