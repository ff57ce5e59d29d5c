#pragma once
// "Details zu Frage N": what a question carries beyond its text, answers and
// marks. Feedback per answer, an explanation, how it is scored, a picture
// for the question and one per answer. A chosen picture is copied into the
// picture folder beside the question file at once (after its text was asked
// for); pictures the dialog copied and the result does not use are removed
// again when it closes, so that "Abbrechen" changes nothing.
#include "questions/QuestionDetails.h"

#include <QDialog>
#include <QStringList>
#include <set>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velbo {

class QuestionDetailsDialog : public QDialog {
    Q_OBJECT
public:
    // directory: where the question file is (ending with "/"); number: the
    // row's number as the grid shows it; answers: the texts of the answer
    // columns (answer a first, empty ones included); details: the row's.
    QuestionDetailsDialog(const QString &directory, int number, const QString &question, const QStringList &answers,
                          const QuestionDetails &details, QWidget *parent);

    // The details as the dialog shows them (its answer lists by column).
    QuestionDetails details() const;

    void done(int result) override;

private:
    // One picture row: its state, "Bild wählen …", "Bild entfernen".
    struct PictureRow {
        QLabel *state = nullptr;
        QPushButton *choose = nullptr;
        QPushButton *remove = nullptr;
    };
    // target: -1 for the question, else the answer's index (from 0).
    QWidget *pictureRow(int target, const QString &whose, const QString &namePrefix);
    void choosePicture(int target);
    void removePicture(int target);
    Picture &pictureOf(int target);
    void showPicture(int target);

    QString m_directory;
    QuestionDetails m_original;
    QuestionDetails m_details;
    QComboBox *m_scoring;
    QLineEdit *m_explanation;
    std::vector<QLineEdit *> m_feedback; // per answer column; null for an answer without text
    PictureRow m_questionPicture;
    std::vector<PictureRow> m_answerPictures; // per answer column
    std::set<QString> m_copied; // picture files this dialog put into the folder
};

} // namespace velbo
