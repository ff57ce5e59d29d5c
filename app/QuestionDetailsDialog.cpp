/*
 * Edits the scoring, explanation, feedback and pictures of one question on a working copy, so that
 * cancelling leaves the caller's details as they were. Scoring and texts stay in their widgets
 * until details() reads them, while picture changes go into m_details at once and are shown again
 * by showPicture. Picture rows are addressed by a target: a negative one is the question, others
 * are the index of the answer. Choosing a picture copies its file into the picture folder straight
 * away, and done() deletes the copies that the outcome does not use.
 */
#include "app/QuestionDetailsDialog.h"

#include "app/MessageBoxes.h"
#include "app/PictureChooser.h"
#include "questions/PictureFile.h"
#include "questions/QuestionTable.h"
#include "tools/Error.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace velbo {

namespace {

// A text shown in a label, cut short when long.
QString shortened(const QString &text, qsizetype most = 60)
{
    // simplified() turns line breaks and runs of spaces into single spaces, so the text fits one
    // line. The ellipsis comes on top of the limit: 75 characters become 60 plus "…".
    const QString one = text.simplified();
    return one.size() > most ? one.left(most) + QChar(u'…') : one;
}

QString answerLetter(int index)
{
    // Index 0 gives "a)" and 25 gives "z)"; from 26 on the letters start again at "a)".
    return QString(QChar(u'a' + index % 26)) + QLatin1Char(')');
}

// A picture whose file is no longer in the picture folder says so: the
// quiz cannot be generated with it.
QString pictureState(const Picture &p, bool fileMissing)
{
    // Tested first, so an entry without a picture is not reported as a missing file.
    if (p.isEmpty())
        return QStringLiteral("kein Bild");
    const QString state =
        QStringLiteral("%1 (%2 × %3), „%4“").arg(p.fileName).arg(p.width).arg(p.height).arg(shortened(p.alt, 40));
    if (fileMissing)
        return QStringLiteral("Datei fehlt im Ordner „%1“: %2").arg(PictureFolderName, state);
    return state;
}

// The longest feedback and explanation the fields take.
constexpr int MaxTextLength = 2000;

} // namespace

QuestionDetailsDialog::QuestionDetailsDialog(const QString &directory, int number, const QString &question,
                                             const QStringList &answers, const QuestionDetails &details,
                                             QWidget *parent)
    : QDialog(parent), m_directory(directory), m_original(details), m_details(details)
{
    setObjectName(QStringLiteral("questionDetailsDialog"));
    setWindowTitle(QStringLiteral("Details zu Frage %1").arg(number));
    setAccessibleName(windowTitle());
    auto *column = new QVBoxLayout(this);

    auto *heading = new QLabel(QStringLiteral("Frage %1: %2")
                                   .arg(number)
                                   .arg(question.trimmed().isEmpty() ? QStringLiteral("(ohne Frage)")
                                                                     : shortened(question, 100)),
                               this);
    heading->setObjectName(QStringLiteral("detailsQuestionLabel"));
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    column->addWidget(heading);

    auto *form = new QFormLayout;
    m_scoring = new QComboBox(this);
    m_scoring->setObjectName(QStringLiteral("scoringCombo"));
    m_scoring->setAccessibleName(QStringLiteral("Punkte bei mehreren richtigen Antworten"));
    m_scoring->addItems({QStringLiteral("wie in den Quiz-Optionen"), QStringLiteral("alles oder nichts"),
                         QStringLiteral("Teilpunkte")});
    // The index of the entry is the numeric value of the Scoring, and details() casts it back. The
    // order of the entries above must therefore follow the enum.
    m_scoring->setCurrentIndex(int(details.scoring));
    auto *scoringLabel = new QLabel(QStringLiteral("&Punkte:"), this);
    scoringLabel->setObjectName(QStringLiteral("scoringLabel"));
    scoringLabel->setBuddy(m_scoring);
    form->addRow(scoringLabel, m_scoring);

    m_explanation = new QLineEdit(details.explanation, this);
    m_explanation->setObjectName(QStringLiteral("explanationEdit"));
    m_explanation->setAccessibleName(QStringLiteral("Erklärung zur Frage"));
    // setMaxLength cuts a text that is already longer. The limit therefore grows with the stored
    // text: 2300 characters give a limit of 2300, 50 characters leave it at 2000.
    m_explanation->setMaxLength(std::max(MaxTextLength, int(details.explanation.size())));
    m_explanation->setMinimumWidth(420);
    auto *explanationLabel = new QLabel(QStringLiteral("&Erklärung:"), this);
    explanationLabel->setObjectName(QStringLiteral("explanationLabel"));
    explanationLabel->setBuddy(m_explanation);
    form->addRow(explanationLabel, m_explanation);

    auto *questionPictureLabel = new QLabel(QStringLiteral("Bild zur Frage:"), this);
    questionPictureLabel->setObjectName(QStringLiteral("questionPictureTitle"));
    // Has to come before setBuddy, because pictureRow creates the button that
    // m_questionPicture.choose points to.
    QWidget *questionPicture = pictureRow(-1, QStringLiteral("zur Frage"), QStringLiteral("questionPicture"));
    questionPictureLabel->setBuddy(m_questionPicture.choose);
    form->addRow(questionPictureLabel, questionPicture);
    column->addLayout(form);

    // One group per answer that has a text, in a scrolled area (a row may
    // have up to 26 answers).
    auto *answersArea = new QScrollArea(this);
    answersArea->setObjectName(QStringLiteral("answersArea"));
    answersArea->setAccessibleName(QStringLiteral("Antworten"));
    answersArea->setWidgetResizable(true);
    answersArea->setFrameShape(QFrame::NoFrame);
    answersArea->setFocusPolicy(Qt::NoFocus); // Tab goes through its fields, and it scrolls to them
    auto *answersBox = new QWidget(answersArea);
    answersBox->setObjectName(QStringLiteral("answersBox"));
    auto *answersColumn = new QVBoxLayout(answersBox);
    answersColumn->setContentsMargins(0, 0, 0, 0);
    // Both vectors get a slot for every answer, also for the empty ones skipped below, so an index
    // is the same answer everywhere. A skipped answer keeps a null feedback field, and pictureRow
    // needs its slot to exist already.
    m_feedback.assign(size_t(answers.size()), nullptr);
    m_answerPictures.resize(size_t(answers.size()));
    for (int i = 0; i < answers.size(); ++i) {
        // Skipping does not renumber the rest: "Ja", "", "Nein" give the groups a) and c), with
        // object names ending in 1 and 3.
        if (answers.at(i).isEmpty())
            continue;
        const QString letter = answerLetter(i);
        const QString number_ = QString::number(i + 1);
        auto *group = new QGroupBox(QStringLiteral("%1 %2").arg(letter, shortened(answers.at(i))), answersBox);
        group->setObjectName(QStringLiteral("answerGroup") + number_);
        group->setAccessibleName(QStringLiteral("Antwort %1 %2").arg(letter, shortened(answers.at(i))));
        auto *groupForm = new QFormLayout(group);
        auto *feedback = new QLineEdit(details.feedbackOf(size_t(i)), group);
        feedback->setObjectName(QStringLiteral("feedbackEdit") + number_);
        feedback->setAccessibleName(QStringLiteral("Rückmeldung zu Antwort %1").arg(letter));
        feedback->setMaxLength(std::max(MaxTextLength, int(details.feedbackOf(size_t(i)).size())));
        auto *feedbackLabel = new QLabel(QStringLiteral("Rückmeldung:"), group);
        feedbackLabel->setObjectName(QStringLiteral("feedbackLabel") + number_);
        feedbackLabel->setBuddy(feedback);
        groupForm->addRow(feedbackLabel, feedback);
        m_feedback[size_t(i)] = feedback;
        auto *pictureLabel = new QLabel(QStringLiteral("Bild:"), group);
        pictureLabel->setObjectName(QStringLiteral("answerPictureTitle") + number_);
        QWidget *picture =
            pictureRow(i, QStringLiteral("zu Antwort %1").arg(letter), QStringLiteral("answerPicture") + number_);
        // pictureRow makes the row a child of the dialog; here it moves into the group of its
        // answer.
        picture->setParent(group);
        pictureLabel->setBuddy(m_answerPictures[size_t(i)].choose);
        groupForm->addRow(pictureLabel, picture);
        answersColumn->addWidget(group);
    }
    // Takes up the spare height, so that a few groups stay together at the top.
    answersColumn->addStretch(1);
    answersArea->setWidget(answersBox);
    column->addWidget(answersArea, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("detailsButtons"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("detailsOk"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("detailsCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    // The height grows with the number of answers, empty ones included, up to a limit: 3 answers
    // give 540, 5 would give 740 and get 660.
    resize(620, std::min(660, 240 + 100 * int(answers.size())));
    m_scoring->setFocus();
}

// Builds the label and the two buttons for a target, stores them in its PictureRow and fills in
// the current state. For an answer, m_answerPictures must already reach up to the target.
QWidget *QuestionDetailsDialog::pictureRow(int target, const QString &whose, const QString &namePrefix)
{
    auto *row = new QWidget(this);
    row->setObjectName(namePrefix + QStringLiteral("Row"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    PictureRow &p = target < 0 ? m_questionPicture : m_answerPictures[size_t(target)];
    p.state = new QLabel(row);
    p.state->setObjectName(namePrefix + QStringLiteral("State"));
    p.state->setTextFormat(Qt::PlainText);
    p.state->setAccessibleName(QStringLiteral("Bild %1").arg(whose));
    p.choose = new QPushButton(QStringLiteral("Bild wählen …"), row);
    p.choose->setObjectName(namePrefix + QStringLiteral("Choose"));
    p.choose->setAccessibleName(QStringLiteral("Bild %1 wählen").arg(whose));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text field
    // could then open the file dialog instead of pressing OK.
    p.choose->setAutoDefault(false);
    p.remove = new QPushButton(QStringLiteral("Bild entfernen"), row);
    p.remove->setObjectName(namePrefix + QStringLiteral("Remove"));
    p.remove->setAccessibleName(QStringLiteral("Bild %1 entfernen").arg(whose));
    p.remove->setAutoDefault(false);
    line->addWidget(p.state, 1);
    line->addWidget(p.choose);
    line->addWidget(p.remove);
    // The target is captured by value, and the row is looked up again at each click; the local
    // reference p is not kept.
    connect(p.choose, &QPushButton::clicked, this, [this, target] { choosePicture(target); });
    connect(p.remove, &QPushButton::clicked, this, [this, target] { removePicture(target); });
    showPicture(target);
    return row;
}

// Grows the list of answer pictures when the target lies beyond its end: target 3 with one stored
// picture resizes it to 4, the new entries being empty. Growing may move the entries, so a
// returned reference should not be held across a call for another target.
Picture &QuestionDetailsDialog::pictureOf(int target)
{
    if (target < 0)
        return m_details.questionPicture;
    if (m_details.answerPictures.size() <= size_t(target))
        m_details.answerPictures.resize(size_t(target) + 1);
    return m_details.answerPictures[size_t(target)];
}

// Brings the row in line with m_details, so it has to be called after every change to a picture.
void QuestionDetailsDialog::showPicture(int target)
{
    const PictureRow &p = target < 0 ? m_questionPicture : m_answerPictures[size_t(target)];
    const Picture &picture = pictureOf(target);
    // The disk is asked each time the row is shown. A folder with the name of the picture also
    // counts as missing.
    const bool missing =
        !picture.isEmpty() && !QFileInfo(pictureFolder(m_directory) + QLatin1Char('/') + picture.fileName).isFile();
    p.state->setText(pictureState(picture, missing));
    // Marked by more than its colour: the words say it too.
    p.state->setStyleSheet(missing ? QStringLiteral("color: #B00000; font-weight: bold;") : QString());
    // Stays enabled for a picture whose file is missing, so that such an entry can be taken out.
    p.remove->setEnabled(!picture.isEmpty());
}

void QuestionDetailsDialog::choosePicture(int target)
{
    const QString path = choosePictureFile(this, m_directory);
    if (path.isEmpty())
        return;
    // The text of the present picture is offered as a start, also when another file was chosen.
    const std::optional<QString> alt = askAltText(this, QFileInfo(path).fileName(), pictureOf(target).alt);
    if (!alt)
        return; // no picture without its text
    Picture picture;
    try {
        // The same picture may be in the folder already, for another
        // question: only a file that was not there is the dialog's own.
        const QStringList before = QDir(pictureFolder(m_directory)).entryList(QDir::Files);
        picture = storePicture(m_directory, path, *alt);
        // Compares the name storePicture returned, not the name of the chosen path, since that is
        // the file done() would delete.
        if (!before.contains(picture.fileName))
            m_copied.insert(picture.fileName);
    } catch (const Failure &failure) {
        // m_details has not been touched yet, so the row keeps its earlier picture.
        showError(this, failure.message());
        return;
    }
    // The file of the replaced picture is left in place here, because "Abbrechen" may still need
    // it; done() settles that.
    pictureOf(target) = picture;
    showPicture(target);
}

void QuestionDetailsDialog::removePicture(int target)
{
    // Clears the entry alone; the file stays in the folder at least until done().
    pictureOf(target) = Picture();
    showPicture(target);
    // The focus stays in the row, on its other button.
    const PictureRow &p = target < 0 ? m_questionPicture : m_answerPictures[size_t(target)];
    p.choose->setFocus();
}

// Starts from m_details, which holds the current pictures, and overwrites scoring and texts with
// what the widgets show. It can be called while the dialog is open, as it changes no member.
QuestionDetails QuestionDetailsDialog::details() const
{
    QuestionDetails d = m_details;
    // A combo box without a selection has the index -1, which becomes 0, the setting of the quiz
    // options.
    d.scoring = Scoring(std::clamp(m_scoring->currentIndex(), 0, 2));
    d.explanation = singleLine(m_explanation->text());
    // Answers without a field keep the feedback they had in m_details.
    for (size_t i = 0; i < m_feedback.size(); ++i)
        if (m_feedback[i])
            d.setFeedback(i, singleLine(m_feedback[i]->text()));
    d.trim();
    return d;
}

// accept() and reject() both end here, so the copies are cleaned up in one place, whichever way
// the dialog is left.
void QuestionDetailsDialog::done(int result)
{
    // Copies the outcome does not use go again: after "Abbrechen" all of
    // them, after OK those that were replaced or removed.
    const QuestionDetails kept = result == QDialog::Accepted ? details() : m_original;
    // With a.png copied first, then replaced by a copied b.png, OK leaves b.png in the set and
    // a.png is deleted. A name used in several places keeps its file as long as one of them
    // remains.
    std::set<QString> used;
    if (!kept.questionPicture.isEmpty())
        used.insert(kept.questionPicture.fileName);
    for (const Picture &p : kept.answerPictures)
        if (!p.isEmpty())
            used.insert(p.fileName);
    // Files that were in the folder beforehand are not in m_copied and so are not deleted here.
    // After "Abbrechen" a copy stays if the original details name it, as when a missing file was
    // supplied again.
    for (const QString &name : m_copied)
        if (!used.count(name))
            QFile::remove(pictureFolder(m_directory) + QLatin1Char('/') + name);
    // The copies that were kept now belong to the question; a later call must not delete them.
    m_copied.clear();
    QDialog::done(result);
}

} // namespace velbo
