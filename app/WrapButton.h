#pragma once
// A push button whose text wraps at word boundaries ("Auf Server übertragen").
#include <QPushButton>

namespace velbo {

class WrapButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velbo
