/*
 * Writes metafile bytes by hand, little-endian: put16 and put32 append one value, words and longs
 * append a list, and each builder gathers its records in order in records_. Each builder's
 * record() frames the parameters with the size and type fields its format needs and pads them, and
 * the shape helpers call record() with parameters in their format's order. finish() works on a
 * copy, adds the end record and puts the headers in front, so it can be called more than once and
 * records may still be added after it.
 */
#pragma once
// Small metafiles made record by record, for the picture tests, the fuzz
// seeds and the benchmark: a placeable WMF (WmfBuilder) and an EMF
// (EmfBuilder), with the headers filled in when they are finished.
#include <QByteArray>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <initializer_list>

namespace metafiles {

// Low byte first; only the low 16 bits of value are written, so -1 becomes FF FF.
inline void put16(QByteArray& bytes, int value)
{
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>((value >> 8) & 0xFF));
}

// Takes a 64-bit value so constants such as 0x80000008 pass without narrowing; only the low 32
// bits are written.
inline void put32(QByteArray& bytes, std::int64_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline QByteArray words(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        put16(bytes, value);
    return bytes;
}

inline QByteArray longs(std::initializer_list<std::int64_t> values)
{
    QByteArray bytes;
    for (std::int64_t value : values)
        put32(bytes, value);
    return bytes;
}

// WMF record functions the samples use.
enum : int {
    kSetMapMode = 0x0103, kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C, kSaveDc = 0x001E,
    kRestoreDc = 0x0127, kCreatePen = 0x02FA, kCreateBrush = 0x02FC, kCreateFont = 0x02FB,
    kSelectObject = 0x012D, kDeleteObject = 0x01F0, kRectangle = 0x041B, kEllipse = 0x0418,
    kPolygon = 0x0324, kPolyline = 0x0325, kLineTo = 0x0213, kMoveTo = 0x0214, kTextOut = 0x0521,
    kSetTextColor = 0x0209, kSetBkMode = 0x0102, kStretchDib = 0x0F43, kArc = 0x0817,
};

class WmfBuilder {
public:
    // The picture's box in its own units and the units per inch.
    WmfBuilder(QRect box, int unitsPerInch, int objects = 8) : box_(box), inch_(unitsPerInch), objects_(objects) {}

    // A record of `function` with these 16-bit parameters (or bytes).
    WmfBuilder& record(int function, const QByteArray& parameters)
    {
        // Size in 16-bit words: 3 for the 4-byte size and 2-byte function, plus the parameters
        // rounded up, e.g. 5 parameter bytes give 3 + 3 = 6 words and one pad byte.
        const int size = 3 + static_cast<int>((parameters.size() + 1) / 2);
        put32(records_, size);
        put16(records_, function);
        records_.append(parameters);
        if (parameters.size() % 2)
            records_.append('\0');
        // largest_ feeds the header's largest-record field in finish().
        largest_ = std::max(largest_, size);
        return *this;
    }
    // Each int becomes one 16-bit word.
    WmfBuilder& record(int function, std::initializer_list<int> parameters) { return record(function, words(parameters)); }

    // A solid brush of an RGB colour, made and selected (object `slot`).
    WmfBuilder& solidBrush(int slot, std::uint32_t rgb)
    {
        // A leading word, the colour as a COLORREF and a trailing word make the brush, which is
        // then selected as object `slot`.
        QByteArray brush = words({0});
        put32(brush, colorRef(rgb));
        put16(brush, 0);
        record(kCreateBrush, brush);
        return record(kSelectObject, {slot});
    }
    // The null pen, made and selected.
    WmfBuilder& nullPen(int slot)
    {
        record(kCreatePen, words({5, 0, 0, 0, 0}));
        return record(kSelectObject, {slot});
    }
    WmfBuilder& rectangle(int left, int top, int right, int bottom)
    {
        // WMF lists the parameters last to first, so bottom comes first.
        return record(kRectangle, {bottom, right, top, left});
    }

    // The bytes of the records so far.
    qsizetype recordBytes() const { return records_.size(); }

    // The whole file: the headers, the records and the end record.
    QByteArray finish() const
    {
        // Appends the 6-byte end record, a size of 3 words and function 0, to the copy only.
        QByteArray records = records_;
        put32(records, 3);
        put16(records, 0x0000);
        QByteArray file;
        // The 22-byte placeable header: a key, a zero word, the box, the units per inch, a
        // reserved long, then the checksum.
        put32(file, 0x9AC6CDD7);
        put16(file, 0);
        put16(file, box_.left());
        put16(file, box_.top());
        // QRect::right() is left + width - 1, so 1 is added to write the outer edge: QRect(0, 0,
        // 2000, 1000) gives 2000 and 1000.
        put16(file, box_.right() + 1);
        put16(file, box_.bottom() + 1);
        put16(file, inch_);
        put32(file, 0);
        int checksum = 0;
        // The checksum XORs the ten 16-bit words written before it, each read low byte first.
        for (int i = 0; i < 20; i += 2)
            checksum ^= static_cast<std::uint8_t>(file[i]) | static_cast<std::uint8_t>(file[i + 1]) << 8;
        put16(file, checksum);
        put16(file, 1);
        put16(file, 9);
        put16(file, 0x0300);
        // The file size is in words: 9 for this header plus half the record bytes, which padding
        // keeps even.
        put32(file, 9 + records.size() / 2);
        put16(file, objects_);
        // largest_ starts at 3, the end record's size, so a file with no other records still
        // reports it.
        put32(file, largest_);
        put16(file, 0);
        return file + records;
    }

    // Reorders 0xRRGGBB into COLORREF order by swapping red and blue: 0xFF0000, red, becomes
    // 0x0000FF.
    static std::uint32_t colorRef(std::uint32_t rgb)
    {
        return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    }

private:
    QRect box_;
    int inch_;
    int objects_;
    int largest_ = 3;
    QByteArray records_;
};

// EMF record types the samples use.
enum : std::uint32_t {
    kEmrPolygon = 3, kEmrSetWindowExt = 9, kEmrSetWindowOrg = 10, kEmrSetMapMode = 17, kEmrSaveDc = 33,
    kEmrSelectObject = 37, kEmrCreatePen = 38, kEmrCreateBrush = 39, kEmrEllipse = 42, kEmrRectangle = 43,
    kEmrLineTo = 54, kEmrMoveTo = 27, kEmrStretchDiBits = 81, kEmrExtTextOutW = 84, kEmrCreateFont = 82,
    kEmrBeginPath = 59, kEmrEndPath = 60, kEmrFillPath = 62, kEmrSetWorldTransform = 35,
};

class EmfBuilder {
public:
    // The frame in hundredths of a millimetre; the reference device's size
    // in pixels and in millimetres.
    EmfBuilder(QRect frame, QSize devicePixels = {1000, 1000}, QSize deviceMillimetres = {254, 254}, int handles = 8)
        : frame_(frame), devicePixels_(devicePixels), deviceMm_(deviceMillimetres), handles_(handles)
    {
    }

    EmfBuilder& record(std::uint32_t type, const QByteArray& parameters)
    {
        // Padded to a multiple of 4, and the size counts the 8 bytes of type and size too, e.g. 5
        // parameter bytes become 8 and the record 16.
        QByteArray padded = parameters;
        while (padded.size() % 4)
            padded.append('\0');
        put32(records_, type);
        put32(records_, 8 + padded.size());
        records_.append(padded);
        // count_ feeds the header's record count.
        ++count_;
        return *this;
    }

    EmfBuilder& solidBrush(int slot, std::uint32_t rgb)
    {
        // The slot, a zero long, the COLORREF and another zero long make the brush.
        record(kEmrCreateBrush, longs({slot, 0, WmfBuilder::colorRef(rgb), 0}));
        return record(kEmrSelectObject, longs({slot}));
    }
    // Selects a stock object by its constant instead of making a pen, so it takes no slot.
    EmfBuilder& nullPen() { return record(kEmrSelectObject, longs({0x80000008})); }
    EmfBuilder& rectangle(int left, int top, int right, int bottom)
    {
        return record(kEmrRectangle, longs({left, top, right, bottom}));
    }

    QByteArray finish() const
    {
        // The end record appended to the copy is 20 bytes long, as its size field says.
        QByteArray records = records_;
        put32(records, 14);
        put32(records, 20);
        records.append(longs({0, 16, 20}));
        QByteArray header;
        // The header is 88 bytes: its size field says so, and the total size below adds it to the
        // records.
        put32(header, 1);
        put32(header, 88);
        put32(header, 0);
        put32(header, 0);
        // The bounds run from 0, 0 to the reference device's pixel size; the frame follows with 1
        // added to its right and bottom for the outer edge.
        put32(header, devicePixels_.width());
        put32(header, devicePixels_.height());
        put32(header, frame_.left());
        put32(header, frame_.top());
        put32(header, frame_.right() + 1);
        put32(header, frame_.bottom() + 1);
        put32(header, 0x464D4520);
        put32(header, 0x10000);
        put32(header, 88 + records.size());
        // The records plus the header and the end record.
        put32(header, count_ + 2);
        put16(header, handles_);
        put16(header, 0);
        put32(header, 0);
        put32(header, 0);
        put32(header, 0);
        // The reference device's size in pixels and then in millimetres, which relate frame units
        // to device units.
        put32(header, devicePixels_.width());
        put32(header, devicePixels_.height());
        put32(header, deviceMm_.width());
        put32(header, deviceMm_.height());
        return header + records;
    }

private:
    QRect frame_;
    QSize devicePixels_;
    QSize deviceMm_;
    int handles_;
    int count_ = 0;
    QByteArray records_;
};

}  // namespace metafiles
