#pragma once
// Tag identifiers: the value written into a record's TAG field when it is
// tagged. A new identifier is ToBase36(year − 1995) followed by
// ToBase36(MMDDhhmmss read as a number), at most 8 characters.
#include <QDateTime>
#include <QString>

#include <optional>

namespace data {

// Base-36 digits of n (at most six), leading zeros left out; 0 gives "".
QString ToBase36(qint64 n);
// The identifier for a moment.
QString tagIdAt(const QDateTime& moment);
// The moment an identifier was made; nothing for a text that is none.
std::optional<QDateTime> momentOfTagId(const QString& id);
// A new identifier from the clock, later than `current` (so two Clear Tags
// within one second get different identifiers, and never one used before).
QString NewTagId(const QString& current = {});

}  // namespace data
