#pragma once
// The recent-files list: the four address files opened last, newest first,
// kept in the settings file under section "MRU", keys "Item1" to "Item4".
#include <QStringList>

namespace data {

constexpr int kRecentFileCount = 4;

// The non-empty values of Item1..Item4, in that order.
QStringList GetMRUList();
// The newest entry, or empty.
QString GetMRUFile();
// Writes the first entries (at most four) under Item1, Item2, ... in order;
// keys above the list's length are left as they are. False when the
// settings file could not be written.
bool PutMRUList(const QStringList& list);
// The list with path at its head, followed by the old entries that differ
// from it (exact comparison), at most four in all.
QStringList withRecentFile(const QStringList& list, const QString& path);

}  // namespace data
