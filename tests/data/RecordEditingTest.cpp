// Record editing on a real address file: the memo Save stores, Clone, the
// values and focus of a new record, Delete and tagging.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/AddressTestFile.h"
#include "data/RecordEditing.h"
#include "xbase/Error.h"
#include "xbase/Table.h"

using namespace data;

namespace {

// --- Save ---------------------------------------------------------------------

TEST(MemoForSave, PadsTextWhoseLengthIsAMultipleOfFour)
{
    // Each pair is input text and the text Save stores. Every lone LF or CR becomes CR LF, and a
    // blank is added when the converted text is not empty and its length is a multiple of four.
    // For example, "a\nb" becomes "a\r\nb", whose length is 1 + 2 + 1 = 4, so it gets the blank.
    // Empty text stays empty, and "abcd " (length 5) is left as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},                                 // no lines: nothing to pad
        {"abcd", "abcd "},                        // one line of four
        {"abcde", "abcde"},
        {"abc", "abc"},
        {"ab\ncd", "ab\r\ncd"},                   // 2 + 2 + 2 = 6
        {"a\nb", "a\r\nb "},                      // 1 + 2 + 1 = 4
        {"ab\n", "ab\r\n "},                      // an empty last line gets the blank
        {"\n\n", "\r\n\r\n "},                    // 4
        {"a\r\nb", "a\r\nb "},                    // CR LF and CR are line breaks too
        {"a\rb", "a\r\nb "},
        {"abcdefgh", "abcdefgh "},
        {"abcd ", "abcd "},
    };
    for (const auto& [text, stored] : cases) {
        SCOPED_TRACE(text);
        // All inputs are ASCII, so Latin-1 conversion gives the same characters on both sides.
        EXPECT_EQ(memoTextForSave(QString::fromLatin1(text)), QString::fromLatin1(stored));
    }
}

// --- Clone ----------------------------------------------------------------------

TEST(Clone, CopiesTheTwentyFieldsAndTheMemoButNotTheTag)
{
    // A record already stands before the original, so the original is record 2 and the clone's
    // number 3 shows it went to the end of the file.
    AddressTestFile file;
    file.add({{"LNAME", "Other"}});
    // All twenty cloned fields plus TAG, the one listed field the clone must not copy.
    AddressTestFile::Values values = {
        {"LNAME", "Public"},  {"FNAME", "John"},        {"MIDDLE", "Q"},       {"PREFIX", "Mr"},
        {"TITLE", "Clerk"},   {"ORG", "Acme"},          {"STREET", "1 Elm St"}, {"STREET2", "Apt 2"},
        {"CITY", "Boston"},   {"STATE", "MA"},          {"ZIP", "02134"},      {"COUNTRY", "USA"},
        {"PHONE", "555-1234"}, {"PHONE2", "555-9876"},  {"EMAIL", "jq@acme.com"}, {"FAX", "555-0000"},
        {"CODES", "ABC"},     {"DATE", "19970428"},     {"USER1", "one"},      {"USER2", "two"},
        {"TAG", "272WJBX"},
    };
    // add returns the new record's number, which is used later to go back to the original and
    // check its tag.
    const uint32_t original = file.add(values, QStringLiteral("line 1\r\nline 2"));
    // kCloneFields must hold exactly the listed fields minus TAG.
    EXPECT_EQ(kCloneFields.size(), values.size() - 1);

    // Clones the current record, which is the one just added.
    cloneCurrentRecord(file.table());
    // The clone is appended, becomes the current record, and is posted: the table is back in
    // Browse with no edit left open.
    EXPECT_EQ(file.table().recordCount(), 3u);
    EXPECT_EQ(file.table().recNo(), 3u);
    EXPECT_EQ(file.table().state(), platform::DataState::Browse);
    // Every value matches the original except TAG, which must come out as an empty string on the
    // copy.
    for (const auto& [field, value] : values) {
        SCOPED_TRACE(field);
        EXPECT_EQ(file.value(field), qstrcmp(field, "TAG") == 0 ? QString() : value);
    }
    // The memo is copied with its CR LF line break intact.
    EXPECT_EQ(file.value("MEMO"), "line 1\r\nline 2");
    // The copy does not carry a delete mark.
    EXPECT_FALSE(file.table().fieldByName(QStringLiteral("ISDEL"))->asBoolean());
    // Tagging is cleared only on the copy; the source record still holds its tag.
    file.table().goTo(original);
    EXPECT_EQ(file.value("TAG"), "272WJBX");
}

// --- Add --------------------------------------------------------------------------

struct PlanCase {
    // Label shown by SCOPED_TRACE when a case fails.
    const char* name;
    AddingPreferences preferences;
    // As the cases use it, this holds the last name, the first name and the ZIP typed in the
    // new-record dialog.
    NewRecordEntry entry;
    // Result of the city and state lookup for the ZIP. It is empty when no lookup happened.
    std::optional<CityState> fill;
    // Every field the plan must set. It is compared whole, so any extra or missing key fails.
    QMap<QString, QString> values;
    // Name of the control that must get focus in the new record.
    const char* focus;
};

// Builds preferences with only the named bool members set to true, through pointers to members,
// and the given default country. An empty list leaves every flag at its default.
AddingPreferences with(std::initializer_list<bool AddingPreferences::*> flags, const char* country = "")
{
    AddingPreferences preferences;
    for (auto flag : flags)
        preferences.*flag = true;
    preferences.defaultCountry = QLatin1String(country);
    return preferences;
}

TEST(NewRecordPlan, ValuesAndFocusFollowTheSettings)
{
    using P = AddingPreferences;
    // The two carried sets differ only in COUNTRY. The loop picks the one with a country only when
    // carryCountry is set.
    const CarryOverValues carried{"Acme", "Boston", "MA", "02134", "1 Elm St", "Apt 2", "Canada"};
    const CarryOverValues carriedNoCountry{"Acme", "Boston", "MA", "02134", "1 Elm St", "Apt 2", ""};
    // A fixed day, so the plugDate case expects exactly "19970428".
    const QDate today(1997, 4, 28);
    using V = QMap<QString, QString>;
    // Focus moves to the first name control that is neither filled from the dialog nor skipped.
    // With "Jones" and "Mary" given it lands on Middle, and with the four name skips it lands on
    // Title. Lookup values override carried ones field by field: in "carry where the fill gave
    // none" the empty lookup city falls back to the carried "Boston", while the state comes from
    // the lookup.
    const PlanCase cases[] = {
        {"nothing set", P(), {}, {}, V(), "Last"},
        {"names from the dialog", with({&P::autoDupCheck}), {"Jones", "Mary", ""}, {}, V{{"LNAME", "Jones"}, {"FNAME", "Mary"}}, "Middle"},
        {"only a last name", with({&P::autoDupCheck}), {"Jones", "", ""}, {}, V{{"LNAME", "Jones"}}, "First"},
        {"zip and fill", with({&P::plugCityState}), {"", "", "k1a"}, CityState{"Ottawa", "ON"},
         V{{"ZIP", "k1a"}, {"CITY", "Ottawa"}, {"STATE", "ON"}}, "Last"},
        {"fill beats carry", with({&P::plugCityState, &P::carryCity, &P::carryState, &P::carryZip}), {"", "", "k1a"},
         CityState{"Ottawa", "ON"}, V{{"ZIP", "k1a"}, {"CITY", "Ottawa"}, {"STATE", "ON"}}, "Last"},
        {"carry where the fill gave none", with({&P::plugCityState, &P::carryCity, &P::carryState, &P::carryZip}),
         {"", "", "99999"}, CityState{"", "ON"}, V{{"ZIP", "99999"}, {"CITY", "Boston"}, {"STATE", "ON"}}, "Last"},
        {"carry without dialog", with({&P::carryCity, &P::carryState, &P::carryZip, &P::carrySA1, &P::carrySA2, &P::carryOrg}),
         {}, {}, V{{"ZIP", "02134"}, {"CITY", "Boston"}, {"STATE", "MA"}, {"STREET", "1 Elm St"}, {"STREET2", "Apt 2"}, {"ORG", "Acme"}}, "Last"},
        {"carried country", with({&P::carryCountry}, "USA"), {}, {}, V{{"COUNTRY", "Canada"}}, "Last"},
        {"default country when not carried", with({}, "USA"), {}, {}, V{{"COUNTRY", "USA"}}, "Last"},
        {"plug date", with({&P::plugDate}), {}, {}, V{{"DATE", "19970428"}}, "Last"},
        {"skip last name", with({&P::skipLastName}), {}, {}, V(), "First"},
        {"skip both names", with({&P::skipLastName, &P::skipFirstName}), {}, {}, V(), "Middle"},
        {"skip to title", with({&P::skipLastName, &P::skipFirstName, &P::skipMiddleInitial, &P::skipPrefix}), {}, {}, V(), "Title"},
        {"skip to street", with({&P::autoDupCheck, &P::skipMiddleInitial, &P::skipPrefix, &P::skipTitle, &P::skipOrganization}),
         {"Jones", "Mary", ""}, {}, V{{"LNAME", "Jones"}, {"FNAME", "Mary"}}, "Street"},
        {"skipped last name, given first", with({&P::autoDupCheck, &P::skipLastName}), {"", "Mary", ""}, {},
         V{{"FNAME", "Mary"}}, "Middle"},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool carriesCountry = c.preferences.carryCountry;
        // The plan is computed from its inputs alone; no table is involved.
        const NewRecordPlan plan =
            planNewRecord(c.preferences, c.entry, c.fill, carriesCountry ? carried : carriedNoCountry, today);
        EXPECT_EQ(plan.values, c.values);
        EXPECT_EQ(plan.focus, QLatin1String(c.focus));
    }
    // With "CarryCountry" on and an empty country on the record shown, the default applies.
    const NewRecordPlan plan = planNewRecord(with({&P::carryCountry}, "USA"), {}, {}, carriedNoCountry, today);
    EXPECT_EQ(plan.values.value(QStringLiteral("COUNTRY")), "USA");
}

TEST(NewRecordPlan, CarriedValuesComeFromTheRecordShown)
{
    AddressTestFile file;
    // With no record in the file, the carried values come back empty rather than failing.
    EXPECT_TRUE(carryOverValuesOf(file.table(), true).city.isEmpty());  // no record yet
    file.add({{"ORG", "Acme"}, {"CITY", "Boston"}, {"COUNTRY", "USA"}});
    // The second argument decides whether COUNTRY is read. With false the country is empty, while
    // other carried fields such as ORG are still read.
    EXPECT_EQ(carryOverValuesOf(file.table(), true).country, "USA");
    EXPECT_EQ(carryOverValuesOf(file.table(), false).country, "");
    EXPECT_EQ(carryOverValuesOf(file.table(), false).org, "Acme");
}

TEST(NewRecordPlan, AppliedValuesAreCutToTheFilesWidths)
{
    // The file is created with a five-character COUNTRY field, so the cut can be seen.
    NewFieldLengths widths;
    widths[lfCOUNTRY] = 5;
    AddressTestFile file(widths);
    // applyNewRecordPlan writes into a record already being inserted; the test opens the insert
    // and posts it itself.
    file.table().insert();
    NewRecordPlan plan;
    plan.values = {{"COUNTRY", "United Kingdom"}, {"LNAME", "Jones"}};
    applyNewRecordPlan(file.table(), plan);
    file.table().post();
    // "United Kingdom" keeps only its first five characters, while "Jones" fits and is stored
    // unchanged.
    EXPECT_EQ(file.value("COUNTRY"), "Unite");
    EXPECT_EQ(file.value("LNAME"), "Jones");
}

// kSkipControls pairs each skip flag with the control it jumps over.
TEST(NewRecordPlan, EverySkipFlagHasOneControl)
{
    QStringList controls;
    std::vector<bool AddingPreferences::*> flags;
    for (const SkipControl& skip : kSkipControls) {
        controls.append(QLatin1String(skip.control));
        // No flag may appear twice in the table.
        EXPECT_EQ(std::find(flags.begin(), flags.end(), skip.flag), flags.end()) << skip.control;
        flags.push_back(skip.flag);
    }
    // removeDuplicates returns how many entries it dropped, so 0 means every control name is
    // distinct.
    EXPECT_EQ(controls.removeDuplicates(), 0);
    // Street and City must have no skip entry.
    EXPECT_FALSE(controls.contains(QStringLiteral("Street")));
    EXPECT_FALSE(controls.contains(QStringLiteral("City")));
    int skipFlags = 0;
    for (const AddingFlag& flag : kAddingFlags)
        skipFlags += flag.group == AddingFlagGroup::Skip ? 1 : 0;
    // The count of Skip-group flags in kAddingFlags must equal the number of table entries.
    EXPECT_EQ(skipFlags, int(kSkipControls.size()));
}

// --- Delete -------------------------------------------------------------------------

class DeleteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Records are added in alphabetical order, so record numbers 1 to 4 are Adams, Baker,
        // Clark and Davis in LNAME order too.
        for (const char* name : {"Adams", "Baker", "Clark", "Davis"})
            file_.add({{"LNAME", QLatin1String(name)}});
        // The engine's order is changed directly, so resync is needed for the table's view to
        // follow it.
        table().engine()->setOrder("LNAME");
        table().resync();
    }
    platform::DataTable& table() { return file_.table(); }
    xbase::Table& engine() { return *table().engine(); }

    AddressTestFile file_;
};

TEST_F(DeleteTest, MarksBothWaysAndShowsThePreviousRecord)
{
    // Record 3 is Clark.
    table().goTo(3);  // Clark
    ASSERT_TRUE(DeleteCurrentRecord(table()).ok());
    // After the delete, the record before it in LNAME order (Baker) is shown.
    EXPECT_EQ(file_.value("LNAME"), "Baker");
    // The delete leaves deleted records hidden, so the count drops from 4 to 3.
    EXPECT_FALSE(engine().showDeleted());
    EXPECT_EQ(table().queryCount(), 3u);
    // Showing deleted records again and clearing the query brings Clark back into view. This makes
    // it possible to check that both the engine's delete mark and the ISDEL field were set.
    engine().setShowDeleted(true);
    table().setQuery(QString());
    table().goTo(3);
    EXPECT_TRUE(engine().deleted());
    EXPECT_EQ(file_.value("ISDEL"), "T");
}

TEST_F(DeleteTest, TheFirstAndTheOnlyRecord)
{
    // Adams has no record before it, so the next one in order (Baker) takes its place.
    table().first();  // Adams: no previous record, the next one shows
    ASSERT_TRUE(DeleteCurrentRecord(table()).ok());
    EXPECT_EQ(file_.value("LNAME"), "Baker");
    EXPECT_TRUE(hasCurrentRecord(table()));
    // Deleting the three remaining records leaves an empty view with no current record, and each
    // delete still succeeds.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(DeleteCurrentRecord(table()).ok());
    EXPECT_FALSE(hasCurrentRecord(table()));
    EXPECT_EQ(table().queryCount(), 0u);
}

TEST_F(DeleteTest, ARefusedDeleteChangesNothing)
{
    // Reopening the file read-only makes the delete fail inside the engine.
    const QString path = file_.path();
    table().close();
    table().open(path, xbase::OpenMode::ReadOnly);
    table().goTo(2);
    const Outcome outcome = DeleteCurrentRecord(table());
    EXPECT_FALSE(outcome.ok());
    // The message starts with a fixed sentence and a CR LF, and the engine's error text follows
    // it.
    EXPECT_TRUE(outcome.text().startsWith(QStringLiteral("The record could not be deleted.\r\n")));
    // A refused delete leaves the mark off, hidden records still hidden, and the current record
    // where it was.
    EXPECT_FALSE(engine().showDeleted());
    EXPECT_FALSE(engine().deleted());
    EXPECT_EQ(table().recNo(), 2u);
}

// ISDEL cannot be written after the delete mark was: the mark is taken back.
TEST_F(DeleteTest, AHalfDoneDeleteIsUndoneAndTold)
{
    table().goTo(2);
    // Throwing from afterEdit makes the ISDEL write fail after the delete mark is set. The
    // connection is kept so it can be removed as soon as the delete returns.
    auto refusal = QObject::connect(&table(), &platform::DataTable::afterEdit, [] {
        throw xbase::Error(xbase::ErrorKind::Io, "disk full");
    });
    const Outcome outcome = DeleteCurrentRecord(table());
    QObject::disconnect(refusal);
    EXPECT_FALSE(outcome.ok());
    // The error's own text follows the fixed sentence and a CR LF.
    EXPECT_EQ(outcome.text(), "The record could not be deleted.\r\ndisk full");
    EXPECT_FALSE(engine().showDeleted());
    // After the undo, the table is back in Browse on the same record, neither mark is set, and all
    // four records are counted again.
    EXPECT_EQ(table().state(), platform::DataState::Browse);
    EXPECT_EQ(table().recNo(), 2u);
    EXPECT_FALSE(engine().deleted());
    EXPECT_FALSE(table().fieldByName(QStringLiteral("ISDEL"))->asBoolean());
    EXPECT_EQ(table().queryCount(), 4u);
}

// When even the undo fails, the user is told what the file now holds.
TEST_F(DeleteTest, AnUndoThatFailsIsTold)
{
    table().goTo(2);
    auto refuseEdit = QObject::connect(&table(), &platform::DataTable::afterEdit, [] {
        throw xbase::Error(xbase::ErrorKind::Io, "disk full");
    });
    // Making cancel throw as well means the undo of the delete mark fails too.
    auto refuseCancel = QObject::connect(&table(), &platform::DataTable::afterCancel, [] {
        throw xbase::Error(xbase::ErrorKind::Io, "disk gone");
    });
    const Outcome outcome = DeleteCurrentRecord(table());
    QObject::disconnect(refuseEdit);
    QObject::disconnect(refuseCancel);
    // The message says the record stays hidden and reports the first error ("disk full"), not the
    // one from the undo.
    EXPECT_EQ(outcome.text(), "The record could not be deleted completely: it is hidden now and goes when the "
                              "indexes are rebuilt.\r\ndisk full");
    EXPECT_FALSE(engine().showDeleted());
}

// --- Tags -------------------------------------------------------------------------------

TEST(ToggleTag, TagsUntagsAndNeedsARecord)
{
    AddressTestFile file;
    const QString id = QStringLiteral("272WJBX");
    // With no record there is nothing to tag, and the call must not append one.
    EXPECT_FALSE(toggleTag(file.table(), id));  // empty file: nothing, and no record is made
    EXPECT_EQ(file.table().recordCount(), 0u);

    file.add({{"LNAME", "Adams"}, {"TAG", "OLDTAG"}});
    // A tag that holds any other value is replaced by the id. In Browse, toggleTag posts the
    // change itself, so the table returns to Browse.
    EXPECT_TRUE(toggleTag(file.table(), id));
    EXPECT_EQ(file.table().state(), platform::DataState::Browse);
    EXPECT_EQ(file.value("TAG"), id);
    // Toggling again when the tag equals the id clears it.
    EXPECT_TRUE(toggleTag(file.table(), id));
    EXPECT_EQ(file.value("TAG"), "");

    // During an edit only the field changes; it is saved with the record.
    file.table().edit();
    // Inside an edit, only the field changes and the table stays in Edit. The cancel that follows
    // therefore drops the tag.
    EXPECT_TRUE(toggleTag(file.table(), id));
    EXPECT_EQ(file.table().state(), platform::DataState::Edit);
    file.table().cancel();
    EXPECT_EQ(file.value("TAG"), "");
    file.table().insert();
    // During an insert, the tag is set on the new record and stored when post runs, which makes
    // two records.
    EXPECT_TRUE(toggleTag(file.table(), id));
    file.table().post();
    EXPECT_EQ(file.table().recordCount(), 2u);
    EXPECT_EQ(file.value("TAG"), id);

    // Past the end of an empty view there is no record to tag.
    file.table().setQuery(QStringLiteral("LNAME=\"Nobody\""));
    EXPECT_FALSE(hasCurrentRecord(file.table()));
    EXPECT_FALSE(toggleTag(file.table(), id));
    EXPECT_EQ(file.table().recordCount(), 2u);
}

}  // namespace
