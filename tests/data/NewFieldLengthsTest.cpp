// The widths of new address files: their defaults, the settings keys they
// are kept under, the clamp on reading and writing, and the Defaults values.
#include <gtest/gtest.h>

#include <QDir>

#include "data/NewFieldLengths.h"
#include "platform/TempProgramDir.h"
#include "platform/system/IniFile.h"
#include "platform/system/SettingsFile.h"

using namespace data;

namespace {

const QString kSection = QStringLiteral("NewFileFieldLengths");

struct KeyCase {
    LengthField field;
    const char* key;
    int defaultWidth;
};

const KeyCase kKeys[] = {
    {lfLNAME, "FieldLNAME", 30},   {lfFNAME, "FieldFNAME", 30},     {lfPREFIX, "FieldPREFIX", 12},
    {lfTITLE, "FieldTITLE", 30},   {lfORG, "FieldORG", 30},         {lfSTREET, "FieldSTREET", 40},
    {lfSTREET2, "FieldSTREET2", 40}, {lfCITY, "FieldCITY", 30},     {lfSTATE, "FieldSTATE", 20},
    {lfZIP, "FieldZIP", 10},       {lfCOUNTRY, "FieldCOUNTRY", 30}, {lfPHONE, "FieldPHONE", 30},
    {lfPHONE2, "FieldPHONE2", 30}, {lfFAX, "FieldFAX", 40},         {lfEMAIL, "FieldEMAIL", 40},
    {lfCODES, "FieldCODES", 30},   {lfUSER1, "FieldUSER1", 40},     {lfUSER2, "FieldUSER2", 40},
};

// Each call to settings() builds a new IniFile on the settings path, so a check sees what the code
// under test has written by then.
class NewFieldLengthsTest : public ::testing::Test {
protected:
    platform::IniFile settings() const { return platform::IniFile(platform::SettingsFile()); }
    TempProgramDir home_;
};

TEST_F(NewFieldLengthsTest, EveryKeyReadsItsDefaultWithoutASettingsFile)
{
    NewFieldLengths lengths;
    // Filling with 77 first shows that reading sets every width: a field it skipped would keep 77
    // instead of its default.
    lengths.widths.fill(77);
    ReadNewFieldLengths(lengths);
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(newFieldLengthKey(c.field), QLatin1String(c.key));
        EXPECT_EQ(lengths[c.field], c.defaultWidth);
        // A freshly made NewFieldLengths must already hold the same defaults as a read without a
        // file.
        EXPECT_EQ(NewFieldLengths()[c.field], c.defaultWidth);
    }
}

TEST_F(NewFieldLengthsTest, WritesAndReadsBackEveryKey)
{
    NewFieldLengths written;
    // The width depends on the field, so two keys written or read in each other's place would fail
    // the comparison.
    for (const KeyCase& c : kKeys)
        written[c.field] = 10 + c.field * 3;  // all different, all in range
    ASSERT_TRUE(WriteNewFieldLengths(written));
    for (const KeyCase& c : kKeys)
        EXPECT_EQ(settings().readInteger(kSection, QLatin1String(c.key), -1), 10 + c.field * 3) << c.key;

    NewFieldLengths read;
    ReadNewFieldLengths(read);
    EXPECT_EQ(read.widths, written.widths);
}

// Only 5 through 80 are kept; a value below or above, a non-number and an empty value all give the
// default. For example, a stored "4" gives 30 for LNAME.
TEST_F(NewFieldLengthsTest, OutOfRangeWidthsBecomeTheirDefaults)
{
    struct Case {
        const char* stored;
        int expected;  // as the LNAME width, default 30
    } cases[] = {
        {"4", 30}, {"5", 5}, {"80", 80}, {"81", 30}, {"-1", 30}, {"0", 30}, {"abc", 30}, {"", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(settings().writeString(kSection, QStringLiteral("FieldLNAME"), QLatin1String(c.stored)));
        NewFieldLengths lengths;
        ReadNewFieldLengths(lengths);
        EXPECT_EQ(lengths[lfLNAME], c.expected);
    }
}

TEST_F(NewFieldLengthsTest, WritingClampsFirst)
{
    NewFieldLengths lengths;
    // WriteNewFieldLengths clamps the object it is given before storing it. ZIP 4 and FAX 99
    // become their defaults 10 and 40 in both the object and the file, while CITY 80, the upper
    // bound, is kept.
    lengths[lfZIP] = 4;
    lengths[lfFAX] = 99;
    lengths[lfCITY] = 80;
    ASSERT_TRUE(WriteNewFieldLengths(lengths));
    EXPECT_EQ(lengths[lfZIP], 10);
    EXPECT_EQ(lengths[lfFAX], 40);
    EXPECT_EQ(settings().readInteger(kSection, QStringLiteral("FieldZIP"), -1), 10);
    EXPECT_EQ(settings().readInteger(kSection, QStringLiteral("FieldFAX"), -1), 40);
    EXPECT_EQ(settings().readInteger(kSection, QStringLiteral("FieldCITY"), -1), 80);
}

TEST_F(NewFieldLengthsTest, DefaultsGiveFax30ButDeletedKeysGiveFax40)
{
    NewFieldLengths lengths;
    lengths.widths.fill(50);
    ResetNewFieldLengths(lengths);
    for (const KeyCase& c : kKeys)
        EXPECT_EQ(lengths[c.field], c.field == lfFAX ? 30 : c.defaultWidth) << c.key;

    ASSERT_TRUE(WriteNewFieldLengths(lengths));
    ReadNewFieldLengths(lengths);
    EXPECT_EQ(lengths[lfFAX], 30);
    ASSERT_TRUE(settings().eraseSection(kSection));
    // With the section erased, FAX falls back to the reading default 40, not the Defaults value 30
    // that was written just before.
    ReadNewFieldLengths(lengths);
    EXPECT_EQ(lengths[lfFAX], 40);
}

TEST_F(NewFieldLengthsTest, AnUnwritableSettingsFileIsReported)
{
    // A folder where the settings file should be: nothing can be written.
    ASSERT_TRUE(QDir().mkpath(platform::SettingsFile()));
    NewFieldLengths lengths;
    EXPECT_FALSE(WriteNewFieldLengths(lengths));
}

}  // namespace
