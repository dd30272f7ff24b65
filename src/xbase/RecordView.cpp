/*
 * Implements the RecordSource reads over a record buffer that the caller points at. It also holds
 * three static helpers that Table shares: field lookup by name in any letter case, turning a memo
 * pointer into a block number, and testing a field's bit in the null-flags field. A memo field's
 * text is read through the given memo file; a non-memo field's text is its raw bytes.
 */
#include "xbase/RecordView.h"

#include <algorithm>
#include <cctype>

#include "xbase/Error.h"
#include "xbase/FieldCodec.h"

namespace xbase {

int RecordView::findField(const std::vector<Field>& fields, std::string_view name)
{
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string& f = fields[i].name;
        // Names match only when they have equal length and every byte is equal after toupper:
        // "name" finds field NAME, but "NAM" does not.
        if (f.size() == name.size() &&
            std::equal(f.begin(), f.end(), name.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
            }))
            return static_cast<int>(i);
    }
    return -1;
}

uint32_t RecordView::memoBlock(const DbfFile& dbf, const char* record, const Field& field, uint32_t recno)
{
    uint32_t block = 0;
    // The stored pointer text is decoded by FieldCodec; the record number appears in the error
    // only to name the record at fault.
    if (!FieldCodec::memoBlock({record + field.offset, field.length}, block))
        throw Error(ErrorKind::Corrupt, "The memo pointer of field " + field.name + " in record " +
                                            std::to_string(recno) + " is not a number", dbf.path());
    return block;
}

bool RecordView::isNull(const DbfFile& dbf, const char* record, const Field& field)
{
    const int flags = dbf.nullFlagsField();
    if (field.nullBit < 0 || flags < 0)
        return false;
    const Field& nulls = dbf.fields()[static_cast<size_t>(flags)];
    // nullBit counts bits across the bytes of the flags field: nullBit 10 reads byte 1 of that
    // field and shifts it right by 2.
    return (static_cast<unsigned char>(record[nulls.offset + field.nullBit / 8]) >> (field.nullBit % 8)) & 1;
}

int RecordView::fieldIndex(std::string_view name) const
{
    return findField(dbf_.fields(), name);
}

std::string_view RecordView::fieldBytes(int index) const
{
    const Field& f = dbf_.fields()[static_cast<size_t>(index)];
    return {record_ + f.offset, f.length};
}

bool RecordView::fieldIsNull(int index) const
{
    return isNull(dbf_, record_, dbf_.fields()[static_cast<size_t>(index)]);
}

void RecordView::memoText(int index, std::string& out) const
{
    const Field& f = dbf_.fields()[static_cast<size_t>(index)];
    if (!f.memo) {
        out.assign(fieldBytes(index));
        return;
    }
    uint32_t block = memoBlock(dbf_, record_, f, recno_);
    // Block 0 means the record has no memo; without a memo file the text is also empty rather than
    // an error.
    if (block == 0 || !memo_) {
        out.clear();
        return;
    }
    memo_->read(block, out);
}

}  // namespace xbase
