// The settings of the program: every section and key with its default, the
// writers that store them, and the tagging identifier that is made and
// stored at once when it is missing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>

#include "data/NewFieldLengths.h"
#include "data/Preferences.h"
#include "platform/TempProgramDir.h"
#include "platform/system/Clock.h"
#include "platform/system/IniFile.h"
#include "platform/system/SettingsFile.h"

using namespace data;

namespace {

// Renders a flag as "1" or "0", the text the writers store, so flag reads compare with stored
// strings and defaults as QString.
QString flagText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// One key: how the program reads it, what it reads without a settings file,
// and what it reads after `stored` was written under the key.
struct KeyCase {
    const char* section;
    const char* key;
    // Runs the program's own reader for the key and returns its value as text, so flags, numbers
    // and strings all go through one comparison.
    std::function<QString()> read;
    QString defaultValue;
    // Raw text written under the key, which may differ from what reads back: a flag stored as "7"
    // reads as "1".
    QString stored;
    QString readBack;
};

// The pointer to member picks one flag out of a full readAddingPreferences() at each call, so
// every flag key is read through the whole group reader.
std::function<QString()> FlagReader(bool AddingPreferences::*member)
{
    return [member] { return flagText(readAddingPreferences().*member); };
}

// Lists one case per key, section by section, with a stored value that differs from the default,
// so a reader that ignored the stored value would fail.
std::vector<KeyCase> allKeys()
{
    using A = AddingPreferences;
    const QString no = QStringLiteral("0");
    const QString yes = QStringLiteral("1");
    std::vector<KeyCase> keys;
    // "Adding": the stored value is any non-zero number.
    const std::pair<const char*, bool A::*> flags[] = {
        {"PlugDate", &A::plugDate},
        {"PlugCityState", &A::plugCityState},
        {"AutoDupCheck", &A::autoDupCheck},
        {"CarryOrg", &A::carryOrg},
        {"CarrySA1", &A::carrySA1},
        {"CarrySA2", &A::carrySA2},
        {"CarryCity", &A::carryCity},
        {"CarryState", &A::carryState},
        {"CarryZip", &A::carryZip},
        {"CarryCountry", &A::carryCountry},
        {"SkipOrganization", &A::skipOrganization},
        {"SkipPhone1", &A::skipPhone1},
        {"SkipEmail", &A::skipEmail},
        {"SkipState", &A::skipState},
        {"SkipZip", &A::skipZip},
        {"SkipCountry", &A::skipCountry},
        {"SkipAddress2", &A::skipAddress2},
        {"SkipLastName", &A::skipLastName},
        {"SkipMiddleInitial", &A::skipMiddleInitial},
        {"SkipfirstName", &A::skipFirstName},
        {"Skiptitle", &A::skipTitle},
        {"SkipPhone2", &A::skipPhone2},
        {"SkipFax", &A::skipFax},
        {"SkipCodes", &A::skipCodes},
        {"SkipPrefix", &A::skipPrefix},
        {"SkipComments1", &A::skipComments1},
        {"SkipDate", &A::skipDate},
        {"Skipcomments2", &A::skipComments2},
    };
    // Each flag defaults to "0" and is stored as "7", which must read back as "1".
    for (const auto& [key, member] : flags)
        keys.push_back({"Adding", key, FlagReader(member), no, QStringLiteral("7"), yes});
    keys.push_back({"Adding", "DefaultCountry", [] { return readAddingPreferences().defaultCountry; }, QString(),
                    QStringLiteral("Canada"), QStringLiteral("Canada")});

    keys.push_back({"Misc", "GettingStarted", [] { return flagText(readGettingStarted()); }, no, yes, yes});

    // Letter and Label share key names and defaults. Each lambda captures its own copy of the
    // section name, since s ends with its loop iteration.
    for (const char* section : {"Letter", "Label"}) {
        const QString s = QLatin1String(section);
        keys.push_back({section, "DefaultFontName", [s] { return readDefaultFont(s).name; },
                        QStringLiteral("Arial"), QStringLiteral("Courier New"), QStringLiteral("Courier New")});
        keys.push_back({section, "DefaultFontSize", [s] { return QString::number(readDefaultFont(s).pointSize); },
                        QStringLiteral("10"), QStringLiteral("14"), QStringLiteral("14")});
        keys.push_back({section, "DefaultFontBold", [s] { return flagText(readDefaultFont(s).bold); }, no, yes, yes});
        keys.push_back({section, "DefaultFontItalic", [s] { return flagText(readDefaultFont(s).italic); }, no, yes, yes});
    }

    // The feed defaults are 1 for Orientation and Facing and 2 for Position. Storing "0" in each
    // shows that zero is a valid choice, not a fallback to the default.
    keys.push_back({"Envelope Feed", "Orientation", [] { return QString::number(readEnvelopeFeed().orientation); },
                    yes, no, no});
    keys.push_back({"Envelope Feed", "Facing", [] { return QString::number(readEnvelopeFeed().facing); }, yes, no,
                    no});
    keys.push_back({"Envelope Feed", "Position", [] { return QString::number(readEnvelopeFeed().position); },
                    QStringLiteral("2"), no, no});
    keys.push_back({"Envelope Feed", "ClockWiseRotation",
                    [] { return flagText(readEnvelopeFeed().clockwiseRotation); }, no, yes, yes});

    // The argument 1 is the current orientation passed to readEnvelopePrinter. It becomes the
    // Orientation default below, while the text keys default to empty.
    keys.push_back({"Envelope Printer", "Printer", [] { return readEnvelopePrinter(1).printer; }, QString(),
                    QStringLiteral("PDF file"), QStringLiteral("PDF file")});
    keys.push_back({"Envelope Printer", "Bin", [] { return readEnvelopePrinter(1).bin; }, QString(),
                    QStringLiteral("Manual feed"), QStringLiteral("Manual feed")});
    keys.push_back({"Envelope Printer", "Paper", [] { return readEnvelopePrinter(1).paper; }, QString(),
                    QStringLiteral("Envelope #10"), QStringLiteral("Envelope #10")});
    // The default is the printer's current orientation, given by the caller.
    keys.push_back({"Envelope Printer", "Orientation",
                    [] { return QString::number(readEnvelopePrinter(1).orientation); }, yes, no, no});

    // The Dialing text keys default to empty, and Port and Method to 0; a stored 3 and 1 read back
    // unchanged.
    keys.push_back({"Dialing", "Prefix", [] { return readDialing().prefix; }, QString(), QStringLiteral("9,"),
                    QStringLiteral("9,")});
    keys.push_back({"Dialing", "Init", [] { return readDialing().init; }, QString(), QStringLiteral("ATZ"),
                    QStringLiteral("ATZ")});
    keys.push_back({"Dialing", "Port", [] { return QString::number(readDialing().port); }, no,
                    QStringLiteral("3"), QStringLiteral("3")});
    keys.push_back({"Dialing", "Method", [] { return QString::number(readDialing().method); }, no, yes, yes});
    return keys;
}

class PreferencesTest : public ::testing::Test {
protected:
    // Tests that fix the clock would otherwise leave it fixed for the tests that run after them.
    void TearDown() override { platform::Clock::useSystemTime(); }
    platform::IniFile settings() const { return platform::IniFile(platform::SettingsFile()); }
    QString stored(const char* section, const char* key) const
    {
        // "<missing>" tells an absent key from one stored with an empty value, which the writers
        // produce for empty text fields.
        return settings().readString(QLatin1String(section), QLatin1String(key), QStringLiteral("<missing>"));
    }
    TempProgramDir home_;
};

TEST_F(PreferencesTest, EveryKeyHasItsDefaultAndReadsItsStoredValue)
{
    // Each case reads the default, writes the key in upper case and reads again. It then erases
    // the section, so the next case in the same section still starts from its defaults.
    for (const KeyCase& c : allKeys()) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(c.read(), c.defaultValue);
        // Keys compare without regard to case, as in any INI file.
        ASSERT_TRUE(settings().writeString(QLatin1String(c.section), QString::fromLatin1(c.key).toUpper(), c.stored));
        EXPECT_EQ(c.read(), c.readBack);
        ASSERT_TRUE(settings().eraseSection(QLatin1String(c.section)));
    }
}

TEST_F(PreferencesTest, TheAddingPreferencesAreWrittenAsAWhole)
{
    AddingPreferences preferences;
    preferences.plugDate = true;
    preferences.skipComments2 = true;
    preferences.carrySA2 = true;
    preferences.defaultCountry = QStringLiteral("USA");
    ASSERT_TRUE(writeAddingPreferences(preferences));

    // 29 keys: each of the 28 flags is written, off ones as "0", plus DefaultCountry.
    const QStringList keys = settings().readSection(QStringLiteral("Adding"));
    EXPECT_EQ(keys.size(), 29);
    for (const AddingFlag& flag : kAddingFlags) {
        const bool on = preferences.*flag.member;
        EXPECT_EQ(stored("Adding", flag.key), flagText(on)) << flag.key;
    }
    // Checked by the exact spelling the writer uses, lower-case c included.
    EXPECT_EQ(stored("Adding", "Skipcomments2"), "1");
    EXPECT_EQ(stored("Adding", "DefaultCountry"), "USA");

    const AddingPreferences read = readAddingPreferences();
    for (const AddingFlag& flag : kAddingFlags)
        EXPECT_EQ(read.*flag.member, preferences.*flag.member) << flag.key;
    EXPECT_EQ(read.defaultCountry, "USA");
}

TEST_F(PreferencesTest, AMissingTagIdIsMadeFromTheClockAndStoredAtOnce)
{
    // A fixed clock makes the identifier made from it the same at every run, so the test can
    // expect an exact string.
    platform::Clock::setFixed(QDateTime(QDate(1997, 4, 28), QTime(14, 5, 9)));
    // readGlobalTagId alone makes no identifier: it returns empty until LoadPreferences makes one
    // and writes it to Misc.
    EXPECT_EQ(readGlobalTagId(), QString());
    const Preferences preferences = LoadPreferences();
    EXPECT_EQ(preferences.globalTagId, "272WJBX");
    EXPECT_EQ(stored("Misc", "GlobalTagId"), "272WJBX");
    // GettingStarted reads as off when no settings file exists.
    EXPECT_FALSE(preferences.gettingStarted);

    // A stored identifier is kept, however much later the program starts.
    platform::Clock::advance(3600 * 1000);
    EXPECT_EQ(LoadPreferences().globalTagId, "272WJBX");
    EXPECT_EQ(stored("Misc", "GlobalTagId"), "272WJBX");
}

TEST_F(PreferencesTest, AnUnusableTagIdIsReplaced)
{
    platform::Clock::setFixed(QDateTime(QDate(1997, 4, 28), QTime(14, 5, 9)));
    // Empty would match every untagged record; nine characters fit no TAG field.
    for (const char* bad : {"", "123456789"}) {
        SCOPED_TRACE(bad);
        // Each unusable value is written as it stands, and loading replaces it both in the result
        // and in the file.
        ASSERT_TRUE(settings().writeString(QStringLiteral("Misc"), QStringLiteral("GlobalTagId"), QLatin1String(bad)));
        EXPECT_EQ(LoadPreferences().globalTagId, "272WJBX");
        EXPECT_EQ(stored("Misc", "GlobalTagId"), "272WJBX");
    }
    // Eight characters are accepted unchanged, so the length limit lies between eight and nine.
    ASSERT_TRUE(SaveTagPref(QStringLiteral("12345678")));
    EXPECT_EQ(LoadPreferences().globalTagId, "12345678");
}

// Each case stores a value outside the choices the reader accepts, and each reads as its default.
// The values are Port 4 and -1, Method 2, feed choices outside their range, and font sizes of zero
// or below.
TEST_F(PreferencesTest, ChoicesOutOfRangeReadAsTheirDefaults)
{
    struct Case {
        const char* section;
        const char* key;
        const char* stored;
        std::function<int()> read;
        int expected;
    } cases[] = {
        {"Dialing", "Port", "4", [] { return readDialing().port; }, 0},
        {"Dialing", "Port", "-1", [] { return readDialing().port; }, 0},
        {"Dialing", "Method", "2", [] { return readDialing().method; }, 0},
        {"Envelope Feed", "Orientation", "2", [] { return readEnvelopeFeed().orientation; }, 1},
        {"Envelope Feed", "Facing", "-1", [] { return readEnvelopeFeed().facing; }, 1},
        {"Envelope Feed", "Position", "3", [] { return readEnvelopeFeed().position; }, 2},
        {"Letter", "DefaultFontSize", "0", [] { return readDefaultFont(kLetterSection).pointSize; }, 10},
        {"Label", "DefaultFontSize", "-8", [] { return readDefaultFont(kLabelSection).pointSize; }, 10},
    };
    // Cases share keys without erasing between them; each write replaces the previous value, so
    // every read sees only its own case.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + "=" + c.stored);
        ASSERT_TRUE(settings().writeString(QLatin1String(c.section), QLatin1String(c.key), QLatin1String(c.stored)));
        EXPECT_EQ(c.read(), c.expected);
    }
}

TEST_F(PreferencesTest, TheOtherGroupsAreWrittenWhole)
{
    DefaultFontPreference font;
    font.name = QStringLiteral("Times New Roman");
    font.pointSize = 12;
    font.italic = true;
    // A writer stores its whole group, with unset fields at their defaults, such as Bold "0".
    // Writing Label leaves Letter without any key.
    ASSERT_TRUE(writeDefaultFont(kLabelSection, font));
    EXPECT_EQ(stored("Label", "DefaultFontName"), "Times New Roman");
    EXPECT_EQ(stored("Label", "DefaultFontSize"), "12");
    EXPECT_EQ(stored("Label", "DefaultFontBold"), "0");
    EXPECT_EQ(stored("Label", "DefaultFontItalic"), "1");
    EXPECT_EQ(stored("Letter", "DefaultFontName"), "<missing>");

    EnvelopeFeedPreference feed;
    feed.position = 0;
    feed.clockwiseRotation = true;
    ASSERT_TRUE(writeEnvelopeFeed(feed));
    // Orientation and Facing were not set and are written at their default 1.
    EXPECT_EQ(stored("Envelope Feed", "Orientation"), "1");
    EXPECT_EQ(stored("Envelope Feed", "Facing"), "1");
    EXPECT_EQ(stored("Envelope Feed", "Position"), "0");
    EXPECT_EQ(stored("Envelope Feed", "ClockWiseRotation"), "1");

    EnvelopePrinterPreference printer;
    printer.printer = QStringLiteral("PDF file");
    printer.orientation = 1;
    ASSERT_TRUE(writeEnvelopePrinter(printer));
    EXPECT_EQ(stored("Envelope Printer", "Printer"), "PDF file");
    // Empty text fields are written as empty keys, not left out.
    EXPECT_EQ(stored("Envelope Printer", "Bin"), "");
    EXPECT_EQ(stored("Envelope Printer", "Paper"), "");
    EXPECT_EQ(stored("Envelope Printer", "Orientation"), "1");
    // The stored Orientation 1 wins over the current orientation 0 given to the reader.
    EXPECT_EQ(readEnvelopePrinter(0).orientation, 1);

    DialingPreference dialing;
    dialing.prefix = QStringLiteral("1-");
    dialing.port = 2;
    ASSERT_TRUE(writeDialing(dialing));
    EXPECT_EQ(stored("Dialing", "Prefix"), "1-");
    EXPECT_EQ(stored("Dialing", "Init"), "");
    EXPECT_EQ(stored("Dialing", "Port"), "2");
    EXPECT_EQ(stored("Dialing", "Method"), "0");

    EXPECT_TRUE(writeGettingStarted(true));
    EXPECT_EQ(stored("Misc", "GettingStarted"), "1");
    EXPECT_TRUE(readGettingStarted());
}

// Every group written into a new settings file gives these bytes: section
// and key names, their spelling and their order are those of the files
// users already have.
TEST_F(PreferencesTest, EveryGroupWritesTheFileUsersAlreadyHave)
{
    // Groups are written by separate calls into a file that did not exist. The expected text has
    // LF line ends, a blank line before each section after the first, and every key of each group,
    // defaults included.
    AddingPreferences adding;
    adding.plugCityState = true;
    adding.carryZip = true;
    adding.skipFirstName = true;
    adding.defaultCountry = QStringLiteral("Canada");
    ASSERT_TRUE(writeAddingPreferences(adding));
    ASSERT_TRUE(writeGettingStarted(true));
    // GlobalTagId goes into Misc after GettingStarted, which was written first.
    ASSERT_TRUE(SaveTagPref(QStringLiteral("272WJBX")));
    DefaultFontPreference font;
    font.name = QStringLiteral("Courier New");
    font.bold = true;
    ASSERT_TRUE(writeDefaultFont(kLetterSection, font));
    // A default font writes Arial, size 10 and both styles off.
    ASSERT_TRUE(writeDefaultFont(kLabelSection, DefaultFontPreference()));
    EnvelopeFeedPreference feed;
    feed.facing = 0;
    ASSERT_TRUE(writeEnvelopeFeed(feed));
    EnvelopePrinterPreference printer;
    printer.printer = QStringLiteral("PDF file");
    printer.paper = QStringLiteral("Envelope #10");
    printer.orientation = 1;
    ASSERT_TRUE(writeEnvelopePrinter(printer));
    DialingPreference dialing;
    dialing.prefix = QStringLiteral("9,");
    dialing.init = QStringLiteral("ATZ");
    dialing.port = 1;
    ASSERT_TRUE(writeDialing(dialing));
    NewFieldLengths lengths;
    // Only ZIP differs from its default; the other seventeen widths are written too, FAX as 40.
    lengths[lfZIP] = 15;
    ASSERT_TRUE(WriteNewFieldLengths(lengths));

    QFile file(platform::SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared as one string, so any difference in spelling, order, spacing or line end fails.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              "[Adding]\n"
              "PlugDate=0\nPlugCityState=1\nAutoDupCheck=0\n"
              "CarryOrg=0\nCarrySA1=0\nCarrySA2=0\nCarryCity=0\nCarryState=0\nCarryZip=1\nCarryCountry=0\n"
              "SkipOrganization=0\nSkipPhone1=0\nSkipEmail=0\nSkipState=0\nSkipZip=0\nSkipCountry=0\n"
              "SkipAddress2=0\nSkipLastName=0\nSkipMiddleInitial=0\nSkipfirstName=1\nSkiptitle=0\nSkipPhone2=0\n"
              "SkipFax=0\nSkipCodes=0\nSkipPrefix=0\nSkipComments1=0\nSkipDate=0\nSkipcomments2=0\n"
              "DefaultCountry=Canada\n"
              "\n[Misc]\nGettingStarted=1\nGlobalTagId=272WJBX\n"
              "\n[Letter]\nDefaultFontName=Courier New\nDefaultFontSize=10\nDefaultFontBold=1\nDefaultFontItalic=0\n"
              "\n[Label]\nDefaultFontName=Arial\nDefaultFontSize=10\nDefaultFontBold=0\nDefaultFontItalic=0\n"
              "\n[Envelope Feed]\nOrientation=1\nFacing=0\nPosition=2\nClockWiseRotation=0\n"
              "\n[Envelope Printer]\nPrinter=PDF file\nBin=\nPaper=Envelope #10\nOrientation=1\n"
              "\n[Dialing]\nPrefix=9,\nInit=ATZ\nPort=1\nMethod=0\n"
              "\n[NewFileFieldLengths]\n"
              "FieldLNAME=30\nFieldFNAME=30\nFieldPREFIX=12\nFieldTITLE=30\nFieldORG=30\nFieldSTREET=40\n"
              "FieldSTREET2=40\nFieldCITY=30\nFieldSTATE=20\nFieldZIP=15\nFieldCOUNTRY=30\nFieldPHONE=30\n"
              "FieldPHONE2=30\nFieldFAX=40\nFieldEMAIL=40\nFieldCODES=30\nFieldUSER1=40\nFieldUSER2=40\n");
}

// A settings file written by hand, with keys in any case and order, some
// missing and some unusable, reads group by group: each key its value or
// its default.
TEST_F(PreferencesTest, AFileWrittenByHandReadsEveryKeyOrItsDefault)
{
    QFile file(platform::SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The reader must accept CRLF line ends, a comment line, section and key names in any case,
    // and spaces around keys and values.
    file.write("; kept by hand\r\n"
               "[dialing]\r\nMETHOD=1\r\nport=9\r\n  Prefix =  9, \r\n"
               "[ADDING]\r\nskipfirstname=1\r\nDefaultCountry=USA\r\nPlugDate=-1\r\nCarryOrg=yes\r\n"
               "[Label]\r\nDefaultFontItalic=1\r\nDefaultFontSize=0\r\n"
               "[Envelope Feed]\r\nPosition=0\r\nOrientation=7\r\nClockWiseRotation=2\r\n"
               "[Envelope Printer]\r\nBin=Tray 2\r\n"
               "[NewFileFieldLengths]\r\nFieldfax=64\r\nFieldCITY=81\r\nFieldZIP=4\r\nFieldSTATE=5\r\n");
    file.close();

    const AddingPreferences adding = readAddingPreferences();
    for (const AddingFlag& flag : kAddingFlags) {
        const bool expected = flag.member == &AddingPreferences::skipFirstName
                              || flag.member == &AddingPreferences::plugDate;  // any non-zero number
        EXPECT_EQ(adding.*flag.member, expected) << flag.key;  // "yes" is no number: the default
    }
    EXPECT_EQ(adding.defaultCountry, "USA");

    const DialingPreference dialing = readDialing();
    // The spaces around "Prefix" and around "9," are dropped.
    EXPECT_EQ(dialing.prefix, "9,");
    // Init is missing from the section and reads empty.
    EXPECT_EQ(dialing.init, "");
    EXPECT_EQ(dialing.port, 0);  // out of range
    // "METHOD" in upper case still matches Method.
    EXPECT_EQ(dialing.method, 1);

    const DefaultFontPreference label = readDefaultFont(kLabelSection);
    // The section has no DefaultFontName, and the stored size 0 falls back to 10.
    EXPECT_EQ(label.name, "Arial");
    EXPECT_EQ(label.pointSize, 10);
    EXPECT_FALSE(label.bold);
    EXPECT_TRUE(label.italic);
    const DefaultFontPreference letter = readDefaultFont(kLetterSection);
    // Letter has no section at all and reads every default.
    EXPECT_EQ(letter.name, "Arial");
    EXPECT_FALSE(letter.italic);

    const EnvelopeFeedPreference feed = readEnvelopeFeed();
    // Orientation=7 is out of range and reads as 1, while ClockWiseRotation=2 reads as on.
    EXPECT_EQ(feed.orientation, 1);
    EXPECT_EQ(feed.facing, 1);
    EXPECT_EQ(feed.position, 0);
    EXPECT_TRUE(feed.clockwiseRotation);

    // The section holds only Bin, so Orientation comes from the current orientation passed in, and
    // the other text keys read empty.
    for (const int current : {0, 1}) {
        const EnvelopePrinterPreference printer = readEnvelopePrinter(current);
        EXPECT_EQ(printer.printer, "");
        EXPECT_EQ(printer.bin, "Tray 2");
        EXPECT_EQ(printer.paper, "");
        EXPECT_EQ(printer.orientation, current);
    }

    NewFieldLengths lengths;
    ReadNewFieldLengths(lengths);
    // The key spelled "Fieldfax" still matches, and 64 lies within 5 to 80.
    EXPECT_EQ(lengths[lfFAX], 64);
    EXPECT_EQ(lengths[lfCITY], 30);   // above 80: the default
    EXPECT_EQ(lengths[lfZIP], 10);    // below 5: the default
    EXPECT_EQ(lengths[lfSTATE], 5);
    EXPECT_EQ(lengths[lfLNAME], 30);  // missing
}

TEST_F(PreferencesTest, WritersReportAnUnwritableSettingsFile)
{
    // A folder at the settings path makes each of these writes fail.
    ASSERT_TRUE(QDir().mkpath(platform::SettingsFile()));
    EXPECT_FALSE(writeAddingPreferences(AddingPreferences()));
    EXPECT_FALSE(SaveTagPref(QStringLiteral("ABC")));
    EXPECT_FALSE(writeGettingStarted(true));
    EXPECT_FALSE(writeDialing(DialingPreference()));
    // Reading still gives the defaults.
    EXPECT_FALSE(readAddingPreferences().plugDate);
    EXPECT_EQ(readDefaultFont(kLetterSection).name, "Arial");
}

}  // namespace
