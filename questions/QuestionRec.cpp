#include "questions/QuestionRec.h"

#include "tools/Ansi1252.h"

namespace velbo {

String50 String50::fromText(QStringView text)
{
    String50 s;
    s.bytes = toAnsi(text.left(Capacity * 2));
    if (s.bytes.size() > Capacity)
        s.bytes.truncate(Capacity);
    return s;
}

QString String50::text() const
{
    return fromAnsi(bytes);
}

} // namespace velbo
