#include "data/Preferences.h"

#include <limits>

#include "data/TagId.h"
#include "platform/system/IniFile.h"
#include "platform/system/SettingsFile.h"

namespace data {

namespace {

const QString kAdding = QStringLiteral("Adding");
const QString kMisc = QStringLiteral("Misc");
const QString kEnvelopeFeed = QStringLiteral("Envelope Feed");
const QString kEnvelopePrinter = QStringLiteral("Envelope Printer");
const QString kDialing = QStringLiteral("Dialing");

// The width of an address record's TAG field: an identifier that does not
// fit could never be written into a record.
constexpr int kTagIdMaxLength = 8;

platform::IniFile Settings()
{
    return platform::IniFile(platform::SettingsFile());
}

// One key of a settings group: its name as stored (letter case included)
// and the member of the group's struct that holds it, a flag, a number or
// a text. A stored number outside minimum..maximum reads as the default.
// The defaults are the values of the group's struct as it is constructed,
// or those a reader is given (the envelope printer's orientation is the
// printer's).
template <class Group>
struct SettingKey {
    constexpr SettingKey() = default;
    constexpr SettingKey(const char* name, bool Group::*member) : key(name), flag(member) {}
    constexpr SettingKey(const char* name, int Group::*member, int first = std::numeric_limits<int>::min(),
                         int last = std::numeric_limits<int>::max())
        : key(name), number(member), minimum(first), maximum(last)
    {
    }
    constexpr SettingKey(const char* name, QString Group::*member) : key(name), text(member) {}

    const char* key = nullptr;
    bool Group::*flag = nullptr;  // exactly one of the three is set
    int Group::*number = nullptr;
    QString Group::*text = nullptr;
    int minimum = std::numeric_limits<int>::min();
    int maximum = std::numeric_limits<int>::max();
};

// Out of line on purpose: inlined into a group that has no text key, GCC
// follows the text branch of readGroup anyway and reports an access out of
// the group's bounds (-Warray-bounds) on a path that never runs.
[[gnu::noinline]] void assignText(QString& target, const QString& value)
{
    target = value;
}

// Every key of the group from `section`; a missing or unreadable key gives
// its default.
template <class Group, size_t N>
Group readGroup(const QString& section, const std::array<SettingKey<Group>, N>& keys, const Group& defaults = Group())
{
    const platform::IniFile settings = Settings();
    Group group = defaults;
    for (const SettingKey<Group>& row : keys) {
        const QString key = QLatin1String(row.key);
        if (row.flag) {
            group.*row.flag = settings.readBool(section, key, defaults.*row.flag);
        } else if (row.number) {
            const int value = settings.readInteger(section, key, defaults.*row.number);
            group.*row.number = value < row.minimum || value > row.maximum ? defaults.*row.number : value;
        } else {
            assignText(group.*row.text, settings.readString(section, key, defaults.*row.text));
        }
    }
    return group;
}

// Writes every key of the group in table order, also after one failed.
template <class Group, size_t N>
bool writeGroup(const QString& section, const std::array<SettingKey<Group>, N>& keys, const Group& group)
{
    platform::IniFile settings = Settings();
    bool written = true;
    for (const SettingKey<Group>& row : keys) {
        const QString key = QLatin1String(row.key);
        if (row.flag)
            written = settings.writeBool(section, key, group.*row.flag) && written;
        else if (row.number)
            written = settings.writeInteger(section, key, group.*row.number) && written;
        else
            written = settings.writeString(section, key, group.*row.text) && written;
    }
    return written;
}

using A = AddingPreferences;
using G = AddingFlagGroup;

constexpr std::array<AddingFlag, kAddingFlagCount> kAddingFlagRows = {{
    {"PlugDate", &A::plugDate, G::Option, "Enter today's date in the date field"},
    {"PlugCityState", &A::plugCityState, G::Option, "Automatically insert city and state/province"},
    {"AutoDupCheck", &A::autoDupCheck, G::Option, "Automatically check for duplicate names"},
    {"CarryOrg", &A::carryOrg, G::Carry, "Organization"},
    {"CarrySA1", &A::carrySA1, G::Carry, "Address 1"},
    {"CarrySA2", &A::carrySA2, G::Carry, "Address 2"},
    {"CarryCity", &A::carryCity, G::Carry, "City"},
    {"CarryState", &A::carryState, G::Carry, "State/Province"},
    {"CarryZip", &A::carryZip, G::Carry, "Zip/Postal Code"},
    {"CarryCountry", &A::carryCountry, G::Carry, "Country"},
    {"SkipOrganization", &A::skipOrganization, G::Skip, "Organization"},
    {"SkipPhone1", &A::skipPhone1, G::Skip, "Phone #1"},
    {"SkipEmail", &A::skipEmail, G::Skip, "E-Mail"},
    {"SkipState", &A::skipState, G::Skip, "State/Province"},
    {"SkipZip", &A::skipZip, G::Skip, "Zip/Postal Code"},
    {"SkipCountry", &A::skipCountry, G::Skip, "Country"},
    {"SkipAddress2", &A::skipAddress2, G::Skip, "Address 2"},
    {"SkipLastName", &A::skipLastName, G::Skip, "Last Name"},
    {"SkipMiddleInitial", &A::skipMiddleInitial, G::Skip, "Middle Initial"},
    {"SkipfirstName", &A::skipFirstName, G::Skip, "First Name"},
    {"Skiptitle", &A::skipTitle, G::Skip, "Title"},
    {"SkipPhone2", &A::skipPhone2, G::Skip, "Phone #2"},
    {"SkipFax", &A::skipFax, G::Skip, "Fax"},
    {"SkipCodes", &A::skipCodes, G::Skip, "Codes"},
    {"SkipPrefix", &A::skipPrefix, G::Skip, "Prefix"},
    {"SkipComments1", &A::skipComments1, G::Skip, "Comments #1"},
    {"SkipDate", &A::skipDate, G::Skip, "Date"},
    {"Skipcomments2", &A::skipComments2, G::Skip, "Comments #2"},
}};

constexpr AddingText kAddingCountryRow = {"DefaultCountry", &A::defaultCountry, "Default Country Name"};

// Section "Adding": the flags, then the country.
constexpr std::array<SettingKey<A>, kAddingFlagCount + 1> kAddingKeys = [] {
    std::array<SettingKey<A>, kAddingFlagCount + 1> keys{};
    for (size_t i = 0; i < kAddingFlagRows.size(); ++i)
        keys[i] = SettingKey<A>(kAddingFlagRows[i].key, kAddingFlagRows[i].member);
    keys[kAddingFlagCount] = SettingKey<A>(kAddingCountryRow.key, kAddingCountryRow.member);
    return keys;
}();

// Sections "Letter" and "Label".
const std::array<SettingKey<DefaultFontPreference>, 4> kFontKeys = {{
    {"DefaultFontName", &DefaultFontPreference::name},
    {"DefaultFontSize", &DefaultFontPreference::pointSize, 1},  // below one point: the default
    {"DefaultFontBold", &DefaultFontPreference::bold},
    {"DefaultFontItalic", &DefaultFontPreference::italic},
}};

// Each number picks a radio button.
const std::array<SettingKey<EnvelopeFeedPreference>, 4> kEnvelopeFeedKeys = {{
    {"Orientation", &EnvelopeFeedPreference::orientation, 0, 1},
    {"Facing", &EnvelopeFeedPreference::facing, 0, 1},
    {"Position", &EnvelopeFeedPreference::position, 0, 2},
    {"ClockWiseRotation", &EnvelopeFeedPreference::clockwiseRotation},
}};

const std::array<SettingKey<EnvelopePrinterPreference>, 4> kEnvelopePrinterKeys = {{
    {"Printer", &EnvelopePrinterPreference::printer},
    {"Bin", &EnvelopePrinterPreference::bin},
    {"Paper", &EnvelopePrinterPreference::paper},
    {"Orientation", &EnvelopePrinterPreference::orientation},
}};

const std::array<SettingKey<DialingPreference>, 4> kDialingKeys = {{
    {"Prefix", &DialingPreference::prefix},
    {"Init", &DialingPreference::init},
    {"Port", &DialingPreference::port, 0, 3},
    {"Method", &DialingPreference::method, 0, 1},
}};

}  // namespace

const std::array<AddingFlag, kAddingFlagCount> kAddingFlags = kAddingFlagRows;
const AddingText kAddingCountry = kAddingCountryRow;

const QString kLetterSection = QStringLiteral("Letter");
const QString kLabelSection = QStringLiteral("Label");

AddingPreferences readAddingPreferences()
{
    return readGroup(kAdding, kAddingKeys);
}

bool writeAddingPreferences(const AddingPreferences& preferences)
{
    return writeGroup(kAdding, kAddingKeys, preferences);
}

bool readGettingStarted()
{
    return Settings().readBool(kMisc, QStringLiteral("GettingStarted"), false);
}

bool writeGettingStarted(bool doNotShow)
{
    return Settings().writeBool(kMisc, QStringLiteral("GettingStarted"), doNotShow);
}

QString readGlobalTagId()
{
    const QString id = Settings().readString(kMisc, QStringLiteral("GlobalTagId"));
    // An empty identifier would count every untagged record (empty TAG) as
    // tagged; a longer one could never be stored in a record.
    if (id.isEmpty() || id.size() > kTagIdMaxLength)
        return QString();
    return id;
}

bool SaveTagPref(const QString& tagId)
{
    return Settings().writeString(kMisc, QStringLiteral("GlobalTagId"), tagId);
}

Preferences LoadPreferences()
{
    Preferences preferences;
    preferences.adding = readAddingPreferences();
    preferences.gettingStarted = readGettingStarted();
    preferences.globalTagId = readGlobalTagId();
    if (preferences.globalTagId.isEmpty())
        preferences.globalTagId = NewTagId();
    // A failed write changes nothing for this run: the identifier holds in
    // memory, and the next start makes a new one as after Clear Tags.
    SaveTagPref(preferences.globalTagId);
    return preferences;
}

DefaultFontPreference readDefaultFont(const QString& section)
{
    return readGroup(section, kFontKeys);
}

bool writeDefaultFont(const QString& section, const DefaultFontPreference& font)
{
    return writeGroup(section, kFontKeys, font);
}

EnvelopeFeedPreference readEnvelopeFeed()
{
    return readGroup(kEnvelopeFeed, kEnvelopeFeedKeys);
}

bool writeEnvelopeFeed(const EnvelopeFeedPreference& feed)
{
    return writeGroup(kEnvelopeFeed, kEnvelopeFeedKeys, feed);
}

EnvelopePrinterPreference readEnvelopePrinter(int currentOrientation)
{
    EnvelopePrinterPreference defaults;
    defaults.orientation = currentOrientation;
    return readGroup(kEnvelopePrinter, kEnvelopePrinterKeys, defaults);
}

bool writeEnvelopePrinter(const EnvelopePrinterPreference& printer)
{
    return writeGroup(kEnvelopePrinter, kEnvelopePrinterKeys, printer);
}

DialingPreference readDialing()
{
    return readGroup(kDialing, kDialingKeys);
}

bool writeDialing(const DialingPreference& dialing)
{
    return writeGroup(kDialing, kDialingKeys, dialing);
}

}  // namespace data
