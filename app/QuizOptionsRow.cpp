/*
 * Lays out the quiz options as two lines of controls, turns them into a QuizOptions and back, and
 * runs the browser preview. The row stores no options of its own: the widgets are the state, read
 * by options and filled by setOptions. The preview lives in m_preview, at most one at a time, from
 * startPreview until stopPreview, the next start or the end of the row.
 */
#include "app/QuizOptionsRow.h"

#include "app/ClampingSpinBox.h"
#include "app/OpenDocument.h"
#include "app/MessageBoxes.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLineEdit>

namespace velbo {

namespace {

// The text doubles as accessible name and the tip as accessible description, so a screen reader
// gets what the mouse shows.
QCheckBox *optionBox(const QString &text, const QString &name, const QString &tip, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setAccessibleName(text);
    box->setAccessibleDescription(tip);
    box->setToolTip(tip);
    return box;
}

// The field of a spin box for a count of at most five digits: it asks for
// the room of its widest number, not for the room of a line of text.
class CountEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // The width is that of "99999" in the current font plus margins and 8 pixels: with digits 35
    // pixels wide and margins of 2 on each side, 35 + 2 + 2 + 8 = 47. The height stays that of a
    // normal line edit.
    QSize sizeHint() const override
    {
        const QSize line = QLineEdit::sizeHint();
        const int digits = fontMetrics().horizontalAdvance(QStringLiteral("99999"));
        const QMargins m = textMargins() + contentsMargins();
        return {digits + m.left() + m.right() + 8, line.height()};
    }
    // The same size as minimum, so a narrow layout cannot squeeze the field until digits are
    // hidden.
    QSize minimumSizeHint() const override { return sizeHint(); }
};

class CountBox : public ClampingSpinBox {
public:
    // The spin box takes ownership of the edit. It has to be set here, since the size hint of the
    // box is worked out from its line edit.
    explicit CountBox(QWidget *parent) : ClampingSpinBox(parent) { setLineEdit(new CountEdit(this)); }
};

} // namespace

QuizOptionsRow::QuizOptionsRow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("quizOptionsRow"));
    // The switches and the preview button on the first line, the number
    // of questions per visit below them.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    column->addLayout(row);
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
    const QString perVisitText = QStringLiteral("Fragen je Besuch:");
    const QString perVisitTip = QStringLiteral("0 = alle Fragen");
    questionsPerVisit = new CountBox(this);
    questionsPerVisit->setObjectName(QStringLiteral("questionsPerVisitBox"));
    // 0 must stay in the range, as it stands for all questions.
    questionsPerVisit->setRange(0, MaxQuestionsPerVisit);
    questionsPerVisit->setAccessibleName(QStringLiteral("Fragen je Besuch"));
    questionsPerVisit->setAccessibleDescription(QStringLiteral("Jeder Besuch zeigt so viele zufällig gezogene "
                                                               "Fragen; 0 = alle Fragen"));
    questionsPerVisit->setToolTip(perVisitTip);
    // Finds the CountEdit set by CountBox. It is a widget of its own that takes the focus, so it
    // gets its own object name and accessible name.
    if (auto *edit = questionsPerVisit->findChild<QLineEdit *>()) {
        edit->setObjectName(QStringLiteral("questionsPerVisitEdit"));
        edit->setAccessibleName(QStringLiteral("Fragen je Besuch"));
    }
    questionsPerVisitLabel = new QLabel(perVisitText, this);
    questionsPerVisitLabel->setObjectName(QStringLiteral("questionsPerVisitLabel"));
    questionsPerVisitLabel->setAccessibleName(perVisitText);
    questionsPerVisitLabel->setToolTip(perVisitTip);
    questionsPerVisitLabel->setBuddy(questionsPerVisit);
    partialCredit = optionBox(QStringLiteral("Teilpunkte für Fragen mit mehreren richtigen Antworten"),
                              QStringLiteral("partialCreditBox"),
                              QStringLiteral("Jede angekreuzte richtige Antwort zählt einen Teil des Punktes, jede "
                                             "angekreuzte falsche zieht einen ab (nie unter 0). Sonst gibt es den "
                                             "Punkt nur für genau die richtigen Antworten."),
                              this);
    // Tab follows the order in which widgets are created, so the button comes last, after the
    // fields of the second line, although it stands at the end of the first.
    previewButton = new QPushButton(QStringLiteral("Vorschau im Browser"), this);
    previewButton->setObjectName(QStringLiteral("previewButton"));
    previewButton->setAccessibleName(QStringLiteral("Vorschau im Browser"));
    previewButton->setToolTip(QStringLiteral("Erstellt das Quiz in einem temporären Verzeichnis und öffnet es im "
                                             "Browser, ohne etwas hochzuladen."));
    for (QWidget *w : std::initializer_list<QWidget *>{shuffleAnswers, shuffleQuestions, accessible})
        row->addWidget(w);
    // The stretch takes the spare width and pushes the button to the right edge.
    row->addStretch(1);
    row->addWidget(previewButton);
    auto *perVisit = new QHBoxLayout;
    perVisit->setSpacing(6);
    perVisit->addWidget(questionsPerVisitLabel);
    perVisit->addWidget(questionsPerVisit);
    perVisit->addSpacing(14);
    perVisit->addWidget(partialCredit);
    perVisit->addStretch(1);
    column->addLayout(perVisit);
}

// Destroying the row also destroys a preview still held in m_preview.
QuizOptionsRow::~QuizOptionsRow() = default;

// Starts from a default QuizOptions and sets five fields. collectResults has no widget here, so
// the caller has to add it to the result.
QuizOptions QuizOptionsRow::options() const
{
    QuizOptions o;
    o.shuffleAnswers = shuffleAnswers->isChecked();
    o.shuffleQuestions = shuffleQuestions->isChecked();
    o.accessible = accessible->isChecked();
    o.questionsPerVisit = questionsPerVisit->value();
    o.partialCredit = partialCredit->isChecked();
    return o;
}

// Each setter emits its change signal when the value differs, so a caller that listens to them
// must ignore them until all five are set. The spin box pulls a count outside its range to the
// nearest limit, which options() then returns.
void QuizOptionsRow::setOptions(const QuizOptions &options)
{
    shuffleAnswers->setChecked(options.shuffleAnswers);
    shuffleQuestions->setChecked(options.shuffleQuestions);
    accessible->setChecked(options.accessible);
    questionsPerVisit->setValue(options.questionsPerVisit);
    partialCredit->setChecked(options.partialCredit);
}

// Replaces the preview and opens its address. When creating it fails, the exception goes on to the
// caller and no preview is left, since the old one has already been stopped.
void QuizOptionsRow::startPreview(const QString &quizTitle, const CellTable &grid, const QuizSettings &settings,
                                  const QString &questionDirectory)
{
    stopPreview();
    // Override cursors are stacked, so each one set must be taken back exactly once: in the catch
    // block on failure, after it on success. A missed restore would leave the whole application
    // with the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_preview = std::make_unique<QuizPreview>(quizTitle, grid, settings, findPhpProgram(), questionDirectory);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    // Taken back before the browser is opened, so that the message box below does not appear under
    // a wait cursor.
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
    // The result is the index in the list of buttons: 0 is "Adresse kopieren", 1 is "Schließen".
    // The preview goes on running after either.
    if (pressed == 0)
        QGuiApplication::clipboard()->setText(address);
}

// Does nothing when no preview is running, so it may be called at any time and more than once.
void QuizOptionsRow::stopPreview()
{
    m_preview.reset();
}

} // namespace velbo
