// The compact store of imported questions gives back exactly what went in:
// every kind of text, every mark, in order, across its blocks.
#include "exchange/ExchangeQuestion.h"
#include "exchange/ImportedQuestions.h"

#include <gtest/gtest.h>

using namespace velbo;

namespace {

// Qt reads UTF-16 code units up to the terminating null, so umlauts and surrogate pairs in the
// literals arrive without a detour through a narrow encoding.
QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

TEST(ImportedQuestions, GivesBackEveryKindOfText)
{
    // The letter keeps the high and the low surrogate from forming a valid pair. A detour through
    // UTF-8 would turn both halves into replacement characters.
    const QString lone = QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00); // no UTF-8 for these
    // The store must not judge what it holds: right is -1 without any answers in one entry and 7
    // with only two answers in another, and both have to come back as they are.
    const std::vector<ExchangeQuestion> in{
        {u(u"Wie heißt „die Größte“? – Köln"), {u(u"Köln"), u(u"München")}, 1},
        {u(u"Emoji 😀 und 𝔸"), {u(u"😀"), QStringLiteral("b"), QStringLiteral("c")}, -1},
        {lone, {lone + QStringLiteral("a"), QStringLiteral("b")}, 0},
        {QString(), {}, -1},
        {QStringLiteral("a"), {QString(), QStringLiteral("b")}, 7},
    };
    ImportedQuestions store;
    for (const ExchangeQuestion &q : in)
        store.push_back(q);
    ASSERT_EQ(store.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(store[i].text, in[i].text) << i;
        EXPECT_EQ(store[i].answers, in[i].answers) << i;
        EXPECT_EQ(store[i].right, in[i].right) << i;
    }
    // Comparing with a vector and converting to one are checked apart from the indexed access
    // above.
    EXPECT_TRUE(store == in);
    EXPECT_EQ(store.toVector(), in);
}

TEST(ImportedQuestions, KeepsOrderAcrossBlocksAndHugeQuestions)
{
    // Many questions fill several blocks; one larger than a block gets its own.
    std::vector<ExchangeQuestion> in;
    for (int i = 0; i < 30000; ++i) {
        in.push_back({QStringLiteral("Frage %1 über die Größe").arg(i), {QString::number(i), QStringLiteral("ä%1").arg(i * 7)}, i % 2});
        // The huge text is 3 << 20 = 3,145,728 characters long. It sits in the middle, so ordinary
        // questions have to follow it in the right order.
        if (i == 12345)
            in.push_back({QString(3 << 20, QChar(u'ß')), {QString(1 << 20, QChar(u'x')), QStringLiteral("y")}, 0});
    }
    ImportedQuestions store;
    for (const ExchangeQuestion &q : in)
        store.push_back(q);
    ASSERT_EQ(store.size(), in.size());
    size_t i = 0;
    for (const ExchangeQuestion &q : store)
        ASSERT_EQ(q, in[i++]) << i;
    EXPECT_EQ(i, in.size());
    std::vector<ExchangeQuestion> changed = in;
    // Only the last answer of the last question differs, so a comparison that stops early or looks
    // at sizes alone would fail here.
    changed.back().answers[1] += QLatin1Char('!');
    EXPECT_FALSE(store == changed);
}

TEST(ImportedQuestions, GoIntoTheGridAsAList)
{
    const std::vector<ExchangeQuestion> in{{QStringLiteral("F1"), {QStringLiteral("a"), QStringLiteral("b")}, 1},
                                           {QStringLiteral("F2"), {QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"),
                                                                   QStringLiteral("f"), QStringLiteral("g")}, 4}};
    ImportedQuestions store;
    for (const ExchangeQuestion &q : in)
        store.push_back(q);
    const QuestionTable a = tableOfImported(store);
    const QuestionTable b = tableOf(in);
    // The loops take their bounds from one table and read both, so the shapes have to agree first.
    ASSERT_EQ(a.rowCount(), b.rowCount());
    ASSERT_EQ(a.columnCount(), b.columnCount());
    for (int row = 0; row < a.rowCount(); ++row)
        for (int col = 0; col < a.columnCount(); ++col) {
            EXPECT_EQ(a.cellText(col, row), b.cellText(col, row)) << row << ' ' << col;
            EXPECT_EQ(a.isChecked(col, row), b.isChecked(col, row)) << row << ' ' << col;
        }
}
