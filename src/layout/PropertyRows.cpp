/*
 * Turns stored property values into checked object state and back. The read helpers check a
 * StreamValue's kind and range, and any mismatch ends in a StreamError thrown by invalidValue. The
 * builders in rows pair a writer lambda with a reader lambda for each font, pen and brush part.
 * Each reader edits a copy fetched through the getter and hands the whole value to the setter, so
 * one stored property changes only its own part. Text passes through the Windows-1252 code page in
 * both directions.
 */
#include "layout/PropertyRows.h"

#include "platform/db/Cp1252.h"

namespace layout {

namespace {

// The order must match the flags the Font.Style rows read and write: index 0 bold, 1 italic, 2
// underline, 3 strikeOut. Reordering either side swaps styles on load.
constexpr const char* kFontStyles[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

}  // namespace

QString decodeText(const QByteArray& bytes)
{
    // The view takes its length from the array rather than stopping at a zero byte, so every
    // stored byte reaches the decoder.
    return platform::Cp1252::decode(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

QByteArray encodeText(const QString& text, const QByteArray& property)
{
    // The property name is handed to the encoder together with the text, and the resulting
    // std::string is copied into a QByteArray of the same length.
    const std::string bytes = platform::Cp1252::encode(text, QString::fromLatin1(property));
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void invalidValue(const StreamValue& value, const QByteArray& property, const QString& why)
{
    // Every read failure ends here. The error carries the fixed kInvalidPropertyValue code, the
    // offset of the offending value in the stream and a message "Property: reason", e.g.
    // "Pen.Width: 1001 is outside 0 ... 1000".
    throw StreamError(QString::fromLatin1(kInvalidPropertyValue), value.offset,
                      QStringLiteral("%1: %2").arg(QString::fromLatin1(property), why));
}

qint32 readInteger(const StreamValue& value, const QByteArray& property, qint64 least, qint64 most)
{
    if (!value.isInteger())
        invalidValue(value, property, QStringLiteral("an integer was expected"));
    // Both bounds are inclusive and are compared as 64-bit numbers before the value is returned as
    // qint32.
    if (value.integer < least || value.integer > most)
        invalidValue(value, property, QStringLiteral("%1 is outside %2 ... %3").arg(value.integer).arg(least).arg(most));
    return value.integer;
}

bool readBoolean(const StreamValue& value, const QByteArray& property)
{
    if (!value.isBoolean())
        invalidValue(value, property, QStringLiteral("False or True was expected"));
    // Once the kind is known to be boolean, any value other than True reads as false.
    return value.type == ValueType::True;
}

QString readText(const StreamValue& value, const QByteArray& property)
{
    if (!value.isString())
        invalidValue(value, property, QStringLiteral("a string was expected"));
    // The limit counts the stored bytes and is checked before decoding, so an overlong string is
    // never decoded.
    if (value.bytes.size() > kMaxStoredText)
        invalidValue(value, property, QStringLiteral("a string of %1 bytes is longer than %2").arg(value.bytes.size()).arg(kMaxStoredText));
    return decodeText(value.bytes);
}

TColor readColor(const StreamValue& value, const QByteArray& property)
{
    // A colour may be stored as a plain number or as a name; numbers are taken as they stand.
    if (value.isInteger())
        return value.integer;
    if (value.type != ValueType::Ident)
        invalidValue(value, property, QStringLiteral("a colour was expected"));
    // An identifier that colorFromName does not know fails with its text quoted in the message.
    const std::optional<TColor> named = colorFromName(value.bytes);
    if (!named)
        invalidValue(value, property, QStringLiteral("\"%1\" is no colour name").arg(decodeText(value.bytes)));
    return *named;
}

void writeColor(StreamWriter& writer, TColor color)
{
    // Colours with a name are written as identifiers and all others as numbers, the two forms
    // readColor accepts.
    if (const std::optional<QByteArray> name = colorName(color))
        writer.writeIdent(*name);
    else
        writer.writeInteger(color);
}

namespace rows {

using Row = PropertyTable::Row;

std::vector<Row> fontRows(std::function<LayoutFont(const TKGraphicControl&)> get,
                          std::function<void(TKGraphicControl&, const LayoutFont&)> set)
{
    // Each row changes its part of a copy and gives the whole font back.
    auto change = [get, set](TKGraphicControl& object, auto&& edit) {
        // Fetching the current font first keeps the parts that other rows own. The edit lambda
        // sets one field, and set receives the whole font.
        LayoutFont font = get(object);
        edit(font);
        set(object, font);
    };
    // The rows are written in this order: Color, Height, Name, Pitch, Style.
    return {
        Row{"Font.Color",
            [get](const TKGraphicControl& object, StreamWriter& writer) {
                writer.writePropertyName("Font.Color");
                writeColor(writer, get(object).color);
            },
            [change](TKGraphicControl& object, const StreamValue& value) {
                const TColor color = readColor(value, "Font.Color");
                change(object, [&](LayoutFont& font) { font.color = color; });
            }},
        Row{"Font.Height",
            [get](const TKGraphicControl& object, StreamWriter& writer) {
                writer.writePropertyName("Font.Height");
                writer.writeInteger(get(object).height);
            },
            [change](TKGraphicControl& object, const StreamValue& value) {
                // A height outside -32767 ... 32767 is rejected before the font is touched.
                const int height = readInteger(value, "Font.Height", -32767, 32767);
                change(object, [&](LayoutFont& font) { font.height = height; });
            }},
        Row{"Font.Name",
            [get](const TKGraphicControl& object, StreamWriter& writer) {
                writer.writePropertyName("Font.Name");
                writer.writeString(encodeText(get(object).name, "Font.Name"));
            },
            [change](TKGraphicControl& object, const StreamValue& value) {
                const QString name = readText(value, "Font.Name");
                change(object, [&](LayoutFont& font) { font.name = name; });
            }},
        Row{"Font.Pitch",
            [get](const TKGraphicControl& object, StreamWriter& writer) {
                const TFontPitch pitch = get(object).pitch;
                // A default pitch writes nothing, so only other pitches appear in the stream.
                if (pitch == TFontPitch::fpDefault)
                    return;
                writer.writePropertyName("Font.Pitch");
                writer.writeIdent(enumName(pitch));
            },
            [change](TKGraphicControl& object, const StreamValue& value) {
                const TFontPitch pitch = readEnum<TFontPitch>(value, "Font.Pitch");
                change(object, [&](LayoutFont& font) { font.pitch = pitch; });
            }},
        Row{"Font.Style",
            [get](const TKGraphicControl& object, StreamWriter& writer) {
                const LayoutFont font = get(object);
                std::vector<QByteArray> members;
                // Index i of present must line up with kFontStyles[i]; a bold, underlined font
                // writes the set [fsBold, fsUnderline].
                const bool present[] = {font.bold, font.italic, font.underline, font.strikeOut};
                for (int i = 0; i < 4; ++i) {
                    if (present[i])
                        members.emplace_back(kFontStyles[i]);
                }
                // Unlike Pitch, the style is written even when the set is empty.
                writer.writePropertyName("Font.Style");
                writer.writeSet(members);
            },
            [change](TKGraphicControl& object, const StreamValue& value) {
                if (value.type != ValueType::Set)
                    invalidValue(value, "Font.Style", QStringLiteral("a set was expected"));
                // All flags start false, so the set that is read replaces the whole style. A style
                // missing from the set is cleared, and a member named twice only sets its flag
                // again.
                bool present[4] = {false, false, false, false};
                for (const QByteArray& member : value.members) {
                    int index = 0;
                    // A linear search over the four names; reaching index 4 means the member
                    // matched none of them.
                    while (index < 4 && member != kFontStyles[index])
                        ++index;
                    // An unknown member throws before change runs, so a bad set leaves the font as
                    // it was.
                    if (index == 4)
                        invalidValue(value, "Font.Style", QStringLiteral("\"%1\" is no font style").arg(decodeText(member)));
                    present[index] = true;
                }
                // All four flags reach the object in a single set call.
                change(object, [&](LayoutFont& font) {
                    font.bold = present[0];
                    font.italic = present[1];
                    font.underline = present[2];
                    font.strikeOut = present[3];
                });
            }},
    };
}

// The pen rows follow the font pattern, but each row here skips its default when writing: black,
// pmCopy, psSolid and width 1.
std::vector<Row> penRows(std::function<LayoutPen(const TKGraphicControl&)> get,
                         std::function<void(TKGraphicControl&, const LayoutPen&)> set)
{
    auto change = [get, set](TKGraphicControl& object, auto&& edit) {
        LayoutPen pen = get(object);
        edit(pen);
        set(object, pen);
    };
    return {
        Row{"Pen.Color",
            [get](const TKGraphicControl& object, StreamWriter& writer) {
                const TColor color = get(object).color;
                if (color == clBlack)
                    return;
                writer.writePropertyName("Pen.Color");
                writeColor(writer, color);
            },
            [change](TKGraphicControl& object, const StreamValue& value) {
                const TColor color = readColor(value, "Pen.Color");
                change(object, [&](LayoutPen& pen) { pen.color = color; });
            }},
        Row{"Pen.Mode",
            [get](const TKGraphicControl& object, StreamWriter& writer) {
                const TPenMode mode = get(object).mode;
                if (mode == TPenMode::pmCopy)
                    return;
                writer.writePropertyName("Pen.Mode");
                writer.writeIdent(enumName(mode));
            },
            [change](TKGraphicControl& object, const StreamValue& value) {
                const TPenMode mode = readEnum<TPenMode>(value, "Pen.Mode");
                change(object, [&](LayoutPen& pen) { pen.mode = mode; });
            }},
        Row{"Pen.Style",
            [get](const TKGraphicControl& object, StreamWriter& writer) {
                const TPenStyle style = get(object).style;
                if (style == TPenStyle::psSolid)
                    return;
                writer.writePropertyName("Pen.Style");
                writer.writeIdent(enumName(style));
            },
            [change](TKGraphicControl& object, const StreamValue& value) {
                const TPenStyle style = readEnum<TPenStyle>(value, "Pen.Style");
                change(object, [&](LayoutPen& pen) { pen.style = style; });
            }},
        Row{"Pen.Width",
            [get](const TKGraphicControl& object, StreamWriter& writer) {
                const int width = get(object).width;
                if (width == 1)
                    return;
                writer.writePropertyName("Pen.Width");
                writer.writeInteger(width);
            },
            [change](TKGraphicControl& object, const StreamValue& value) {
                // A width of 0 is accepted, while a stored 1001 fails with "Pen.Width: 1001 is
                // outside 0 ... 1000".
                const int width = readInteger(value, "Pen.Width", 0, 1000);
                change(object, [&](LayoutPen& pen) { pen.width = width; });
            }},
    };
}

// The brush rows skip a white colour and the bsSolid style when writing.
std::vector<Row> brushRows(std::function<LayoutBrush(const TKGraphicControl&)> get,
                           std::function<void(TKGraphicControl&, const LayoutBrush&)> set)
{
    auto change = [get, set](TKGraphicControl& object, auto&& edit) {
        LayoutBrush brush = get(object);
        edit(brush);
        set(object, brush);
    };
    return {
        Row{"Brush.Color",
            [get](const TKGraphicControl& object, StreamWriter& writer) {
                const TColor color = get(object).color;
                if (color == clWhite)
                    return;
                writer.writePropertyName("Brush.Color");
                writeColor(writer, color);
            },
            [change](TKGraphicControl& object, const StreamValue& value) {
                const TColor color = readColor(value, "Brush.Color");
                change(object, [&](LayoutBrush& brush) { brush.color = color; });
            }},
        Row{"Brush.Style",
            [get](const TKGraphicControl& object, StreamWriter& writer) {
                const TBrushStyle style = get(object).style;
                if (style == TBrushStyle::bsSolid)
                    return;
                writer.writePropertyName("Brush.Style");
                writer.writeIdent(enumName(style));
            },
            [change](TKGraphicControl& object, const StreamValue& value) {
                const TBrushStyle style = readEnum<TBrushStyle>(value, "Brush.Style");
                change(object, [&](LayoutBrush& brush) { brush.style = style; });
            }},
    };
}

// Rows are appended in the order the parts are given. That order becomes the written order, and
// for a repeated name it decides which row PropertyTable::find meets first.
std::vector<Row> join(std::initializer_list<std::vector<Row>> parts)
{
    std::vector<Row> all;
    for (const std::vector<Row>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace rows

}  // namespace layout
