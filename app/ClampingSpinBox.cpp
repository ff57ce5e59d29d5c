/*
 * Lets a number outside the limits pass as Intermediate while it is typed; when typing ends, Qt
 * calls fixup, which clamps it. With limits 1 and 50, "70" stays in the box and then becomes 50.
 */
#include "app/ClampingSpinBox.h"

#include <algorithm>
#include <optional>

namespace velbo {

namespace {

// The typed text as a number, "-" and "" as none yet.
std::optional<long long> typedNumber(const QString &input)
{
    bool ok = false;
    const long long n = input.trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(n) : std::nullopt;
}

} // namespace

QValidator::State ClampingSpinBox::validate(QString &input, int &pos) const
{
    const QString t = input.trimmed();
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("+"))
        return QValidator::Intermediate;
    const std::optional<long long> n = typedNumber(input);
    // A number of more than 12 characters is refused at the keystroke, so the typed text stays
    // short.
    if (!n || t.size() > 12)
        return QValidator::Invalid;
    if (*n >= minimum() && *n <= maximum())
        return QSpinBox::validate(input, pos);
    return QValidator::Intermediate; // held at the limit once typing ends
}

void ClampingSpinBox::fixup(QString &input) const
{
    if (const std::optional<long long> n = typedNumber(input))
        input = QString::number(std::clamp<long long>(*n, minimum(), maximum()));
    else
        QSpinBox::fixup(input);
}

} // namespace velbo
