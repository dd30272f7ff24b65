/*
 * Builds a DBF table and its CDX index from a CSV file, checking every value against the layout
 * before it is stored. writeTableFromCsv first deletes any old outputs and maps each header column
 * to a layout field. It then creates the table, opens it exclusively, appends one record per CSV
 * row and builds the layout's tag after the last row. Any exception, from a check or from xbase,
 * deletes both output files again before it propagates.
 */
#include "TableFromCsv.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "CsvReader.h"
#include "xbase/Error.h"
#include "xbase/Table.h"

namespace mksysdata {

namespace {

// The CDX of a DBF path: the same base name, extension in the same case.
std::string indexPathOf(const std::string& dbfPath)
{
    const auto slash = dbfPath.find_last_of('/');
    const auto dot = dbfPath.find_last_of('.');
    // A dot before the last slash belongs to a directory, so "out.d/CSZ" keeps its whole path as
    // the base.
    const std::string base = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                                 ? dbfPath
                                 : dbfPath.substr(0, dot);
    // Only the first character after the dot decides the case: "csz.dbf" and "csz.dBF" give
    // ".cdx", while "CSZ.DBF" gives ".CDX". For "out.d/CSZ" that character is '/', so it also gets
    // ".CDX".
    const bool lower = dot != std::string::npos && dot + 1 < dbfPath.size() &&
                       std::islower(static_cast<unsigned char>(dbfPath[dot + 1]));
    return base + (lower ? ".cdx" : ".CDX");
}

// The results of std::remove are ignored, so a file that is not there is not an error.
void removeOutputs(const std::string& dbfPath)
{
    std::remove(dbfPath.c_str());
    std::remove(indexPathOf(dbfPath).c_str());
}

bool isAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Why `text` does not fit a numeric field (empty when it fits as written).
std::string numberProblem(const std::string& text, const xbase::FieldSpec& field)
{
    // Accepts an optional '-', at least one digit, then optionally '.' and any digits. "+5",
    // "-.5", "1e3" and " 7" are not numbers, while "5." passes with no decimals.
    size_t i = 0;
    if (i < text.size() && text[i] == '-')
        ++i;
    const size_t digitsStart = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    const size_t integerDigits = i - digitsStart;
    size_t decimals = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const size_t fractionStart = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        decimals = i - fractionStart;
    }
    if (integerDigits == 0 || i != text.size())
        return "is not a number";
    // For a field with 2 decimals, "12.345" counts 3 and is refused rather than rounded; the width
    // of the number is not checked here.
    if (decimals > static_cast<size_t>(field.decimals))
        return "has more decimals than the field keeps (" + std::to_string(field.decimals) + ")";
    return {};
}

}  // namespace

int writeTableFromCsv(const data::SystemTableLayout& layout, const std::string& csvPath, const std::string& dbfPath)
{
    // A failed run leaves no output at all, not the output of an earlier one.
    removeOutputs(dbfPath);
    CsvReader csv(csvPath);
    // csv.line() is read when fail is called, so each message names the line being read at that
    // moment.
    auto fail = [&](const std::string& what) -> std::runtime_error {
        return std::runtime_error(csvPath + ":" + std::to_string(csv.line()) + ": " + what);
    };

    std::vector<std::string> header;
    if (!csv.next(header))
        throw std::runtime_error(csvPath + ": the file is empty");
    // columns[i]: the field of CSV column i.
    std::vector<const xbase::FieldSpec*> columns;
    for (const std::string& name : header) {
        auto it = std::find_if(layout.fields.begin(), layout.fields.end(),
                               [&](const xbase::FieldSpec& f) { return f.name == name; });
        if (it == layout.fields.end())
            throw fail("the table " + std::string(layout.fileName) + " has no field " + name);
        if (std::find(columns.begin(), columns.end(), &*it) != columns.end())
            throw fail("the column " + name + " appears twice");
        columns.push_back(&*it);
    }
    // With duplicates refused above, columns now holds each field exactly once, so every row must
    // have as many values as the table has fields.
    for (const xbase::FieldSpec& field : layout.fields) {
        if (std::find(columns.begin(), columns.end(), &field) == columns.end())
            throw fail("the column " + field.name + " is missing");
    }

    int rows = 0;
    try {
        // The header checks above throw before anything is created, so those failures leave no
        // files behind.
        xbase::Table::create(dbfPath, layout.fields);
        auto table = xbase::Table::open(dbfPath, xbase::OpenMode::Exclusive);
        std::vector<std::string> values;
        while (csv.next(values)) {
            // A blank line reads as a single empty value; it is skipped rather than reported as a
            // short row.
            if (values.size() == 1 && values[0].empty())
                continue;  // a blank line
            if (values.size() != columns.size())
                throw fail("the row has " + std::to_string(values.size()) + " values, the header " +
                           std::to_string(columns.size()));
            // append opens a new record and post commits it; a throw in between still reaches the
            // outer catch, which deletes the files.
            table->append();
            for (size_t i = 0; i < values.size(); ++i) {
                const xbase::FieldSpec& field = *columns[i];
                const std::string& value = values[i];
                if (!isAscii(value))
                    throw fail(field.name + " holds a byte outside ASCII");
                if (field.type == xbase::FieldType::Numeric) {
                    if (std::string problem = numberProblem(value, field); !problem.empty())
                        throw fail(field.name + " \"" + value + "\" " + problem);
                }
                try {
                    // xbase errors raised here are rethrown with the file, the line and the field
                    // added.
                    table->setString(table->fieldIndex(field.name), value);
                } catch (const xbase::Error& error) {
                    throw fail(field.name + " \"" + value + "\": " + error.message());
                }
            }
            table->post();
            ++rows;
        }
        // The tag is created after the last row has been posted, so it covers every record
        // written.
        table->createTag(layout.tagName, layout.keyExpression);
        table->close();
    } catch (...) {
        // Deletes the partial DBF and CDX, then passes the exception on unchanged.
        removeOutputs(dbfPath);
        throw;
    }
    return rows;
}

}  // namespace mksysdata
