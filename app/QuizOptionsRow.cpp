#include "app/QuizOptionsRow.h"

#include "app/OpenDocument.h"
#include "app/MessageBoxes.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>

namespace velbo {

namespace {

QCheckBox *optionBox(const QString &text, const QString &name, const QString &tip, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setAccessibleName(text);
    box->setAccessibleDescription(tip);
    box->setToolTip(tip);
    return box;
}

} // namespace

QuizOptionsRow::QuizOptionsRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("quizOptionsRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    shuffleAnswers = optionBox(QStringLiteral("Antworten mischen"), QStringLiteral("shuffleAnswers"),
                               QStringLiteral("Jede Besucherin und jeder Besucher sieht die Antworten jeder Frage in "
                                              "einer anderen Reihenfolge."),
                               this);
    shuffleQuestions = optionBox(QStringLiteral("Fragen mischen"), QStringLiteral("shuffleQuestions"),
                                 QStringLiteral("Die Fragen erscheinen für jeden Besuch in einer anderen Reihenfolge."),
                                 this);
    accessible = optionBox(QStringLiteral("Für Handys und Screenreader"), QStringLiteral("accessible"),
                           QStringLiteral("Seiten in aktuellem HTML, passend für schmale Bildschirme und "
                                          "Bildschirmleseprogramme."),
                           this);
    previewButton = new QPushButton(QStringLiteral("Vorschau im Browser"), this);
    previewButton->setObjectName(QStringLiteral("previewButton"));
    previewButton->setAccessibleName(QStringLiteral("Vorschau im Browser"));
    previewButton->setToolTip(QStringLiteral("Erstellt das Quiz in einem temporären Verzeichnis und öffnet es im "
                                             "Browser, ohne etwas hochzuladen."));
    for (QWidget *w : std::initializer_list<QWidget *>{shuffleAnswers, shuffleQuestions, accessible})
        row->addWidget(w);
    row->addStretch(1);
    row->addWidget(previewButton);
}

QuizOptionsRow::~QuizOptionsRow() = default;

QuizOptions QuizOptionsRow::options() const
{
    QuizOptions o;
    o.shuffleAnswers = shuffleAnswers->isChecked();
    o.shuffleQuestions = shuffleQuestions->isChecked();
    o.accessible = accessible->isChecked();
    return o;
}

void QuizOptionsRow::setOptions(const QuizOptions &options)
{
    shuffleAnswers->setChecked(options.shuffleAnswers);
    shuffleQuestions->setChecked(options.shuffleQuestions);
    accessible->setChecked(options.accessible);
}

void QuizOptionsRow::startPreview(const QString &Title, const CellTable &grid, const QuizSettings &settings)
{
    stopPreview();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_preview = std::make_unique<QuizPreview>(Title, grid, settings);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    const QString address = m_preview->address().toString();
    if (openDocumentReported(address))
        return;
    // No browser came up: the preview runs all the same, at this address.
    const int pressed = choice(this, QStringLiteral("Vorschau im Browser"),
                                     QStringLiteral("Der Browser ließ sich nicht öffnen. Die Vorschau läuft trotzdem; "
                                                    "öffnen Sie diese Adresse in einem Browser:\n\n")
                                         + address,
                                     QMessageBox::Information, {QStringLiteral("Adresse kopieren"), QStringLiteral("Schließen")}, 1);
    if (pressed == 0)
        QGuiApplication::clipboard()->setText(address);
}

void QuizOptionsRow::stopPreview()
{
    m_preview.reset();
}

} // namespace velbo
