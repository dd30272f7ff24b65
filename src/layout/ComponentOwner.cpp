/*
 * Counts the holders of each name and hands out numbered names. takenBelow_ remembers, per prefix
 * and starting number, where the search for a free number can start. removeName lowers that start
 * when a numbered name becomes free.
 */
#include "layout/ComponentOwner.h"

#include <algorithm>

namespace layout {

QString ComponentOwner::uniqueName(const QString& prefix, int first) const
{
    // For a new key, operator[] inserts 0, so the search starts at `first`.
    int& known = takenBelow_[qMakePair(prefix, first)];
    for (int n = std::max(first, known);; ++n) {
        const QString name = prefix + QString::number(n);
        if (hasName(name))
            continue;
        // The name just returned is not added yet, so the next call tests n again; it finds n
        // taken once the object calls addName.
        known = n;
        return name;
    }
}

void ComponentOwner::addName(const QString& name)
{
    if (!name.isEmpty())
        ++names_[name];
}

void ComponentOwner::removeName(const QString& name)
{
    const auto found = names_.find(name);
    if (found == names_.end())
        return;
    // A count still above zero means another object carries the name, so nothing is freed.
    if (--found.value() > 0)
        return;
    names_.erase(found);
    // A freed prefix + n is free again for the numbering.
    qsizetype digits = name.size();
    // Splits off the trailing digits: "Special12" gives prefix "Special" and n = 12. A name with
    // no digits fails toInt and returns.
    while (digits > 0 && name[digits - 1].isDigit())
        --digits;
    bool isNumber = false;
    const int n = name.mid(digits).toInt(&isNumber);
    if (!isNumber)
        return;
    const QString prefix = name.left(digits);
    for (auto known = takenBelow_.begin(); known != takenBelow_.end(); ++known) {
        // Example: the cache ("Special", 1) → 15; freeing "Special7" sets it to 7.
        if (known.key().first == prefix && known.key().second <= n && n < known.value())
            known.value() = n;
    }
}

}  // namespace layout
