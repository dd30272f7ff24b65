/*
 * Carries out the qpdbf commands on an xBase table; run() picks the command by name and calls one
 * helper. Each helper writes its result to the given stream, as text or, for some commands, as
 * JSON. create and pages work on a path. Every other command first gets a table from openTable:
 * opened exclusive for append-csv, pack, zap, index and reindex, read-only otherwise, with the
 * show-deleted option applied. Failures are thrown as xbase::Error. Helpers return the exit
 * status: 0, 1 for a failed check, 3 for a seek that finds nothing. CsvReader feeds appendCsv one
 * row at a time from a buffered file.
 */
#include "Commands.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>

#include "xbase/CdxFile.h"
#include "xbase/CodePage1252.h"
#include "xbase/Error.h"
#include "xbase/IdxFile.h"
#include "xbase/MemoFile.h"
#include "xbase/Table.h"

namespace qpdbf {
namespace {

using xbase::Table;

// JSON string escaping; bytes above 0x7F are taken as Windows-1252 and
// written as UTF-8 so the output is valid JSON.
std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        // Each byte is mapped through Windows-1252 first, so the quote, backslash and control
        // tests work on the code point. For example, byte 0x93 becomes U+201C and is written as
        // the three UTF-8 bytes E2 80 9C.
        const char32_t u = xbase::cp1252ToUnicode(c);
        if (u == '"' || u == '\\') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(u));
            out += buffer;
        } else if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out + "\"";
}

// setShowDeleted is applied before first(), so the cursor starts on a record the chosen visibility
// allows. The looping helpers call first() again through forEachRecord.
std::unique_ptr<Table> openTable(const std::string& path, const Options& options, bool write)
{
    auto table = Table::open(path, write ? xbase::OpenMode::Exclusive : xbase::OpenMode::ReadOnly);
    table->setShowDeleted(options.showDeleted);
    table->first();
    return table;
}

int info(Table& table, const Options& options, std::ostream& out)
{
    const auto& dbf = table.dbf();
    // The JSON form writes memo_blocksize 0 when the table has no memo file, and writes the
    // version as a decimal number. The text form below writes it as hex.
    if (options.json) {
        out << "{\"version\": " << int(dbf.version()) << ", \"header_len\": " << dbf.headerLength()
            << ", \"record_len\": " << dbf.recordLength() << ", \"reccount\": " << dbf.recordCount()
            << ", \"memo_blocksize\": " << (table.memoFile() ? table.memoFile()->blockSize() : 0) << ", \"fields\": [";
        const char* sep = "";
        for (const auto& f : dbf.fields()) {
            out << sep << "{\"name\": " << jsonString(f.name) << ", \"type\": \"" << f.type << "\", \"len\": " << f.length
                << ", \"dec\": " << int(f.decimals) << "}";
            sep = ", ";
        }
        out << "]}\n";
        return 0;
    }
    // Eight bytes hold "0x", two hex digits and the terminating null.
    char version[8];
    std::snprintf(version, sizeof version, "0x%02X", dbf.version());
    out << "file: " << table.path() << "\nversion: " << version << "\nrecords: " << dbf.recordCount()
        << "\nheader length: " << dbf.headerLength() << "\nrecord length: " << dbf.recordLength() << "\n";
    if (table.memoFile())
        out << "memo file: " << table.memoFile()->path() << " (block size " << table.memoFile()->blockSize() << ")\n";
    out << "fields:\n";
    for (const auto& f : dbf.fields())
        out << "  " << f.name << " " << f.type << " " << f.length << " " << int(f.decimals) << (f.isSystem() ? " (system)" : "") << "\n";
    return 0;
}

// Calls visit once for each record the cursor reaches, from first() until next() returns false.
// When first() returns false, visit is never called. The table's own cursor is the iteration
// state, so visit reads the current record through the table.
template <typename Visit>
void forEachRecord(Table& table, Visit visit)
{
    for (bool more = table.first(); more; more = table.next())
        visit();
}

int dump(Table& table, const Options& options, std::ostream& out)
{
    const auto& fields = table.fields();
    if (options.json)
        out << "[";
    // The separator starts as a newline so the first record lands on the line after "["; later
    // records are preceded by ",\n".
    const char* sep = "\n";
    forEachRecord(table, [&] {
        if (options.json) {
            out << sep << "{\"recno\": " << table.recno() << ", \"deleted\": " << (table.deleted() ? "true" : "false")
                << ", \"values\": {";
            const char* inner = "";
            for (size_t i = 0; i < fields.size(); ++i) {
                // System fields are left out of both forms. The index i is still counted so that
                // getString and getLogical get the field's own position.
                if (fields[i].isSystem())
                    continue;
                int index = static_cast<int>(i);
                out << inner << jsonString(fields[i].name) << ": ";
                // Logical fields become JSON true or false; every other type is written as the
                // JSON string of getString.
                if (fields[i].type == 'L')
                    out << (table.getLogical(index) ? "true" : "false");
                else
                    out << jsonString(table.getString(index));
                inner = ", ";
            }
            out << "}}";
            sep = ",\n";
        } else {
            out << table.recno() << (table.deleted() ? " *" : "  ");
            for (size_t i = 0; i < fields.size(); ++i)
                if (!fields[i].isSystem())
                    out << " " << fields[i].name << "=" << table.getString(static_cast<int>(i));
            out << "\n";
        }
    });
    if (options.json)
        out << "\n]\n";
    return 0;
}

// The query set here is what queryCount counts. openTable's show-deleted option applies as well,
// since it is set before this.
int count(Table& table, const std::string& expr, std::ostream& out)
{
    table.setQuery(expr);
    out << table.queryCount() << "\n";
    return 0;
}

int eval(Table& table, const std::string& text, std::ostream& out)
{
    // The expression is compiled once and its result type decides the output: .T./.F. for logical
    // values, a bare number for numeric ones, a quoted string for anything else.
    auto expression = table.compile(text);
    // The same RecordSource reference is passed on each evaluation while forEachRecord moves the
    // table's cursor.
    const xbase::RecordSource& record = table.currentRecord();
    forEachRecord(table, [&] {
        out << table.recno() << " ";
        switch (expression.type()) {
        case xbase::ValueType::Logical: out << (expression.evalLogical(record) ? ".T." : ".F."); break;
        case xbase::ValueType::Numeric: out << expression.evalNumber(record); break;
        default: out << "\"" << expression.evalString(record) << "\""; break;
        }
        out << "\n";
    });
    return 0;
}

// args[1] is the new file; each later argument is one field spec of the form
// NAME:TYPE[:LEN[:DEC]].
int create(const std::vector<std::string>& args)
{
    std::vector<xbase::FieldSpec> specs;
    for (size_t i = 2; i < args.size(); ++i) {
        std::vector<std::string> parts;
        size_t start = 0;
        while (true) {
            size_t colon = args[i].find(':', start);
            // When no colon is left, colon is npos and colon - start is still huge, so substr
            // takes the rest of the text. For example, "AMT:N:10:2" splits into AMT, N, 10 and 2.
            parts.push_back(args[i].substr(start, colon - start));
            if (colon == std::string::npos)
                break;
            start = colon + 1;
        }
        // A spec needs at least NAME:TYPE, and its type must be a single character; "NAME" or
        // "NAME:NUM" is refused.
        if (parts.size() < 2 || parts[1].size() != 1)
            throw xbase::Error(xbase::ErrorKind::InvalidArgument, "A field is NAME:TYPE:LEN[:DEC], not " + args[i]);
        xbase::FieldSpec field{parts[0], parts[1][0], 0, 0};
        const std::map<char, int> fixed = {{'L', 1}, {'D', 8}, {'M', 10}};
        // If LEN is missing, L gets 1, D gets 8, M gets 10 and any other type gets 0; "BORN:D"
        // gives length 8. std::stoi throws on text that is not a number, and that exception leaves
        // run().
        field.length = parts.size() > 2 ? std::stoi(parts[2]) : fixed.count(field.type) ? fixed.at(field.type) : 0;
        field.decimals = parts.size() > 3 ? std::stoi(parts[3]) : 0;
        specs.push_back(field);
    }
    Table::create(args[1], specs);
    return 0;
}

// Reads CSV (RFC 4180) row by row: fields separated by commas, rows by CR LF
// or LF; a quoted field may hold commas, doubled quotes and line breaks,
// which it keeps as they are.
class CsvReader {
public:
    // The file is read in binary, so CR bytes reach next() unchanged and are handled there. A file
    // that cannot be opened throws an Io error.
    explicit CsvReader(const std::string& path) : in_(path, std::ios::binary), path_(path)
    {
        if (!in_)
            throw xbase::Error(xbase::ErrorKind::Io, "Cannot open the CSV file", path);
    }

    // The next row; false at the end of the file. Blank lines are no rows.
    bool next(std::vector<std::string>& row)
    {
        row.clear();
        int c = get();
        // Line break characters before a row are skipped, so blank lines produce no row and are
        // not counted in row_.
        while (c == '\r' || c == '\n')
            c = get();
        if (c == EOF)
            return false;
        // row_ counts the rows returned, header included, so error messages call the first data
        // row "Row 2".
        ++row_;
        row.emplace_back();
        for (;; c = get()) {
            if (c == EOF || c == '\n')
                return true;
            // A lone CR and a CR LF pair each end a row; peek() stops a CR LF from producing an
            // empty row after it.
            if (c == '\r') {
                if (peek() == '\n')
                    get();
                return true;
            }
            if (c == ',') {
                row.emplace_back();
            } else if (c == '"' && row.back().empty()) {
                readQuoted(row.back());
            } else {
                row.back() += static_cast<char>(c);
            }
        }
    }
    uint64_t row() const { return row_; }

private:
    // Reads up to the closing quote. A doubled quote gives one quote ("a""b" gives a"b), and
    // commas, CR and LF are kept as they are. End of file before the closing quote throws, naming
    // the row.
    void readQuoted(std::string& value)
    {
        for (int c = get();; c = get()) {
            if (c == EOF)
                throw xbase::Error(xbase::ErrorKind::InvalidArgument,
                                   "Row " + std::to_string(row_) + ": a quoted value is not closed", path_);
            if (c == '"') {
                if (peek() != '"')
                    return;
                get();
            }
            value += static_cast<char>(c);
        }
    }
    // The byte is returned as 0 to 255, so a 0xFF byte is never confused with EOF (-1). The buffer
    // is refilled only once it is used up.
    int get()
    {
        if (at_ == buffer_.size() && !fill())
            return EOF;
        return static_cast<unsigned char>(buffer_[at_++]);
    }
    int peek()
    {
        if (at_ == buffer_.size() && !fill())
            return EOF;
        return static_cast<unsigned char>(buffer_[at_]);
    }
    // Reads up to 1 MiB (1 << 20 = 1048576 bytes) and shrinks the buffer to what was read; an
    // empty read means end of file. at_ is reset so get() and peek() start at the new data.
    bool fill()
    {
        buffer_.resize(size_t{1} << 20);
        in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.resize(static_cast<size_t>(in_.gcount()));
        at_ = 0;
        return !buffer_.empty();
    }

    std::ifstream in_;
    std::string path_;
    std::string buffer_;
    size_t at_ = 0;
    uint64_t row_ = 0;
};

// The column that gives a row's delete mark, when the table has no field of its name.
constexpr const char* kDeleteMarkColumn = "DELMARK";

// An empty value counts as not deleted. Any value outside the two lists, such as "yes", stops the
// import with the row number.
bool deleteMarkOf(const std::string& value, uint64_t row, const std::string& csvPath)
{
    if (value.empty() || value == "0" || value == "F" || value == "f" || value == "N" || value == "n")
        return false;
    if (value == "1" || value == "*" || value == "T" || value == "t" || value == "Y" || value == "y")
        return true;
    throw xbase::Error(xbase::ErrorKind::InvalidArgument,
                       "Row " + std::to_string(row) + ": " + kDeleteMarkColumn + " takes 1 or 0, not \"" + value + "\"",
                       csvPath);
}

// Rows appended by field name in bulk (the header row names the fields;
// values go in as typed). A row that cannot be stored stops the run; the
// rows before it stay.
int appendCsv(Table& table, const std::string& csvPath, std::ostream& out)
{
    CsvReader csv(csvPath);
    std::vector<std::string> row;
    // An empty file appends nothing and returns 0 without printing a count.
    if (!csv.next(row))
        return 0;
    std::vector<int> columns;
    int markColumn = -1;
    for (const auto& name : row) {
        const int index = table.fieldIndex(name);
        // DELMARK becomes the mark column only when the table has no field of that name, and only
        // for its first occurrence. A second DELMARK column is refused as an unknown field. Its
        // entry in columns stays -1 and is never used as a field index.
        if (index < 0 && name == kDeleteMarkColumn && markColumn < 0) {
            markColumn = static_cast<int>(columns.size());
        } else if (index < 0) {
            throw xbase::Error(xbase::ErrorKind::InvalidArgument, "The table has no field " + name, csvPath);
        }
        columns.push_back(index);
    }
    uint32_t added = 0;
    table.setBulkAppend(true);
    while (csv.next(row)) {
        // A row may have fewer values than the header; missing and empty values are left unset. A
        // row with more values is refused before anything is appended.
        if (row.size() > columns.size())
            throw xbase::Error(xbase::ErrorKind::InvalidArgument,
                               "Row " + std::to_string(csv.row()) + " has " + std::to_string(row.size()) +
                                   " values; the header names " + std::to_string(columns.size()),
                               csvPath);
        // The record is appended before its values are set. If a value fails, cancel() drops this
        // half-filled record and the error is thrown again with the row number. Rows posted before
        // it stay in the table.
        table.append();
        try {
            for (size_t i = 0; i < row.size(); ++i) {
                if (static_cast<int>(i) == markColumn)
                    table.setDeleted(deleteMarkOf(row[i], csv.row(), csvPath));
                else if (!row[i].empty())
                    table.setString(columns[i], row[i]);
            }
        } catch (const xbase::Error& error) {
            table.cancel();
            throw xbase::Error(error.kind(), "Row " + std::to_string(csv.row()) + ": " + error.message(), csvPath);
        }
        table.post();
        ++added;
    }
    table.setBulkAppend(false);
    out << added << " records appended\n";
    return 0;
}

// Builds tags from NAME EXPR pairs, all in one pass over the records.
int index(Table& table, const std::vector<std::string>& args, std::ostream& out)
{
    std::vector<xbase::IndexTagInfo> tags;
    // args[2] onward are taken as NAME EXPR pairs. run() only calls this when the count of
    // arguments is even, so no expression is left without a name.
    for (size_t i = 2; i + 1 < args.size(); i += 2) {
        xbase::IndexTagInfo tag;
        tag.name = args[i];
        tag.keyExpression = args[i + 1];
        tags.push_back(tag);
    }
    table.setProgress({});
    table.createTags(tags);
    // Each built tag is reported by the ordinal the table gives its name after the build.
    for (const auto& tag : tags)
        out << "tag " << table.tagOrdinal(tag.name) << "\n";
    return 0;
}

int tags(Table& table, const Options& options, std::ostream& out)
{
    if (!table.indexProblem().empty())
        out << "index problem: " << table.indexProblem() << "\n";
    if (options.json)
        out << "[";
    // Tag ordinals count from 1 up to tagCount().
    for (int ordinal = 1; ordinal <= table.tagCount(); ++ordinal) {
        const auto& info = table.tagInfo(ordinal);
        if (options.json) {
            out << (ordinal > 1 ? ",\n " : "") << "{\"ordinal\": " << ordinal << ", \"name\": " << jsonString(info.name)
                << ", \"expr\": " << jsonString(info.keyExpression) << ", \"for\": " << jsonString(info.forExpression)
                << ", \"keylen\": " << info.keyLength << ", \"keytype\": \"" << info.keyType << "\", \"unique\": "
                << (info.unique ? "true" : "false") << ", \"descend\": " << (info.descending ? "true" : "false") << "}";
        } else {
            out << ordinal << " " << info.name << " " << info.keyExpression << " (" << info.keyType << " " << info.keyLength << ")";
            if (!info.forExpression.empty())
                out << " FOR " << info.forExpression;
            out << (info.unique ? " unique" : "") << (info.descending ? " descending" : "") << "\n";
        }
    }
    if (options.json)
        out << "]\n";
    return 0;
}

int order(Table& table, const std::string& tag, std::ostream& out)
{
    // Records are listed in the order of the named tag, as a JSON array of record numbers.
    table.setOrder(tag);
    out << "[";
    const char* sep = "";
    forEachRecord(table, [&] {
        out << sep << table.recno();
        sep = ", ";
    });
    out << "]\n";
    return 0;
}

int seek(Table& table, const std::string& tag, const std::string& key, const Options& options, std::ostream& out)
{
    table.setOrder(tag);
    table.setExact(options.exact);
    table.setSoftSeek(options.soft);
    // The exact and soft settings are applied before the seek. On a miss the line still shows
    // where the cursor stands, either eof or a record number, and the exit status is 3.
    bool found = table.seek(key);
    out << (found ? "found " : "not found ") << (table.eof() ? std::string("eof") : std::to_string(table.recno())) << "\n";
    return found ? 0 : 3;
}

// The tags are read from the index's own directory, so an index left behind
// the records by a crash is rebuilt as it was defined.
int reindex(Table& table, std::ostream& out)
{
    const auto tags = table.productionTags();
    table.rebuildIndex(tags);
    out << tags.size() << " tags rebuilt\n";
    return 0;
}

int check(Table& table, std::ostream& out)
{
    // An index that could not be used is reported first, with exit 1, and checkIndexes is not run.
    if (!table.indexProblem().empty()) {
        out << table.indexProblem() << "\n";
        return 1;
    }
    auto faults = table.checkIndexes();
    for (const auto& fault : faults)
        out << fault << "\n";
    if (faults.empty())
        out << table.tagCount() << " orders sound\n";
    return faults.empty() ? 0 : 1;
}

std::string pageLine(const xbase::IndexPageUse& page, const std::vector<std::string>& orders)
{
    using Kind = xbase::IndexPageUse::Kind;
    auto owner = [&] {
        // A negative order means the page belongs to the file's directory of tags. Any other value
        // indexes the names that pages() collected.
        return page.order < 0 ? std::string("directory") : "order " + orders[static_cast<size_t>(page.order)];
    };
    // 0xFFFFFFFF marks a missing neighbour and is shown as -1, for example "left -1, right -1" on
    // a page with no siblings.
    auto sibling = [](uint32_t offset) { return offset == 0xFFFFFFFFu ? std::string("-1") : std::to_string(offset); };
    const std::string where = std::to_string(page.offset) + " ";
    switch (page.kind) {
    case Kind::Header: return where + "header    " + owner();
    case Kind::Free: return where + "free";
    case Kind::Lost: return where + "lost";
    case Kind::Interior:
    case Kind::Leaf:
        return where + (page.kind == Kind::Leaf ? "leaf      " : "interior  ") + owner() + ", level " +
               std::to_string(page.depth) + (page.root ? " (root)" : "") + ", " + std::to_string(page.entries) +
               " entries, left " + sibling(page.left) + ", right " + sibling(page.right);
    }
    // Reached only for a kind value outside the enumerators; only the offset is printed then.
    return where;
}

// An index file page by page: what each 512-byte page is and holds.
int pages(const std::string& path, std::ostream& out)
{
    // The extension is whatever follows the last dot, upper-cased. With no dot, npos + 1 wraps to
    // 0 and the whole path is taken. Only IDX selects IdxFile; every other path is opened as a
    // CDX.
    std::string extension = path.substr(path.find_last_of('.') + 1);
    for (char& c : extension)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    xbase::IndexVerifyReport report;
    std::vector<std::string> orders;
    if (extension == "IDX") {
        auto idx = xbase::IdxFile::open(path, false);
        report = idx->verify(true);
        // An IDX holds one order, named here by its key expression; a CDX names each order by its
        // tag name.
        orders.push_back(idx->info().keyExpression);
    } else {
        auto cdx = xbase::CdxFile::open(path, false);
        report = cdx->verify(true);
        for (int t = 0; t < cdx->tagCount(); ++t)
            orders.push_back(cdx->tagInfo(t).name);
    }
    for (const auto& page : report.pageList)
        out << pageLine(page, orders) << "\n";
    out << report.pages << " pages: " << report.headerPages << " header, " << report.freePages << " free, "
        << report.lostPages << " lost\n";
    return 0;
}

}  // namespace

int run(const std::vector<std::string>& args, const Options& options, std::ostream& out)
{
    // main() passes at least two arguments, so args[0] and args[1] always exist.
    const std::string& command = args[0];
    const std::string& path = args[1];
    if (command == "create")
        return create(args);
    if (command == "pages")
        return pages(path, out);
    const bool writes = command == "append-csv" || command == "pack" || command == "zap" || command == "index" ||
                        command == "reindex";
    // The table is opened before the argument counts are checked, so a command with a wrong count
    // on a missing file reports the engine error (1) rather than misuse (2).
    auto table = openTable(path, options, writes);
    if (command == "info")
        return info(*table, options, out);
    if (command == "dump")
        return dump(*table, options, out);
    if (command == "count" && args.size() == 3)
        return count(*table, args[2], out);
    if (command == "eval" && args.size() == 3)
        return eval(*table, args[2], out);
    if (command == "append-csv" && args.size() == 3)
        return appendCsv(*table, args[2], out);
    if (command == "tags")
        return tags(*table, options, out);
    if (command == "order" && args.size() == 3)
        return order(*table, args[2], out);
    if (command == "seek" && args.size() == 4)
        return seek(*table, args[2], args[3], options, out);
    if (command == "index" && args.size() >= 4 && args.size() % 2 == 0)
        return index(*table, args, out);
    if (command == "reindex")
        return reindex(*table, out);
    if (command == "check")
        return check(*table, out);
    if (command == "pack") {
        table->pack();
        // After pack, the count printed is what the table reports once the delete-marked records
        // are removed.
        out << table->recordCount() << " records\n";
        return 0;
    }
    if (command == "zap") {
        table->zap();
        return 0;
    }
    // Reached for an unknown command or a known one with the wrong number of arguments.
    std::cerr << "qpdbf: unknown command or wrong arguments: " << command << "\n";
    return 2;
}

}  // namespace qpdbf
