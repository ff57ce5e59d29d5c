#include "app/QuizOptionsPage.h"

#include "app/QuizOptionsRow.h"
#include "app/ResultsOptionsBox.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace velbo {

QuizOptionsPage::QuizOptionsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("quizOptionsPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 10);
    m_row = new QuizOptionsRow(this);
    m_row->setMinimumHeight(26);
    column->addWidget(m_row);
    m_results = new ResultsOptionsBox(this);
    column->addWidget(m_results);
    column->addStretch(1);
    connect(m_row->previewButton, &QPushButton::clicked, this, &QuizOptionsPage::previewRequested);
}

QuizOptions QuizOptionsPage::options() const
{
    QuizOptions o = m_row->options();
    o.collectResults = m_results->collects();
    return o;
}

void QuizOptionsPage::setOptions(const QuizOptions &options)
{
    m_row->setOptions(options);
    m_results->setCollects(options.collectResults);
}

ResultsSettings QuizOptionsPage::resultsSettings() const
{
    return m_results->settings();
}

void QuizOptionsPage::setResultsSettings(const ResultsSettings &settings)
{
    m_results->setSettings(settings);
}

void QuizOptionsPage::startPreview(const QString &title, const CellTable &grid, const QuizSettings &settings,
                                   const QString &questionDirectory)
{
    m_row->startPreview(title, grid, settings, questionDirectory);
}

void QuizOptionsPage::stopPreview()
{
    m_row->stopPreview();
}

} // namespace velbo
