#include "questions/QuestionRec.h"

#include "tools/Ansi1252.h"

#include <algorithm>
#include <cstring>

namespace velbo {

void String50::Bytes::assign(QByteArrayView source)
{
    const qsizetype n = std::min(source.size(), Capacity);
    if (n > 0)
        std::memcpy(m_data, source.data(), size_t(n));
    m_size = std::uint8_t(n);
}

char *String50::Bytes::resizeForOverwrite(qsizetype n)
{
    m_size = std::uint8_t(std::clamp(n, qsizetype(0), Capacity));
    return m_data;
}

String50 String50::fromText(QStringView text)
{
    String50 s;
    // Usually every one of the first 100 characters has a byte of its own,
    // and those bytes are the record text.
    const qsizetype n = std::min(text.size(), Capacity);
    if (toAnsiDirect(text.first(n), s.bytes.resizeForOverwrite(n)) == n)
        return s;
    // Otherwise best-fit substitutes may take more than one byte each; a
    // character takes at least one byte, except a surrogate pair with two.
    s.bytes.assign(toAnsi(text.left(Capacity * 2)));
    return s;
}

String50 String50::fromAnsi(QByteArrayView ansi)
{
    String50 s;
    s.bytes.assign(ansi);
    return s;
}

QString String50::text() const
{
    return velbo::fromAnsi(bytes);
}

} // namespace velbo
