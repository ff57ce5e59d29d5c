/*
 * Builds a row of five small buttons and a hint text, and passes each click straight to the grid
 * view, which decides what row is meant. The bar keeps no state about rows. Its buttons filter
 * their own key events, so that typing which runs over from the grid is swallowed instead of
 * pressing something.
 */
#include "app/GridRowBar.h"

#include "app/QuestionGrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace velbo {

namespace {

// A button of the bar under the grid. Tab after the last cell lands on the
// first of them while the teacher may still be typing: the Space bar and
// letters do nothing here, Enter presses the button.
class RowBarButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Enter on the number pad carries KeypadModifier; without removing it that key would fail
        // the test for no modifiers.
        const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            // A held key clicks once. Its repeats are still accepted, so they do not travel on to
            // the parent widget.
            if (!event->isAutoRepeat())
                animateClick();
            event->accept();
            return;
        }
        // The test for empty text protects at(0). Keys without printable text, such as the arrows,
        // still reach QPushButton.
        if (event->key() == Qt::Key_Space || (!event->text().isEmpty() && event->text().at(0).isPrint())) {
            event->accept(); // typed on, not meant for the button
            return;
        }
        QPushButton::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent *event) override
    {
        // QPushButton clicks when Space is released, so the release is swallowed as well as the
        // press.
        if (event->key() == Qt::Key_Space) {
            event->accept();
            return;
        }
        QPushButton::keyReleaseEvent(event);
    }
};

QPushButton *smallButton(const QString &text, const QString &toolTip, QWidget *parent)
{
    auto *b = new RowBarButton(text, parent);
    b->setToolTip(toolTip);
    // A click leaves the focus in the grid, on the row the button acts on;
    // the keyboard reaches the buttons with Tab.
    b->setFocusPolicy(Qt::TabFocus);
    // In a dialog, an auto-default button could be pressed by Enter typed in another field.
    b->setAutoDefault(false);
    return b;
}

} // namespace

GridRowBar::GridRowBar(QuestionGridView *grid, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("gridRowBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    insertButton = smallButton(QStringLiteral("Zeile einfügen"),
                               QStringLiteral("Fügt nach der markierten Zeile eine leere Zeile ein (Einfg)"), this);
    deleteButton = smallButton(QStringLiteral("Zeile löschen"),
                               QStringLiteral("Löscht die markierte Zeile nach Rückfrage (Entf)"), this);
    upButton = smallButton(QStringLiteral("Nach oben"), QStringLiteral("Schiebt die markierte Zeile nach oben"), this);
    downButton =
        smallButton(QStringLiteral("Nach unten"), QStringLiteral("Schiebt die markierte Zeile nach unten"), this);
    detailsButton = smallButton(QStringLiteral("Details …"),
                                QStringLiteral("Rückmeldungen, Erklärung, Bilder und Punkte der markierten Frage "
                                               "(Strg+D)"),
                                this);
    detailsButton->setObjectName(QStringLiteral("detailsButton"));
    detailsButton->setAccessibleName(QStringLiteral("Details der Frage"));
    insertButton->setObjectName(QStringLiteral("insertRowButton"));
    deleteButton->setObjectName(QStringLiteral("deleteRowButton"));
    upButton->setObjectName(QStringLiteral("rowUpButton"));
    downButton->setObjectName(QStringLiteral("rowDownButton"));
    hint = new QLabel(
        QStringLiteral("Einfg: Zeile einfügen, Entf: Zeile löschen, Strg+D: Details, Strg+Z: rückgängig"), this);
    hint->setWordWrap(true);
    hint->setObjectName(QStringLiteral("gridHint"));
    for (QPushButton *b : {insertButton, deleteButton, upButton, downButton, detailsButton})
        row->addWidget(b);
    row->addSpacing(8);
    // The stretch of 1 gives the hint all the width the buttons leave; it wraps when that is too
    // little.
    row->addWidget(hint, 1);

    // The grid is the context object of these connections, so they end with it and the lambdas
    // below cannot run on a deleted grid. -1 moves the row up, 1 down.
    connect(insertButton, &QPushButton::clicked, grid, &QuestionGridView::insertRowAtFocus);
    connect(deleteButton, &QPushButton::clicked, grid, &QuestionGridView::deleteFocusedRow);
    connect(upButton, &QPushButton::clicked, grid, [grid] { grid->moveFocusedRow(-1); });
    connect(downButton, &QPushButton::clicked, grid, [grid] { grid->moveFocusedRow(1); });
    connect(detailsButton, &QPushButton::clicked, grid, &QuestionGridView::showDetailsOfFocusedRow);
}

} // namespace velbo
