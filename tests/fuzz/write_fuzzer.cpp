// The write path. The input is a recipe of table operations over a fresh
// table with a memo field and production index tags; each is checked
// against a model of what the table must hold.
//
//   byte 0     which of kTags to build on the empty table (one bit each)
//   then       up to kMaxOperations operations: one byte picks it (% 14),
//              the bytes after it its record, field and values
//
// Every operation is valid, so an xbase::Error is a finding too. At a check
// operation and at the end (after closing, with nothing but the table's
// files left in the folder, and opening again read-only) the table must
// hold the model's records and values, and checkIndexes() find no fault.
// Values and counts are bounded so that no file grows past a few hundred KB.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "xbase/Error.h"
#include "xbase/Table.h"

namespace {

// Caps the operations read from one input; go() also stops early once the input runs out. With
// kMaxMemo, this keeps every file small.
constexpr size_t kMaxOperations = 48;
// Longest memo text read for one value. At 48 appends of 700 bytes each, the memo file stays
// around a few tens of KB.
constexpr size_t kMaxMemo = 700;

// The enumerators follow the order of kFields, so each one also serves as the field index passed
// to setString, setMemo and the getters. kColumns (6) is the modulus used to pick a column.
enum Column { kName, kCity, kAmount, kBorn, kActive, kNotes, kColumns };

const std::vector<xbase::FieldSpec> kFields = {
    {"NAME", 'C', 20, 0}, {"CITY", 'C', 12, 0}, {"AMOUNT", 'N', 10, 2},
    {"BORN", 'D', 8, 0},  {"ACTIVE", 'L', 1, 0}, {"NOTES", 'M', 10, 0},
};

struct TagDef {
    const char* name;
    const char* key;
    const char* condition;
};
// Bit t of the first input byte builds kTags[t]. Eight tags fill that byte exactly. ACTIVE and
// MIXED carry a FOR condition, so walks over them may count fewer records than the table holds.
constexpr TagDef kTags[] = {
    {"NAME", "UPPER(NAME)", ""},
    {"CITYNAME", "CITY+NAME", ""},
    {"AMOUNT", "AMOUNT", ""},
    {"BORN", "BORN", ""},
    {"ACTIVE", "UPPER(NAME)", "ACTIVE"},
    {"DELETED", "DELETED()", ""},
    {"NOTES", "LEFT(NOTES,12)", ""},
    {"MIXED", "STR(AMOUNT,12,2)+DTOS(BORN)", "!DELETED()"},
};
constexpr int kTagCount = static_cast<int>(std::size(kTags));

// One record as it must read back. model_[k - 1] stands for record k in natural order, and pack
// and zap keep that pairing.
struct Row {
    std::string name;
    std::string city;
    std::optional<int64_t> cents;  // empty: a blank number
    std::string born;              // YYYYMMDD or empty
    char active = ' ';             // 'T', 'F' or blank
    std::string notes;
    bool deleted = false;
};

// Strips only trailing spaces, so the model holds text as the field is expected to return it.
// Input that is empty or all spaces gives an empty string, because find_last_not_of returns npos.
std::string trimRight(std::string_view s)
{
    const size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

// Reads the bytes for one column from the input and stores the result in row. The number of bytes
// consumed depends on the column: four for AMOUNT, four for BORN, one for ACTIVE.
void readValue(fuzz::InputReader& in, int column, Row& row)
{
    switch (column) {
    case kName: row.name = trimRight(in.text(20)); break;
    case kCity: row.city = trimRight(in.text(12)); break;
    case kAmount: {
        const uint32_t v = in.u32();
        // One value in eight gives a blank number. Otherwise v % 1099999998 falls in
        // 0..1099999997, and subtracting 99999999 gives cents from -99999999 to 999999998. For
        // example, v = 1 gives -99999998 cents, which is -999999.98.
        if (v % 8 == 0)
            row.cents.reset();
        else  // -999999.99 .. 9999999.98: what N 10.2 holds
            row.cents = int64_t(v % 1099999998) - 99999999;
        break;
    }
    case kBorn: {
        // All four bytes are read even when the date comes out blank, so the layout of the input
        // stays fixed. Capping the day at 28 makes every month valid. For example, bytes 5, 100,
        // 1, 27 give "20000228".
        const uint8_t kind = in.byte();
        const int year = 1900 + in.byte() % 200;
        const int month = in.byte() % 12 + 1;
        const int day = in.byte() % 28 + 1;
        char date[16];
        std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, day);
        row.born = kind % 8 == 0 ? std::string() : std::string(date);
        break;
    }
    case kActive: row.active = " TF"[in.byte() % 3]; break;
    // This covers kNotes. The memo is stored untrimmed, because check() compares it exactly.
    default: row.notes = std::string(in.text(kMaxMemo)); break;
    }
}

// Writes one column of row into the current record. It must run between append() or edit() and
// post() or cancel().
void put(xbase::Table& table, int column, const Row& row)
{
    switch (column) {
    case kName: table.setString(kName, row.name); break;
    case kCity: table.setString(kCity, row.city); break;
    case kAmount:
        // A blank number is written as an empty string, which check() detects through
        // getString(kAmount).empty(). For example, 12345 cents is written as 123.45.
        if (row.cents)
            table.setNumber(kAmount, static_cast<double>(*row.cents) / 100.0);
        else
            table.setString(kAmount, "");
        break;
    case kBorn: table.setString(kBorn, row.born); break;
    case kActive: table.setString(kActive, std::string(1, row.active)); break;
    default: table.setMemo(kNotes, row.notes); break;
    }
}

// Plays one input as a sequence of operations. Each change is applied to table_ and mirrored in
// model_, and check() compares the two, so the pair must always change together.
class Run {
public:
    Run(const fuzz::ScratchDir& dir, fuzz::InputReader& in) : dir_(dir), in_(in) {}

    void go()
    {
        // Tags are created on the empty table, before any operation adds records.
        xbase::Table::create(path(), kFields);
        open(xbase::OpenMode::Exclusive);
        const uint8_t tags = in_.byte();
        for (int t = 0; t < kTagCount; ++t)
            if (tags & (1 << t))
                createTag(t);
        for (size_t n = 0; n < kMaxOperations && !in_.empty(); ++n)
            operation();
        // After closing, only the table, memo and index files may remain in the folder.
        table_->close();
        table_.reset();
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            const std::string name = entry.path().filename().string();
            if (name != "T.DBF" && name != "T.FPT" && name != "T.CDX")
                fuzz::fail("closing the table left " + name + " behind");
        }
        // Reopening read-only makes the final check read what was stored on disk.
        open(xbase::OpenMode::ReadOnly);
        check("after reopening");
    }

private:
    std::string path() const { return dir_.file("T.DBF"); }

    // Deleted records are shown so that go(k) and order walks still include them, since the model
    // keeps them until a pack.
    void open(xbase::OpenMode mode)
    {
        table_ = xbase::Table::open(path(), mode);
        if (!table_->indexProblem().empty())
            fuzz::fail("the index is refused on opening: " + table_->indexProblem());
        table_->setShowDeleted(true);
        bulk_ = false;
    }

    void createTag(int t)
    {
        const TagDef& tag = kTags[t];
        table_->createTag(tag.name, tag.key, tag.condition);
    }

    // Whether an order leaves records out (a FOR condition).
    bool conditional(int ordinal) const
    {
        // Ordinal 0 is natural order, which is never conditional.
        return ordinal > 0 && !table_->tagInfo(ordinal).forExpression.empty();
    }

    // The record number k (1..N) picked by the next byte; 0 when there is none.
    uint32_t pick()
    {
        // The byte is consumed even when the model is empty, so later bytes keep their roles. For
        // example, b = 7 over 3 records picks 7 % 3 + 1 = 2.
        const uint8_t b = in_.byte();
        return model_.empty() ? 0 : static_cast<uint32_t>(b % model_.size()) + 1;
    }

    // Goes to record k, leaving an order that does not hold every record.
    void reach(uint32_t k)
    {
        // go() can fail when the current order has a FOR condition that leaves k out. Only then
        // does the method fall back to natural order. A miss under any other order fails at the
        // recno check below.
        if (!table_->go(k) && conditional(table_->order())) {
            table_->setOrder(0);
            (void)table_->go(k);
        }
        if (table_->recno() != k || table_->eof())
            fuzz::fail("go(" + std::to_string(k) + ") does not reach the record in order " +
                       std::to_string(table_->order()));
    }

    void operation()
    {
        // Values 0 to 12 are specific operations, and 13 falls to the default check.
        const uint8_t op = in_.byte() % 14;
        switch (op) {
        case 0: {  // append
            Row row;
            for (int c = 0; c < kColumns; ++c)
                readValue(in_, c, row);
            table_->append();
            for (int c = 0; c < kColumns; ++c)
                put(*table_, c, row);
            table_->post();
            model_.push_back(row);
            break;
        }
        case 1:    // edit one field
        case 4: {  // set the memo
            const uint32_t k = pick();
            // For op 1 the column byte is read even when there is no record. The value bytes are
            // read only when k is nonzero.
            const int column = op == 4 ? kNotes : in_.byte() % kColumns;
            if (k == 0)
                break;
            reach(k);
            table_->edit();
            readValue(in_, column, model_[k - 1]);
            put(*table_, column, model_[k - 1]);
            table_->post();
            break;
        }
        case 2:    // delete
        case 3: {  // recall
            const uint32_t k = pick();
            if (k == 0)
                break;
            reach(k);
            if (op == 2)
                table_->deleteRecord();
            else
                table_->recall();
            // Recalling a record that is not deleted leaves the flag false.
            model_[k - 1].deleted = op == 2;
            break;
        }
        case 5:
            table_->pack();
            // erase keeps the surviving rows in order, matching the renumbering done by pack, so
            // model_[k - 1] stays record k.
            model_.erase(std::remove_if(model_.begin(), model_.end(), [](const Row& r) { return r.deleted; }),
                         model_.end());
            bulk_ = false;
            break;
        case 6:
            table_->zap();
            model_.clear();
            bulk_ = false;
            break;
        // Closing and reopening in the middle of a run makes later operations work on what was
        // written to disk. open() also clears bulk_.
        case 7:
            table_->close();
            table_.reset();
            open(xbase::OpenMode::Exclusive);
            break;
        case 8: {  // walk an order
            // The chosen order stays set after the walk, so later reach() calls and check() start
            // from it. Under showDeleted, an unconditional order must walk every model row, and a
            // conditional one at most that many.
            const int ordinal = in_.byte() % (table_->tagCount() + 1);
            table_->setOrder(ordinal);
            size_t forward = 0;
            for (bool on = table_->first(); on; on = table_->next())
                ++forward;
            size_t backward = 0;
            for (bool on = table_->last(); on; on = table_->prev())
                ++backward;
            const bool whole = !conditional(ordinal);
            if (forward != backward || (whole && forward != model_.size()) || forward > model_.size())
                fuzz::fail("order " + std::to_string(ordinal) + " walks " + std::to_string(forward) + " records forwards, " +
                           std::to_string(backward) + " backwards; the table holds " + std::to_string(model_.size()));
            break;
        }
        case 9: table_->flush(); break;
        case 10:
            bulk_ = !bulk_;
            table_->setBulkAppend(bulk_);
            break;
        case 11: {  // an edit or an append, cancelled
            const uint32_t k = pick();
            const int column = in_.byte() % kColumns;
            const bool appended = in_.byte() % 2;
            // Edits go to a scratch copy, so the cancelled value never reaches model_. A later
            // check confirms the table still holds the model's values. When there is no record to
            // edit (k == 0), the operation appends instead.
            Row scratch = k ? model_[k - 1] : Row();
            if (k == 0 || appended) {
                table_->append();
            } else {
                reach(k);
                table_->edit();
            }
            readValue(in_, column, scratch);
            put(*table_, column, scratch);
            table_->cancel();
            break;
        }
        // A tag that already exists may be created again. Because every operation counts as valid,
        // this must not throw.
        case 12: createTag(in_.byte() % kTagCount); break;
        default: check("at operation"); break;
        }
    }

    void check(const std::string& when)
    {
        // The model keeps deleted rows until a pack, so the count compared here includes them.
        if (table_->recordCount() != model_.size())
            fuzz::fail(when + ": the table holds " + std::to_string(table_->recordCount()) + " records, expected " +
                       std::to_string(model_.size()));
        const std::vector<std::string> faults = table_->checkIndexes();
        if (!faults.empty())
            fuzz::fail(when + ": checkIndexes: " + faults.front());
        // The current order is saved and restored, so the check does not change which order later
        // operations use.
        const int order = table_->order();
        table_->setOrder(0);
        for (uint32_t r = 1; r <= model_.size(); ++r) {
            const Row& row = model_[r - 1];
            if (!table_->go(r))
                fuzz::fail(when + ": record " + std::to_string(r) + " cannot be reached");
            auto differs = [&](const char* what) {
                fuzz::fail(when + ": record " + std::to_string(r) + " " + what + " is not what was written");
            };
            if (table_->getString(kName) != row.name)
                differs("NAME");
            if (table_->getString(kCity) != row.city)
                differs("CITY");
            // Blankness must agree on both sides. Numbers are compared within half a cent to
            // absorb double rounding: 123.45 * 100 may come out as 12344.999…, which still matches
            // 12345.
            if (table_->getString(kAmount).empty() != !row.cents ||
                (row.cents && std::abs(table_->getNumber(kAmount) * 100 - static_cast<double>(*row.cents)) > 0.5))
                differs("AMOUNT");
            if (table_->getString(kBorn) != row.born)
                differs("BORN");
            // A blank value and F both read false; only T reads true.
            if (table_->getLogical(kActive) != (row.active == 'T'))
                differs("ACTIVE");
            if (table_->memo(kNotes) != row.notes)
                differs("NOTES");
            if (table_->deleted() != row.deleted)
                differs("the delete mark");
        }
        table_->setOrder(order);
    }

    // dir_ and in_ are owned by the caller and must outlive the Run.
    const fuzz::ScratchDir& dir_;
    fuzz::InputReader& in_;
    std::unique_ptr<xbase::Table> table_;
    std::vector<Row> model_;
    bool bulk_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The folder persists across inputs and is emptied each time, so create() never finds files
    // left by the previous input.
    static fuzz::ScratchDir dir("write");
    dir.clear();
    fuzz::InputReader in(data, size);
    try {
        Run(dir, in).go();
    } catch (const xbase::Error& error) {
        fuzz::fail(std::string("a valid operation failed: ") + error.what());
    }
    return 0;
}
