/*
 * Sets the look of the warning once and takes its text from contrastWarning on each showFor call.
 * Nothing here watches the settings, so showFor must be called again after a change.
 */
#include "app/ContrastWarningLabel.h"

#include "settings/Contrast.h"

namespace velbo {

ContrastWarningLabel::ContrastWarningLabel(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("contrastWarning"));
    setAccessibleName(QStringLiteral("Kontrastwarnung"));
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    // Dark red: readable on the pale page colour.
    setStyleSheet(QStringLiteral("color: #9b0000;"));
}

void ContrastWarningLabel::showFor(const QuizSettings &settings)
{
    const QString warning = contrastWarning(settings);
    // An empty warning also clears the description and tooltip of the previous one.
    setText(warning);
    setAccessibleDescription(warning);
    setToolTip(warning);
}

} // namespace velbo
