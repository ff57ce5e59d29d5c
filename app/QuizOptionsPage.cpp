/*
 * Keeps the fields of the page and the attached QuizSettings in step. attach and showSettings fill
 * the fields from the settings, and every change signal of a field runs store, which writes all
 * fields back. m_showing holds store off while the fields are being filled. The page keeps only a
 * pointer, so the settings must outlive it or be detached with attach(nullptr).
 */
#include "app/QuizOptionsPage.h"

#include "app/QuizOptionsRow.h"
#include "app/ResultsOptionsBox.h"

#include "settings/QuizSettings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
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
    // Every edit counts at once, for the preview, generating and fetching.
    for (QCheckBox *box : {m_row->shuffleAnswers, m_row->shuffleQuestions, m_row->accessible, m_row->partialCredit,
                           m_results->collect})
        connect(box, &QCheckBox::toggled, this, &QuizOptionsPage::store);
    for (QSpinBox *spin : {m_row->questionsPerVisit, m_results->deleteAfterDays})
        connect(spin, &QSpinBox::valueChanged, this, &QuizOptionsPage::store);
    for (QLineEdit *edit : {m_results->quizAddress, m_results->databaseServer, m_results->databaseName,
                            m_results->databaseUser, m_results->databasePassword, m_results->databasePort})
        connect(edit, &QLineEdit::textChanged, this, &QuizOptionsPage::store);
}

// With null the fields keep what they show, and edits are no longer stored.
void QuizOptionsPage::attach(QuizSettings *live)
{
    m_live = live;
    showSettings();
}

void QuizOptionsPage::showSettings()
{
    if (!m_live)
        return;
    const QuizSettings s = *m_live;
    // Each setter below may emit a change signal. Without the flag, store would run after the
    // first one and write fields not yet filled over the live settings.
    m_showing = true;
    m_row->setOptions(s.options);
    m_results->setCollects(s.options.collectResults);
    m_results->setSettings(s.results);
    m_showing = false;
    // The fields may hold less than they were given: a count above MaxQuestionsPerVisit is shown
    // as that maximum. Storing once at the end makes the settings agree with what is shown.
    store();
}

void QuizOptionsPage::store()
{
    if (!m_live || m_showing)
        return;
    m_live->options = m_row->options();
    // options() returns a new QuizOptions that knows nothing of this check box, so the value must
    // be set after the assignment above, which would otherwise overwrite it.
    m_live->options.collectResults = m_results->collects();
    m_live->results = m_results->settings(m_live->results);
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
