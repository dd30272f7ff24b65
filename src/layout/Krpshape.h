#pragma once
// Trpshapes: the shape object as reports store it; it is a TKLabelShapes in
// all but its class name.
#include "layout/Klshapes.h"

namespace layout {

class Trpshapes : public TKLabelShapes {
public:
    QByteArray className() const override { return "Trpshapes"; }
};

}  // namespace layout
