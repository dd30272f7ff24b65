#pragma once
// The record editing of the address card, as routines on the address table
// that the main window calls from its handlers: what Save stores for the
// memo, Clone, the values and focus of a new record, Delete, and tagging.
// The window keeps its own state (TableEventsEnabled, the display, the
// buttons) around these calls; they touch only the table.
//
// Requires: the table open with the address fields (configureAddressFields).
// Engine failures throw xbase::Error unless a routine says otherwise.
#include <QDate>
#include <QMap>
#include <QString>

#include <array>
#include <optional>

#include "data/AddressLookups.h"
#include "data/Outcome.h"
#include "data/Preferences.h"

namespace platform {
class DataTable;
}

namespace data {

// Whether the table has a record to edit, tag or date: one is being edited
// or added, or the cursor is on a record (not past the end of an empty view).
bool hasCurrentRecord(const platform::DataTable& table);

// --- Save ---------------------------------------------------------------------

// What Save stores in MEMO for the memo control's text: its lines joined
// with CR LF. When there is at least one line and that text's length (each
// line break counting two) is a positive multiple of 4, one blank is
// appended to the last line. Any of LF, CR LF and CR counts as a line break.
QString memoTextForSave(const QString& memoText);

// --- Clone ----------------------------------------------------------------------

// The fields a clone copies, besides the memo. TAG and ISDEL are not among
// them: a clone starts untagged and undeleted.
extern const std::array<const char*, 20> kCloneFields;

// Appends a copy of the current record (kCloneFields and MEMO) and posts
// it; the copy is then the current record. A failure cancels the new record
// and throws. Requires: Browse state, hasCurrentRecord.
void cloneCurrentRecord(platform::DataTable& table);

// --- Add --------------------------------------------------------------------------

// The values Add carries from the record shown when it starts; COUNTRY only
// with "CarryCountry", otherwise empty. All empty without a current record.
struct CarryOverValues {
    QString org, city, state, zip, street, street2, country;
};
CarryOverValues carryOverValuesOf(const platform::DataTable& table, bool carryCountry);

// What the New Record dialog gave: the names when it showed them, the ZIP
// when it showed it; empty otherwise, and all empty without the dialog.
struct NewRecordEntry {
    QString lastName, firstName, zip;
};

// The new record: its non-empty values by field name, and the objectName of
// the card's control that takes the focus ("Last", "First", "Middle",
// "Prefix", "Title", "Org" or "Street").
struct NewRecordPlan {
    QMap<QString, QString> values;
    QString focus;
};

// The values and focus of a new record: the dialog's names and ZIP, the
// filled city and state, the carried values as the carry flags say (ZIP,
// CITY, STATE only where the dialog or the fill gave none), the default
// country when the carried country is empty, today's date with
// "PlugDate", the carried organisation with "CarryOrg". Focus: an empty last
// name unless skipped, else an empty first name unless skipped, else the
// first of Middle, Prefix, Title, Org not skipped, else Street.
NewRecordPlan planNewRecord(const AddingPreferences& preferences, const NewRecordEntry& entry,
                            const std::optional<CityState>& fill, const CarryOverValues& carried, const QDate& today);

// Writes the plan's values into the record being added. A value longer
// than its field (a default country wider than this file's COUNTRY) is cut
// to the field's width, as typing it into the field would. Requires: Insert state.
void applyNewRecordPlan(platform::DataTable& table, const NewRecordPlan& plan);

// The card's edits that lose their tab stop during an Add when their skip
// flag is on (Street and City always keep theirs).
struct SkipControl {
    const char* control;  // objectName of the edit
    bool AddingPreferences::*flag;
};
extern const std::array<SkipControl, 18> kSkipControls;

// --- Delete -------------------------------------------------------------------------

// Deletes the current record as the program does: with deleted records
// shown, sets the delete mark, then ISDEL := true and posts; hides deleted
// records again and moves to the previous record. The hidden-deleted
// setting is put back whatever fails; when ISDEL cannot be written the
// delete mark is taken back, so no record is left half deleted. A failure
// comes back with the words to tell the user.
// The move to the previous record afterwards throws, as any move does.
// Requires: Browse state, hasCurrentRecord.
Outcome DeleteCurrentRecord(platform::DataTable& table);

// --- Tags -------------------------------------------------------------------------------

// TAG := tagId when it differs from it, else empty. Outside an edit the
// record is edited and posted (cancelled again if that fails, then
// rethrown); during an edit or add only the field is set, to be saved with
// the record. False, with nothing done, when there is no current record.
bool toggleTag(platform::DataTable& table, const QString& tagId);

}  // namespace data
