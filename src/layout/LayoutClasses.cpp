/*
 * Fills the single class registry with this folder's layout object classes and answers lookups by
 * stored class name. Entries keep their registration order. They are searched linearly with an
 * exact, case-sensitive byte comparison, so knows and create agree on which name matches.
 */
#include "layout/LayoutClasses.h"

#include "layout/Kdtlabel.h"
#include "layout/Kfimbar.h"
#include "layout/Kimage.h"
#include "layout/Kimbbar.h"
#include "layout/Klines.h"
#include "layout/Klshapes.h"
#include "layout/Kpclabel.h"
#include "layout/Kpdlabel.h"
#include "layout/Kplabel.h"
#include "layout/Kpmdalab.h"
#include "layout/Kpmdlab.h"
#include "layout/Kpmlabel.h"
#include "layout/Kpnbar.h"
#include "layout/Kpnlabel.h"
#include "layout/Kpslabel.h"
#include "layout/Krpshape.h"

namespace layout {

namespace {

// Wraps T's default constructor as an ObjectFactory, so each created object starts with the values
// a new T has.
template <class T>
ObjectFactory factory()
{
    return [] { return std::make_unique<T>(); };
}

}  // namespace

LayoutClasses& LayoutClasses::instance()
{
    // Built on first use; a function-local static is initialised only once, even when threads race
    // to it.
    static LayoutClasses classes;
    return classes;
}

LayoutClasses::LayoutClasses()
{
    add("TKPLabel", factory<TKPLabel>());
    add("TKPDLabel", factory<TKPDLabel>());
    add("TKCounterLabel", factory<TKCounterLabel>());
    add("TKSymbolLabel", factory<TKSymbolLabel>());
    add("TKDateTimeLabel", factory<TKDateTimeLabel>());
    add("TKPageNumberLabel", factory<TKPageNumberLabel>());
    add("TKLineShape", factory<TKLineShape>());
    add("TKImage", factory<TKImage>());
    add("TKLabelShapes", factory<TKLabelShapes>());
    add("Trpshapes", factory<Trpshapes>());
    add("TKMultiLineLabel", factory<TKMultiLineLabel>());
    add("TKDMultiLineLabel", factory<TKDMultiLineLabel>());
    add("TKDMultiLineAddressLabel", factory<TKDMultiLineAddressLabel>());
    add("TKPostNetBarCode", factory<TKPostNetBarCode>());
    add("TKFIMBarCode", factory<TKFIMBarCode>());
    add("TKIMbBarCode", factory<TKIMbBarCode>());
}

void LayoutClasses::add(const QByteArray& className, ObjectFactory factory)
{
    // Registering a name again swaps its factory in place, so classNames keeps the name's first
    // position while create uses the newest factory.
    for (auto& entry : classes_) {
        if (entry.first == className) {
            entry.second = std::move(factory);
            return;
        }
    }
    classes_.emplace_back(className, std::move(factory));
}

bool LayoutClasses::knows(QByteArrayView className) const
{
    for (const auto& entry : classes_) {
        if (entry.first == className)
            return true;
    }
    return false;
}

std::unique_ptr<TKGraphicControl> LayoutClasses::create(QByteArrayView className) const
{
    for (const auto& entry : classes_) {
        if (entry.first == className)
            return entry.second();
    }
    // An unregistered name yields null, and the caller decides what to do with it.
    return nullptr;
}

QList<QByteArray> LayoutClasses::classNames() const
{
    QList<QByteArray> names;
    for (const auto& entry : classes_)
        names.append(entry.first);
    return names;
}

}  // namespace layout
