#pragma once
// The small buttons under the question grid ("Zeile einfügen", "Zeile
// löschen", "Nach oben", "Nach unten", "Details …") and the hint line
// naming the keys.
#include <QWidget>

class QLabel;
class QPushButton;

namespace velbo {

class QuestionGridView;

class GridRowBar : public QWidget {
    Q_OBJECT
public:
    GridRowBar(QuestionGridView *grid, QWidget *parent = nullptr);

    QPushButton *insertButton;
    QPushButton *deleteButton;
    QPushButton *upButton;
    QPushButton *downButton;
    QPushButton *detailsButton;
    QLabel *hint;
};

} // namespace velbo
