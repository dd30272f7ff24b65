#pragma once
// TKSymbolLabel: one character of a symbol font ("Symbol" tool). Its size is
// always its glyph's plus 10 %, whatever the user drags; the symbol selector
// picks the character and the font.
#include "layout/Kpbasel.h"

namespace layout {

class TKSymbolLabel : public TKBaseLabel {
public:
    TKSymbolLabel();
    QByteArray className() const override { return "TKSymbolLabel"; }

    void BoundsChanged() override;
    void ApplyFont(const LayoutFont&) override {}
    // "Symbol Selector".
    void chooseSymbol();

protected:
    bool offersFontAndAlignment() const override { return false; }
    void buildMenu(MenuItem& menu) override;
};

}  // namespace layout
