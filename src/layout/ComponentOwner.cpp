#include "layout/ComponentOwner.h"

namespace layout {

QString ComponentOwner::uniqueName(const QString& prefix, int first) const
{
    for (int n = first;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!hasName(name))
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
    if (--found.value() <= 0)
        names_.erase(found);
}

}  // namespace layout
