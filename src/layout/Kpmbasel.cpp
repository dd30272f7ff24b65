/*
 * Implements multi-line text: the Items.Strings stream row, setters that repaint, wrapping, sizing
 * to the lines, painting on screen with placeholders, printing in device pixels, and the Font,
 * Alignment and Word Wrap menu items. Wrapped lines are rebuilt when wrap is turned on, when the
 * bounds change and after a font change, and shownLines picks them or Items for every painting,
 * printing and sizing step.
 */
#include "layout/Kpmbasel.h"

#include "layout/EditWrap.h"
#include "layout/FieldLookup.h"
#include "layout/LayoutSurface.h"
#include "layout/ObjectDialogs.h"
#include "layout/PropertyRows.h"
#include "layout/ScreenFont.h"
#include "platform/print/ReportCanvas.h"

#include <algorithm>

namespace layout {

namespace {

// Index-parallel with kAlignmentValues: the submenu labels, the values they set and the check
// paths in UpdateMenuChecks all rely on the same order.
const char* const kAlignmentItems[] = {"Left", "Center", "Right"};
constexpr TAlignment kAlignmentValues[] = {TAlignment::taLeftJustify, TAlignment::taCenter,
                                           TAlignment::taRightJustify};

constexpr char kItemsStrings[] = "Items.Strings";

// An empty Items list writes no property at all. On reading, anything other than a list, or a list
// longer than kMaxStoredLines, goes to invalidValue.
PropertyTable::Row itemsRow()
{
    const char* const name = kItemsStrings;
    return {name,
            [name](const TKGraphicControl& object, StreamWriter& writer) {
                const QStringList items = static_cast<const TKMultiLineBaseLabel&>(object).items();
                if (items.isEmpty())
                    return;
                writer.writePropertyName(name);
                writer.writeListBegin();
                for (const QString& line : items)
                    writer.writeString(encodeText(line, name));
                writer.writeListEnd();
            },
            [name](TKGraphicControl& object, const StreamValue& value) {
                if (value.type != ValueType::List)
                    invalidValue(value, name, QStringLiteral("a list of strings was expected"));
                if (static_cast<qsizetype>(value.items.size()) > kMaxStoredLines)
                    invalidValue(value, name, QStringLiteral("more than %1 lines").arg(kMaxStoredLines));
                QStringList lines;
                for (const StreamValue& line : value.items)
                    lines.append(readText(line, name));
                static_cast<TKMultiLineBaseLabel&>(object).setItems(lines);
            }};
}

}  // namespace

// New multi-line objects start 190 by 33; memo only picks the placeholder text.
TKMultiLineBaseLabel::TKMultiLineBaseLabel(bool memo) : TKGraphicControl(190, 33), memo_(memo) {}

const PropertyTable& TKMultiLineBaseLabel::properties() const
{
    using T = TKMultiLineBaseLabel;
    static const PropertyTable table(&TKGraphicControl::properties(),
        rows::join({
            {
                itemsRow(),
                rows::boolean<T>("AutoSize", &T::autoSize, &T::setAutoSize, std::nullopt),
                rows::enumeration<T, TAlignment>("Alignment", &T::alignment, &T::setAlignment, TAlignment::taLeftJustify),
            },
            rows::font<T>(&T::font, &T::setFont),
            {rows::boolean<T>("WordWrap", &T::wordWrap, &T::setWordWrap, false)},
        }));
    return table;
}

void TKMultiLineBaseLabel::setItems(const QStringList& items)
{
    // Unlike showItems, equal items are ignored here so an unchanged list causes no repaint.
    if (items == items_)
        return;
    items_ = items;
    repaint();
}

void TKMultiLineBaseLabel::showItems(const QStringList& items)
{
    items_ = items;
    repaint();
}

void TKMultiLineBaseLabel::setAlignment(TAlignment alignment)
{
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    repaint();
}

void TKMultiLineBaseLabel::setFont(const LayoutFont& font)
{
    // Of these setters only the font one also reports Changed.
    if (font == font_)
        return;
    font_ = font;
    repaint();
    Changed();
}

void TKMultiLineBaseLabel::setWordWrap(bool on)
{
    if (on == wordWrap_)
        return;
    wordWrap_ = on;
    // Turning wrap off needs no work: shownLines falls back to Items.
    if (on)
        RewrapLines();
    repaint();
}

const ScreenFont& TKMultiLineBaseLabel::zoomedFont() const
{
    return ScreenFont::get(font_, scale());
}

void TKMultiLineBaseLabel::RewrapLines()
{
    if (!wordWrap_)
        return;
    // The items are joined with CRLF so editLines sees one multi-line edit text, wrapped at the
    // current width in the zoomed font.
    wrappedLines_ = editLines(items_.join(QStringLiteral("\r\n")), zoomedFont(), width(), true);
    repaint();
}

void TKMultiLineBaseLabel::FitToLines()
{
    if (wordWrap_)
        RewrapLines();
    const ScreenFont& screen = zoomedFont();
    const QStringList& lines = shownLines();
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, screen.width(line));
    // At least one line high: an object of no height could not be seen or
    // picked, and would be dropped as a stray when the layout is saved.
    const int count = std::max<int>(1, static_cast<int>(lines.size()));
    setBounds(left(), top(), std::max(width(), widest), screen.metrics().height * count);
    repaint();
}

void TKMultiLineBaseLabel::BoundsChanged()
{
    // The base update runs first so the wrap uses the new width.
    TKGraphicControl::BoundsChanged();
    if (wordWrap_)
        RewrapLines();
}

void TKMultiLineBaseLabel::ApplyFont(const LayoutFont& font)
{
    setFont(font);
    // Refreshes the lines from data in the new font, as the Font menu item also does.
    DisplayData();
    if (wordWrap_)
        RewrapLines();
}

void TKMultiLineBaseLabel::paintContent(QPainter& painter)
{
    const ScreenFont& screen = zoomedFont();
    painter.setFont(screen.font());
    painter.setPen(toQColor(font_.color));
    QStringList lines = shownLines();
    const QString placeholder = memo_ ? QStringLiteral("<blank memo>") : QStringLiteral("<blank>");
    if (lines.isEmpty())
        lines.append(placeholder);
    else if (lines.size() == 1 && isBlank(lines.first()))
        lines.append(placeholder);
    const int lineHeight = screen.metrics().height;
    const int ascent = screen.metrics().ascent;
    int y = 0;
    for (const QString& line : lines) {
        // Lines starting below the object are skipped; one starting inside is drawn even if cut at
        // the bottom.
        if (y >= height())
            break;
        const int textWidth = screen.width(line);
        int x = 0;
        // Example with width 100 and text 40 wide: right alignment puts x at 59, centring at 31.
        if (alignment_ == TAlignment::taRightJustify)
            x = width() - (textWidth + 1);
        else if (alignment_ == TAlignment::taCenter)
            x = width() / 2 - textWidth / 2 + 1;
        // drawText takes the baseline, so the ascent moves each line down from its top.
        painter.drawText(QPoint(x, y + ascent), line);
        y += lineHeight;
    }
}

void TKMultiLineBaseLabel::PrintObject(platform::ReportCanvas& canvas, double X, double Y)
{
    platform::ReportFont font;
    font.name = font_.name;
    font.size = font_.size();
    font.bold = font_.bold;
    font.italic = font_.italic;
    font.color = toQColor(font_.color);
    canvas.setFont(font);

    const double dpiX = canvas.xdpi();
    const double dpiY = canvas.ydpi();
    // Size ÷ 60 inch in device pixels: size 10 at 600 dpi gives 100.
    const int lineHeight = roundEven(font.size / 60.0 * dpiY);
    const int k = truncate(dpiX / LayoutPpi);  // device pixels of one layout pixel
    const double boxLeft = inches(X, left());
    const int bLeft = roundEven(boxLeft * dpiX);
    const int bRight = roundEven(inches(X, left() + width()) * dpiX);
    const int bTop = roundEven(inches(Y, top()) * dpiY);
    const int bBottom = roundEven(inches(Y, top() + height()) * dpiY);

    int y = bTop;
    for (const QString& line : shownLines()) {
        if (y >= bBottom)
            break;
        // The band is clipped to the box bottom, so the last line may be cut.
        const int bandBottom = std::min(y + lineHeight, bBottom);
        int offset = 0;
        if (alignment_ != TAlignment::taLeftJustify) {
            // Left-aligned lines need no width; measuring is most of the work.
            const int w = roundEven(canvas.textWidth(line) * dpiX);
            // Example with a box 1000 wide, text 400 and k 6: right gives 594, centre gives 306.
            offset = alignment_ == TAlignment::taRightJustify ? (bRight - bLeft) - w - k
                                                              : (bRight - bLeft) / 2 + k - w / 2;
        }
        // The clip and text position are passed back in inches, one band per line.
        const QRectF clip(QPointF(bLeft / dpiX, y / dpiY), QPointF(bRight / dpiX, bandBottom / dpiY));
        canvas.textRect(clip, boxLeft + offset / dpiX, y / dpiY, line);
        y = bandBottom;
    }
}

void TKMultiLineBaseLabel::buildMenu(MenuItem& menu)
{
    TKGraphicControl::buildMenu(menu);
    menu.addSeparator();
    menu.add(QStringLiteral("Font"), [this] {
        ObjectDialogs* dialogs = this->dialogs();
        if (!dialogs)
            return;
        // Taking a font refreshes the data and wraps again, as ApplyFont does.
        if (const std::optional<LayoutFont> chosen = dialogs->chooseFont(font_)) {
            setFont(*chosen);
            DisplayData();
            if (wordWrap_)
                RewrapLines();
        }
    });
    MenuItem& alignment = menu.addSubmenu(QStringLiteral("Alignment"));
    for (int i = 0; i < 3; ++i) {
        const TAlignment value = kAlignmentValues[i];
        alignment.addCheck(QString::fromLatin1(kAlignmentItems[i]), [this, value] {
            setAlignment(value);
            Changed();
        });
    }
}

void TKMultiLineBaseLabel::addWordWrapItem(MenuItem& menu)
{
    menu.addCheck(QStringLiteral("Word Wrap"), [this] {
        setWordWrap(!wordWrap_);
        Changed();
    });
}

void TKMultiLineBaseLabel::UpdateMenuChecks()
{
    for (int i = 0; i < 3; ++i) {
        // Items are found by their path under the submenu; a missing one is skipped.
        if (MenuItem* item = menu().find(QStringLiteral("Alignment/%1").arg(QLatin1String(kAlignmentItems[i]))))
            item->checked = alignment_ == kAlignmentValues[i];
    }
    if (MenuItem* item = menu().find(u"Word Wrap"))
        item->checked = wordWrap_;
}

}  // namespace layout
