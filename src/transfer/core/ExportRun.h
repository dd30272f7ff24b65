#pragma once
// ExportRun: copies the records an address table presents (its query and
// order) into a new file: comma-separated text (FORMAT.md: twenty quoted
// values a line, Windows-1252 or UTF-8) or a DBF with the address file's
// structure and no index (the memo through memoThroughLines).
//
// Every write is checked: a failure ends the copy and says why; what was
// written stays in the target, as it does after a cancel. An existing DBF
// target is replaced together with every companion of its name in any
// letter case (a stale index or memo file would otherwise be read as the
// new file's). The caller refuses a target that is the address file or one
// of its companions (SameFile.h) before.
//
// The table is not owned; its cursor is moved (the caller puts its record
// back). Nothing is thrown.
#include <QString>

#include <functional>

namespace xbase {
class Table;
}

namespace transfer {

enum class ExportFormat { Dbf, Text, TextUtf8 };

struct ExportHooks {
    std::function<void(int percent)> progress;
    std::function<bool()> cancelled;  // polled between records
};

enum class ExportEnd { Complete, Cancelled, Failed };

struct ExportResult {
    ExportEnd end = ExportEnd::Complete;
    int copied = 0;
    QString failure;
};

ExportResult exportRecords(xbase::Table& table, const QString& target, ExportFormat format, const ExportHooks& hooks);

// The fields of a text line, in order.
extern const char* const kTextExportFields[20];

}  // namespace transfer
