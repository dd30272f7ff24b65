/*
 * Opens a DBF table read-only for import, choosing a decoder from the header's code page mark and
 * falling back to a temporary folder when the table cannot be opened where it is. A file cut in
 * mid-record is copied there with its whole records and a corrected record count. A table that
 * fails to open without a memo file is linked there, and if it still fails it is opened beside an
 * empty FPT memo file. finishOpen then lists the fields offered to the import, and text gives each
 * field's value through the chosen decoder. The temporary folder belongs to the source and goes
 * away with it.
 */
#include "transfer/core/DbfSource.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "platform/db/Cp1252.h"
#include "platform/system/ExceptionText.h"
#include "xbase/ByteOrder.h"
#include "xbase/Error.h"
#include "xbase/FieldCodec.h"
#include "xbase/File.h"
#include "xbase/MemoFile.h"

namespace transfer {
namespace {

// Header offsets of a DBF (src/xbase/FORMAT.md).
constexpr int kAtRecordCount = 4;
constexpr int kAtHeaderLength = 8;
constexpr int kAtRecordLength = 10;
constexpr int kAtCodePage = 29;
// readHeaderFacts reads only these first bytes of the file.
constexpr int kHeaderSize = 32;

// Code page marks and the code pages they stand for; 0 (no mark) and the
// Windows-1252 marks read through the program's own table.
struct CodePageMark {
    unsigned char mark;
    const char* codec;
};
constexpr CodePageMark kCodePages[] = {
    {0x01, "IBM437"}, {0x02, "IBM850"}, {0x08, "IBM865"}, {0x09, "IBM437"}, {0x0A, "IBM850"}, {0x0B, "IBM437"},
    {0x0D, "IBM437"}, {0x0E, "IBM850"}, {0x0F, "IBM437"}, {0x10, "IBM850"}, {0x11, "IBM437"}, {0x12, "IBM850"},
    {0x17, "IBM865"}, {0x18, "IBM437"}, {0x19, "IBM437"}, {0x1A, "IBM850"}, {0x1B, "IBM437"}, {0x1F, "IBM852"},
    {0x22, "IBM852"}, {0x23, "IBM852"}, {0x25, "IBM857"}, {0x26, "IBM866"}, {0x37, "IBM850"}, {0x40, "IBM852"},
    {0x64, "IBM852"}, {0x65, "IBM866"}, {0x66, "IBM865"}, {0x67, "IBM861"}, {0x6A, "IBM737"}, {0x6B, "IBM857"},
    {0x96, "macintosh"}, {0xC8, "windows-1250"}, {0xC9, "windows-1251"}, {0xCA, "windows-1254"},
    {0xCB, "windows-1253"}, {0xCC, "windows-1257"}, {0x7D, "windows-1255"}, {0x7E, "windows-1256"},
};
// For these marks decoder_ stays null, which decode takes as the sign to use platform::Cp1252.
constexpr unsigned char kWindows1252Marks[] = {0x00, 0x03, 0x57, 0x58, 0x59};

// Decides which fields finishOpen lists: system fields and unlisted types never, B only for Visual
// FoxPro tables.
bool offered(const xbase::Field& field, xbase::DbfFlavor flavor)
{
    if (field.isSystem())
        return false;
    switch (field.type) {
    case 'C': case 'N': case 'F': case 'L': case 'D': case 'I': case 'Y': case 'T': case 'M':
        return true;
    case 'B':
        return flavor == xbase::DbfFlavor::VisualFoxPro;
    default:
        return false;
    }
}

struct HeaderFacts {
    unsigned char codePage = 0;
    uint32_t wholeRecords = 0;  // the records the file holds completely
    uint32_t declared = 0;      // the record count of the header
    uint32_t headerLength = 0;
    uint32_t recordLength = 0;
};

std::optional<HeaderFacts> readHeaderFacts(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(kHeaderSize);
    if (head.size() < kHeaderSize)
        return std::nullopt;
    const auto* b = reinterpret_cast<const unsigned char*>(head.constData());
    HeaderFacts facts;
    facts.codePage = b[kAtCodePage];
    facts.declared = xbase::getLe32(b + kAtRecordCount);
    facts.headerLength = xbase::getLe16(b + kAtHeaderLength);
    facts.recordLength = xbase::getLe16(b + kAtRecordLength);
    const qint64 size = file.size();
    facts.wholeRecords = facts.declared;
    // For instance, header 65, record length 100 and size 365 give (365 - 65) / 100 = 3 whole
    // records; a declared 5 then marks the file cut.
    if (facts.recordLength > 0 && size >= facts.headerLength) {
        const qint64 whole = (size - facts.headerLength) / facts.recordLength;
        // Only ever lowers the count; extra bytes after the records keep the declared count.
        if (whole < facts.declared)
            facts.wholeRecords = static_cast<uint32_t>(whole);
    }
    return facts;
}

std::string encodedPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

}  // namespace

// Makes every line break (CR, LF or CR LF) a CR LF and drops a final one, so "a\nbc\n" gives
// "a\r\nbc".
QString memoThroughLines(const QString& text)
{
    QString joined;
    joined.reserve(text.size() + 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool cr = c == QLatin1Char('\r');
        if (cr || c == QLatin1Char('\n')) {
            if (cr && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (i + 1 < text.size())  // a last line break makes no empty line
                joined += QStringLiteral("\r\n");
        } else {
            joined += c;
        }
    }
    // A non-empty result whose length is a multiple of four gets one trailing space, so "abcd"
    // becomes "abcd ".
    if (!joined.isEmpty() && joined.size() % 4 == 0)
        joined += QLatin1Char(' ');
    return joined;
}

DbfSource::~DbfSource() = default;

std::unique_ptr<DbfSource> DbfSource::open(const QString& path)
{
    std::unique_ptr<DbfSource> source(new DbfSource);
    source->path_ = path;
    const std::optional<HeaderFacts> facts = readHeaderFacts(path);
    if (!facts)
        throw DbfSourceError(QStringLiteral("The file cannot be read or is too short to be a DBF table"));

    // The code page first: text that cannot be read rightly is not read.
    bool windows1252 = false;
    for (unsigned char mark : kWindows1252Marks)
        windows1252 = windows1252 || facts->codePage == mark;
    if (!windows1252) {
        // A mark found in kCodePages gets a stateless decoder; an unknown mark, or a codec Qt
        // cannot supply, stops the open before any text is read.
        for (const CodePageMark& known : kCodePages)
            if (known.mark == facts->codePage)
                source->decoder_ = std::make_unique<QStringDecoder>(known.codec, QStringConverter::Flag::Stateless);
        if (!source->decoder_ || !source->decoder_->isValid())
            throw DbfSourceError(QStringLiteral("Its code page mark 0x%1 is not one this program reads")
                                     .arg(facts->codePage, 2, 16, QLatin1Char('0'))
                                     .toUpper()
                                     .replace(QLatin1String("0X"), QLatin1String("0x")));
    }

    // A cut file is never opened in place; it always goes through the temporary copy.
    const bool cut = facts->wholeRecords < facts->declared;
    const std::string file = encodedPath(path);
    const std::string dbtMemo = xbase::findCompanion(file, ".DBT");
    const std::string fptMemo = xbase::findCompanion(file, ".FPT");
    const bool noMemoFile = dbtMemo.empty() && fptMemo.empty();
    std::optional<QString> failure;
    if (!cut) {
        // With a memo file present this failure is final; without one the temporary folder gets a
        // second try.
        failure = platform::failureOf([&] { source->table_ = xbase::Table::open(file, xbase::OpenMode::ReadOnly); });
        if (!failure)
            return source->finishOpen(), std::move(source);
        if (!noMemoFile)
            throw DbfSourceError(*failure);
    }

    // A stand-in folder: the whole records of a cut file, or the file itself
    // beside an empty memo file in place of the missing one.
    source->standIn_ = std::make_unique<QTemporaryDir>();
    // Without a usable folder the first open failure is reported when there was one.
    if (!source->standIn_->isValid())
        throw DbfSourceError(failure.value_or(QStringLiteral("No room for a temporary copy of the file")));
    const QString standInPath = source->standIn_->filePath(QStringLiteral("SOURCE.DBF"));
    if (cut) {
        QFile in(path);
        QFile out(standInPath);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            throw DbfSourceError(QStringLiteral("No room for a temporary copy of the file"));
        // The bytes to copy: header plus whole records, as in 65 + 3 * 100 = 365.
        qint64 remaining = qint64(facts->headerLength) + qint64(facts->wholeRecords) * facts->recordLength;
        QByteArray header = in.read(facts->headerLength);
        // The copy declares only the whole records, so the table never meets the partial one.
        xbase::putLe32(reinterpret_cast<unsigned char*>(header.data()) + kAtRecordCount, facts->wholeRecords);
        // written stays true only while each block is read and fully written; an empty read ends
        // the copy as a failure.
        bool written = header.size() == qint64(facts->headerLength) && out.write(header) == header.size();
        remaining -= header.size();
        while (written && remaining > 0) {
            const QByteArray block = in.read(std::min<qint64>(remaining, 1 << 20));
            written = !block.isEmpty() && out.write(block) == block.size();
            remaining -= block.size();
        }
        if (!written || !out.flush())
            throw DbfSourceError(QStringLiteral("No room for a temporary copy of the file"));
        // Three whole records, say, name record 4 as the one the file ends in.
        source->truncation_ = QStringLiteral("The file ends in the middle of record %1; the %2 records before it are read.")
                                  .arg(facts->wholeRecords + 1)
                                  .arg(facts->wholeRecords);
    } else if (!QFile::link(QFileInfo(path).absoluteFilePath(), standInPath)) {
        throw DbfSourceError(*failure);
    }
    const std::string standIn = encodedPath(standInPath);
    const QString dir = source->standIn_->path() + QLatin1Char('/');
    if (!noMemoFile) {
        // The FPT memo file wins when both exist.
        const std::string memo = !fptMemo.empty() ? fptMemo : dbtMemo;
        const QString extension = !fptMemo.empty() ? QStringLiteral("SOURCE.FPT") : QStringLiteral("SOURCE.DBT");
        QFile::link(QFileInfo(QFile::decodeName(QByteArray::fromStdString(memo))).absoluteFilePath(), dir + extension);
    }
    const std::optional<QString> standInFailure = platform::failureOf([&] {
        try {
            source->table_ = xbase::Table::open(standIn, xbase::OpenMode::ReadOnly);
        } catch (const xbase::Error&) {
            // With a memo file the error stands; only a table without one gets the empty FPT.
            if (!noMemoFile)
                throw;
            // No memo file: an empty one stands in, and no memo is read.
            xbase::MemoFile::createFpt(encodedPath(dir + QStringLiteral("SOURCE.FPT")));
            source->table_ = xbase::Table::open(standIn, xbase::OpenMode::ReadOnly);
        }
    });
    // The first in-place failure, when there was one, is reported rather than that of the second
    // try.
    if (standInFailure)
        throw DbfSourceError(failure.value_or(*standInFailure));
    // Makes text return empty for every memo field, as the empty FPT holds none.
    source->memoMissing_ = noMemoFile && source->table_->dbf().hasMemoFields();
    source->finishOpen();
    return source;
}

void DbfSource::finishOpen()
{
    fields_.clear();
    const auto& all = table_->fields();
    for (size_t i = 0; i < all.size(); ++i) {
        const xbase::Field& field = all[i];
        if (!offered(field, table_->dbf().flavor()))
            continue;
        SourceField source;
        // index keeps the field's position among all the table's fields, which text hands to the
        // table, while fields_ holds only the offered ones.
        source.index = static_cast<int>(i);
        // Names are taken as Latin-1 bytes, not through the code page decoder.
        source.name = QString::fromLatin1(field.name.c_str());
        source.type = field.type;
        source.memo = field.type == xbase::FieldType::Memo;
        source.isDate = field.type == xbase::FieldType::Date;
        fields_.push_back(source);
    }
}

const SourceField* DbfSource::findField(const QString& name) const
{
    // The first match ignoring case; the pointer points into fields_ and stays valid until
    // finishOpen clears it.
    for (const SourceField& field : fields_)
        if (field.name.compare(name, Qt::CaseInsensitive) == 0)
            return &field;
    return nullptr;
}

QString DbfSource::decode(std::string_view bytes) const
{
    if (!decoder_)
        return platform::Cp1252::decode(bytes);
    return decoder_->decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QString DbfSource::text(const SourceField& field) const
{
    // A null field gives empty text whatever its type.
    if (table_->fieldIsNull(field.index))
        return {};
    if (field.memo)
        return memoMissing_ ? QString() : decode(table_->memo(field.index));
    if (field.type == xbase::FieldType::Logical) {
        const std::string_view bytes = table_->fieldBytes(field.index);
        const char c = bytes.empty() ? ' ' : bytes[0];
        // Only the first byte counts: T, t, Y or y give T, F, f, N or n give F, anything else
        // empty; the test of c keeps a NUL byte, which strchr would match as the terminator, out
        // of both.
        if (std::strchr("TtYy", c) && c)
            return QStringLiteral("T");
        if (std::strchr("FfNn", c) && c)
            return QStringLiteral("F");
        return {};
    }
    // Only character fields go through the code page; numbers, dates and the other types are read
    // as Latin-1.
    const std::string value = table_->getString(field.index);
    if (field.type == xbase::FieldType::Character)
        return decode(value);
    return QString::fromLatin1(value.c_str());
}

}  // namespace transfer
