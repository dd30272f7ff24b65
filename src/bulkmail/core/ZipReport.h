#pragma once
// The "Zip Code Count Report" drawn on a print job: Letter-style portrait
// pages, margins of 0.5 inch left and right and 1 inch top and bottom; on
// every page the title in bold above the section, "Page n" just below it, a
// frame around the section and three lines that cut it into four columns of
// 1.875 inch. The report lines (ZipCount.h) run down the first column, then
// the second... then onto a new page; each row is three cells of 0.625 inch
// (the code left-aligned, the count right-aligned, an empty one), and the
// 1st, 3rd, 5th... row of each column is shaded 5 %.
#include <QStringList>

#include <functional>

namespace platform {
class PrintJob;
}

namespace bulkmail {

inline constexpr char kZipReportTitle[] = "Zip Code Count Report";

// Sets the job's title, status format and handlers to print `lines`.
// `afterRow` is called after each row (a window lets its events through
// there); false, or an aborted job, ends the report after that row.
void setUpZipReportJob(platform::PrintJob& job, const QStringList& lines, std::function<bool()> afterRow = {});

}  // namespace bulkmail
