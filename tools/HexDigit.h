#pragma once
// The value of one hexadecimal digit, either case.

namespace velbo {

// 0 to 15, or -1 when c is no hexadecimal digit.
constexpr int hexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace velbo
