/*
 * Fills the combo with sixteen named colours, each item holding its TColor as data, and maps
 * between the current item and a colour. A choice made by the user emits colorChosen. setColor
 * selects an item by its data and keeps at most one "Custom" item for any other colour.
 */
#include "layout/ColorCombo.h"

#include <QPixmap>

namespace layout {

namespace {

struct NamedColor {
    const char* name;
    TColor color;
};

// $00BBGGRR, as colours are stored.
constexpr NamedColor kColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x000080}, {"Green", 0x008000},  {"Olive", 0x008080},
    {"Navy", 0x800000},   {"Purple", 0x800080}, {"Teal", 0x808000},   {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},    {"Lime", 0x00FF00},   {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
};

QIcon swatch(TColor color)
{
    // Each swatch is a 16×12 pixmap filled with the colour, used as the item's icon.
    QPixmap pixmap(16, 12);
    pixmap.fill(toQColor(color));
    return QIcon(pixmap);
}

}  // namespace

ColorCombo::ColorCombo(QWidget* parent) : QComboBox(parent)
{
    for (const NamedColor& named : kColors)
        addItem(swatch(named.color), QString::fromLatin1(named.name), named.color);
    // QComboBox::activated fires only on a user choice, so setColor never emits colorChosen.
    connect(this, &QComboBox::activated, this, [this] { Q_EMIT colorChosen(color()); });
}

TColor ColorCombo::color() const
{
    return currentData().value<TColor>();
}

void ColorCombo::setColor(TColor color)
{
    // findData compares the stored colour values exactly.
    int index = findData(color);
    if (index < 0) {
        // The previous "Custom" item is removed first. addItem appends, so the new one is at
        // count() - 1.
        const int custom = findText(QStringLiteral("Custom"));
        if (custom >= 0)
            removeItem(custom);
        addItem(swatch(color), QStringLiteral("Custom"), color);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

}  // namespace layout
