/*
 * Copies the first kSampleRecords records of the address fixture, delete marks included, and adds
 * numeric, float, date and four binary-valued fields. The binary fields are created as character
 * placeholders and filled with raw bytes from binaryValue. Only after the table is closed does
 * markVisualFoxPro patch the version byte and the type letters.
 */
#include "SampleTable.h"

#include <cstring>
#include <fstream>

#include "FuzzSupport.h"
#include "xbase/Table.h"

namespace fuzz {
namespace {

struct BinaryField {
    const char* name;
    char type;
    int width;
};
// Each width matches the bytes binaryValue produces: 4 for COUNT's int32, 8 for the double and the
// int64, and two int32 values for STAMP.
constexpr BinaryField kBinaryFields[] = {
    {"COUNT", 'I', 4}, {"SCORE", 'B', 8}, {"PRICE", 'Y', 8}, {"STAMP", 'T', 8}};

template <typename T>
std::string bytesOf(T value)
{
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// The binary values of record r, in the order of kBinaryFields.
std::string binaryValue(int field, int r)
{
    // Record 1 gives COUNT -4000, SCORE -6.25, PRICE 123356790 and STAMP the int32 pair 2450037
    // and 61001, each in the machine's byte order.
    switch (field) {
    case 0: return bytesOf<int32_t>(r * 1000 - 5000);
    case 1: return bytesOf<double>(r * 1.25 - 7.5);
    case 2: return bytesOf<int64_t>(int64_t(r) * 123456789 - 99999);
    default: return bytesOf<int32_t>(2450000 + r * 37) + bytesOf<int32_t>(r * 61001);
    }
}

// Marks the table Visual FoxPro and gives the placeholders their binary types.
void markVisualFoxPro(const std::string& dbfPath, size_t firstBinaryField)
{
    std::fstream file(dbfPath, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(0);
    file.put(0x30);
    for (size_t i = 0; i < std::size(kBinaryFields); ++i) {
        // Each descriptor is 32 bytes after the 32-byte header, with its type letter at offset 11;
        // with the 23 address fields, COUNT is field 26, at byte 875.
        file.seekp(static_cast<std::streamoff>(32 + 32 * (firstBinaryField + i) + 11));
        file.put(kBinaryFields[i].type);
    }
    if (!file)
        fail("cannot mark the sample table " + dbfPath);
}

}  // namespace

void createSampleTable(const std::string& dbfPath)
{
    auto source = xbase::Table::open(QP_FIXTURES_DIR "/xbase/ADDRREF.DBF", xbase::OpenMode::ReadOnly);
    source->setShowDeleted(true);

    std::vector<xbase::FieldSpec> specs;
    for (const xbase::Field& f : source->fields())
        specs.push_back({f.name, f.type, f.length, f.decimals});
    const size_t addressFields = specs.size();
    specs.push_back({"AMOUNT", 'N', 10, 2});
    specs.push_back({"RATE", 'F', 8, 3});
    specs.push_back({"BORN", 'D', 8, 0});
    const size_t firstBinary = specs.size();
    for (const BinaryField& b : kBinaryFields)
        specs.push_back({b.name, 'C', b.width, 0});
    xbase::Table::create(dbfPath, specs);

    auto table = xbase::Table::open(dbfPath);
    table->setShowDeleted(true);
    source->first();
    for (int r = 1; r <= kSampleRecords && !source->eof(); ++r, source->next()) {
        table->append();
        for (size_t i = 0; i < addressFields; ++i) {
            const int index = static_cast<int>(i);
            table->setString(index, source->getString(index));
        }
        table->setNumber(static_cast<int>(addressFields), r * 37.5 - 400);
        table->setNumber(static_cast<int>(addressFields + 1), r / 8.0);
        char born[9];
        // Record 1 gives 19320202 and record 40 gives 20100513; the nine-byte buffer holds the
        // eight digits and the terminator.
        std::snprintf(born, sizeof born, "%04d%02d%02d", 1930 + r * 2, r % 12 + 1, r % 28 + 1);
        table->setString(static_cast<int>(addressFields + 2), born);
        for (size_t i = 0; i < std::size(kBinaryFields); ++i)
            table->setString(static_cast<int>(firstBinary + i), binaryValue(static_cast<int>(i), r));
        table->post();
        // The mark is set after post; because the source shows deleted records, they are copied
        // and marked rather than skipped.
        if (source->deleted())
            table->deleteRecord();
    }
    table->close();
    markVisualFoxPro(dbfPath, firstBinary);
}

}  // namespace fuzz
