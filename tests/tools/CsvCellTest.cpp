/*
 * Checks that csvCell puts an apostrophe before text a spreadsheet could take for a formula, even
 * behind blanks or invisible characters, and leaves other text alone.
 */
#include "tools/CsvCell.h"

#include <gtest/gtest.h>

using namespace velbo;

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(CsvCell, BlanksOrInvisibleCharactersBeforeAFormulaDoNotHideIt)
{
    // A tab or carriage return behind the blanks gets the apostrophe too, and the cell is quoted
    // as well. The byte-order mark is joined on as a QChar because fromUtf8 drops one at the
    // start.
    const struct {
        QString text;
        QString cell;
    } cases[] = {
        {q("\u00A0=1+1"), q("'\u00A0=1+1")},
        {q("\u3000\u3000+1"), q("'\u3000\u3000+1")},
        {q("\u200B\u200D-1"), q("'\u200B\u200D-1")},
        {QChar(0xFEFF) + q("@SUM(A1)"), q("'") + QChar(0xFEFF) + q("@SUM(A1)")}, // a byte-order mark
        {q("\u2028=1"), q("'\u2028=1")},
        {q("\u00A0\t1"), q("\"'\u00A0\t1\"")},
        {q("\u2003\r1"), q("\"'\u2003\r1\"")},
        {q("\U000E0001=1"), q("'\U000E0001=1")}, // a format character beyond the first plane
        {q("'\u00A0=1"), q("''\u00A0=1")},        // an apostrophe the reader would take off
        {q("\u00A0Tom"), q("\u00A0Tom")},
        {q("\u00A0"), q("\u00A0")},
        {q("x\u00A0=1"), q("x\u00A0=1")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(csvCell(c.text).toStdString(), c.cell.toStdString()) << c.text.toStdString();
}
