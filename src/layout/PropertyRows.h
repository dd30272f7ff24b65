/*
 * Declares the checked readers and the colour writer, then the row builders. Each builder takes a
 * property name and member-function pointers of an object class T and returns a
 * PropertyTable::Row. The row's writer lambda reads the getter, and its reader lambda passes a
 * checked value to the setter. The font, pen and brush builders adapt member pointers to the
 * std::function form that fontRows, penRows and brushRows take.
 */
#pragma once
// Builders of PropertyTable rows for each kind of stored value, used by the
// object classes to list their properties. A row is written unless its
// value equals `unless` (no `unless`: always written); read values are
// checked for their kind and range before the setter sees them.
#include "layout/LayoutStream.h"
#include "layout/LayoutTypes.h"
#include "layout/PropertyTable.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace layout {

// Stored strings are Windows-1252 bytes.
QString decodeText(const QByteArray& bytes);
// Throws when the text holds a character the code page has not.
QByteArray encodeText(const QString& text, const QByteArray& property);

// The longest string and the most lines a stored value may have.
inline constexpr qsizetype kMaxStoredText = 65535;
inline constexpr qsizetype kMaxStoredLines = 10000;

// Being [[noreturn]], this lets the read helpers continue past a failed check without a return
// value.
[[noreturn]] void invalidValue(const StreamValue& value, const QByteArray& property, const QString& why);

qint32 readInteger(const StreamValue& value, const QByteArray& property, qint64 least, qint64 most);
bool readBoolean(const StreamValue& value, const QByteArray& property);
QString readText(const StreamValue& value, const QByteArray& property);
TColor readColor(const StreamValue& value, const QByteArray& property);
void writeColor(StreamWriter& writer, TColor color);

// The value must be an identifier token that enumFromName knows for E. For example, Pen.Mode reads
// pmCopy as TPenMode::pmCopy, while any other kind of token or an unknown name throws.
template <class E>
E readEnum(const StreamValue& value, const QByteArray& property)
{
    if (value.type != ValueType::Ident)
        invalidValue(value, property, QStringLiteral("an identifier was expected"));
    const std::optional<E> named = enumFromName<E>(value.bytes);
    if (!named)
        invalidValue(value, property, QStringLiteral("\"%1\" is no value of it").arg(decodeText(value.bytes)));
    return *named;
}

namespace rows {

// These are pointers to member functions of T, so a row calls the accessor of whichever object it
// is handed.
template <class T, class V>
using Getter = V (T::*)() const;
template <class T, class V>
using Setter = void (T::*)(V);

// Each lambda captures key, get, set, unless and the bounds by value, so the row keeps working
// after the builder returns. The default bounds are the full qint32 range. For example, with
// unless set to 0, a value of 0 writes nothing and a value of 5 writes the name, then 5.
template <class T>
PropertyTable::Row integer(const char* name, Getter<T, int> get, Setter<T, int> set, std::optional<int> unless,
                           qint64 least = INT32_MIN, qint64 most = INT32_MAX)
{
    const QByteArray key(name);
    return {key,
            [=](const TKGraphicControl& object, StreamWriter& writer) {
                // The object is cast to T without a check, so a row must only be placed in the
                // table of T or of a class derived from it.
                const int value = (static_cast<const T&>(object).*get)();
                // Without unless the value is always written; with it, only values that differ
                // from it are written.
                if (unless && value == *unless)
                    return;
                writer.writePropertyName(key);
                writer.writeInteger(value);
            },
            [=](TKGraphicControl& object, const StreamValue& value) {
                (static_cast<T&>(object).*set)(readInteger(value, key, least, most));
            }};
}

template <class T>
PropertyTable::Row boolean(const char* name, Getter<T, bool> get, Setter<T, bool> set, std::optional<bool> unless)
{
    const QByteArray key(name);
    return {key,
            [=](const TKGraphicControl& object, StreamWriter& writer) {
                const bool value = (static_cast<const T&>(object).*get)();
                if (unless && value == *unless)
                    return;
                writer.writePropertyName(key);
                writer.writeBoolean(value);
            },
            [=](TKGraphicControl& object, const StreamValue& value) {
                (static_cast<T&>(object).*set)(readBoolean(value, key));
            }};
}

template <class T, class E>
PropertyTable::Row enumeration(const char* name, Getter<T, E> get, Setter<T, E> set, std::optional<E> unless)
{
    const QByteArray key(name);
    return {key,
            [=](const TKGraphicControl& object, StreamWriter& writer) {
                const E value = (static_cast<const T&>(object).*get)();
                if (unless && value == *unless)
                    return;
                writer.writePropertyName(key);
                // enumName gives the identifier that readEnum maps back to the same value.
                writer.writeIdent(enumName(value));
            },
            [=](TKGraphicControl& object, const StreamValue& value) {
                (static_cast<T&>(object).*set)(readEnum<E>(value, key));
            }};
}

template <class T>
PropertyTable::Row color(const char* name, Getter<T, TColor> get, Setter<T, TColor> set, std::optional<TColor> unless)
{
    const QByteArray key(name);
    return {key,
            [=](const TKGraphicControl& object, StreamWriter& writer) {
                const TColor value = (static_cast<const T&>(object).*get)();
                if (unless && value == *unless)
                    return;
                writer.writePropertyName(key);
                writeColor(writer, value);
            },
            [=](TKGraphicControl& object, const StreamValue& value) {
                (static_cast<T&>(object).*set)(readColor(value, key));
            }};
}

// A string, written unless empty (or always).
template <class T>
PropertyTable::Row text(const char* name, Getter<T, QString> get, Setter<T, const QString&> set, bool unlessEmpty)
{
    const QByteArray key(name);
    return {key,
            [=](const TKGraphicControl& object, StreamWriter& writer) {
                const QString value = (static_cast<const T&>(object).*get)();
                // With unlessEmpty false, even an empty string is written; encodeText throws for a
                // character outside the code page, after the property name has already been
                // written.
                if (unlessEmpty && value.isEmpty())
                    return;
                writer.writePropertyName(key);
                writer.writeString(encodeText(value, key));
            },
            [=](TKGraphicControl& object, const StreamValue& value) {
                (static_cast<T&>(object).*set)(readText(value, key));
            }};
}

// "Font.Color", "Font.Height", "Font.Name", "Font.Pitch" (unless
// fpDefault), "Font.Style".
std::vector<PropertyTable::Row> fontRows(std::function<LayoutFont(const TKGraphicControl&)> get,
                                         std::function<void(TKGraphicControl&, const LayoutFont&)> set);
// "Pen.Color" (unless clBlack), "Pen.Mode" (unless pmCopy), "Pen.Style"
// (unless psSolid), "Pen.Width" (unless 1).
std::vector<PropertyTable::Row> penRows(std::function<LayoutPen(const TKGraphicControl&)> get,
                                        std::function<void(TKGraphicControl&, const LayoutPen&)> set);
// "Brush.Color" (unless clWhite), "Brush.Style" (unless bsSolid).
std::vector<PropertyTable::Row> brushRows(std::function<LayoutBrush(const TKGraphicControl&)> get,
                                          std::function<void(TKGraphicControl&, const LayoutBrush&)> set);

// Wraps the getter and setter in lambdas that cast to T, giving fontRows the std::function form it
// takes; pen and brush below do the same.
template <class T>
std::vector<PropertyTable::Row> font(Getter<T, LayoutFont> get, Setter<T, const LayoutFont&> set)
{
    return fontRows([=](const TKGraphicControl& object) { return (static_cast<const T&>(object).*get)(); },
                    [=](TKGraphicControl& object, const LayoutFont& value) { (static_cast<T&>(object).*set)(value); });
}

template <class T>
std::vector<PropertyTable::Row> pen(Getter<T, LayoutPen> get, Setter<T, const LayoutPen&> set)
{
    return penRows([=](const TKGraphicControl& object) { return (static_cast<const T&>(object).*get)(); },
                   [=](TKGraphicControl& object, const LayoutPen& value) { (static_cast<T&>(object).*set)(value); });
}

template <class T>
std::vector<PropertyTable::Row> brush(Getter<T, LayoutBrush> get, Setter<T, const LayoutBrush&> set)
{
    return brushRows([=](const TKGraphicControl& object) { return (static_cast<const T&>(object).*get)(); },
                     [=](TKGraphicControl& object, const LayoutBrush& value) { (static_cast<T&>(object).*set)(value); });
}

// Concatenates row lists.
std::vector<PropertyTable::Row> join(std::initializer_list<std::vector<PropertyTable::Row>> parts);

}  // namespace rows

}  // namespace layout
