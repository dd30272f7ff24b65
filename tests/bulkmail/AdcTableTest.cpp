// The area distribution centres as the presort embeds them: the facts the
// table must keep, checked again from its own texts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "bulkmail/core/AdcTable.h"

using bulkmail::adcRowOf;
using bulkmail::kAdcTable;

namespace {

// Every prefix of a row's text; the text must be three-digit numbers
// separated by single blanks.
std::vector<int> prefixesOf(std::string_view text)
{
    std::vector<int> prefixes;
    // Steps four characters at a time, one three-digit number plus its separating blank. For
    // example, "120 121" has size 7, so the numbers start at 0 and 4 and the loop ends at 8.
    for (size_t at = 0; at < text.size(); at += 4) {
        // A trailing fragment shorter than three digits fails here. The digit loop below is
        // bounded by the text size, so it never reads past the end.
        EXPECT_LE(at + 3, text.size()) << text;
        for (size_t i = at; i < at + 3 && i < text.size(); ++i)
            EXPECT_TRUE(text[i] >= '0' && text[i] <= '9') << text;
        // Only a number with more text after it needs a blank; the last number ends the text. A
        // doubled blank shows up as a non-digit at the next start.
        if (at + 3 < text.size()) {
            EXPECT_EQ(text[at + 3], ' ') << text;
        }
        // stoi turns "006" into 6, so leading zeros become the same prefix values that the map and
        // the expected set use.
        prefixes.push_back(std::stoi(std::string(text.substr(at, 3))));
    }
    return prefixes;
}

}  // namespace

TEST(AdcTable, HasItsRowsInNameOrderWithEveryPrefixInOneRowAtMost)
{
    // ASSERT rather than EXPECT, so a wrong row count stops the test before the loop indexes rows.
    ASSERT_EQ(kAdcTable.size(), 96u);
    std::map<int, std::string_view> served;
    for (size_t row = 0; row < kAdcTable.size(); ++row) {
        if (row > 0) {
            // Strict less-than, compared as string_view bytes, so names must rise and no two rows
            // may share a name. For example, "WHITE RIVER JCT VT 050" comes before "WHITE RVR JCT
            // VT 050" because 'I' is less than 'V'.
            EXPECT_LT(kAdcTable[row - 1].name, kAdcTable[row].name);
        }
        for (const int prefix : prefixesOf(kAdcTable[row].prefixes)) {
            // emplace leaves the map unchanged when the prefix is already there and returns the
            // earlier row's entry, so the message names both centres.
            const auto [it, added] = served.emplace(prefix, kAdcTable[row].name);
            EXPECT_TRUE(added) << prefix << " is in " << it->second << " and " << kAdcTable[row].name;
        }
    }
    // The prefixes no centre serves.
    std::set<int> unserved;
    // Together with the check above, every prefix from 000 to 999 is either served by exactly one
    // row or listed in this set.
    for (int prefix = 0; prefix < 1000; ++prefix)
        if (!served.contains(prefix))
            unserved.insert(prefix);
    const std::set<int> expected = {
        0,   1,   2,   3,   99,  213, 269, 343, 345, 348, 353, 398, 419, 428, 429, 517, 518, 519,
        529, 533, 536, 552, 568, 569, 578, 579, 589, 621, 632, 642, 643, 659, 663, 682, 694, 695,
        696, 697, 698, 699, 702, 709, 715, 732, 742, 817, 818, 819, 839, 848, 849, 851, 854, 858,
        861, 862, 866, 867, 868, 869, 876, 886, 887, 888, 892, 896, 899, 909, 929, 987};
    EXPECT_EQ(unserved, expected);
}

TEST(AdcTable, KeepsTheNamesAsTheyAreWritten)
{
    std::set<std::string_view> names;
    for (const bulkmail::AdcRow& row : kAdcTable)
        names.insert(row.name);
    // Names are matched exactly, doubled blanks and spellings included, so a row that is renamed
    // or tidied fails here.
    for (const char* name : {"FARGO ND  580", "LAS VEGAS  NV 890", "SAN JUAN PR  006", "BURMINGHAM AL 350",
                             "SAN FRANCISCO 962", "WHITE RIVER JCT VT 050", "WHITE RVR JCT VT 050"})
        EXPECT_TRUE(names.contains(name)) << name;
}

TEST(AdcTable, MatchesOnlyAWholeThreeDigitPrefix)
{
    const struct {
        const char* prefix;
        const char* centre;  // nullptr: none
    } cases[] = {
        {"120", "ALBANY NY 120"},   {"129", "ALBANY NY 120"},      {"006", "SAN JUAN PR  006"},
        {"495", "GRAND RAPIDS MI 493"}, {"054", "WHITE RVR JCT VT 050"}, {"002", nullptr},
        {"12", nullptr},            {"06", nullptr},               {"1", nullptr},
        {"1 2", nullptr},           {"20 ", nullptr},              {"12A", nullptr},
        {"1204", nullptr},          {"", nullptr},
    };
    for (const auto& c : cases) {
        // adcRowOf gives an index into kAdcTable or -1. The cases cover short, long,
        // blank-holding, lettered and empty prefixes, and one (002) that the unserved set lists.
        const int row = adcRowOf(c.prefix);
        if (c.centre) {
            // row >= 0 is checked first, so a -1 is never cast to size_t and used as an index.
            EXPECT_TRUE(row >= 0 && kAdcTable[static_cast<size_t>(row)].name == c.centre) << c.prefix;
        } else {
            EXPECT_EQ(row, -1) << c.prefix;
        }
    }
}
