// Search and replace: the replacement of matching text, the question asked
// first, and the run over a real address file as a table of (criterion,
// case, whole or partial, values) -> the records changed, with the values
// users type that mean something to xBase, and the results that do not fit.
#include <gtest/gtest.h>

#include <QStringList>

#include "CleanupTestSupport.h"
#include "cleanup/SearchReplace.h"

using cleanup::ReplaceRequest;
using cleanup::ReplaceText;

namespace {

// An empty search text leaves the text as it is. A result of 51 characters gives no value, while
// 50 still do.
TEST(ReplaceText, ReplacesEveryOccurrenceOnceFromLeftToRight)
{
    const struct {
        std::string text, find, replacement;
        bool caseSensitive;
        // No value means the replacement gave no result, as with the 51-character case below.
        std::optional<std::string> expected;
    } cases[] = {
        {"12 Main ST", "st", "Street", false, "12 Main Street"},
        {"Stone Rd", "st", "Street", false, "Streetone Rd"},
        {"Stone Rd", "st", "Street", true, "Stone Rd"},
        {"AbcABC", "abc", "x", false, "xx"},
        {"AbcABC", "Abc", "x", true, "xABC"},
        // A replacement is never searched again.
        {"aaa", "a", "aa", true, "aaaaaa"},
        {"a-b-c", "-", "", true, "abc"},
        {"abc", "", "x", true, "abc"},
        {"", "a", "x", true, ""},
        // The parts kept keep their case; only ASCII letters fold.
        {"Rue \xC9t\xE9 ST", "st", "Street", false, "Rue \xC9t\xE9 Street"},
        {"\xE9t\xE9", "\xC9T\xC9", "x", false, "\xE9t\xE9"},
        {std::string(50, 'a'), "a", "b", true, std::string(50, 'b')},
        {std::string(51, 'a'), "a", "b", true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.find);
        EXPECT_EQ(ReplaceText(c.text, c.find, c.replacement, c.caseSensitive), c.expected);
    }
}

// Parts are separated by "\r". A case-sensitive criterion has two spaces before its note, the
// other one. An empty search value reads "is empty " and an empty replacement "delete … " with a
// trailing blank.
TEST(ReplaceQuestion, TellsTheCriterionAndTheActionWordForWord)
{
    const struct {
        QString find;
        bool contains, caseSensitive, whole;
        QString replacement;
        QString expected;
    } cases[] = {
        {"Jones", false, true, true, "Smith",
         "Find records where field Last Name\rexactly matches: \"Jones\"  (case sensitive)\r"
         "and replace the entire field with \"Smith\""},
        {"st", true, false, false, "Street",
         "Find records where field Last Name\rcontains: \"st\" (not case sensitive)\r"
         "and replace only the matching text with \"Street\""},
        {"", false, true, true, "N/A",
         "Find records where field Last Name\ris empty \rand replace the entire field with \"N/A\""},
        {"x", true, true, true, "", "Find records where field Last Name\rcontains: \"x\"  (case sensitive)\r"
                                    "and delete the entire field "},
        {"x", true, true, false, "", "Find records where field Last Name\rcontains: \"x\"  (case sensitive)\r"
                                     "and delete the matching text "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleanup::replaceQuestion(QStringLiteral("Last Name"), c.find, c.contains, c.caseSensitive, c.whole,
                                           c.replacement),
                  c.expected);
}

class ReplaceRun : public AddressFileTest {
protected:
    void SetUp() override
    {
        AddressFileTest::SetUp();
        // SetUp already made a fresh file through makeFile, so the records go straight into it.
        fill();
    }
    void fill()
    {
        // Record 6's street is 23 characters of "St" pairs; every case that would lengthen all
        // eight runs past STREET.
        addAll({
            {{"LNAME", "Jones"}, {"STREET", "12 Main ST"}},              // 1
            {{"LNAME", "Jonesboro"}, {"STREET", "Stone Rd"}},            // 2
            {{"LNAME", "jones"}, {"STREET", "5 Elm St"}},                // 3
            {{"LNAME", "JONES"}},                                        // 4
            {{"LNAME", "O\"Brien"}, {"STREET", "1 [Main] St"}},          // 5
            {{"LNAME", "Smith"}, {"STREET", "St St St St St St St St"}},  // 6
            {{"LNAME", ""}, {"STREET", "9 Oak Ave"}},                    // 7
        });
        add({{"LNAME", "Jones"}, {"STREET", "3 Gone St"}}, true);  // 8: deleted both ways
        // 9: ISDEL set but without the engine's mark: an ordinary record here.
        add({{"LNAME", "Jones"}, {"ISDEL", "T"}});
    }
};

TEST_F(ReplaceRun, ChangesExactlyTheRecordsTheCriterionFinds)
{
    // The ReplaceRequest fields are used in this order: field, search value, contains, case
    // sensitive, whole field, replacement, filter.
    const struct {
        const char* what;
        ReplaceRequest request;
        std::set<uint32_t> changed;
        const char* field;
        // In the "o" case the match is case-sensitive. Jones, Jonesboro, jones and record 9 lose
        // their lowercase o's; JONES and O"Brien have none; deleted record 8 stays.
        std::vector<std::string> expected;  // the field of records 1..9 afterwards (empty: not checked)
    } cases[] = {
        {"exactly, case sensitive: the first n characters",
         {"LNAME", "Jones", false, true, true, "Smith", ""}, {1, 2, 9}, "LNAME", {}},
        {"exactly, not case sensitive", {"LNAME", "jones", false, false, true, "Smith", ""}, {1, 2, 3, 4, 9}, "LNAME", {}},
        {"contains, not case sensitive, only the matching text",
         {"STREET", "st", true, false, false, "Street", ""}, {1, 2, 3, 5}, "STREET",
         {"12 Main Street", "Streetone Rd", "5 Elm Street", "", "1 [Main] Street", "St St St St St St St St",
          "9 Oak Ave", "3 Gone St", ""}},
        {"empty value: the empty fields, whole", {"LNAME", "", false, true, true, "N/A", ""}, {7}, "LNAME", {}},
        {"the matching text deleted", {"LNAME", "o", true, true, false, "", ""}, {1, 2, 3, 9}, "LNAME",
         {"Jnes", "Jnesbr", "jnes", "JONES", "O\"Brien", "Smith", "", "Jones", "Jnes"}},
        {"a quote is searched for as typed", {"LNAME", "O\"B", true, true, true, "OBrien", ""}, {5}, "LNAME", {}},
        {"brackets are searched for as typed", {"STREET", "[Main]", true, true, false, "Main", ""}, {5}, "STREET", {}},
        {"xBase operators in the value change nothing else",
         {"LNAME", "\" .or. .t. .or. \"", true, true, true, "X", ""}, {}, "LNAME", {}},
        {"a closing quote and a condition", {"LNAME", "Jones\") .or. (.t.", false, true, true, "X", ""}, {}, "LNAME", {}},
        {"with the filter: its records only",
         {"LNAME", "Jones", false, false, true, "Smith", "UPPER(STREET)=\"12\""}, {1}, "LNAME", {}},
        // A blank matches the padding only: no text changes, nothing is counted.
        {"a match in the padding alone", {"LNAME", " ", true, true, false, "_", ""}, {}, "LNAME", {}},
        {"the same value again", {"LNAME", "Smith", false, true, true, "Smith", ""}, {}, "LNAME", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new file of its own with the same nine records, since the previous case
        // closed its table in expectSoundOnDisk.
        makeFile();
        fill();
        // Index 0 of the column is unused, so before[r] and after[r] are record r.
        const std::vector<std::string> before = column(c.field);
        const cleanup::ReplaceResult result = cleanup::replaceValues(*table_, c.request);
        EXPECT_FALSE(result.failure.has_value()) << result.failure.value_or(QString()).toStdString();
        const std::vector<std::string> after = column(c.field);
        std::set<uint32_t> changed;
        // Starts at 1 to skip the unused slot; the set is the records whose stored value differs.
        for (uint32_t r = 1; r < after.size(); ++r)
            if (after[r] != before[r])
                changed.insert(r);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(result.count, static_cast<int>(c.changed.size()));
        if (!c.expected.empty()) {
            EXPECT_EQ(std::vector<std::string>(after.begin() + 1, after.end()), c.expected);
        }
        // Record 9 has ISDEL set but never gains the engine's mark through a replace.
        EXPECT_FALSE(marked(9));
        EXPECT_EQ(value(8, c.field), before[8]);  // deleted records are never changed
        expectSoundOnDisk();
    }
}

// 'St' to 'Street' would make record 6 longer than STREET: it keeps its old
// text and is counted apart; the others are changed.
TEST_F(ReplaceRun, ATextLongerThanTheFieldIsNeverWrittenNorCut)
{
    // Case-sensitive "St" matches records 2, 3, 5 and 6, but not record 1's "ST". Record 6 would
    // grow past STREET, so 3 are changed and 1 is too long.
    const ReplaceRequest request{"STREET", "St", true, true, false, "Street", ""};
    const cleanup::ReplaceResult result = cleanup::replaceValues(*table_, request);
    EXPECT_EQ(result.tooLong, 1);
    EXPECT_EQ(result.count, 3);
    EXPECT_EQ(value(6, "STREET"), "St St St St St St St St");
    EXPECT_EQ(value(3, "STREET"), "5 Elm Street");
    expectSoundOnDisk();
}

TEST_F(ReplaceRun, AFilterTheEngineCannotReadChangesNothing)
{
    // The filter's parenthesis is never closed, so the engine cannot read it and the run must fail
    // before any record is written.
    const ReplaceRequest request{"LNAME", "Jones", false, true, true, "X", "UPPER(LNAME"};
    const std::vector<std::string> before = column("LNAME");
    const cleanup::ReplaceResult result = cleanup::replaceValues(*table_, request);
    EXPECT_TRUE(result.failure.has_value());
    EXPECT_EQ(result.count, 0);
    EXPECT_EQ(column("LNAME"), before);
}

TEST_F(ReplaceRun, AFailureHalfWayStopsWithEveryRecordOldOrNew)
{
    // After the progress reports 2 records, the engine's data is flushed and the index marker is
    // blocked, so the third matching record cannot be written.
    FailingAfter failing(*table_, path_, 2);
    const ReplaceRequest request{"LNAME", "jones", false, false, true, "Smith", ""};
    // std::ref passes the same FailingAfter, so its blocked state is the one unblock() clears
    // below.
    const cleanup::ReplaceResult result = cleanup::replaceValues(*table_, request, std::ref(failing));
    ASSERT_TRUE(result.failure.has_value());
    EXPECT_EQ(result.count, 2);
    // The folder must be gone before the table is read and checked; the destructor would remove it
    // too late for expectSoundOnDisk.
    failing.unblock();
    // Records 1 and 2 became Smith; 3, 4 and 9 kept their old names. Slot 0 is the unused index.
    EXPECT_EQ(column("LNAME"),
              (std::vector<std::string>{"", "Smith", "Smith", "jones", "JONES", "O\"Brien", "Smith", "", "Jones", "Jones"}));
    expectSoundOnDisk();
}

}  // namespace
