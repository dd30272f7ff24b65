#pragma once
// FIELDS.LST: the column order of the browse grid, kept in the sysdata
// folder as the order of the address table's field list (format in
// FORMAT.md beside this file). Read before the grid is shown, written after
// it closes, so that columns dragged in the grid stay where they were put.
#include <QString>
#include <QStringList>

#include "data/Outcome.h"

namespace platform {
class DataTable;
}

namespace data {

// Longest FIELDS.LST that is read; anything past it is ignored. A file
// written by the program is a few hundred bytes.
constexpr qint64 kFieldOrderFileLimit = 64 * 1024;

// The FIELDS.LST of the sysdata folder, found without regard to letter
// case; the path it is written under when there is none.
QString fieldOrderFilePath();

// The names of the file's lines, blanks and tabs around them removed, empty
// lines left out; an empty list when the file is missing or unreadable.
QStringList readFieldOrderFile(const QString& path);

// Moves the named fields to the front of the table's field list, in the
// order named; names that are no field (any letter case), and repeats,
// are skipped. The fields not named keep their order after them, so the
// list always holds every field once.
void applyFieldOrder(platform::DataTable& table, const QStringList& names);

// Reads FIELDS.LST and applies it; nothing changes when there is none.
void readFieldOrder(platform::DataTable& table);

// Writes every field name of the table, in its field-list order, one per
// line (CR LF), replacing FIELDS.LST as a whole. A failure leaves the old
// file and comes back with the words to tell the user.
Outcome writeFieldOrder(const platform::DataTable& table);

}  // namespace data
