#pragma once
// A spin box that takes a typed number beyond its limits and holds it at
// the nearest limit when the typing ends (Enter or leaving the box), where
// a plain spin box would drop the keystroke.
#include <QSpinBox>

namespace velbo {

class ClampingSpinBox : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};

} // namespace velbo
