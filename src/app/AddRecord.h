#pragma once
// The Add of the address card, up to the filled new record: the New Record
// dialog (when the city/state fill or the duplicate check is on), the fill,
// the duplicate-name question, the insert and the new record's values. The
// main window switches to the address page before, and afterwards runs
// SetButtons, focuses the control named and calls SetSkipFields(on).
// Requires: a QApplication exists; the table open with the address fields.
#include <QString>

#include <functional>
#include <optional>

#include "data/Preferences.h"

class QWidget;

namespace platform {
class DataTable;
}

namespace app {

// The duplicate-name check of Add: when both names are given and a record
// has them (data::findDuplicateName), beeps and asks "Possible duplicate:
// ..." (title "Possible Duplicate", No the default). Yes, or no such record:
// true, the record shown stays. No: false, and the duplicate becomes the
// current record when the filter shows it (else the record shown stays).
// Requires: Browse state. Engine failures throw.
bool CheckDupName(platform::DataTable& table, const QString& first, const QString& last);

// Steps of AddButtonClick from taking the carried values to the filled new
// record (the table is then in Insert state). beforeInsert runs just before
// the insert (the window clears its memo control). Returns the objectName of
// the card control to focus, or nothing when the Add ended (dialog
// cancelled, duplicate declined) with the table as it was. A failure after
// the insert cancels the new record and throws.
std::optional<QString> addNewRecord(platform::DataTable& table, const data::AddingPreferences& preferences,
                                    const std::function<void()>& beforeInsert, QWidget* parent = nullptr);

// SetSkipFields: the tab stops of the card's edits (children of card found
// by objectName, data::kSkipControls): with on, an edit whose skip flag is
// set keeps only click focus (Tab and Enter pass it by); with off every
// edit takes Tab again.
void SetSkipFields(QWidget* card, const data::AddingPreferences& preferences, bool on);

}  // namespace app
