// Blanks are spaces only: tabs and line breaks stay.
#include <gtest/gtest.h>

#include "data/AddressTestFile.h"
#include "data/TrimBlanks.h"

using namespace data;

// Each case lists the input, then the expected results of TrimBlanks, TrimLeadingBlanks and
// TrimTrailingBlanks; " \r\n" loses only its leading space, because the CR and LF are not spaces
// and stop the trailing trim.
TEST(TrimBlanks, SpacesOnlyFromTheirEnds)
{
    const struct {
        const char* text;
        const char* both;
        const char* leading;
        const char* trailing;
    } cases[] = {
        {"  a b  ", "a b", "a b  ", "  a b"},
        {"", "", "", ""},
        {"   ", "", "", ""},
        {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},
        {" \r\n", "\r\n", "\r\n", " \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QLatin1String(c.text);
        EXPECT_EQ(TrimBlanks(text), QLatin1String(c.both));
        EXPECT_EQ(TrimLeadingBlanks(text), QLatin1String(c.leading));
        EXPECT_EQ(TrimTrailingBlanks(text), QLatin1String(c.trailing));
    }
}
