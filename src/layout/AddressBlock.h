#pragma once
// composeAddress: the lines of an address block for one record, as the
// eleven switches of TKDMultiLineAddressLabel choose them. Parts that are
// empty leave no blank line; present name parts keep the blank that follows
// each of them (the name line ends in a blank), and so does the ZIP-first
// city line.
#include "layout/ObjectDialogs.h"

#include <QString>
#include <QStringList>

namespace platform {
class DataTable;
}

namespace layout {

// The record values the block reads, by their field names.
struct AddressValues {
    QString prefix, first, middle, last;  // PREFIX, FNAME, MIDDLE, LNAME
    QString title, organisation;          // TITLE, ORG
    QString street, street2;              // STREET, STREET2
    QString city, state, zip, country;    // CITY, STATE, ZIP, COUNTRY
    QString phone;                        // PHONE
};

// The values of the current record; a field the table does not have reads
// as empty, so that the block is never cut short.
AddressValues readAddressValues(const platform::DataTable* table);
// The fields the switches print that the table does not have, by name in
// the order of the record; none when there is no open table.
QStringList missingAddressFields(const platform::DataTable* table, const AddressSwitches& switches);

QStringList composeAddress(const AddressValues& values, const AddressSwitches& switches);

}  // namespace layout
