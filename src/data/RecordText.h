#pragma once
// Record text: one address record as plain text, as "Copy To Clipboard"
// puts it on the clipboard — an address block (name, title, organization,
// street lines, city line, country) followed by labelled lines for the
// phone numbers, the codes and the two comments. The user picks the groups
// of lines; a line with nothing but blanks is left out.
//
// GetRecordAsString works on the field values alone, so it is the same for
// the current record of a table and for values made up by a test.
#include <QString>

namespace platform {
class DataTable;
}

namespace data {

// The field values the text is made of, without trailing blanks (as a
// table reads them).
struct RecordTextFields {
    QString prefix, first, middle, last, title, org;
    QString street, street2, city, state, zip, country;
    QString phone, phone2, codes, user1, user2;
};

// The groups of lines the text holds.
struct RecordTextGroups {
    bool name = true;      // name line, title, organization
    bool address = true;   // street lines, city line, country
    bool phones = true;    // "Phone  :" and "Phone 2:"
    bool codes = true;     // "Codes :"
    bool comments = true;  // "Comment 1 :" and "Comment 2 :"
};

// The line break of text handed to other programs of this platform: CR LF
// on Windows, LF elsewhere.
QString platformLineBreak();

// The text of the record: each line that is kept ends in lineBreak; no
// group ticked gives an empty text.
QString GetRecordAsString(const RecordTextFields& record, const RecordTextGroups& groups,
                          const QString& lineBreak = platformLineBreak());

// The values of the table's current record (empty ones when it has none).
// Requires: the table is open with the address record's fields.
RecordTextFields recordTextFields(const platform::DataTable& table);

}  // namespace data
