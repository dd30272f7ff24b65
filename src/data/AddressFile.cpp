/*
 * Defines the 26 index tags of an address file and lays out a table's fields, stored and
 * calculated, in grid order. It creates new address files with the given widths and their tags,
 * opens existing files after checking each stored field's name and type, checks that every tag
 * exists, and rebuilds a file by packing it and building its tags again. Creating and rebuilding
 * share buildAddressTags, which removes the .CDX file and builds all tags in one engine call.
 * perTagProgress and TagProgress turn the engine's progress into progress per tag or an overall
 * percentage.
 */
#include "data/AddressFile.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>

#include <QFile>
#include <QFileInfo>

#include "platform/db/DataTable.h"
#include "platform/db/ProgressScope.h"
#include "platform/system/FileNoCase.h"
#include "xbase/Error.h"
#include "xbase/File.h"
#include "xbase/Table.h"

namespace data {

// Built in this order by buildAddressTags, which leaves the last one, NOTISDEL, as the current
// order.
const std::array<AddressTagDef, 26> kAddressTags = {{
    {"NAME", "UPPER(LNAME-FNAME)"}, {"LNAME", "UPPER(LNAME)+UPPER(FNAME)"}, {"FNAME", "UPPER(FNAME)"},
    {"TITLE", "UPPER(TITLE)"},      {"ORG", "UPPER(ORG)"},                  {"STREET", "UPPER(STREET)"},
    {"STREET2", "UPPER(STREET2)"},  {"CITY", "UPPER(CITY+STATE)"},          {"STATE", "UPPER(STATE)"},
    {"ZIP", "UPPER(ZIP)"},          {"COUNTRY", "UPPER(COUNTRY)"},          {"PHONE", "UPPER(PHONE)"},
    {"PHONE2", "UPPER(PHONE2)"},    {"EMAIL", "UPPER(EMAIL)"},              {"FAX", "UPPER(FAX)"},
    {"USER1", "UPPER(USER1)"},      {"USER2", "UPPER(USER2)"},              {"DATE", "UPPER(DATE)"},
    {"TAG", "UPPER(TAG)"},          {"CODES", "UPPER(CODES)"},              {"PREFIX", "UPPER(PREFIX)"},
    {"MIDDLE", "UPPER(MIDDLE)"},    {"DELETED", "DELETED()"},               {"STATEZIP", "UPPER(STATE-ZIP)"},
    {"ISDEL", "ISDEL"},             {"NOTISDEL", "!ISDEL"},
}};

// The same 26 names in another order; CheckValidIndex stops at the first one missing.
const std::array<const char*, 26> kTagCheckOrder = {
    "NAME", "LNAME", "FNAME", "TITLE", "ORG",    "STREET",  "STREET2",  "CITY",  "STATE",    "ZIP",
    "COUNTRY", "PHONE", "PHONE2", "EMAIL", "FAX", "DATE", "CODES", "PREFIX", "MIDDLE", "USER1",
    "USER2", "DELETED", "STATEZIP", "ISDEL", "NOTISDEL", "TAG",
};

namespace {

// The calculated fields of the grid, beside the stored ones of kAddressFields.
struct CalculatedFieldDef {
    const char* name;
    platform::FieldDataType type;
    const char* label;
    int width;
    int gridPosition;
    bool visible;
};
// Their positions 0 to 3 and 26 fill the places the stored fields leave free, which
// gridPositionsAreSound checks.
constexpr CalculatedFieldDef kCalculatedFields[] = {
    {"Tagged", platform::FieldDataType::Boolean, "Tagged", 1, 0, true},
    {"FullName", platform::FieldDataType::String, "Full Name", 35, 1, false},
    {"FullNameWithPrefix", platform::FieldDataType::String, "Full Name & Prefix", 35, 2, false},
    {"CityStateZip", platform::FieldDataType::String, "City, State & Zip", 35, 3, false},
    {"DisplayDate", platform::FieldDataType::String, "Date", 12, 26, true},
};

// 23 stored plus 5 calculated fields: 28 places.
constexpr int kGridFieldCount = static_cast<int>(kAddressFields.size() + std::size(kCalculatedFields));

// Every place of the grid's field list holds exactly one field.
constexpr bool gridPositionsAreSound()
{
    std::array<int, kGridFieldCount> used{};
    // A place outside 0..27 or taken twice fails; with 28 fields in 28 places, no repeat also
    // means no gap.
    auto take = [&used](int position) {
        if (position < 0 || position >= kGridFieldCount)
            return false;
        return ++used[static_cast<size_t>(position)] == 1;
    };
    for (const auto& f : kAddressFields)
        if (!take(f.gridPosition))
            return false;
    for (const auto& f : kCalculatedFields)
        if (!take(f.gridPosition))
            return false;
    return true;
}
static_assert(gridPositionsAreSound(), "the grid positions are 0.. without gaps or repeats");

void addStoredField(platform::DataTable& table, const AddressFieldDef& def)
{
    platform::DataField* field = table.addStoredField(QLatin1String(def.name));
    field->setDisplayLabel(QLatin1String(def.label));
    // A display width of 0 leaves the field's own width.
    if (def.displayWidth > 0)
        field->setDisplayWidth(def.displayWidth);
    field->setVisible(def.visible);
}

void addCalculatedField(platform::DataTable& table, const CalculatedFieldDef& def)
{
    platform::DataField* field = table.addCalculatedField(QLatin1String(def.name), def.type, def.width);
    field->setDisplayLabel(QLatin1String(def.label));
    // Only Tagged is Boolean; it shows "Yes" or "No".
    if (def.type == platform::FieldDataType::Boolean)
        field->setBooleanTexts(QStringLiteral("Yes"), QStringLiteral("No"));
    field->setVisible(def.visible);
}

std::vector<xbase::FieldSpec> addressSpecs(const NewFieldLengths& widths)
{
    std::vector<xbase::FieldSpec> specs;
    for (const auto& f : kAddressFields)
        specs.push_back({f.name, f.type, f.lengthField != kFixedWidth ? widths[f.lengthField] : f.fixedWidth, 0});
    return specs;
}

// The engine builds the 26 tags together and reports the whole build
// 0..100; the caller is told each tag's rise 0..100 in turn, as when the
// tags were built one after another.
std::function<void(int)> perTagProgress(std::function<void(int)> progress)
{
    if (!progress)
        return {};
    constexpr int kTags = static_cast<int>(kAddressTags.size());
    // tag is the tag being reported and last the value the caller saw last; both persist between
    // calls. Example: overall 4 gives rises 104, so tag 0 is finished (100, then 0 for tag 1) and
    // tag 1 reports 4.
    return [progress = std::move(progress), tag = 0, last = -1](int overall) mutable {
        const int rises = std::clamp(overall, 0, 100) * kTags;  // the tags' rises added up
        // The loop stops at tag 25, so overall 100 gives rises 2600 and within 100 for the last
        // tag.
        for (; tag + 1 < kTags && rises >= (tag + 1) * 100; ++tag) {
            // A tag jumped past still reports 100 once before the next starts at 0.
            if (last < 100)
                progress(100);
            progress(0);
            last = 0;
        }
        const int within = std::min(100, rises - tag * 100);
        // Equal values are not repeated to the caller.
        if (within != last) {
            last = within;
            progress(within);
        }
    };
}

// Builds the 26 tags in one go (nothing when one fails); throws on failure.
// The last tag is the current order after it, as it always was.
void buildAddressTags(xbase::Table& table, const std::function<void(int)>& progress)
{
    // The production index goes, whatever the current order is.
    const std::string cdx = xbase::findCompanion(table.path(), ".CDX");
    // The indexes are closed before their file is removed.
    table.closeIndexes();
    if (!cdx.empty())
        xbase::removeFile(cdx);
    std::vector<xbase::IndexTagInfo> tags;
    for (const auto& tag : kAddressTags) {
        xbase::IndexTagInfo info;
        info.name = tag.name;
        info.keyExpression = tag.expression;
        tags.push_back(std::move(info));
    }
    // Progress is reported while reporting is in scope, through createTags and setOrder.
    platform::ProgressScope reporting(table, perTagProgress(progress));
    table.createTags(tags);
    table.setOrder(kAddressTags.back().name);
}

}  // namespace

void configureAddressFields(platform::DataTable& table)
{
    // Fields are added place by place, so the table's field order is the grid's; exactly one
    // definition matches each place.
    table.clearFields();
    for (int position = 0; position < kGridFieldCount; ++position) {
        for (const auto& def : kAddressFields)
            if (def.gridPosition == position)
                addStoredField(table, def);
        for (const auto& def : kCalculatedFields)
            if (def.gridPosition == position)
                addCalculatedField(table, def);
    }
}

Outcome CreateAddressFile(const QString& path, const NewFieldLengths& widths)
{
    const std::string file = QFile::encodeName(path).toStdString();
    try {
        xbase::Table::create(file, addressSpecs(widths));
    } catch (const xbase::Error&) {
        return Outcome::failure(QStringLiteral("Create failed"));
    }
    const QString creationFailed = QStringLiteral("File creation failed");
    std::unique_ptr<xbase::Table> table;
    try {
        table = xbase::Table::open(file);
    } catch (const xbase::Error&) {
        return Outcome::failure(creationFailed);
    }
    // The tags' own failure first, then the creation's, as two messages would.
    const Outcome tags = CreateAddressTags(*table);
    if (!tags)
        return Outcome::failure(tags.text() + QStringLiteral("\r\n") + creationFailed);
    return Outcome::success();
}

Outcome CreateAddressTags(xbase::Table& table, const std::function<void(int)>& progress)
{
    // The index is deleted before the tags are built: a table that cannot
    // build them must keep the one it has.
    if (table.readOnly())
        return Outcome::failure(QStringLiteral("Unable to create index files"));
    try {
        buildAddressTags(table, progress);
    } catch (const xbase::Error&) {
        return Outcome::failure(QStringLiteral("Unable to create index files"));
    }
    return Outcome::success();
}

bool AddIndexTag(xbase::Table& table, const QString& name, const QString& expression)
{
    try {
        // A positive result from createTag counts as success; an engine error is false.
        return table.createTag(name.toStdString(), expression.toStdString()) > 0;
    } catch (const xbase::Error&) {
        return false;
    }
}

Outcome OpenDBFTable(const QString& path, platform::DataTable& table)
{
    // Closed first, so a failed open leaves the table closed.
    table.close();
    // Files travel from systems that ignore letter case: ADD0002.DBF is the
    // file the user means by add0002.dbf.
    const QString found = platform::findFileNoCase(path);
    if (found.isEmpty() || !QFileInfo(found).isFile())
        return Outcome::failure(QStringLiteral("File ") + path + QStringLiteral(" not found"));
    // Fields are laid out only once; a table that already has fields keeps them.
    if (table.fieldCount() == 0)
        configureAddressFields(table);
    try {
        table.open(found, xbase::OpenMode::Exclusive);
    } catch (const xbase::Error&) {
        // The outcome carries no text here; the caller supplies the message.
        return Outcome::failure();  // missing field, locked, damaged: the caller says "Unable to open"
    }
    // A stored field of another type is no address file either.
    const auto& fileFields = table.engine()->fields();
    for (const auto& def : kAddressFields) {
        const int index = table.engine()->fieldIndex(def.name);
        // A missing field or one of another type closes the table again and fails, as in an open
        // that threw.
        if (index < 0 || fileFields[static_cast<size_t>(index)].type != def.type) {
            table.close();
            return Outcome::failure();
        }
    }
    return Outcome::success();
}

bool CheckValidIndex(const xbase::Table& table)
{
    for (const char* name : kTagCheckOrder)
        if (table.tagOrdinal(name) == 0)
            return false;
    return true;
}

int TagProgress::notify(int percent)
{
    // Only rises add to the total; a drop (a new tag starting) adds nothing and becomes the new
    // base, e.g. 30 to 70 adds 40, then 10 adds nothing.
    if (percent > last_)
        total_ += percent - last_;
    last_ = percent;
    // The total over 21, rounded and capped at 100: a total of 1050 gives 50.
    return std::min(100, static_cast<int>(std::lround(total_ / 21.0)));
}

void rebuildAddressFile(xbase::Table& table, const std::function<void(int)>& packProgress,
                        const std::function<void(int)>& tagProgress)
{
    // Checked before anything is removed or packed, so a read-only table keeps its index and
    // records.
    if (table.readOnly())  // nothing may be deleted from a table that cannot be rebuilt
        throw xbase::Error(xbase::ErrorKind::InvalidArgument, "The file is open read-only", table.path());
    const std::string cdx = xbase::findCompanion(table.path(), ".CDX");
    table.closeIndexes();
    if (!cdx.empty())
        xbase::removeFile(cdx);
    platform::ProgressScope reporting(table, packProgress);
    // Packing runs after the index is removed; the tags are then built afresh by buildAddressTags.
    table.pack();
    buildAddressTags(table, tagProgress);
}

}  // namespace data
