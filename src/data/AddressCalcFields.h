#pragma once
// The calculated fields of an address table (declared by
// configureAddressFields): what the main window's calculated-fields handler
// computes for each record shown.
//
//     table.setCalcFieldsHandler([this](platform::DataTable& t) {
//         data::calculateAddressFields(t, GlobalTagId);
//     });
//
// Tagged: TAG equals the tagging identifier, letter case counting (never
// with an empty identifier). DisplayDate: DATE in the short date format
// (StoredDate.h), empty when DATE is no stored date. FullName,
// FullNameWithPrefix and CityStateZip only while FullName is visible (the
// label, envelope and report windows show them), each cut to 35 characters;
// otherwise they stay empty and cost nothing.
#include <QString>

namespace platform {
class DataTable;
}

namespace data {

// Requires: the table is open with the address fields; called by the table
// as its calculated-fields handler.
void calculateAddressFields(platform::DataTable& table, const QString& globalTagId);

// Shows or hides FullName, FullNameWithPrefix and CityStateZip.
void setExtraFieldsVisible(platform::DataTable& table, bool visible);

}  // namespace data
