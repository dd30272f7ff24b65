/*
 * Turns a layout stream into readable text. streamText reads one object list, or for a report
 * three lists and a settings list, and keeps each record with its list number and position. It
 * then writes a header line, a commented block for each list and the settings by name. recordText
 * and valueText render the records in Object Pascal's text form, and objectBlock adds the byte
 * offsets and a note for each picture it recognises. On a stream error the records read so far are
 * still rendered, without the framing lines, and the error is returned with them.
 */
#include "layout/StreamText.h"

#include <QFileInfo>

#include <vector>

namespace layout {

namespace {

// Indexed by list number minus one; used only for reports.
constexpr const char* kBandNames[] = {"header band", "detail band", "footer band"};

// The report's settings, in stored order (the report designer's own list).
constexpr const char* kReportSettings[] = {
    "PageWidth", "PageHeight", "LeftMargin", "TopMargin", "RightMargin", "BottomMargin", "HeaderHeight",
    "DetailHeight", "FooterHeight", "UseHeader", "UseDetail", "UseMemo", "UseFooter", "MemoFontName",
    "MemoFontSize", "MemoFontBold", "MemoFontItalic", "MemoAlignment", "DefaultFontName", "DefaultFontSize",
    "DefaultFontBold", "DefaultFontItalic", "HeaderStyle.Left", "HeaderStyle.Top", "HeaderStyle.Right",
    "HeaderStyle.Bottom", "HeaderStyle.LineWidth", "HeaderStyle.ShadePercent", "HeaderStyle.ShadeColor",
    "DetailStyle.Left", "DetailStyle.Top", "DetailStyle.Right", "DetailStyle.Bottom", "DetailStyle.LineWidth",
    "DetailStyle.ShadePercent", "DetailStyle.ShadeColor", "MemoStyle.Left", "MemoStyle.Top", "MemoStyle.Right",
    "MemoStyle.Bottom", "MemoStyle.LineWidth", "MemoStyle.ShadePercent", "MemoStyle.ShadeColor",
    "FooterStyle.Left", "FooterStyle.Top", "FooterStyle.Right", "FooterStyle.Bottom", "FooterStyle.LineWidth",
    "FooterStyle.ShadePercent", "FooterStyle.ShadeColor"};
// Equals the 50 names above. The names are used only when the settings list holds exactly this
// many values; a list of any other length is shown by position.
constexpr int kReportSettingCount = 50;

// At least four upper-case hex digits, zero-padded: 26 gives 001A. A wider value is not cut.
QString hex4(qint64 value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

QString hex2(int value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// A string as Object Pascal's text form writes it: printable ASCII inside
// quotes (a quote doubled), every other byte as #n outside them.
QString quoted(const QByteArray& bytes)
{
    // The loop below would give nothing for no bytes, so an empty string needs its explicit pair
    // of quotes.
    if (bytes.isEmpty())
        return QStringLiteral("''");
    QString text;
    bool inString = false;
    for (char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        const bool printable = code >= 32 && code < 127;
        // A quote opens on entering a printable run and closes on leaving it. Bytes A, 10, B give
        // 'A'#10'B', and a lone byte 10 gives #10 with no quotes.
        if (printable != inString) {
            text += QLatin1Char('\'');
            inString = printable;
        }
        if (!printable)
            text += QLatin1Char('#') + QString::number(code);
        else if (c == '\'')
            text += QStringLiteral("''");
        else
            text += QLatin1Char(c);
    }
    if (inString)
        text += QLatin1Char('\'');
    return text;
}

// Bytes as tpf0dump's notes show them: printable ASCII, others as #n.
QString printable(const QByteArray& bytes)
{
    // Nothing is quoted here and a quote character passes through as it is; settingText doubles
    // quotes afterwards.
    QString text;
    for (char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 32 && code < 127)
            text += QLatin1Char(c);
        else
            text += QLatin1Char('#') + QString::number(code);
    }
    return text;
}

void valueText(QString& out, const StreamValue& value, const QString& indent)
{
    switch (value.type) {
    case ValueType::List: {
        // The first item starts on a new line after '('. Items are indented two spaces deeper than
        // the property, and ')' closes at the property's indent. An empty list gives '(' followed
        // at once by the indent and ')'.
        out += QLatin1Char('(');
        bool first = true;
        for (const StreamValue& item : value.items) {
            if (first)
                out += QLatin1Char('\n');
            first = false;
            out += indent + QStringLiteral("  ");
            valueText(out, item, indent + QStringLiteral("  "));
        }
        out += indent + QStringLiteral(")\n");
        break;
    }
    case ValueType::Int8:
    case ValueType::Int16:
    case ValueType::Int32:
        out += QString::number(value.integer) + QLatin1Char('\n');
        break;
    case ValueType::Extended:
        // An Extended value is shown only as this marker, never as its number.
        out += QStringLiteral("(Extended)\n");
        break;
    case ValueType::String:
    case ValueType::LString:
        out += quoted(value.bytes) + QLatin1Char('\n');
        break;
    case ValueType::Ident:
        out += QString::fromLatin1(value.bytes) + QLatin1Char('\n');
        break;
    case ValueType::False:
        out += QStringLiteral("False\n");
        break;
    case ValueType::True:
        out += QStringLiteral("True\n");
        break;
    case ValueType::Nil:
        out += QStringLiteral("nil\n");
        break;
    case ValueType::Binary:
        out += QStringLiteral("{\n");
        // 32 bytes per line, so each line holds 64 upper-case hex digits.
        for (qsizetype at = 0; at < value.bytes.size(); at += 32)
            out += indent + QStringLiteral("  ") + QString::fromLatin1(value.bytes.mid(at, 32).toHex().toUpper())
                + QLatin1Char('\n');
        out += indent + QStringLiteral("}\n");
        break;
    case ValueType::Set: {
        QStringList members;
        for (const QByteArray& member : value.members)
            members.append(QString::fromLatin1(member));
        out += QLatin1Char('[') + members.join(QStringLiteral(", ")) + QStringLiteral("]\n");
        break;
    }
    case ValueType::Null:
    case ValueType::Collection:
        break;  // never read
    }
}

// Little-endian: bytes at+3 down to at are shifted in. Callers check the length before calling.
quint32 uint32At(const QByteArray& bytes, qint64 at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

quint16 uint16At(const QByteArray& bytes, qint64 at)
{
    // Little-endian 16-bit value from two bytes; callers check the length first.
    return static_cast<quint16>(static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

// The note on a well-formed Picture.Data value, as tpf0dump words it.
std::optional<QString> pictureNote(const QByteArray& name, const QByteArray& data)
{
    // Only properties whose name ends in Picture.Data get a note. Their data starts with a class
    // name prefixed by its length byte.
    if (!name.endsWith("Picture.Data") || data.isEmpty())
        return std::nullopt;
    const int classLength = static_cast<std::uint8_t>(data[0]);
    if (1 + classLength > data.size())
        return std::nullopt;
    const QByteArray cls = data.mid(1, classLength);
    // q is the offset just past the class name.
    const qint64 q = 1 + classLength;
    qint64 n = 0;
    QString info;
    if (cls == "TBitmap" || cls == "TMetafile") {
        if (q + 4 > data.size())
            return std::nullopt;
        // For TBitmap and TMetafile a 4-byte size follows and must account for every remaining
        // byte exactly. For example, with "TBitmap" (7 bytes) q is 8, and 108 bytes of data need a
        // size of 96.
        n = uint32At(data, q);
        if (n != data.size() - q - 4)
            return std::nullopt;
        const qint64 p = q + 4;
        if (cls == "TBitmap") {
            if (n < 54 || data[p] != 'B' || data[p + 1] != 'M')
                return std::nullopt;
            // Width and height are read as signed 32-bit values at 18 and 22 bytes past the 'BM',
            // and bits per pixel as 16 bits at 28.
            info = QStringLiteral("BMP %1x%2, %3 bpp")
                       .arg(static_cast<qint32>(uint32At(data, p + 18)))
                       .arg(static_cast<qint32>(uint32At(data, p + 22)))
                       .arg(uint16At(data, p + 28));
        } else if (n >= 22 && uint32At(data, p) == 0x9AC6CDD7) {
            info = QStringLiteral("placeable Windows metafile");
        } else if (n >= 44 && uint32At(data, p) == 1 && uint32At(data, p + 40) == 0x464D4520) {
            info = QStringLiteral("enhanced metafile");
        } else {
            return std::nullopt;
        }
    } else if (cls == "TIcon") {
        // An icon has no size field: n is every byte after the class name. Its first three 16-bit
        // words must be 0, then 1, then the image count shown.
        n = data.size() - q;
        if (n < 6 || uint16At(data, q) != 0 || uint16At(data, q + 2) != 1)
            return std::nullopt;
        info = QStringLiteral("ICO, %1 image(s)").arg(uint16At(data, q + 4));
    } else {
        return std::nullopt;
    }
    // The byte count shown is n, which excludes the class name and any size field.
    return QStringLiteral("// %1: %2, %3 bytes of picture data (%4)")
        .arg(QString::fromLatin1(name), QString::fromLatin1(cls))
        .arg(n)
        .arg(info);
}

// list is 1 to 3; index counts from 1 within its list.
struct ReadRecord {
    int list = 0;
    int index = 0;
    StreamRecord record;
};

QString objectBlock(const ReadRecord& read)
{
    const StreamRecord& r = read.record;
    // end is one past the record's last byte, so the range shown is inclusive. For example, start
    // 0x10 and end 0x30 show 0010..002F (32 bytes).
    QString text = QStringLiteral("// object %1 at offset 0x%2..0x%3 (%4 bytes)\n")
                       .arg(read.index)
                       .arg(hex4(r.start), hex4(r.end - 1))
                       .arg(r.end - r.start);
    text += recordText(r);
    for (const StreamProperty& property : r.properties) {
        // Only binary values can carry a picture note.
        if (property.value.type != ValueType::Binary)
            continue;
        if (const std::optional<QString> note = pictureNote(property.name, property.value.bytes))
            text += *note + QLatin1Char('\n');
    }
    return text;
}

// Integers, booleans and strings are shown as values. A string's non-printable bytes appear as #n
// inside the quotes, unlike quoted(). Any other value shows its type code in two hex digits.
QString settingText(const StreamValue& value)
{
    if (value.isInteger())
        return QString::number(value.integer);
    if (value.isBoolean())
        return value.type == ValueType::True ? QStringLiteral("True") : QStringLiteral("False");
    if (value.isString())
        return QLatin1Char('\'') + printable(value.bytes).replace(QLatin1Char('\''), QStringLiteral("''"))
            + QLatin1Char('\'');
    return QStringLiteral("(value type 0x%1)").arg(hex2(static_cast<int>(value.type)));
}

}  // namespace

LayoutFileKind layoutFileKind(const QString& fileName)
{
    // suffix() is the text after the last dot, upper-cased so that "report.r" counts as a report.
    const QString extension = QFileInfo(fileName).suffix().toUpper();
    if (extension == QLatin1String("R"))
        return LayoutFileKind::Report;
    if (extension == QLatin1String("L") || extension == QLatin1String("E") || extension == QLatin1String("TMP"))
        return LayoutFileKind::Layout;
    // Auto leaves the choice to streamText: the file is a report when bytes follow its first list.
    return LayoutFileKind::Auto;
}

QString recordText(const StreamRecord& record)
{
    QString text = QStringLiteral("object ");
    // An unnamed record leaves out the "name: " part.
    if (!record.name.isEmpty())
        text += QString::fromLatin1(record.name) + QStringLiteral(": ");
    text += QString::fromLatin1(record.className) + QLatin1Char('\n');
    const QString indent = QStringLiteral("  ");
    for (const StreamProperty& property : record.properties) {
        text += indent + QString::fromLatin1(property.name) + QStringLiteral(" = ");
        valueText(text, property.value, indent);
    }
    text += QStringLiteral("end\n");
    return text;
}

StreamTextResult streamText(const QByteArray& bytes, const QString& fileName, LayoutFileKind kind)
{
    StreamTextResult result;
    StreamReader reader(bytes);
    std::vector<ReadRecord> records;
    std::vector<StreamValue> settings;
    int lists = 0;
    try {
        // An empty input fails at once, before any list is read.
        if (bytes.isEmpty())
            reader.fail(QString::fromLatin1(kInvalidStreamFormat), QStringLiteral("an empty file (a layout is at least 01 00)"));
        // Records are pushed as they are read, so when a later one fails, the earlier ones are
        // still there for the error output. index is pre-incremented, so the first record is 1.
        auto readList = [&](int list) {
            reader.readListBegin();
            int index = 0;
            while (!reader.atListEnd())
                records.push_back({list, ++index, reader.readRecord()});
            reader.readListEnd();
        };
        readList(1);
        lists = 1;
        // For a Layout kind, bytes after the first list are not read as more lists; the check
        // below reports them as a fault.
        result.report = kind == LayoutFileKind::Report || (kind == LayoutFileKind::Auto && !reader.atEnd());
        if (result.report) {
            readList(2);
            readList(3);
            lists = 3;
            // The settings list holds bare values, not object records.
            reader.readListBegin();
            while (!reader.atListEnd())
                settings.push_back(reader.readValue());
            reader.readListEnd();
        }
        if (!reader.atEnd())
            reader.fail(QString::fromLatin1(kInvalidStreamFormat),
                        QStringLiteral("%1 byte(s) after the end of the last list").arg(reader.size() - reader.offset()));
    } catch (const StreamError& error) {
        // The partial output has no header, list lines or settings; any settings already read are
        // dropped.
        result.error = error;
        for (const ReadRecord& read : records)
            result.text += objectBlock(read);
        result.objects = static_cast<int>(records.size());
        return result;
    }

    result.objects = static_cast<int>(records.size());
    QString& out = result.text;
    out += QStringLiteral("// %1: %2, %3 object(s), %4 bytes\n")
               .arg(fileName,
                    result.report ? QStringLiteral("report layout, 3 object lists + settings list")
                                  : QStringLiteral("layout, 1 object list"))
               .arg(result.objects)
               .arg(bytes.size());
    // Records are stored in list order, so each list takes one contiguous run that next walks
    // through once.
    std::size_t next = 0;
    for (int list = 1; list <= lists; ++list) {
        if (result.report)
            out += QStringLiteral("// list %1 (%2)\n").arg(list).arg(QLatin1String(kBandNames[list - 1]));
        else
            out += QStringLiteral("// list %1\n").arg(list);
        if (next >= records.size() || records[next].list != list)
            out += QStringLiteral("// (no objects)\n");
        for (; next < records.size() && records[next].list == list; ++next)
            out += objectBlock(records[next]);
    }
    if (result.report) {
        out += QStringLiteral("// list 4 (report settings): %1 value(s)\n").arg(settings.size());
        out += QStringLiteral("ReportVars = (\n");
        // Named only when exactly 50 values were read; otherwise each is shown as [1], [2] and so
        // on.
        const bool named = settings.size() == kReportSettingCount;
        for (std::size_t i = 0; i < settings.size(); ++i) {
            const QString name = named ? QString::fromLatin1(kReportSettings[i]) : QStringLiteral("[%1]").arg(i + 1);
            out += QStringLiteral("  ") + name + QStringLiteral(" = ") + settingText(settings[i]) + QLatin1Char('\n');
        }
        out += QStringLiteral(")\n");
    }
    return result;
}

}  // namespace layout
