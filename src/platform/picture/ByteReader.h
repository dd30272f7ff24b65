#pragma once
// ByteReader: little-endian reads at absolute offsets of a byte range, each
// checked against the range's end. A read past the end throws PictureError
// "<kind>: the data ends inside <what>". For the picture readers only.
#include "platform/picture/PictureError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace platform {

class ByteReader {
public:
    ByteReader(QByteArrayView data, QString kind) : data_(data), kind_(std::move(kind)) {}

    qint64 size() const { return data_.size(); }
    // Throws unless `count` bytes from `offset` lie inside the data.
    void need(qint64 offset, qint64 count, const char* what) const
    {
        if (offset < 0 || count < 0 || offset > data_.size() || count > data_.size() - offset)
            throw PictureError(QStringLiteral("%1: the data ends inside %2").arg(kind_, QLatin1String(what)));
    }
    std::uint8_t uint8(qint64 offset, const char* what) const
    {
        need(offset, 1, what);
        return static_cast<std::uint8_t>(data_[offset]);
    }
    std::uint16_t uint16(qint64 offset, const char* what) const
    {
        need(offset, 2, what);
        return static_cast<std::uint16_t>(byteAt(offset) | byteAt(offset + 1) << 8);
    }
    std::int16_t int16(qint64 offset, const char* what) const
    {
        return static_cast<std::int16_t>(uint16(offset, what));
    }
    std::uint32_t uint32(qint64 offset, const char* what) const
    {
        need(offset, 4, what);
        return static_cast<std::uint32_t>(byteAt(offset)) | static_cast<std::uint32_t>(byteAt(offset + 1)) << 8
            | static_cast<std::uint32_t>(byteAt(offset + 2)) << 16 | static_cast<std::uint32_t>(byteAt(offset + 3)) << 24;
    }
    std::int32_t int32(qint64 offset, const char* what) const
    {
        return static_cast<std::int32_t>(uint32(offset, what));
    }
    QByteArrayView bytes(qint64 offset, qint64 count, const char* what) const
    {
        need(offset, count, what);
        return data_.sliced(offset, count);
    }

private:
    unsigned byteAt(qint64 offset) const { return static_cast<std::uint8_t>(data_[offset]); }

    QByteArrayView data_;
    QString kind_;
};

inline void appendUInt32(QByteArray& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.append(static_cast<char>(value >> (8 * i)));
}

}  // namespace platform
