#pragma once
// The ZIP code count: how many records of a table's view carry each ZIP5,
// and the lines of the "Zip Code Count Report".
//
// Every record counts once: a valid ZIP5 (five characters, not below
// "00000" byte by byte, starting with a digit) under its code; any other
// non-empty ZIP5 among the other codes ("1234", "K1A 0"); an empty ZIP
// under "BLANK".
#include <QLocale>
#include <QStringList>

#include "bulkmail/core/ZipTally.h"

namespace bulkmail {

bool isCountedZip(std::string_view zip5);

struct ZipCounts {
    std::vector<ZipCount> valid;   // ascending
    std::vector<ZipCount> other;   // ascending
    int32_t blank = 0;             // records with an empty ZIP
};

struct ZipCountRun {
    ZipCounts counts;
    bool cancelled = false;          // stopped by the user: no counts
    std::optional<QString> failure;  // what stopped the count: no counts
};

// Counts the records of the table's view in record order (progress after
// each record). The table is left in record order; the caller puts back
// the order and record it needs.
ZipCountRun countZipCodes(xbase::Table& table, const RecordProgress& progress);

// The report lines: one a code, its key cut or padded to ten characters and
// then its count with the locale's group separator ("12345     1,234"):
// the valid codes, two empty lines, the other codes, then the "BLANK" line
// when any record had an empty ZIP.
QStringList zipReportLines(const ZipCounts& counts, const QLocale& locale = QLocale());

}  // namespace bulkmail
