#pragma once
// Table: an open DBF table with its memo file — the engine's public face.
// It owns the files, a record buffer for the current record, a cursor that
// walks the current order (natural order by default) under the query and the
// deleted-visibility switch, and the edit state (browse / edit / append).
//
// Record numbers run 1..N. With no current record (end of file) recno() is
// N+1 and every field reads empty. bof() is set when prev() runs off the
// start, eof() when next() runs off the end; an empty view sets both.
//
// Failures throw xbase::Error; ends and misses are return values. One table
// object per open file; not thread-safe.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/DbfFile.h"
#include "xbase/Expression.h"
#include "xbase/IndexTagInfo.h"
#include "xbase/RecordSource.h"

namespace xbase {

enum class OpenMode {
    Exclusive,  // read-write; no other open of the file, in this process or another
    ReadOnly,   // shared with other read-only opens
};

enum class EditState { Browse, Edit, Append };

using ProgressFn = std::function<void(int percent)>;

class MemoFile;

class Table final {
public:
    // Opens path (the DBF) and its memo file, found regardless of letter case.
    // Finishes a pack that was interrupted after it had committed.
    static std::unique_ptr<Table> open(const std::string& path, OpenMode mode = OpenMode::Exclusive);
    // Creates an empty table and its memo file (when a field is a memo); leaves it closed.
    static void create(const std::string& path, const std::vector<FieldSpec>& fields);

    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const std::string& path() const { return dbf_.path(); }
    bool readOnly() const { return mode_ == OpenMode::ReadOnly; }
    const DbfFile& dbf() const { return dbf_; }
    // The memo file, or nullptr when the table has none.
    const MemoFile* memoFile() const;

    // --- Fields -------------------------------------------------------------
    const std::vector<Field>& fields() const { return dbf_.fields(); }
    // Index of the field with this name (any letter case), or -1.
    int fieldIndex(std::string_view name) const;
    // The field's bytes in the current record, exactly as stored (full width).
    std::string_view fieldBytes(int index) const;
    // True when the Visual FoxPro null flag of the field is set.
    bool fieldIsNull(int index) const;

    // --- Cursor -------------------------------------------------------------
    uint32_t recordCount() const { return dbf_.recordCount(); }
    uint32_t recno() const { return recno_; }
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    // Each returns true when it lands on a visible record.
    bool first();
    bool last();
    bool next();
    bool prev();
    bool skip(int64_t count);
    // Goes to record n in the current order. A record hidden by the query or
    // the delete mark is not stayed on: the cursor moves on to the next
    // visible one. Returns true when it is on record n.
    bool go(uint32_t n);
    // Reads the current record again from the file.
    void refresh();
    // Where the current record lies in the current order, 0 (its first
    // entry) to 1 (its last), hidden records counted: exact in record order,
    // estimated from the index pages on the path to its key in an index
    // order (a few page reads). 0 when there is no current record.
    double orderFraction();

    bool showDeleted() const { return showDeleted_; }
    void setShowDeleted(bool show) { showDeleted_ = show; }
    bool exact() const { return exact_; }
    void setExact(bool exact) { exact_ = exact; }

    // --- Values of the current record ---------------------------------------
    // Character fields without trailing blanks; numbers as their trimmed
    // text; logicals "T"/"F"; dates YYYYMMDD or empty; memos their text.
    std::string getString(int index) const;
    double getNumber(int index) const;
    bool getLogical(int index) const;
    std::string memo(int index, size_t maxLength = SIZE_MAX) const;
    bool memoEmpty(int index) const;
    bool deleted() const { return record()[0] == DbfFile::kDeletedMark; }

    // --- Editing ------------------------------------------------------------
    EditState state() const { return state_; }
    // Starts a new blank record (written by post, dropped by cancel).
    void append();
    // Starts editing the current record. Requires: on a record, Browse state.
    void edit();
    // Requires: Edit or Append state. Throws InvalidArgument when the value
    // does not fit the field (never cut or altered silently).
    void setString(int index, std::string_view value);
    void setNumber(int index, double value);
    void setLogical(int index, bool value);
    void setMemo(int index, std::string_view text);
    // The delete mark of the record being edited or appended, written with it by post().
    void setDeleted(bool deleted);
    void post();
    void cancel();
    // Delete mark and recall of the current record (written at once).
    void deleteRecord();
    void recall();

    // --- Queries ------------------------------------------------------------
    // Compiles an expression (any type, or logical only) against this
    // table's fields; throws InvalidArgument naming the fault. Evaluate it on
    // currentRecord().
    Expression compile(std::string_view text) const;
    Expression compileLogical(std::string_view text) const;
    // The current record as expressions read it.
    const RecordSource& currentRecord() const;
    // Sets the query (empty removes it). Navigation then visits only records
    // for which it is true.
    void setQuery(std::string_view text);
    const std::string& query() const { return queryText_; }
    // The number of records the cursor can visit (query and delete mark).
    uint32_t queryCount();
    // Evaluates a logical expression on the current record.
    bool evalLogical(std::string_view text);

    // --- Indexes --------------------------------------------------------------
    // Orders are numbered 1..tagCount(): the tags of the production index
    // (the CDX of the table's base name, opened with the table), then any
    // standalone indexes. Order 0 is record order.
    int tagCount() const;
    // The ordinal of a tag (any letter case), or 0 when there is none.
    int tagOrdinal(std::string_view name) const;
    const IndexTagInfo& tagInfo(int ordinal) const;
    // Why the production index could not be opened (it is then closed and
    // the table has no tags); empty when it is sound or absent.
    const std::string& indexProblem() const;
    // Sets the current order; the current record stays current.
    void setOrder(int ordinal);
    // By tag name; throws InvalidArgument when there is no such tag.
    void setOrder(std::string_view tagName);
    int order() const { return orderOrdinal_; }
    // The file that holds an order ("" for order 0).
    std::string indexFileName(int ordinal) const;
    // Closes every index (the files may then be deleted); order becomes 0.
    void closeIndexes();
    // Opens the production index again after closeIndexes().
    void reopenIndexes();
    // Builds a tag over all records in the production index (created when
    // missing), makes it the current order and returns its ordinal (> 0).
    // A tag of the same name is replaced. Throws when it cannot be built.
    int createTag(const std::string& name, const std::string& keyExpression, const std::string& forExpression = {});
    // Builds several tags (name, key and FOR expressions, unique, descending
    // of each) in one pass over the records; the first becomes the current
    // order. Tags of the same names are replaced. Nothing is built when one
    // of them is refused.
    void createTags(const std::vector<IndexTagInfo>& tags);
    // Creates an empty standalone index (.IDX) at path; returns its ordinal.
    int createStandaloneIndex(const std::string& path, const std::string& keyExpression);
    // Puts the current record's key into an order (once, however often called).
    void addKey(int ordinal);
    // Closes a standalone index (the file may then be deleted).
    void closeStandaloneIndex(int ordinal);
    // Seeks a key in the current order: text for a character order, a date
    // as YYYYMMDD, a number or T/F for the others. With exact off a text key
    // matches the start of index keys, with exact on the whole (blank-padded)
    // key; other keys match whole values. Lands
    // on the first visible matching record and returns true; otherwise
    // returns false, staying on the next greater visible key when soft seek
    // is on, else at the end.
    bool seek(std::string_view key);
    bool softSeek() const { return softSeek_; }
    void setSoftSeek(bool soft) { softSeek_ = soft; }
    // Checks every order against the records; one line per fault.
    std::vector<std::string> checkIndexes();
    // The tag definitions of the production index, read from its tag
    // directory even when the index could not be opened (indexProblem());
    // empty when there is none. Throws Error(Corrupt) when they cannot be read.
    std::vector<IndexTagInfo> productionTags() const;
    // Builds the production index anew with these tags, into a new file that
    // then takes the old one's place, so that a crash at any moment leaves
    // either the old index or the complete new one. Standalone indexes are
    // closed; the order is kept when it still exists.
    void rebuildIndex(const std::vector<IndexTagInfo>& tags);

    // --- Whole-table operations -----------------------------------------------
    // Bulk appends (imports): while on, an append leaves the header's record
    // count and the memo file's free pointer to be written when it is turned
    // off (or the table closes), saving two writes a record, and the keys of
    // the new records go into the index in sorted batches. A crash while it
    // is on loses the records appended since it was turned on; what was
    // there before stays intact (the index is then marked for a rebuild).
    void setBulkAppend(bool on);
    // Writes the index changes still held in memory. A change that follows
    // a write within a quarter second is held, and written with a later
    // change, by flush() or when the table closes; a crash before then leaves
    // the production index marked for a rebuild, never silently behind.
    void flush();
    void setProgress(ProgressFn progress) { progress_ = std::move(progress); }
    // Removes the delete-marked records and rebuilds the production index.
    // New files are written beside the old ones and renamed into place, so a
    // crash leaves either table complete. Standalone indexes are closed.
    void pack();
    // Removes every record and memo.
    void zap();
    // Creates an empty table with the same fields at path.
    void copyStructure(const std::string& path) const;
    void close();

private:
    Table(const std::string& path, OpenMode mode);
    class CurrentRecord;
    struct Impl;  // memo file, indexes, orders, the current record's source

    void requireBrowse(const char* what) const;
    void requireEditing() const;
    void requireWritable(const char* what) const;
    void place(uint32_t recno);
    void reload();
    const char* record() const;
    void setEof();
    bool visible();
    void updateKeyCondition();
    bool seekVisible(bool forward);
    void readAheadOfWalk();
    uint32_t memoBlock(const char* record, const Field& field, uint32_t recno) const;
    void writePacked(const std::string& newDbfPath, const std::string& newMemoPath, int progressEnd);
    bool rebuildPackedIndex(const std::string& newDbfPath, const std::string& newMemoPath, const std::string& newCdxPath);
    void commitPacked(const std::string& newDbfPath, const std::string& newMemoPath, const std::string& newCdxPath);
    void writeMark(char mark);
    void reopenProductionAt(int ordinal);
    void memoText(int index, std::string& out) const;
    const std::string* pendingMemo(int index) const;
    char* fieldPtr(int index);
    const Field& field(int index) const;
    void clearNull(int index);
    void reportProgress(int percent) const;
    void registerOpen();
    void unregisterOpen();

    OpenMode mode_;
    DbfFile dbf_;
    std::unique_ptr<Impl> impl_;
    FileIdentity identity_;
    bool registered_ = false;

    // The current record's bytes, read from the file when first asked for:
    // moving through an order reads only the delete marks.
    mutable std::string current_;
    mutable bool loaded_ = true;
    uint32_t recno_ = 1;
    bool bof_ = true;
    bool eof_ = true;

    EditState state_ = EditState::Browse;
    std::string original_;                    // the record before edit, for cancel
    uint32_t recnoBeforeAppend_ = 0;
    std::map<int, std::string> pendingMemos_;  // memo texts written at post

    bool showDeleted_ = false;
    bool exact_ = false;
    std::string queryText_;
    Expression query_;

    int orderOrdinal_ = 0;
    bool orderPositioned_ = false;
    bool softSeek_ = false;
    // A walk: next() steps taken in a row, and where the last one stopped.
    uint32_t walkSteps_ = 0;
    uint32_t walkRecno_ = 0;
    uint32_t walkQuietUntil_ = 0;  // no read-ahead asked for before this step
    std::vector<uint32_t> upcoming_;

    ProgressFn progress_;
    mutable std::string scratch_;
};

}  // namespace xbase
