#pragma once
// A label that reacts to clicks and to Enter or Space (the links of the help
// page), with a focus frame while the keyboard is on it.
#include <QLabel>

namespace velbo {

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override; // Enter and Space follow the link
    void paintEvent(QPaintEvent *event) override;   // a focus frame while it has the focus
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace velbo
