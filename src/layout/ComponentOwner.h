#pragma once
// ComponentOwner: the window that owns layout objects, as far as names go.
// Object names are unique within their owner (a report designer owns the
// objects of its three surfaces); the owner keeps the names in use and makes
// new ones: "Component" + n for objects read from a stream, "Special" + n for
// objects drawn with a tool.
#include <QHash>
#include <QPair>
#include <QString>

namespace layout {

class ComponentOwner {
public:
    bool hasName(const QString& name) const { return names_.contains(name); }
    // prefix + the smallest n from `first` on that no component of this
    // owner has. The stored files number from `first` to 1000; past 1000
    // the numbering goes on, so that a name is always unique.
    QString uniqueName(const QString& prefix, int first) const;

    // Kept by the objects as their names come and go.
    void addName(const QString& name);
    void removeName(const QString& name);

private:
    QHash<QString, int> names_;  // name -> how many objects carry it
    // For a prefix and a first number, a number below which every name from
    // the first on is taken, so that naming thousands of objects does not
    // test the same names again and again.
    mutable QHash<QPair<QString, int>, int> takenBelow_;
};

}  // namespace layout
