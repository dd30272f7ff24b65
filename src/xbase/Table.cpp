/*
 * Implements Table. Opening registers the file's device and inode in a process-wide map so that an
 * exclusive open shuts out every other open, then opens the memo file and the production index.
 * The cursor moves through impl_->order (natural or an index order) by record number and filters
 * each stop with visible(); record() copies the current record's bytes into current_ only when
 * they are first read. Edits change only current_ and pendingMemos_; post() writes the memos
 * first, then the record, then moves index keys between beginChange and commit. Queries, key
 * conditions and seeks all read through impl_->record.
 */
#include "xbase/Table.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "xbase/Error.h"
#include "xbase/FieldCodec.h"
#include "xbase/FileReplacement.h"
#include "xbase/IndexKey.h"
#include "xbase/RecordView.h"
#include "xbase/TableImpl.h"

namespace xbase {

// ---------------------------------------------------------------------------
// Opens in this process: a file opened exclusively cannot be opened again,
// whatever path names it; read-only opens may share.

namespace {

std::mutex openFilesMutex;
// Keyed by device and inode, so two paths to one file share one entry. A positive count is the
// number of read-only opens; -1 marks an exclusive one.
std::map<std::pair<uint64_t, uint64_t>, int> openFiles;  // identity -> count, -1 = exclusive


MemoKind memoKindFor(const DbfFile& dbf, const std::string& memoPath)
{
    // The last four characters are compared upper-cased, so ".fpt" and ".FPT" both give Fpt; any
    // other ending is a DBT whose kind follows the DBF flavor.
    std::string ext = memoPath.substr(memoPath.size() - 4);
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext == ".FPT")
        return MemoKind::Fpt;
    return dbf.flavor() == DbfFlavor::DBase4 ? MemoKind::Dbt4 : MemoKind::Dbt3;
}

std::string_view trim(std::string_view s)
{
    // Only spaces are trimmed; an empty or all-space view gives an empty result.
    size_t begin = s.find_first_not_of(' ');
    if (begin == std::string_view::npos)
        return {};
    size_t end = s.find_last_not_of(' ');
    return s.substr(begin, end - begin + 1);
}

// Runs fn; an Error it throws without a file name gets the table's.
template <typename Fn>
void naming(const std::string& path, Fn fn)
{
    try {
        fn();
    } catch (const Error& error) {
        if (!error.file().empty())
            throw;
        // Rethrows with the same kind, message and OS error but with this path, so errors from the
        // encoders name the table; an error that already names a file passes through unchanged.
        throw Error(error.kind(), error.message(), path, error.osError());
    }
}

}  // namespace

void Table::registerOpen()
{
    identity_ = dbf_.file().identity();
    std::lock_guard lock(openFilesMutex);
    auto key = std::make_pair(identity_.device, identity_.inode);
    auto it = openFiles.find(key);
    // An existing entry refuses an exclusive open, and refuses any open once it is exclusive;
    // read-only opens only raise the count.
    if (it != openFiles.end() && (mode_ == OpenMode::Exclusive || it->second < 0))
        throw Error(ErrorKind::Locked, "File is already open", dbf_.path());
    if (mode_ == OpenMode::Exclusive)
        openFiles[key] = -1;
    else
        ++openFiles[key];
    // Lets unregisterOpen act once, whether it is reached from close(), from the destructor or
    // from the constructor's failure path.
    registered_ = true;
}

void Table::unregisterOpen()
{
    if (!registered_)
        return;
    std::lock_guard lock(openFilesMutex);
    auto it = openFiles.find({identity_.device, identity_.inode});
    // An exclusive entry is erased at once; a shared entry only when its count drops to zero.
    if (it != openFiles.end() && (it->second < 0 || --it->second == 0))
        openFiles.erase(it);
    registered_ = false;
}

// ---------------------------------------------------------------------------
// Opening and closing

std::unique_ptr<Table> Table::open(const std::string& path, OpenMode mode)
{
    // Done before construction, so the files the constructor opens are those left after recovery.
    FileReplacement::recover(packMarker(path), {packedDbf(path), packedMemo(path), packedCdx(path)});
    return std::unique_ptr<Table>(new Table(path, mode));
}

Table::Table(const std::string& path, OpenMode mode)
    : mode_(mode), dbf_(path, mode == OpenMode::Exclusive), impl_(std::make_unique<Impl>(*this))
{
    // Registration comes before the lock and the memo and index opens, so any failure among those
    // must unregister (the catch below). A refused registration throws before anything needs
    // undoing.
    registerOpen();
    try {
        dbf_.file().lock(mode == OpenMode::Exclusive);
        if (dbf_.hasMemoFields()) {
            // The .FPT companion wins when both exist; a .DBT is used only when there is no .FPT.
            std::string memoPath = findCompanion(path, ".FPT");
            if (memoPath.empty())
                memoPath = findCompanion(path, ".DBT");
            if (memoPath.empty())
                throw Error(ErrorKind::Io, "The memo file of the table is missing", path);
            impl_->memo.emplace(memoPath, memoKindFor(dbf_, memoPath), mode == OpenMode::Exclusive);
        }
        impl_->indexes.openProduction(path, mode == OpenMode::Exclusive);
    } catch (...) {
        unregisterOpen();
        throw;
    }
    // The natural order is built only after the steps that can fail. first() then places the
    // cursor, leaving eof and bof both set when no record is visible.
    impl_->natural = std::make_unique<NaturalOrder>(dbf_);
    impl_->order = impl_->natural.get();
    current_.assign(dbf_.blankRecord());
    first();
}

Table::~Table()
{
    try {
        close();
    } catch (const Error&) {
        // A destructor cannot report; callers who need to know call close().
    }
}

void Table::setBulkAppend(bool on)
{
    // Turning this off writes the deferred record count, the memo header and the batched index
    // keys; close() relies on this to leave nothing deferred.
    dbf_.deferCount(on);
    if (impl_->memo)
        impl_->memo->deferHeader(on);
    impl_->indexes.deferInserts(on);
    if (!on)
        impl_->indexes.flush();
}

void Table::flush()
{
    impl_->indexes.flush();
}

void Table::close()
{
    // Every file is closed whatever fails; the first failure is reported.
    std::exception_ptr failure;
    // Each step's Error is caught so that later files still close; only the first one is kept and
    // rethrown at the end. Other exception types leave close() at once.
    auto attempt = [&failure](const auto& step) {
        try {
            step();
        } catch (const Error&) {
            if (!failure)
                failure = std::current_exception();
        }
    };
    // Skipped when the file is already closed, so a second close(), such as the destructor's, does
    // not touch it.
    if (dbf_.file().isOpen())
        attempt([this] { setBulkAppend(false); });
    // The order falls back to natural before closeAll, so no order is left reading a closed index.
    impl_->indexOrder.reset();
    impl_->order = impl_->natural.get();
    orderOrdinal_ = 0;
    attempt([this] { impl_->indexes.closeAll(); });
    impl_->memo.reset();
    dbf_.close();
    unregisterOpen();
    if (failure)
        std::rethrow_exception(failure);
}

void Table::create(const std::string& path, const std::vector<FieldSpec>& fields)
{
    DbfFile::create(path, fields);
    bool memo = std::any_of(fields.begin(), fields.end(), [](const FieldSpec& f) { return f.type == FieldType::Memo; });
    std::string folder = folderOf(path);
    std::string base = path.substr(folder.size());
    auto dot = base.find_last_of('.');
    // The memo path is the folder plus the base name without its last extension, plus ".FPT":
    // folder/people.dbf gives folder/people.FPT, and a name without a dot just gains ".FPT".
    std::string memoPath = folder + (dot == std::string::npos ? base : base.substr(0, dot)) + ".FPT";
    if (memo) {
        // An old memo file of the same name would be read as this table's.
        MemoFile::createFpt(memoPath);
    }
}

// ---------------------------------------------------------------------------
// RecordSource

int Table::fieldIndex(std::string_view name) const
{
    return RecordView::findField(dbf_.fields(), name);
}

const Field& Table::field(int index) const
{
    const auto& list = dbf_.fields();
    // Range-checked here, so every public accessor taking an index throws InvalidArgument for a
    // bad one.
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        throw Error(ErrorKind::InvalidArgument, "No field number " + std::to_string(index), dbf_.path());
    return list[static_cast<size_t>(index)];
}

std::string_view Table::fieldBytes(int index) const
{
    const Field& f = field(index);
    return {record() + f.offset, f.length};
}

bool Table::fieldIsNull(int index) const
{
    return RecordView::isNull(dbf_, record(), field(index));
}

uint32_t Table::memoBlock(const char* record, const Field& f, uint32_t recno) const
{
    return RecordView::memoBlock(dbf_, record, f, recno);
}

// The memo text set in the current edit and not yet posted, or nullptr.
const std::string* Table::pendingMemo(int index) const
{
    auto pending = pendingMemos_.find(index);
    return pending == pendingMemos_.end() ? nullptr : &pending->second;
}

void Table::memoText(int index, std::string& out) const
{
    const Field& f = field(index);
    if (!f.memo) {
        out.assign(fieldBytes(index));
        return;
    }
    // A memo set during the current edit is read back before post writes it, so expressions
    // evaluated mid-edit see the new text.
    if (const std::string* pending = pendingMemo(index)) {
        out = *pending;
        return;
    }
    uint32_t block = memoBlock(record(), f, recno_);
    if (block == 0 || !impl_->memo) {
        out.clear();
        return;
    }
    impl_->memo->read(block, out);
}

// ---------------------------------------------------------------------------
// Cursor

void Table::place(uint32_t recno)
{
    recno_ = recno;
    // Only marks current_ stale; record() copies the bytes when they are first needed.
    loaded_ = false;
}

// Reads the current record from the file now (before changing it).
void Table::reload()
{
    place(recno_);
    record();
}

const char* Table::record() const
{
    if (!loaded_) {
        // Reached only with recno_ in 1..N: setEof and append fill the buffer themselves and set
        // loaded_.
        std::memcpy(current_.data(), dbf_.record(recno_), current_.size());
        loaded_ = true;
    }
    return current_.data();
}

void Table::setEof()
{
    current_.assign(dbf_.blankRecord());
    loaded_ = true;
    recno_ = dbf_.recordCount() + 1;
    eof_ = true;
    // Cleared so that the next move finds its place in the order again by record number.
    orderPositioned_ = false;
}

bool Table::visible()
{
    // The key condition judges from the index key alone, then the delete mark is checked, and only
    // after both is the query evaluated on the record.
    if (!impl_->keyCondition.empty() && impl_->indexOrder &&
        !impl_->keyCondition.holds(impl_->indexOrder->key(), exact_))
        return false;
    if (!showDeleted_ && dbf_.isDeleted(recno_))
        return false;
    return query_.isNull() || query_.evalLogical(impl_->record);
}

// From the order's position, finds the nearest visible record in a
// direction, the position itself included.
bool Table::seekVisible(bool forward)
{
    // Each pass moves recno_ to the order's entry. The result is false only when the order runs
    // out in that direction with nothing visible.
    while (true) {
        place(impl_->order->recno());
        if (visible()) {
            orderPositioned_ = true;
            return true;
        }
        if (!(forward ? impl_->order->next() : impl_->order->prev()))
            return false;
    }
}

void Table::requireBrowse(const char* what) const
{
    if (state_ != EditState::Browse)
        throw Error(ErrorKind::InvalidArgument, std::string("Post or cancel the edit before ") + what, dbf_.path());
}

bool Table::first()
{
    requireBrowse("moving");
    bof_ = false;
    eof_ = false;
    // An order with no entries, or with none visible from its start, ends at EOF with bof also
    // set: the empty-view state.
    if (impl_->order->first() && seekVisible(true))
        return true;
    setEof();
    bof_ = true;
    return false;
}

bool Table::last()
{
    requireBrowse("moving");
    bof_ = false;
    eof_ = false;
    if (impl_->order->last() && seekVisible(false))
        return true;
    setEof();
    bof_ = true;
    return false;
}

bool Table::next()
{
    requireBrowse("moving");
    if (eof_)
        return false;
    bof_ = false;
    // The current record may have become hidden; its place in the order still counts.
    if (!orderPositioned_ && !impl_->order->go(recno_))
        return first();
    readAheadOfWalk();
    if (impl_->order->next() && seekVisible(true)) {
        // Recording where this step stopped lets readAheadOfWalk count next() calls in a row; any
        // other move breaks the run.
        walkRecno_ = recno_;
        return true;
    }
    setEof();
    return false;
}

// A long walk forward in an index order visits the records in another order
// than the file's, one read each: they are read ahead on a second thread.
// Not with a key condition, which passes over most records unread.
void Table::readAheadOfWalk()
{
    constexpr uint32_t kStepsBeforeReadAhead = 64;
    // A step counts only when the previous next() stopped on this record; otherwise the run and
    // any back-off start over.
    if (recno_ == walkRecno_) {
        ++walkSteps_;
    } else {
        walkSteps_ = 0;
        walkQuietUntil_ = 0;
    }
    // After 64 steps in a row, up to room upcoming record numbers are asked for. If that is
    // refused at step 64 with a room of 100, it is not asked again before step 164.
    if (walkSteps_ < std::max(kStepsBeforeReadAhead, walkQuietUntil_) || !impl_->indexOrder ||
        !impl_->keyCondition.empty())
        return;
    const size_t room = dbf_.readAheadRoom();
    if (room == 0)
        return;
    impl_->indexOrder->upcoming(upcoming_, room);
    // Deleted records that the file already knows of are dropped from the list, since the walk
    // will pass over them.
    if (!showDeleted_)
        std::erase_if(upcoming_, [this](uint32_t r) { return dbf_.knownDeleted(r); });
    // Declined (the order runs in file order here): ask again after as many steps.
    if (!dbf_.readAhead(upcoming_))
        walkQuietUntil_ = walkSteps_ + static_cast<uint32_t>(room);
}

bool Table::prev()
{
    requireBrowse("moving");
    if (eof_) {
        // From EOF, prev() lands on the last visible record; bof is set only when there is none.
        bool found = last();
        bof_ = !found;
        return found;
    }
    if (!orderPositioned_ && !impl_->order->go(recno_))
        return last();
    if (impl_->order->prev() && seekVisible(false)) {
        bof_ = false;
        return true;
    }
    // Ran off the start: stay on the first visible record, report no move.
    first();
    // If nothing at all is visible, first() has already left the cursor at EOF, with bof set as
    // well.
    bof_ = true;
    return false;
}

bool Table::skip(int64_t count)
{
    if (count == 0) {
        // skip(0) reads the current record again from the file and reports whether there is one.
        refresh();
        return !eof_;
    }
    bool moved = true;
    // Only one loop runs, chosen by the sign of count, and each stops at the first move that
    // fails: skip(5) with two records left returns false at EOF.
    for (int64_t i = 0; i < count && moved; ++i)
        moved = next();
    for (int64_t i = 0; i > count && moved; --i)
        moved = prev();
    return moved;
}

double Table::orderFraction()
{
    if (eof_ || recno_ == 0 || recno_ > dbf_.recordCount())
        return 0;
    // Gives 0 when the record has no entry in the index order.
    if (!orderPositioned_ && !impl_->order->go(recno_))
        return 0;
    return impl_->order->fraction();
}

bool Table::go(uint32_t n)
{
    requireBrowse("moving");
    bof_ = false;
    eof_ = false;
    if (n == 0 || n > dbf_.recordCount()) {
        setEof();
        return false;
    }
    // recno_ is set before order->go, so the record the order reads for its key is record n.
    place(n);  // an index order finds the record by its key
    if (!impl_->order->go(n)) {
        setEof();
        return false;
    }
    if (seekVisible(true))
        return recno_ == n;
    setEof();
    return false;
}

void Table::refresh()
{
    requireBrowse("reading the record again");
    if (!eof_ && recno_ <= dbf_.recordCount()) {
        // The file is told to forget record recno_ before the buffer is marked stale, so the next
        // read starts afresh.
        dbf_.forget(recno_);
        place(recno_);
    }
}

// ---------------------------------------------------------------------------
// Values

std::string Table::getString(int index) const
{
    // A null field reads as empty text here and as 0 in getNumber; getLogical does not check the
    // flag.
    if (fieldIsNull(index))
        return {};
    if (field(index).memo)
        return memo(index);
    return FieldCodec::text(field(index), fieldBytes(index));
}

double Table::getNumber(int index) const
{
    return fieldIsNull(index) ? 0 : FieldCodec::number(field(index), fieldBytes(index));
}

bool Table::getLogical(int index) const
{
    return FieldCodec::logical(fieldBytes(index));
}

std::string Table::memo(int index, size_t maxLength) const
{
    std::string text;
    memoText(index, text);
    if (text.size() > maxLength)
        text.resize(maxLength);
    return text;
}

bool Table::memoEmpty(int index) const
{
    const Field& f = field(index);
    if (const std::string* pending = pendingMemo(index))
        return pending->empty();
    uint32_t block = memoBlock(record(), f, recno_);
    if (block == 0 || !impl_->memo)
        return true;
    // Asks read for a length of 1 into scratch_, which is enough to tell empty text from
    // non-empty.
    impl_->memo->read(block, scratch_, 1);
    return scratch_.empty();
}

// ---------------------------------------------------------------------------
// Editing

void Table::requireWritable(const char* what) const
{
    if (mode_ == OpenMode::ReadOnly)
        throw Error(ErrorKind::InvalidArgument, std::string("The table is open read-only; cannot ") + what, dbf_.path());
}

void Table::requireEditing() const
{
    if (state_ == EditState::Browse)
        throw Error(ErrorKind::InvalidArgument, "The record is not being edited", dbf_.path());
}

void Table::append()
{
    requireWritable("append");
    requireBrowse("appending");
    // 0 means the append began at EOF, so cancel returns there; otherwise cancel goes back to this
    // record.
    recnoBeforeAppend_ = eof_ ? 0 : recno_;
    current_.assign(dbf_.blankRecord());
    loaded_ = true;
    // The new record shows N+1 until post, which takes its number from the file's new count.
    recno_ = dbf_.recordCount() + 1;
    state_ = EditState::Append;
}

void Table::edit()
{
    requireWritable("edit");
    requireBrowse("editing");
    if (eof_)
        throw Error(ErrorKind::InvalidArgument, "There is no current record to edit", dbf_.path());
    reload();  // edit what is in the file now
    // original_ keeps the file's bytes: cancel restores them, and post computes the old index keys
    // and finds the old memo blocks from them.
    original_ = current_;
    state_ = EditState::Edit;
}

char* Table::fieldPtr(int index)
{
    return current_.data() + field(index).offset;
}

// A value was written into the field: it is no longer null.
void Table::clearNull(int index)
{
    const Field& f = field(index);
    const int flags = dbf_.nullFlagsField();
    if (f.nullBit >= 0 && flags >= 0) {
        const Field& nulls = dbf_.fields()[static_cast<size_t>(flags)];
        // Clears bit nullBit%8 in byte nullBit/8 of the flags field: nullBit 9 clears bit 1 of the
        // field's second byte.
        current_[nulls.offset + f.nullBit / 8] &= static_cast<char>(~(1 << (f.nullBit % 8)));
    }
}

// The encoders write nothing when they refuse a value.
void Table::setString(int index, std::string_view value)
{
    requireEditing();
    const Field& f = field(index);
    if (f.memo) {
        setMemo(index, value);
        return;
    }
    // naming gives encoder errors this table's path. clearNull runs only after a successful
    // encode, since a throw skips it.
    naming(dbf_.path(), [&] { FieldCodec::encodeText(f, value, fieldPtr(index)); });
    clearNull(index);
}

void Table::setNumber(int index, double value)
{
    requireEditing();
    naming(dbf_.path(), [&] { FieldCodec::encodeNumber(field(index), value, fieldPtr(index)); });
    clearNull(index);
}

void Table::setLogical(int index, bool value)
{
    requireEditing();
    const Field& f = field(index);
    if (f.type != FieldType::Logical)
        throw Error(ErrorKind::InvalidArgument, "Field " + f.name + " is not logical", dbf_.path());
    fieldPtr(index)[0] = value ? 'T' : 'F';
    clearNull(index);
}

void Table::setMemo(int index, std::string_view text)
{
    requireEditing();
    const Field& f = field(index);
    if (!f.memo)
        throw Error(ErrorKind::InvalidArgument, "Field " + f.name + " is not a memo", dbf_.path());
    // Only FPT memo files can be written; any other memo kind is refused here, before the edit
    // holds a pending text.
    if (!impl_->memo || impl_->memo->kind() != MemoKind::Fpt)
        throw Error(ErrorKind::NotSupported, "Memos of this table cannot be written", dbf_.path());
    // A second setMemo on the same field replaces the pending text.
    pendingMemos_[index] = std::string(text);
}

void Table::setDeleted(bool deleted)
{
    requireEditing();
    current_[0] = deleted ? DbfFile::kDeletedMark : DbfFile::kLiveMark;
}

void Table::post()
{
    requireEditing();
    IndexSet::Keys before;
    if (state_ == EditState::Edit) {
        // The old keys, before any memo block is reused.
        RecordView old(dbf_, memoFile());
        old.point(original_.data(), recno_);
        old.setExact(exact_);
        before = impl_->indexes.keysOf(old);
    }
    impl_->indexes.beginChange();
    // Memos first: the record then points at text that is already on disk.
    for (auto& [index, text] : pendingMemos_) {
        const Field& f = field(index);
        const char* old = state_ == EditState::Edit ? original_.data() : current_.data();
        // When editing, the record's old block is passed to write, which may reuse it; an append
        // has no old block, so 0 is passed.
        uint32_t oldBlock = state_ == EditState::Edit ? memoBlock(old, f, recno_) : 0;
        FieldCodec::putMemoBlock(current_.data() + f.offset, f.length, impl_->memo->write(oldBlock, text));
    }
    pendingMemos_.clear();
    const bool appended = state_ == EditState::Append;
    if (appended) {
        dbf_.appendRecord(current_.data());
        // The appended record's number is the file's new record count.
        recno_ = dbf_.recordCount();
    } else {
        dbf_.writeRecord(recno_, current_.data());
    }
    state_ = EditState::Browse;
    // A new record only gains keys; an edited one moves from its old keys to the new ones.
    if (appended)
        impl_->indexes.added(impl_->record, recno_);
    else
        impl_->indexes.changed(before, impl_->record, recno_);
    impl_->indexes.commit();
    eof_ = false;
    bof_ = false;
    // The record may have moved within the order or left the view, so the next move finds its
    // place by record number.
    orderPositioned_ = false;
}

void Table::cancel()
{
    pendingMemos_.clear();
    EditState was = state_;
    state_ = EditState::Browse;
    if (was == EditState::Edit) {
        // Pending memos were never written, so restoring original_ undoes the whole edit.
        current_ = original_;
    } else if (was == EditState::Append) {
        // Returns to the record that was current before the append; go moves on from it when it is
        // now hidden. With no such record, the cursor goes to EOF.
        if (recnoBeforeAppend_ != 0)
            go(recnoBeforeAppend_);
        else
            setEof();
    }
}

void Table::deleteRecord()
{
    requireWritable("delete");
    requireBrowse("deleting");
    if (eof_)
        throw Error(ErrorKind::InvalidArgument, "There is no current record to delete", dbf_.path());
    writeMark(DbfFile::kDeletedMark);
}

void Table::recall()
{
    requireWritable("recall");
    requireBrowse("recalling");
    if (eof_)
        throw Error(ErrorKind::InvalidArgument, "There is no current record to recall", dbf_.path());
    writeMark(DbfFile::kLiveMark);
}

// Writes the current record's delete mark and moves the index entries whose
// key or FOR result depends on it.
void Table::writeMark(char mark)
{
    // Reads the record again, so the mark is written onto the file's current bytes and the old
    // keys are taken from them.
    reload();
    const IndexSet::Keys before = impl_->indexes.keysOf(impl_->record);
    impl_->indexes.beginChange();
    current_[0] = mark;
    dbf_.writeRecord(recno_, current_.data());
    impl_->indexes.changed(before, impl_->record, recno_);
    impl_->indexes.commit();
    orderPositioned_ = false;
}

// ---------------------------------------------------------------------------
// Queries

const MemoFile* Table::memoFile() const
{
    return impl_->memo ? &*impl_->memo : nullptr;
}

const RecordSource& Table::currentRecord() const
{
    return impl_->record;
}

Expression Table::compile(std::string_view text) const
{
    return Expression::compile(text, impl_->record);
}

Expression Table::compileLogical(std::string_view text) const
{
    return Expression::compileLogical(text, impl_->record);
}

void Table::setQuery(std::string_view text)
{
    // A blank query removes filtering. An invalid one throws from compileLogical before query_ or
    // queryText_ change.
    if (trim(text).empty()) {
        query_ = Expression();
        queryText_.clear();
        updateKeyCondition();
        return;
    }
    query_ = compileLogical(text);
    queryText_ = std::string(text);
    updateKeyCondition();
}

void Table::updateKeyCondition()
{
    impl_->keyCondition = KeyCondition();
    // A key condition is built only for a character index order under a query, so visible() can
    // reject records by their key alone.
    if (!impl_->indexOrder || query_.isNull())
        return;
    const IndexTagInfo& info = impl_->indexes.info(orderOrdinal_);
    if (info.keyType == 'C')
        impl_->keyCondition = KeyCondition(queryText_, info.keyExpression, info.keyLength, impl_->record);
}

uint32_t Table::queryCount()
{
    // A scan of the file in record order: the count does not depend on the
    // current order, and the records are read straight from the file window.
    RecordView view(dbf_, memoFile());
    view.setExact(exact_);
    const uint32_t count = dbf_.recordCount();
    uint32_t matches = 0;
    // Each record is read straight from the file, so the count ignores unposted changes in
    // current_.
    for (uint32_t r = 1; r <= count; ++r) {
        const char* record = dbf_.record(r);
        // The delete mark is tested first, so the query is never evaluated on a record that is
        // hidden anyway.
        if (!showDeleted_ && record[0] == DbfFile::kDeletedMark)
            continue;
        view.point(record, r);
        if (query_.isNull() || query_.evalLogical(view))
            ++matches;
    }
    return matches;
}

bool Table::evalLogical(std::string_view text)
{
    Expression expression = compileLogical(text);
    return expression.evalLogical(impl_->record);
}

// ---------------------------------------------------------------------------
// Indexes

int Table::tagCount() const { return impl_->indexes.count(); }
int Table::tagOrdinal(std::string_view name) const { return impl_->indexes.ordinalOf(name); }
const IndexTagInfo& Table::tagInfo(int ordinal) const { return impl_->indexes.info(ordinal); }
const std::string& Table::indexProblem() const { return impl_->indexes.problem(); }
std::string Table::indexFileName(int ordinal) const { return impl_->indexes.fileOf(ordinal); }

void Table::setOrder(int ordinal)
{
    requireBrowse("changing the order");
    if (ordinal == 0) {
        impl_->indexOrder.reset();
        impl_->order = impl_->natural.get();
    } else {
        // The new order is not yet positioned; the next move finds the current record in it by
        // record number.
        impl_->indexOrder = impl_->indexes.makeOrder(ordinal, impl_->record);
        impl_->order = impl_->indexOrder.get();
    }
    orderOrdinal_ = ordinal;
    orderPositioned_ = false;
    updateKeyCondition();
}

void Table::setOrder(std::string_view tagName)
{
    int ordinal = impl_->indexes.ordinalOf(tagName);
    // ordinalOf gives 0 for an unknown name, which would otherwise select record order.
    if (ordinal == 0)
        throw Error(ErrorKind::InvalidArgument, "The index has no tag " + std::string(tagName), dbf_.path());
    setOrder(ordinal);
}

void Table::closeIndexes()
{
    setOrder(0);
    impl_->indexes.closeAll();
}

void Table::reopenIndexes()
{
    closeIndexes();
    impl_->indexes.openProduction(dbf_.path(), mode_ == OpenMode::Exclusive);
}

int Table::createTag(const std::string& name, const std::string& keyExpression, const std::string& forExpression)
{
    IndexTagInfo tag;
    tag.name = name;
    tag.keyExpression = keyExpression;
    tag.forExpression = forExpression;
    createTags({tag});
    return orderOrdinal_;
}

void Table::createTags(const std::vector<IndexTagInfo>& tags)
{
    requireWritable("create an index");
    requireBrowse("indexing");
    if (tags.empty())
        return;
    setOrder(0);  // the tag list is read again
    // The DBF's production-index flag is set only when this call brought the CDX into being.
    const bool hadIndex = impl_->indexes.hasProduction();
    impl_->indexes.createTags(dbf_.path(), tags, dbf_, memoFile(), progress_);
    if (!hadIndex)
        dbf_.setProductionIndexFlag(true);
    // The first tag is selected by name, since the tag list was read again and its ordinal is not
    // known here.
    setOrder(tags.front().name);
}

int Table::createStandaloneIndex(const std::string& path, const std::string& keyExpression)
{
    return impl_->indexes.createStandalone(path, keyExpression);
}

void Table::addKey(int ordinal)
{
    requireBrowse("adding a key");
    if (eof_)
        throw Error(ErrorKind::InvalidArgument, "There is no current record to index", dbf_.path());
    impl_->indexes.addKey(ordinal, impl_->record, recno_);
    impl_->indexes.commit();
    orderPositioned_ = false;
}

void Table::closeStandaloneIndex(int ordinal)
{
    if (ordinal == orderOrdinal_)
        setOrder(0);
    impl_->indexes.closeStandalone(ordinal);
    // Ordinals above the closed one shift down by one, so a current order past it is selected
    // again at its new number.
    if (orderOrdinal_ > ordinal)
        setOrder(orderOrdinal_ - 1);
}

bool Table::seek(std::string_view key)
{
    requireBrowse("seeking");
    if (!impl_->indexOrder)
        throw Error(ErrorKind::InvalidArgument, "Seek needs an index order", dbf_.path());
    const IndexTagInfo& info = impl_->indexes.info(orderOrdinal_);
    // A key longer than the tag's key length is cut to that length.
    std::string wanted(key.substr(0, std::min<size_t>(key.size(), static_cast<size_t>(info.keyLength))));
    if (info.keyType != 'C') {
        // Dates, numbers and logicals are typed as text; the order holds
        // them in their key form.
        std::optional<std::string> typed = indexKeyOfText(info.keyType, key);
        // Text that cannot be converted to the order's key type matches nothing, so the cursor
        // goes to EOF.
        if (!typed) {
            setEof();
            return false;
        }
        wanted = std::move(*typed);
    }
    if (exact_ && info.keyType == 'C')
        wanted.resize(static_cast<size_t>(info.keyLength), ' ');
    bof_ = false;
    eof_ = false;
    if (impl_->indexOrder->seek(wanted) && seekVisible(true)) {
        // The landing key must start with the wanted bytes; otherwise the seek found the next
        // greater key, which is kept only under soft seek.
        if (impl_->indexOrder->key().substr(0, wanted.size()) == wanted)
            return true;
        if (softSeek_)
            return false;
    }
    setEof();
    return false;
}

std::vector<std::string> Table::checkIndexes()
{
    return impl_->indexes.check(dbf_, memoFile());
}

// ---------------------------------------------------------------------------
// Whole-table operations

void Table::reportProgress(int percent) const
{
    // Out-of-range percents are clamped, so 130 reports 100 and -5 reports 0.
    if (progress_)
        progress_(std::clamp(percent, 0, 100));
}

}  // namespace xbase
