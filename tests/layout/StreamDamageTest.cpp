// Damaged and hostile layout streams: each ends with the format's words (or
// a clear one of ours) at the offset of the fault, within bounded time and
// memory, and adds nothing to the surface it was read onto.
#include "LayoutTestSupport.h"
#include "LayoutSamples.h"

#include "layout/Kplabel.h"
#include "layout/LayoutStream.h"

#include <QTemporaryDir>

#include <random>

using namespace layout;
using namespace layouttest;

namespace {

using Properties = std::function<void(StreamWriter&)>;

// A layout of one object of `className` whose properties `write` writes.
QByteArray oneObject(const QByteArray& className, const Properties& write)
{
    // The stream is a list holding one record of `className` named Special1; the record and the
    // list are closed after `write` has run.
    StreamWriter writer;
    writer.writeListBegin();
    writer.writeRecordBegin(className, "Special1");
    write(writer);
    writer.writeRecordEnd();
    writer.writeListEnd();
    return writer.takeBytes();
}

// A property written with a raw value.
Properties raw(const QByteArray& name, const QByteArray& value)
{
    // The name is written through the writer, then every byte so far is taken out, the raw value
    // appended and the whole replayed byte by byte into a fresh writer, so oneObject's later
    // writes follow an unchecked value the writer's own value methods could not produce.
    return [=](StreamWriter& writer) {
        writer.writePropertyName(name);
        QByteArray bytes = writer.takeBytes();
        bytes.append(value);
        writer = StreamWriter();
        for (char c : bytes)
            writer.writeByte(static_cast<std::uint8_t>(c));
    };
}

// Bytes written as hex digits ("02 ff"), NULs included.
QByteArray h(const char* digits)
{
    // fromHex skips the spaces between the digit pairs.
    return QByteArray::fromHex(digits);
}

QByteArray withLength(char type, quint32 length)
{
    // A type byte followed by a 32-bit length, low byte first: 70000 (0x11170) gives the bytes 70
    // 11 01 00.
    QByteArray bytes(1, type);
    for (int i = 0; i < 4; ++i)
        bytes.append(static_cast<char>(length >> (8 * i)));
    return bytes;
}

struct Damage {
    const char* what;
    QByteArray bytes;
    QString message;
    qint64 offset;  // -1: anywhere
};

// Returns the error the reader throws; if it throws none, the test fails and an empty error with
// offset -1 is returned, so the caller's checks fail as well.
StreamError readError(const QByteArray& bytes)
{
    try {
        surfaceFrom(bytes);
    } catch (const StreamError& error) {
        return error;
    }
    ADD_FAILURE() << "the stream was read without an error";
    return StreamError(QString(), -1, QString());
}

TEST(LayoutStreamDamage, EachDamageHasItsWordsAndItsOffset)
{
    const QByteArray example = readBytes(fixture(QStringLiteral("example.L")));
    const QString format = QString::fromLatin1(kInvalidStreamFormat);
    const QString invalid = QString::fromLatin1(kInvalidPropertyValue);
    const QString missing = QString::fromLatin1(kPropertyDoesNotExist);
    // Overwrites as many bytes as `with` holds, starting at `at`, so the stream keeps its length.
    auto patched = [&](qsizetype at, const QByteArray& with) { return QByteArray(example).replace(at, with.size(), with); };

    QByteArray nestedLists = QByteArray(10, '\x01') + QByteArray(10, '\0');
    // The fixture less its last two bytes, then its body less the first and last byte, then two
    // zero bytes: a second object opens inside the first at 190 - 2 = 188, the offset the "child
    // object" case expects.
    QByteArray child = example.left(example.size() - 2) + example.mid(1, example.size() - 2) + QByteArray(2, '\0');

    // Each case gives its bytes, the message expected and the offset of the fault, or -1 where the
    // place is not fixed, as for the cut at 120 bytes.
    const std::vector<Damage> damages = {
        {"no list begin", patched(0, "\x02"), format, 0},
        {"no signature", patched(1, "TPF1"), format, 1},
        {"empty file", QByteArray(), format, 0},
        {"unknown class", patched(6, "TKFLabel"), QStringLiteral("Class TKFLabel not found"), 5},
        {"empty class name", oneObject("", [](StreamWriter&) {}), format, 5},
        {"prefix byte", example.left(5) + "\xf1" + example.mid(5), format, 5},
        {"unknown property", patched(24, "Lefx"), missing, 23},
        {"picture of a text", oneObject("TKPLabel", raw("Picture.Data", withLength('\x0a', 0))), missing, 23},
        {"empty property name", oneObject("TKPLabel", raw("", h("02 01"))), format, 24},
        {"text for a number", oneObject("TKPLabel", raw("Left", h("06 03") + "ten")), invalid, 28},
        {"number for a Boolean", oneObject("TKPLabel", raw("Locked", h("02 01"))), invalid, 30},
        {"size out of range", oneObject("TKPLabel", raw("Width", h("04 40 9c 00 00"))), invalid, 29},
        {"negative width", oneObject("TKPLabel", raw("Width", h("02 ff"))), invalid, 29},
        {"font height out of range", oneObject("TKPLabel", raw("Font.Height", h("04 00 00 01 00"))), invalid, 35},
        {"unknown alignment", oneObject("TKPLabel", raw("Alignment", h("07 09") + "taNowhere")), invalid, 33},
        {"unknown colour", oneObject("TKPLabel", raw("BackColor", h("07 06") + "clPink")), invalid, 33},
        {"unknown font style", oneObject("TKPLabel", raw("Font.Style", h("0b 08") + "fsShadow" + h("00"))), invalid, 34},
        {"extended number", oneObject("TKPLabel", raw("Left", QByteArray("\x05", 1) + QByteArray(10, '\0'))), invalid, 28},
        {"collection", oneObject("TKPLabel", raw("Left", h("0e 00"))), invalid, 28},
        {"unknown value type", oneObject("TKPLabel", raw("Left", h("20"))), invalid, 28},
        {"text too long", oneObject("TKPLabel", raw("Caption", withLength('\x0c', 70000) + QByteArray(70000, 'x'))), invalid, 31},
        {"string length past the end", oneObject("TKPLabel", raw("Caption", withLength('\x0c', 0xFFFFFFFF))), format, 36},
        {"binary length past the end", oneObject("TKImage", raw("Picture.Data", withLength('\x0a', 0x7FFFFFFF))), format, 40},
        {"lines in lines", oneObject("TKMultiLineLabel", raw("Items.Strings", h("01 01 06 01 78 00 00"))), invalid, 46},
        {"number as a line", oneObject("TKMultiLineLabel", raw("Items.Strings", h("01 02 05 00"))), invalid, 46},
        {"lists nested too deep", oneObject("TKMultiLineLabel", raw("Items.Strings", nestedLists)), invalid, 53},
        {"child object", child, format, 188},
        {"truncated", example.left(120), format, -1},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        const StreamError error = readError(d.bytes);
        // The error's detail is printed on failure to show what the reader found.
        EXPECT_EQ(error.message(), d.message) << error.detail().toStdString();
        // A case with offset -1 checks only the message.
        if (d.offset >= 0) {
            EXPECT_EQ(error.offset(), d.offset) << error.detail().toStdString();
        }
    }
}

TEST(LayoutStreamDamage, DamagedPicturesAreInvalidValues)
{
    const QByteArray pictures = readBytes(fixture(QStringLiteral("pictures.L")));
    // The bitmap of object 1: the Binary value after "Picture.Data".
    const qsizetype binary = pictures.indexOf("\x0cPicture.Data") + 13;
    ASSERT_EQ(pictures.at(binary), '\x0a');
    const qsizetype length = static_cast<std::uint8_t>(pictures.at(binary + 1));
    auto withPicture = [&](const QByteArray& data) {
        return oneObject("TKImage", [&](StreamWriter& writer) {
            writer.writePropertyName("Picture.Data");
            writer.writeBinary(data);
        });
    };
    // The data begins after the type byte and the four length bytes.
    const QByteArray good = pictures.mid(binary + 5, length);
    ASSERT_TRUE(good.startsWith("\x07TBitmap"));
    // Ten bytes are cut off the end, then the four bytes after the 8-byte "\x07TBitmap" are set so
    // the stated length matches what is there while the pixel data is short.
    QByteArray shortBitmap = good.left(good.size() - 10);
    shortBitmap.replace(8, 4, QByteArray::fromHex("5c000000"));  // the length says what is there
    // Each case is a damaged picture value; all end as an invalid property value and are told
    // apart by the detail text.
    const struct {
        const char* what;
        QByteArray data;
        const char* detail;
    } cases[] = {
        {"truncated bitmap", shortBitmap, "pixel data runs past the end"},
        {"length differs", good.left(good.size() - 1), "the length says"},
        {"unknown class", QByteArray("\x06TImage") + good.mid(8), "no picture class"},
        {"no class name", h("30"), "class name"},
        {"not a metafile", QByteArray("\x09TMetafile") + h("04000000") + "abcd", "neither a placeable"},
        {"not an icon", QByteArray("\x05TIcon") + "abcdef", "icon directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const StreamError error = readError(withPicture(c.data));
        EXPECT_EQ(error.message(), QString::fromLatin1(kInvalidPropertyValue));
        EXPECT_TRUE(error.detail().contains(QLatin1String(c.detail))) << error.detail().toStdString();
    }
}

// Every prefix of a layout is a damaged layout: each ends in the format's
// words, never in a crash or a partial read taken for a whole one.
TEST(LayoutStreamDamage, EveryTruncationIsRefused)
{
    // `objects` owns the objects; `list` only points at them for layoutBytes.
    const auto objects = objectsOfEveryClass();
    std::vector<const TKGraphicControl*> list;
    for (const auto& object : objects)
        list.push_back(object.get());
    for (const QByteArray& whole : {readBytes(fixture(QStringLiteral("pictures.L"))), layoutBytes(list)}) {
        // Every length from empty up to one byte short of whole is tried, on both the fixture and
        // a freshly written layout.
        for (qsizetype length = 0; length < whole.size(); ++length) {
            try {
                surfaceFrom(whole.left(length));
                ADD_FAILURE() << "a prefix of " << length << " bytes was read as a layout";
            } catch (const StreamError& error) {
                EXPECT_EQ(error.message(), QString::fromLatin1(kInvalidStreamFormat)) << length;
            }
        }
    }
}

// Random damage: whatever the bytes, reading either succeeds or ends with a
// StreamError (the fuzz target goes further, with the sanitizers on).
TEST(LayoutStreamDamage, FlippedBytesNeverGetPastTheChecks)
{
    const auto objects = objectsOfEveryClass();
    std::vector<const TKGraphicControl*> list;
    for (const auto& object : objects)
        list.push_back(object.get());
    const QByteArray whole = layoutBytes(list);
    // A fixed seed makes every run damage the same bytes, so a failure can be reproduced.
    std::mt19937 random(14);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = whole;
        // One to four bytes per round are set to random values at random places.
        for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips)
            bytes[static_cast<qsizetype>(random() % bytes.size())] = static_cast<char>(random());
        try {
            const auto surface = surfaceFrom(bytes);
            // A stream that still reads must not yield more objects than were written.
            EXPECT_LE(surface->count(), static_cast<int>(objects.size()));
        } catch (const StreamError&) {
            ++refused;
        }
    }
    // At least one round must be refused, showing the damage reached the checks.
    EXPECT_GT(refused, 0);
}

TEST(LayoutStreamDamage, AListOfTooManyObjectsIsRefused)
{
    StreamWriter writer;
    writer.writeListBegin();
    TKPLabel label;
    label.setName(QStringLiteral("Special1"));
    // `<=` writes kMaxObjectsPerList + 1 objects, one past the limit; the detail expected below
    // names 20000, so it assumes that limit.
    for (int i = 0; i <= TKLabelObjectFiler::kMaxObjectsPerList; ++i)
        TKLabelObjectFiler::writeObject(writer, label);
    writer.writeListEnd();
    const StreamError error = readError(writer.bytes());
    EXPECT_EQ(error.message(), QString::fromLatin1(kInvalidStreamFormat));
    EXPECT_TRUE(error.detail().contains(QStringLiteral("more than 20000 objects")));
}

// A damaged layout adds nothing: the objects before the damage are not left
// on the surface, to be saved over the good file as if they were the layout.
TEST(LayoutStreamDamage, ADamagedLayoutAddsNothingToTheSurface)
{
    // The surface holds one object before the load, the count that must remain afterwards.
    LayoutSurface surface;
    addObject<TKPLabel>(surface);
    const QByteArray example = readBytes(fixture(QStringLiteral("example.L")));
    // The fixture without its last byte followed by the fixture without its first byte makes two
    // objects in one list.
    QByteArray two = example.left(example.size() - 1) + example.mid(1);  // two objects
    // The second record starts at size - 1 and repeats the fixture from offset 1, so the fixture's
    // offset 5 lands at size - 1 + 4; "\x08TKQLabel" replaces exactly 9 bytes.
    two.replace(example.size() - 1 + 4, 9, "\x08TKQLabel");                // the second one unknown
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BIN00001.L"));
    writeBytes(path, two);
    // The first object reads, but the unknown second one makes the whole load throw.
    EXPECT_THROW(surface.LoadObjectsFromFile(path), StreamError);
    // The first object read was not kept: only the object present before the load remains.
    EXPECT_EQ(surface.count(), 1);
    // No name was taken by the objects read before the fault, so "Component0" is still free.
    EXPECT_EQ(surface.owner().uniqueName(QStringLiteral("Component"), 0), QStringLiteral("Component0"));
}

TEST(LayoutStreamDamage, CheckGivesTheOffsetAndTheReason)
{
    QTemporaryDir dir;
    const QByteArray example = readBytes(fixture(QStringLiteral("example.L")));
    const struct {
        const char* name;
        QByteArray bytes;
        const char* said;
    } cases[] = {
        {"class.L", QByteArray(example).replace("TKPLabel", "TKXLabel"),
         "offset 0x0005 (5): Class TKXLabel not found"},
        {"angle.L", oneObject("TKPLabel", raw("Angle", h("02 2d"))),
         "offset 0x0017 (23): the value is not kept when the layout is loaded (list 1, object 1 (TKPLabel), property Angle)"},
        {"noncanonical.L", oneObject("TKPLabel", raw("Left", h("03 0a 00"))), "offset 0x001C (28): the value is not kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        writeBytes(path, c.bytes);
        // check writes the offset, in hex and decimal, and the reason to stdout and exits 1.
        const ProcessResult result = run(qplayout(), {QStringLiteral("check"), path});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.out.contains(QString::fromLatin1(c.said))) << result.out.toStdString();
    }
    const QString good = dir.filePath(QStringLiteral("good.L"));
    writeBytes(good, example);
    const ProcessResult result = run(qplayout(), {QStringLiteral("check"), good});
    EXPECT_EQ(result.exitCode, 0);
    // A good file reports OK, its kind, the object count and its size, 190 bytes for this fixture.
    EXPECT_EQ(result.out, good + QStringLiteral(": OK, layout, 1 object(s), 190 bytes\n"));
}

}  // namespace
