/*
 * Checks that withTrailingDelimiter adds a slash only where the last character is not one: an
 * empty path becomes "/", while "/a//" keeps both.
 */
#include "tools/DirectoryPath.h"

#include <gtest/gtest.h>

using namespace velbo;

TEST(DirectoryPath, EndsInExactlyOneDelimiterMore)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {{"/a", "/a/"}, {"/a/", "/a/"}, {"", "/"}, {"/", "/"}, {"a b/c", "a b/c/"}, {"/a//", "/a//"}};
    for (const auto &c : cases)
        EXPECT_EQ(withTrailingDelimiter(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
