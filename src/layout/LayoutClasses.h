#pragma once
// The class registry: the layout object classes a stream may name, each with
// the factory that makes a new object of it. One registry serves every
// surface; it starts with the classes of this folder, and other classes
// register themselves before a layout naming them is read.
#include "layout/KGraphc.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>

namespace layout {

using ObjectFactory = std::function<std::unique_ptr<TKGraphicControl>()>;

class LayoutClasses {
public:
    static LayoutClasses& instance();

    // Registers (or replaces) a class under its stored name.
    void add(const QByteArray& className, ObjectFactory factory);
    bool knows(QByteArrayView className) const;
    // A new object of the class with the values of a new object; null when
    // the class is not registered.
    std::unique_ptr<TKGraphicControl> create(QByteArrayView className) const;
    QList<QByteArray> classNames() const;

private:
    LayoutClasses();
    std::vector<std::pair<QByteArray, ObjectFactory>> classes_;
};

}  // namespace layout
