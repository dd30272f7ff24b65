/*
 * Builds the address table's field list, fills a table with generated address records and keeps,
 * per record count, one such table in a temporary folder for the process to share. appendAddresses
 * maps each generated column to the table's field by name, so a table lacking a column still takes
 * the rest. sharedAddressTable creates and fills a table only on the first request for a count.
 */
#include "AddressData.h"

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "AddressGenerator.h"
#include "data/AddressFields.h"

namespace bench {

const std::vector<xbase::FieldSpec>& addressFields()
{
    // Built once; a field with a nonzero fixed width uses it, any other its default length.
    static const std::vector<xbase::FieldSpec> fields = [] {
        std::vector<xbase::FieldSpec> specs;
        for (const data::AddressFieldDef& f : data::kAddressFields)
            specs.push_back({f.name, f.type, f.fixedWidth ? f.fixedWidth : f.defaultLength, 0});
        return specs;
    }();
    return fields;
}

void appendAddresses(xbase::Table& table, uint32_t count, uint32_t seed, bool bulk)
{
    // The records of the speed comparison (AddressGenerator); a seed above 1
    // starts further into the same sequence, so a second run adds other records.
    table.setBulkAppend(bulk);
    AddressGenerator generator;
    AddressRecord record;
    // With seed 3 and count 1,000, the first 2,000 generated records are passed over.
    for (uint32_t skip = (seed - 1) * count; skip > 0; --skip)
        generator.next(record);
    std::vector<int> columns;
    for (int c = 0; c < kAddressFieldCount; ++c)
        columns.push_back(table.fieldIndex(kAddressColumnNames[static_cast<size_t>(c)]));
    for (uint32_t i = 0; i < count; ++i) {
        generator.next(record);
        table.append();
        // A column the table lacks (index below zero) and an empty value are both left unset.
        for (int c = 0; c < kAddressFieldCount; ++c)
            if (columns[static_cast<size_t>(c)] >= 0 && !record.fields[static_cast<size_t>(c)].empty())
                table.setString(columns[static_cast<size_t>(c)], record.fields[static_cast<size_t>(c)]);
        table.setDeleted(record.deleteMark);
        table.post();
    }
    table.setBulkAppend(false);
}

const std::string& sharedAddressTable(uint32_t count)
{
    // Keyed by record count, so a second request for the same count returns the existing path.
    static std::map<uint32_t, std::string> made;
    auto it = made.find(count);
    if (it != made.end())
        return it->second;
    std::string folder = (std::filesystem::temp_directory_path() / "qpbench-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        std::abort();
    std::string path = folder + "/ADDR.DBF";
    xbase::Table::create(path, addressFields());
    {
        auto table = xbase::Table::open(path);
        appendAddresses(*table, count);
    }
    // Removes each table's whole folder, not only the DBF, when the process exits.
    std::atexit([] {
        for (auto& [n, p] : made)
            std::filesystem::remove_all(std::filesystem::path(p).parent_path());
    });
    return made[count] = path;
}

double peakMemoryMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives megabytes.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace bench
