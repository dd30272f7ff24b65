#pragma once
// TKMultiLineLabel: static multi-line text ("Multi-line Text" tool).
#include "layout/Kpmbasel.h"

namespace layout {

class TKMultiLineLabel : public TKMultiLineBaseLabel {
public:
    QByteArray className() const override { return "TKMultiLineLabel"; }
    // "Text": the multi-line text editor in the object's font.
    void editText();

protected:
    void buildMenu(MenuItem& menu) override;
};

}  // namespace layout
