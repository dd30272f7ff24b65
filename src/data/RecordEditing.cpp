/*
 * Edits the address table's current record for the main window: cloning it, deleting it, toggling
 * its tag, preparing memo text for saving and adding a record in three steps. carryOverValuesOf
 * reads the shown record, planNewRecord decides values and focus without touching the table, and
 * applyNewRecordPlan writes them into the new record. Failures either come back as an Outcome with
 * text, or undo the edit begun here and rethrow.
 */
#include "data/RecordEditing.h"

#include <QStringList>

#include "data/StoredDate.h"
#include "platform/db/DataTable.h"
#include "platform/system/ExceptionText.h"
#include "xbase/Table.h"

namespace data {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString valueOf(const platform::DataTable& table, const char* field)
{
    return table.fieldByName(QLatin1String(field))->asString();
}

void setValue(platform::DataTable& table, const char* field, const QString& value)
{
    table.fieldByName(QLatin1String(field))->setAsString(value);
}

// The engine's deleted-records switch for a scope, put back at its end.
class ShowingDeleted {
public:
    explicit ShowingDeleted(xbase::Table& engine) : engine_(engine), before_(engine.showDeleted())
    {
        engine_.setShowDeleted(true);
    }
    ~ShowingDeleted() { engine_.setShowDeleted(before_); }
    ShowingDeleted(const ShowingDeleted&) = delete;
    ShowingDeleted& operator=(const ShowingDeleted&) = delete;

private:
    xbase::Table& engine_;
    bool before_;
};

}  // namespace

bool hasCurrentRecord(const platform::DataTable& table)
{
    if (!table.isActive())
        return false;
    // An edit in progress counts as a current record without looking at recNo.
    if (table.isEditing())
        return true;
    return !table.isEmpty() && table.recNo() >= 1 && table.recNo() <= table.recordCount();
}

// --- Save ---------------------------------------------------------------------

QString memoTextForSave(const QString& memoText)
{
    if (memoText.isEmpty())
        return {};  // no lines
    QString text = memoText;
    // Line ends are first brought to a bare \n (CR LF first, then lone CR), so each break is
    // counted once.
    text.replace(kCrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const qsizetype breaks = text.count(QLatin1Char('\n'));
    // The length the text will have with CR LF breaks: its size plus one per break. "a\nb" has
    // size 3 and one break, so 4, a multiple of four, and it is saved as "a\r\nb "; "abc" (3) is
    // left as it is.
    const qsizetype length = text.size() - breaks + 2 * breaks;
    if (length > 0 && length % 4 == 0)
        text += QLatin1Char(' ');
    return text.replace(QLatin1Char('\n'), kCrLf);
}

// --- Clone ----------------------------------------------------------------------

const std::array<const char*, 20> kCloneFields = {
    "LNAME", "FNAME", "MIDDLE", "PREFIX", "TITLE",  "ORG",   "STREET", "STREET2", "CITY",  "STATE",
    "ZIP",   "COUNTRY", "PHONE", "PHONE2", "EMAIL", "FAX",   "CODES",  "DATE",    "USER1", "USER2",
};

void cloneCurrentRecord(platform::DataTable& table)
{
    // All values are read while the source record is current, before insert() moves to the new
    // record.
    std::array<QString, kCloneFields.size()> values;
    for (size_t i = 0; i < kCloneFields.size(); ++i)
        values[i] = valueOf(table, kCloneFields[i]);
    const QString memo = valueOf(table, "MEMO");
    table.insert();
    try {
        for (size_t i = 0; i < kCloneFields.size(); ++i)
            setValue(table, kCloneFields[i], values[i]);
        setValue(table, "MEMO", memo);
        table.post();
    } catch (...) {
        // Nothing half-made stays behind; the failure is the caller's to tell.
        (void)platform::failureOf([&table] { table.cancel(); });
        throw;
    }
}

// --- Add --------------------------------------------------------------------------

CarryOverValues carryOverValuesOf(const platform::DataTable& table, bool carryCountry)
{
    CarryOverValues carried;
    // With no current record every value stays empty, so nothing is carried.
    if (!hasCurrentRecord(table))
        return carried;
    carried.org = valueOf(table, "ORG");
    carried.city = valueOf(table, "CITY");
    carried.state = valueOf(table, "STATE");
    carried.zip = valueOf(table, "ZIP");
    carried.street = valueOf(table, "STREET");
    carried.street2 = valueOf(table, "STREET2");
    if (carryCountry)
        carried.country = valueOf(table, "COUNTRY");
    return carried;
}

NewRecordPlan planNewRecord(const AddingPreferences& preferences, const NewRecordEntry& entry,
                            const std::optional<CityState>& fill, const CarryOverValues& carried, const QDate& today)
{
    QMap<QString, QString> values;
    // An empty value removes the field, so a later empty source clears what an earlier step set;
    // carryCountry with an empty carried country leaves COUNTRY unset until the default-country
    // step.
    auto set = [&values](const char* field, const QString& value) {
        if (value.isEmpty())
            values.remove(QLatin1String(field));
        else
            values.insert(QLatin1String(field), value);
    };
    const QString filledCity = fill ? fill->city : QString();
    const QString filledState = fill ? fill->state : QString();

    // From the dialog and the fill.
    set("FNAME", entry.firstName);
    set("LNAME", entry.lastName);
    set("ZIP", entry.zip);
    set("CITY", filledCity);
    set("STATE", filledState);

    // Carried from the record shown before.
    if (entry.zip.isEmpty() && preferences.carryZip)
        set("ZIP", carried.zip);
    if (filledCity.isEmpty() && preferences.carryCity)
        set("CITY", carried.city);
    if (filledState.isEmpty() && preferences.carryState)
        set("STATE", carried.state);
    if (preferences.carryCountry)
        set("COUNTRY", carried.country);
    if (preferences.carrySA1)
        set("STREET", carried.street);
    if (preferences.carrySA2)
        set("STREET2", carried.street2);
    // Tested on carried.country rather than on the flag, so any empty carried country lets a
    // non-empty default in.
    if (carried.country.isEmpty() && !preferences.defaultCountry.isEmpty())
        set("COUNTRY", preferences.defaultCountry);
    if (preferences.plugDate)
        set("DATE", toStoredText(today));
    if (preferences.carryOrg)
        set("ORG", carried.org);

    NewRecordPlan plan{values, QStringLiteral("Street")};
    // Last name first, then first name, each only when not skipped and still empty; a last name
    // typed in the dialog, no first name and skipFirstName off give focus "First".
    if (!preferences.skipLastName && !values.contains(QStringLiteral("LNAME"))) {
        plan.focus = QStringLiteral("Last");
    } else if (!preferences.skipFirstName && !values.contains(QStringLiteral("FNAME"))) {
        plan.focus = QStringLiteral("First");
    } else {
        // Otherwise the focus goes to the first of these four that is not skipped, in this order,
        // whether or not it has a value, and stays "Street" when all four are skipped.
        const std::pair<const char*, bool> nextFields[] = {
            {"Middle", preferences.skipMiddleInitial},
            {"Prefix", preferences.skipPrefix},
            {"Title", preferences.skipTitle},
            {"Org", preferences.skipOrganization},
        };
        for (const auto& [control, skipped] : nextFields) {
            if (!skipped) {
                plan.focus = QLatin1String(control);
                break;
            }
        }
    }
    return plan;
}

void applyNewRecordPlan(platform::DataTable& table, const NewRecordPlan& plan)
{
    for (auto it = plan.values.cbegin(); it != plan.values.cend(); ++it) {
        platform::DataField* field = table.fieldByName(it.key());
        // Each value is cut to the field's width: a 30-character default country goes into a field
        // of size 20 as its first 20 characters.
        field->setAsString(it.value().left(field->size()));
    }
}

// clang-format off
const std::array<SkipControl, 18> kSkipControls = {{
    {"Last",    &AddingPreferences::skipLastName},
    {"First",   &AddingPreferences::skipFirstName},
    {"Middle",  &AddingPreferences::skipMiddleInitial},
    {"Org",     &AddingPreferences::skipOrganization},
    {"Phone",   &AddingPreferences::skipPhone1},
    {"Email",   &AddingPreferences::skipEmail},
    {"State",   &AddingPreferences::skipState},
    {"Zip",     &AddingPreferences::skipZip},
    {"Country", &AddingPreferences::skipCountry},
    {"Street2", &AddingPreferences::skipAddress2},
    {"Title",   &AddingPreferences::skipTitle},
    {"Phone2",  &AddingPreferences::skipPhone2},
    {"Fax",     &AddingPreferences::skipFax},
    {"Codes",   &AddingPreferences::skipCodes},
    {"Prefix",  &AddingPreferences::skipPrefix},
    {"User1",   &AddingPreferences::skipComments1},
    {"Date",    &AddingPreferences::skipDate},
    {"User2",   &AddingPreferences::skipComments2},
}};
// clang-format on

// --- Delete -------------------------------------------------------------------------

Outcome DeleteCurrentRecord(platform::DataTable& table)
{
    const QString notDeleted = QStringLiteral("The record could not be deleted.") + kCrLf;
    xbase::Table& engine = *table.engine();
    std::optional<QString> failure;
    {
        // Deleted records stay visible until this scope ends, so the record just marked can still
        // be edited to set ISDEL; the returns inside the scope also put the switch back.
        ShowingDeleted showing(engine);
        if (const std::optional<QString> markFailure = platform::failureOf([&table] { table.deleteRecord(); }))
            return Outcome::failure(notDeleted + *markFailure);
        failure = platform::failureOf([&table] {
            table.edit();
            table.fieldByName(QStringLiteral("ISDEL"))->setAsBoolean(true);
            table.post();
        });
        if (failure) {
            // Take the delete mark back: a record is deleted with both marks or not at all.
            const std::optional<QString> undoFailure = platform::failureOf([&table, &engine] {
                // Cancel drops the ISDEL edit first, then recall takes back the engine's mark and
                // refresh reloads the record.
                table.cancel();
                engine.recall();
                table.refresh();
            });
            // When the undo fails too, the engine's mark stays, so the user is told the record is
            // hidden rather than not deleted.
            if (undoFailure)
                return Outcome::failure(QStringLiteral("The record could not be deleted completely: it is hidden "
                                                       "now and goes when the indexes are rebuilt.")
                                        + kCrLf + *failure);
            return Outcome::failure(notDeleted + *failure);
        }
    }
    table.prior();
    return Outcome::success();
}

// --- Tags -------------------------------------------------------------------------------

bool toggleTag(platform::DataTable& table, const QString& tagId)
{
    if (!hasCurrentRecord(table))
        return false;
    // An edit the caller already has open is reused and left open; only an edit begun here is
    // posted or cancelled.
    const bool editing = table.isEditing();
    if (!editing)
        table.edit();
    try {
        platform::DataField* tag = table.fieldByName(QStringLiteral("TAG"));
        // A toggle: a TAG equal to tagId is cleared, and any other value, empty or another
        // identifier, is replaced by tagId.
        tag->setAsString(tag->asString() == tagId ? QString() : tagId);
        if (!editing)
            table.post();
    } catch (...) {
        if (!editing)
            (void)platform::failureOf([&table] { table.cancel(); });
        throw;
    }
    return true;
}

}  // namespace data
