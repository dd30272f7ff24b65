/*
 * Reads and writes the layout stream's bytes. StreamReader walks a byte view with pos_, and every
 * read goes through need(), so running out of data throws a StreamError that carries an offset.
 * readRecord reads the "TPF0" signature, the class and object names, then name and value pairs
 * until a 0x00 byte, then the record end. readValue recurses into lists up to kMaxListDepth.
 * StreamWriter appends to bytes_ in the smallest encoding for each value, and writeValue
 * re-encodes values read by the reader.
 */
#include "layout/LayoutStream.h"

#include <algorithm>

namespace layout {

namespace {

// Lists inside lists: a layout writes one level (Items.Strings); a few more
// are read, so that a report's own values may nest, but never without bound.
constexpr int kMaxListDepth = 8;

QString hexByte(std::uint8_t byte)
{
    // Two hex digits with zero padding: 7 gives "0x07" and 240 gives "0xf0".
    return QStringLiteral("0x%1").arg(byte, 2, 16, QLatin1Char('0'));
}

}  // namespace

StreamError::StreamError(const QString& message, qint64 offset, const QString& detail)
    : std::runtime_error(message.toStdString()), message_(message), offset_(offset), detail_(detail)
{
}

// ---- StreamReader ----

void StreamReader::fail(const QString& message, const QString& detail) const
{
    // Reports the current position. Callers that have already consumed the faulty byte save its
    // offset first and use failAt instead.
    failAt(pos_, message, detail);
}

void StreamReader::failAt(qint64 offset, const QString& message, const QString& detail) const
{
    throw StreamError(message, offset, detail);
}

void StreamReader::need(qint64 count, const char* what) const
{
    // The count is compared with the bytes left rather than pos_ + count, which cannot overflow. A
    // negative count is also rejected. For example, with 10 bytes at pos 8, need(4) fails because
    // 4 > 2.
    if (count < 0 || count > data_.size() - pos_)
        fail(QString::fromLatin1(kInvalidStreamFormat),
             QStringLiteral("the stream ends inside %1: %2 more byte(s) needed, %3 left")
                 .arg(QLatin1String(what))
                 .arg(count)
                 .arg(data_.size() - pos_));
}

std::uint8_t StreamReader::peekByte() const
{
    need(1, "a value");
    return static_cast<std::uint8_t>(data_[pos_]);
}

std::uint8_t StreamReader::readByte()
{
    const std::uint8_t byte = peekByte();
    ++pos_;
    return byte;
}

quint32 StreamReader::readUInt32()
{
    need(4, "a length");
    quint32 value = 0;
    // Little-endian: the loop starts at the highest byte, so 0x10 0x00 0x00 0x00 gives 16.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(data_[pos_ + i]);
    pos_ += 4;
    return value;
}

QByteArray StreamReader::readBytes(qint64 count, const char* what)
{
    need(count, what);
    // The copy is made only after need() has passed. A length of up to 4 GiB from readUInt32
    // therefore fails before any memory is allocated for it.
    QByteArray bytes(data_.data() + pos_, count);
    pos_ += count;
    return bytes;
}

QByteArray StreamReader::readShortString()
{
    const std::uint8_t length = readByte();
    return readBytes(length, "a short string");
}

void StreamReader::readListBegin()
{
    // The offset is saved before the read, so the error points at the wrong byte itself, not past
    // it.
    const qint64 at = pos_;
    const std::uint8_t byte = readByte();
    if (byte != 0x01)
        failAt(at, QString::fromLatin1(kInvalidStreamFormat),
               QStringLiteral("expected the list begin byte 0x01, found %1").arg(hexByte(byte)));
}

void StreamReader::readListEnd()
{
    const qint64 at = pos_;
    const std::uint8_t byte = readByte();
    if (byte != 0x00)
        failAt(at, QString::fromLatin1(kInvalidStreamFormat),
               QStringLiteral("expected the end byte 0x00, found %1").arg(hexByte(byte)));
}

void StreamReader::readRecordSignature()
{
    const qint64 at = pos_;
    need(4, "the signature TPF0");
    if (data_.sliced(pos_, 4) != QByteArrayView("TPF0"))
        failAt(at, QString::fromLatin1(kInvalidStreamFormat), QStringLiteral("expected the signature TPF0"));
    pos_ += 4;
    // A high nibble of F marks a prefix byte. It is peeked, not consumed, and peekByte also throws
    // if the stream ends right after "TPF0".
    if ((peekByte() & 0xF0) == 0xF0)
        fail(QString::fromLatin1(kInvalidStreamFormat),
             QStringLiteral("prefix byte %1 before the class name; layout objects are written without one")
                 .arg(hexByte(peekByte())));
}

QByteArray StreamReader::readPropertyName()
{
    const qint64 at = pos_;
    QByteArray name = readShortString();
    if (name.isEmpty())
        failAt(at, QString::fromLatin1(kInvalidStreamFormat), QStringLiteral("empty property name"));
    return name;
}

void StreamReader::readRecordEnd()
{
    readListEnd();
    const qint64 at = pos_;
    // The second 0x00 is the empty child list. Any other byte means the record has children.
    if (readByte() != 0x00)
        failAt(at, QString::fromLatin1(kInvalidStreamFormat),
               QStringLiteral("child objects; layout objects have none"));
}

StreamValue StreamReader::readValue(int depth)
{
    StreamValue value;
    value.offset = pos_;
    const std::uint8_t type = readByte();
    value.type = static_cast<ValueType>(type);
    switch (value.type) {
    case ValueType::List:
        // depth counts the enclosing lists. The top call passes 0, so lists at depths 0..7 are
        // read and a list at depth 8 is rejected.
        if (depth >= kMaxListDepth)
            failAt(value.offset, QString::fromLatin1(kInvalidPropertyValue),
                   QStringLiteral("lists nested more than %1 deep").arg(kMaxListDepth));
        // atListEnd peeks through need(), so a list with no end byte throws at the end of data
        // instead of looping.
        while (!atListEnd())
            value.items.push_back(readValue(depth + 1));
        readListEnd();
        break;
    case ValueType::Int8:
        // The cast to int8 sign-extends: 0xFF reads as -1.
        value.integer = static_cast<std::int8_t>(readByte());
        break;
    case ValueType::Int16: {
        const QByteArray raw = readBytes(2, "an Int16");
        // The low byte comes first, and the int16 cast gives the sign: 0x00 0x80 reads as -32768.
        value.integer = static_cast<std::int16_t>(static_cast<std::uint8_t>(raw[0])
                                                  | static_cast<std::uint8_t>(raw[1]) << 8);
        break;
    }
    case ValueType::Int32:
        value.integer = static_cast<std::int32_t>(readUInt32());
        break;
    case ValueType::Extended:
        // The ten bytes are kept raw and never decoded, so writeValue can put them back unchanged.
        value.bytes = readBytes(10, "an Extended");
        break;
    case ValueType::String:
    case ValueType::Ident:
        value.bytes = readShortString();
        // An empty String is valid, but an empty Ident is not.
        if (value.type == ValueType::Ident && value.bytes.isEmpty())
            failAt(value.offset, QString::fromLatin1(kInvalidPropertyValue), QStringLiteral("empty identifier"));
        break;
    case ValueType::False:
    case ValueType::True:
    case ValueType::Nil:
        break;
    case ValueType::Binary:
    case ValueType::LString: {
        const quint32 length = readUInt32();
        value.bytes = readBytes(static_cast<qint64>(length),
                                value.type == ValueType::Binary ? "a Binary value" : "an LString");
        break;
    }
    case ValueType::Set:
        // Members are short strings, and an empty one (a single 0x00 byte) ends the set.
        for (QByteArray member = readShortString(); !member.isEmpty(); member = readShortString())
            value.members.push_back(member);
        break;
    case ValueType::Null:
        // failAt does not return, so falling into the next case is never reached.
        failAt(value.offset, QString::fromLatin1(kInvalidStreamFormat), QStringLiteral("a value was expected, found 0x00"));
    case ValueType::Collection:
    default:
        failAt(value.offset, QString::fromLatin1(kInvalidPropertyValue),
               QStringLiteral("value type %1 is not part of a layout").arg(hexByte(type)));
    }
    return value;
}

StreamRecord StreamReader::readRecord()
{
    StreamRecord record;
    // start is the offset of "TPF0", and end is set after readRecordEnd, so the two bound exactly
    // the bytes of this record.
    record.start = pos_;
    readRecordSignature();
    const qint64 classAt = pos_;
    record.className = readShortString();
    if (record.className.isEmpty())
        failAt(classAt, QString::fromLatin1(kInvalidStreamFormat), QStringLiteral("empty class name"));
    record.name = readShortString();
    while (!atListEnd()) {
        StreamProperty property;
        property.name = readPropertyName();
        property.value = readValue();
        record.properties.push_back(std::move(property));
    }
    readRecordEnd();
    record.end = pos_;
    return record;
}

// ---- StreamWriter ----

void StreamWriter::writeUInt32(quint32 value)
{
    // The lowest byte is written first, matching readUInt32.
    for (int i = 0; i < 4; ++i)
        writeByte(static_cast<std::uint8_t>(value >> (8 * i)));
}

void StreamWriter::writeShortString(QByteArrayView text)
{
    // Anything past 255 bytes is dropped so the length fits in one byte. Callers are expected to
    // stay within that limit.
    const QByteArrayView kept = text.first(std::min<qsizetype>(text.size(), 255));
    writeByte(static_cast<std::uint8_t>(kept.size()));
    bytes_.append(kept);
}

void StreamWriter::writeRecordBegin(QByteArrayView className, QByteArrayView name)
{
    bytes_.append("TPF0");
    writeShortString(className);
    writeShortString(name);
}

void StreamWriter::writeRecordEnd()
{
    writeByte(0x00);
    writeByte(0x00);
}

void StreamWriter::writeInteger(qint32 value)
{
    // The smallest type that holds the value is used: 100 becomes 0x02 0x64, 300 becomes 0x03 0x2C
    // 0x01, and 70000 becomes 0x04 followed by four bytes.
    if (value >= -128 && value <= 127) {
        writeByte(0x02);
        writeByte(static_cast<std::uint8_t>(value));
    } else if (value >= -32768 && value <= 32767) {
        writeByte(0x03);
        writeByte(static_cast<std::uint8_t>(value));
        writeByte(static_cast<std::uint8_t>(value >> 8));
    } else {
        writeByte(0x04);
        writeUInt32(static_cast<quint32>(value));
    }
}

void StreamWriter::writeIdent(QByteArrayView name)
{
    writeByte(0x07);
    writeShortString(name);
}

void StreamWriter::writeString(QByteArrayView text)
{
    // The threshold matches the short-string limit, so writeShortString never cuts text written
    // through this path.
    if (text.size() < 256) {
        writeByte(0x06);
        writeShortString(text);
    } else {
        writeByte(0x0C);
        writeUInt32(static_cast<quint32>(text.size()));
        bytes_.append(text);
    }
}

void StreamWriter::writeSet(const std::vector<QByteArray>& members)
{
    writeByte(0x0B);
    for (const QByteArray& member : members)
        writeShortString(member);
    // The empty short string that ends the set, which readValue stops at.
    writeByte(0x00);
}

void StreamWriter::writeBinary(QByteArrayView data)
{
    writeByte(0x0A);
    writeUInt32(static_cast<quint32>(data.size()));
    bytes_.append(data);
}

void StreamWriter::writeValue(const StreamValue& value)
{
    // The type is chosen again from the content rather than from value.type. An Int16 holding 5 is
    // written as Int8, and a String or LString is written as whichever its length calls for.
    switch (value.type) {
    case ValueType::List:
        writeListBegin();
        for (const StreamValue& item : value.items)
            writeValue(item);
        writeListEnd();
        break;
    case ValueType::Int8:
    case ValueType::Int16:
    case ValueType::Int32:
        writeInteger(value.integer);
        break;
    case ValueType::Extended:
        // The Extended type byte, followed by the ten bytes kept as they were read.
        writeByte(0x05);
        bytes_.append(value.bytes);
        break;
    case ValueType::String:
    case ValueType::LString:
        writeString(value.bytes);
        break;
    case ValueType::Ident:
        writeIdent(value.bytes);
        break;
    case ValueType::False:
    case ValueType::True:
    case ValueType::Nil:
        // For these three types the type byte is the whole value.
        writeByte(static_cast<std::uint8_t>(value.type));
        break;
    case ValueType::Binary:
        writeBinary(value.bytes);
        break;
    case ValueType::Set:
        writeSet(value.members);
        break;
    case ValueType::Null:
    case ValueType::Collection:
        break;  // never read (see readValue)
    }
}

}  // namespace layout
