#include "layout/Kpslabel.h"

#include "layout/LayoutSurface.h"
#include "layout/ScreenFont.h"
#include "xbase/CodePage1252.h"

#include <algorithm>

namespace layout {

TKSymbolLabel::TKSymbolLabel()
{
    LayoutFont symbol;
    symbol.name = QStringLiteral("WingDings");
    symbol.setSize(24);
    setFont(symbol);
    setCaption(QStringLiteral("["));
}

void TKSymbolLabel::BoundsChanged()
{
    TKBaseLabel::BoundsChanged();
    if (reading() || !surface())
        return;
    // The glyph plus 10 %, at least one pixel: an empty caption or a glyph
    // of no width must not shrink the object to nothing (and back) for ever.
    const ScreenFont& screen = zoomedFont();
    const int w = std::max(1, truncate(1.1 * screen.width(caption())));
    const int h = std::max(1, truncate(1.1 * screen.metrics().height));
    if (w == width() && h == height())
        return;
    setBounds(left(), top(), w, h);
    surface()->objectBoundsChanged(*this);
}

void TKSymbolLabel::chooseSymbol()
{
    ObjectDialogs* dialogs = this->dialogs();
    if (!dialogs)
        return;
    // The entry of the first character among 32 ... 255; the first entry
    // when the caption is empty or starts with another character.
    int entry = 0;
    if (!caption().isEmpty()) {
        const int code = xbase::unicodeToCp1252(caption()[0].unicode());
        if (code >= 32 && code <= 255)
            entry = code - 32;
    }
    const std::optional<SymbolChoice> chosen = dialogs->chooseSymbol(SymbolChoice{font(), entry});
    if (!chosen || chosen->entry < 0 || chosen->entry > 223)
        return;
    setFont(chosen->font);
    setCaption(QString(QChar(xbase::cp1252ToUnicode(static_cast<unsigned char>(chosen->entry + 32)))));
    BoundsChanged();
    repaint();
}

void TKSymbolLabel::buildMenu(MenuItem& menu)
{
    TKBaseLabel::buildMenu(menu);
    menu.addSeparator();
    menu.add(QStringLiteral("Symbol Selector"), [this] { chooseSymbol(); });
}

}  // namespace layout
