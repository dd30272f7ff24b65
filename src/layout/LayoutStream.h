#pragma once
// LayoutStream: the byte level of the layout stream (FORMAT.md beside this
// file) — the value types, a bounded reader and a writer. Objects are read
// and written on top of it by TKLabelObjectFiler; `qplayout dump` reads it
// without any object class (StreamRecord).
//
// StreamReader never reads past its data: every read checks the bytes left
// and throws StreamError("Invalid stream format") at the end, lengths are
// checked before anything is allocated, and nested lists are limited in
// depth. StreamError carries the user's words (one of the four texts of the
// format), the offset where the fault lies and a detail for the tools.
//
// StreamWriter produces the canonical form the format fixes: integers in
// their smallest type, String below 256 bytes and LString from 256 on.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace layout {

enum class ValueType : std::uint8_t {
    Null = 0x00,
    List = 0x01,
    Int8 = 0x02,
    Int16 = 0x03,
    Int32 = 0x04,
    Extended = 0x05,
    String = 0x06,
    Ident = 0x07,
    False = 0x08,
    True = 0x09,
    Binary = 0x0A,
    Set = 0x0B,
    LString = 0x0C,
    Nil = 0x0D,
    Collection = 0x0E,
};

// The four texts a damaged stream is reported with.
inline constexpr char kInvalidStreamFormat[] = "Invalid stream format";
inline constexpr char kClassNotFound[] = "Class %1 not found";
inline constexpr char kPropertyDoesNotExist[] = "Property does not exist";
inline constexpr char kInvalidPropertyValue[] = "Invalid property value";

class StreamError : public std::runtime_error {
public:
    // `message` is what the user is told; `detail` says what exactly was
    // wrong, for qplayout and the tests.
    StreamError(const QString& message, qint64 offset, const QString& detail);
    const QString& message() const { return message_; }
    qint64 offset() const { return offset_; }
    const QString& detail() const { return detail_; }

private:
    QString message_;
    qint64 offset_;
    QString detail_;
};

// One value as it stands in the stream.
struct StreamValue {
    ValueType type = ValueType::Null;
    qint64 offset = 0;               // of its value-type byte
    qint32 integer = 0;              // Int8, Int16, Int32
    QByteArray bytes;                // String, LString, Ident, Binary, Extended (10 bytes)
    std::vector<QByteArray> members; // Set
    std::vector<StreamValue> items;  // List

    bool isInteger() const { return type == ValueType::Int8 || type == ValueType::Int16 || type == ValueType::Int32; }
    bool isString() const { return type == ValueType::String || type == ValueType::LString; }
    bool isBoolean() const { return type == ValueType::False || type == ValueType::True; }
};

// One object record read without knowing its class (for dumps and checks).
struct StreamProperty {
    QByteArray name;
    StreamValue value;
};

struct StreamRecord {
    qint64 start = 0;  // offset of "TPF0"
    qint64 end = 0;    // offset past the record's last byte
    QByteArray className;
    QByteArray name;
    std::vector<StreamProperty> properties;
};

class StreamReader {
public:
    // `data` must outlive the reader.
    explicit StreamReader(QByteArrayView data) : data_(data) {}

    qint64 offset() const { return pos_; }
    qint64 size() const { return data_.size(); }
    bool atEnd() const { return pos_ >= data_.size(); }

    std::uint8_t peekByte() const;
    std::uint8_t readByte();
    QByteArray readShortString();

    // 0x01; anything else is "Invalid stream format".
    void readListBegin();
    // True when the next byte is 0x00 (it is not consumed).
    bool atListEnd() const { return peekByte() == 0; }
    void readListEnd();

    // "TPF0", the class name and the object name, with the checks the format
    // makes of them (no prefix byte, a class name that is not empty).
    void readRecordSignature();
    // A property name: a short string that is not empty.
    QByteArray readPropertyName();
    // The end of the properties and the empty child list: 0x00 0x00.
    void readRecordEnd();

    StreamValue readValue() { return readValue(0); }
    // A whole object record, properties as they stand.
    StreamRecord readRecord();

    // Throws StreamError(message) at `offset` (the current one by default).
    [[noreturn]] void fail(const QString& message, const QString& detail) const;
    [[noreturn]] void failAt(qint64 offset, const QString& message, const QString& detail) const;

private:
    void need(qint64 count, const char* what) const;
    quint32 readUInt32();
    QByteArray readBytes(qint64 count, const char* what);
    StreamValue readValue(int depth);

    QByteArrayView data_;
    qint64 pos_ = 0;
};

class StreamWriter {
public:
    const QByteArray& bytes() const { return bytes_; }
    QByteArray takeBytes() { return std::move(bytes_); }

    void writeByte(std::uint8_t byte) { bytes_.append(static_cast<char>(byte)); }
    // Requires: at most 255 bytes.
    void writeShortString(QByteArrayView text);
    void writeListBegin() { writeByte(0x01); }
    void writeListEnd() { writeByte(0x00); }
    void writeRecordBegin(QByteArrayView className, QByteArrayView name);
    // Ends the properties and writes the empty child list.
    void writeRecordEnd();
    void writePropertyName(QByteArrayView name) { writeShortString(name); }

    void writeInteger(qint32 value);
    void writeBoolean(bool value) { writeByte(value ? 0x09 : 0x08); }
    void writeIdent(QByteArrayView name);
    void writeString(QByteArrayView text);
    void writeSet(const std::vector<QByteArray>& members);
    void writeBinary(QByteArrayView data);
    // Any value as it was read, in canonical form.
    void writeValue(const StreamValue& value);

private:
    void writeUInt32(quint32 value);
    QByteArray bytes_;
};

}  // namespace layout
