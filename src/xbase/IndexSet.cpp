#include "xbase/IndexSet.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>
#include <system_error>
#include <thread>

#include "xbase/Error.h"
#include "xbase/FieldCodec.h"
#include "xbase/File.h"
#include "xbase/IndexEntrySorter.h"
#include "xbase/IndexKey.h"
#include "xbase/RecordScan.h"
#include "xbase/RecordView.h"

namespace xbase {

struct IndexSet::Entry {
    IndexTagInfo info;
    Expression key;
    Expression filter;               // null: every record enters
    CdxFile* cdx = nullptr;          // a tag of the production index...
    int tag = -1;
    std::unique_ptr<IdxFile> idx;    // ...or a standalone index
    std::string keyBuffer;
};

namespace {

// Beside the CDX while it lags behind the records.
constexpr const char* kPendingMarker = ".pending";

// The marker beside the production index of the table at dbfPath, found
// regardless of letter case; empty when there is none.
std::string findPendingMarker(const std::string& dbfPath)
{
    return findCompanion(dbfPath, std::string(".CDX") + kPendingMarker);
}
// What a pass over the table that gathers many tags' keys at once may keep
// of them (a byte or two a record and tag), leaving room for sorting the
// tags that need their keys in full.
constexpr uint64_t kSharedPassBytes = uint64_t{32} << 20;
// What deferred inserts may gather (keys, or their numbers in a dictionary),
// at most; then they go into the trees.
constexpr size_t kPendingBytes = size_t{24} << 20;
// Changes committed within this time of the last write wait for the next.
constexpr auto kWriteInterval = std::chrono::milliseconds(250);

char keyTypeOf(ValueType type)
{
    switch (type) {
    case ValueType::Character: return 'C';
    case ValueType::Numeric: return 'N';
    case ValueType::Date: return 'D';
    case ValueType::Logical: return 'L';
    }
    return 'C';
}

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

IndexSet::IndexSet(const RecordSource& schema) : schema_(schema) {}

IndexSet::~IndexSet()
{
    try {
        closeAll();
    } catch (...) {
        // A failed final write cannot be reported from a destructor; close()
        // of the table flushes first and reports it.
    }
}

IndexSet::Entry& IndexSet::entry(int ordinal)
{
    if (ordinal < 1 || ordinal > count())
        throw Error(ErrorKind::InvalidArgument, "No index order number " + std::to_string(ordinal));
    return *orders_[static_cast<size_t>(ordinal - 1)];
}

const IndexSet::Entry& IndexSet::entry(int ordinal) const
{
    return const_cast<IndexSet*>(this)->entry(ordinal);
}

const IndexTagInfo& IndexSet::info(int ordinal) const
{
    return entry(ordinal).info;
}

int IndexSet::ordinalOf(std::string_view name) const
{
    const std::string wanted = upper(name);
    for (size_t i = 0; i < orders_.size(); ++i)
        if (upper(orders_[i]->info.name) == wanted)
            return static_cast<int>(i) + 1;
    return 0;
}

std::string IndexSet::fileOf(int ordinal) const
{
    if (ordinal == 0)
        return {};
    const Entry& e = entry(ordinal);
    return e.cdx ? e.cdx->path() : e.idx->path();
}

void IndexSet::compile(Entry& e)
{
    e.key = Expression::compile(e.info.keyExpression, schema_);
    if (!e.info.forExpression.empty())
        e.filter = Expression::compileLogical(e.info.forExpression, schema_);
    const char type = keyTypeOf(e.key.type());
    if (e.info.keyType == 0) {
        if (e.cdx)
            e.cdx->setKeyType(e.tag, type);
        else if (e.idx)
            e.idx->setKeyType(type);
        e.info.keyType = type;
    } else if (e.info.keyType != type) {
        throw Error(ErrorKind::Corrupt, "The key of order " + e.info.name + " is not of the type of its expression");
    }
}

void IndexSet::openProduction(const std::string& dbfPath, bool writable)
{
    problem_.clear();
    const std::string path = findCompanion(dbfPath, ".CDX");
    if (path.empty())
        return;
    try {
        if (!findPendingMarker(dbfPath).empty())
            throw Error(ErrorKind::Corrupt, "The index was not saved completely when the table was last open; "
                                            "it must be rebuilt", path);
        cdx_ = CdxFile::open(path, writable);
        cdx_->deferInserts(deferring_ && writable);
        loadProductionTags();
    } catch (const Error& error) {
        // The table stays usable without its index; the owner offers a rebuild.
        problem_ = error.what();
        orders_.erase(std::remove_if(orders_.begin(), orders_.end(), [](const auto& e) { return e->cdx != nullptr; }),
                      orders_.end());
        cdx_.reset();
    }
}

void IndexSet::loadProductionTags()
{
    std::vector<std::unique_ptr<Entry>> tags;
    for (int t = 0; t < cdx_->tagCount(); ++t) {
        auto e = std::make_unique<Entry>();
        e->info = cdx_->tagInfo(t);
        e->cdx = cdx_.get();
        e->tag = t;
        try {
            compile(*e);
        } catch (const Error& error) {
            throw Error(ErrorKind::Corrupt, "Tag " + e->info.name + ": " + error.message(), cdx_->path());
        }
        tags.push_back(std::move(e));
    }
    // Tags first, then the standalone indexes already open.
    for (auto& e : orders_)
        if (!e->cdx)
            tags.push_back(std::move(e));
    orders_ = std::move(tags);
}

void IndexSet::closeAll()
{
    // Closed even when the last write fails; its marker then stays on disk.
    struct Release {
        IndexSet& set;
        ~Release()
        {
            set.orders_.clear();
            set.cdx_.reset();
            set.problem_.clear();
            set.unwritten_ = false;
            set.pendingMarker_.clear();
        }
    } release{*this};
    flush();
}

bool IndexSet::enters(Entry& e, const RecordSource& record)
{
    return e.filter.isNull() || e.filter.evalLogical(record);
}

std::string_view IndexSet::keyOf(Entry& e, const RecordSource& record)
{
    const size_t length = static_cast<size_t>(e.info.keyLength);
    std::string_view key = e.key.evalKey(record);
    if (e.info.keyType == 'D') {
        // A damaged file may give a date tag another length than its keys
        // have: the key is always made as long as the tag says.
        e.keyBuffer = indexNumberKey(static_cast<double>(FieldCodec::dateToJulian(key)));
        e.keyBuffer.resize(length, '\0');
    } else if (key.size() == length) {
        return key;
    } else {
        e.keyBuffer.assign(key.substr(0, std::min(key.size(), length)));
        e.keyBuffer.resize(length, e.info.keyType == 'C' ? ' ' : '\0');
    }
    return e.keyBuffer;
}

// Compiles a new tag's expressions and sets its key length.
void IndexSet::prepareTag(Entry& e, const std::string& dbfPath)
{
    e.info.name = upper(e.info.name);
    e.info.keyType = 0;
    compile(e);
    settleKeyLength(e, false, dbfPath);
}

// The tag's key length: the width its expression gives its keys (unless
// keepGiven and one is given: a stored tag keeps its own), 1 to 240 bytes.
void IndexSet::settleKeyLength(Entry& e, bool keepGiven, const std::string& path)
{
    if (!keepGiven || e.info.keyLength == 0)
        e.info.keyLength = e.info.keyType == 'C' ? e.key.width() : e.info.keyType == 'L' ? 1 : kIndexNumberKeyLength;
    if (e.info.keyLength < 1 || e.info.keyLength > 240)
        throw Error(ErrorKind::InvalidArgument,
                    "The key of " + e.info.keyExpression + " is " + std::to_string(e.info.keyLength) +
                        " bytes; an index key has 1 to 240",
                    path);
}

void IndexSet::createTags(const std::string& dbfPath, const std::vector<IndexTagInfo>& tags, const DbfFile& dbf,
                          const MemoFile* memo, const std::function<void(int)>& progress)
{
    std::vector<Entry> entries(tags.size());
    for (size_t t = 0; t < tags.size(); ++t) {
        entries[t].info = tags[t];
        prepareTag(entries[t], dbfPath);
    }
    if (!cdx_) {
        // A marker left by the index this one replaces no longer applies.
        clearPending(dbfPath);
        cdx_ = CdxFile::create(productionPathFor(dbfPath));
        cdx_->deferInserts(deferring_);
        problem_.clear();
    }
    buildTags(*cdx_, entries, dbf, memo, progress);
    flush();
    loadProductionTags();
}

// The keys of the tags that have a sorter, in one pass over the table. Two
// threads share the tags, each scanning the table with a view of its own;
// a tag's expressions, key buffer and sorter are used by one thread only.
// Tags that read memos stay on this thread (the memo file is not shared).
// A sorter that overflows is dropped: its tag gets a pass of its own.
void IndexSet::sharedPass(std::vector<Entry>& entries, std::vector<std::unique_ptr<IndexEntrySorter>>& sorters,
                          const DbfFile& dbf, const MemoFile* memo, const std::function<void(uint32_t)>& progress)
{
    std::vector<size_t> mine, theirs;
    for (size_t t = 0; t < entries.size(); ++t) {
        if (!sorters[t])
            continue;
        const bool movable = !entries[t].key.readsMemo() && !entries[t].filter.readsMemo();
        (movable && theirs.size() < mine.size() ? theirs : mine).push_back(t);
    }
    if (mine.empty())
        return;
    std::atomic<bool> stop{false};
    auto pass = [&](const std::vector<size_t>& tags, RecordScan& scan, bool reports) {
        RecordView view(dbf, memo);
        for (uint32_t r = 1; r <= dbf.recordCount(); ++r) {
            view.point(scan.record(r), r);
            for (size_t t : tags) {
                IndexEntrySorter* sorter = sorters[t].get();
                if (sorter == nullptr || !enters(entries[t], view))
                    continue;
                sorter->add(keyOf(entries[t], view).data(), r);
                if (sorter->overflowed())
                    sorters[t].reset();
            }
            if ((r & 0xFFFF) == 0) {
                if (stop.load(std::memory_order_relaxed))
                    return;
                if (reports)
                    progress(r);
            }
        }
    };
    RecordScan scan(dbf);
    RecordScan helperScan(dbf);
    std::exception_ptr helperFailure;
    std::thread helper;
    if (!theirs.empty()) {
        try {
            helper = std::thread([&] {
                try {
                    pass(theirs, helperScan, false);
                } catch (...) {
                    helperFailure = std::current_exception();
                    stop = true;
                }
            });
        } catch (const std::system_error&) {
            mine.insert(mine.end(), theirs.begin(), theirs.end());  // no thread to spare
        }
    }
    try {
        pass(mine, scan, true);
    } catch (...) {
        stop = true;
        if (helper.joinable())
            helper.join();
        throw;
    }
    if (helper.joinable())
        helper.join();
    if (helperFailure)
        std::rethrow_exception(helperFailure);
}

// Every record's keys for the tags whose keys fit a dictionary, in one pass
// over the table; the others each in a pass of their own when their turn
// comes. Tags go into the file in the order given.
void IndexSet::buildTags(CdxFile& cdx, std::vector<Entry>& entries, const DbfFile& dbf, const MemoFile* memo,
                         const std::function<void(int)>& progress)
{
    const size_t count = entries.size();
    auto report = [&](size_t done, int percent) {
        if (progress)
            progress(static_cast<int>((done * 100 + static_cast<size_t>(percent)) / std::max<size_t>(count, 1)));
    };
    // The shared pass keeps a byte or two a record for each tag (four more
    // with a FOR condition): as many tags as fit the budget go in it.
    std::vector<std::unique_ptr<IndexEntrySorter>> sorters(count);
    const uint64_t records = dbf.recordCount();
    uint64_t budget = kSharedPassBytes;
    if (count > 1) {
        for (size_t t = 0; t < count; ++t) {
            const uint64_t need = records * (entries[t].filter.isNull() ? 1 : 5);
            if (need > budget)
                continue;
            budget -= need;
            sorters[t] = std::make_unique<IndexEntrySorter>(entries[t].info.keyLength, IndexEntrySorter::Keys::DictionaryOnly);
        }
    }
    sharedPass(entries, sorters, dbf, memo, [&](uint32_t r) { report(0, static_cast<int>(uint64_t(r) * 100 / records)); });
    IndexSortMemory memory;  // for the tags sorted in full, one after another
    for (size_t t = 0; t < count; ++t) {
        Entry& e = entries[t];
        auto tagProgress = [&](int p) { report(t, p); };
        if (!sorters[t]) {
            // Many distinct keys (or a single tag): its own pass, keys in full
            // unless they turn out to fit a dictionary after all.
            const bool many = count > 1;
            sorters[t] = std::make_unique<IndexEntrySorter>(
                e.info.keyLength, many ? IndexEntrySorter::Keys::Full : IndexEntrySorter::Keys::Dictionary, &memory,
                records);
            RecordView view(dbf, memo);
            RecordScan scan(dbf);
            for (uint32_t r = 1; r <= dbf.recordCount(); ++r) {
                view.point(scan.record(r), r);
                if (enters(e, view))
                    sorters[t]->add(keyOf(e, view).data(), r);
                if ((r & 0xFFFF) == 0)
                    tagProgress(static_cast<int>(uint64_t(r) * 60 / records));
            }
        }
        sorters[t]->sort();
        IndexEntrySorter::Source source(*sorters[t]);
        cdx.addTag(e.info, source, tagProgress);
        sorters[t].reset();
    }
}

int IndexSet::createStandalone(const std::string& path, const std::string& keyExpression)
{
    auto e = std::make_unique<Entry>();
    e->info.keyExpression = keyExpression;
    compile(*e);
    settleKeyLength(*e, false, path);
    e->idx = IdxFile::create(path, e->info);
    e->info = e->idx->info();
    orders_.push_back(std::move(e));
    return count();
}

void IndexSet::closeStandalone(int ordinal)
{
    Entry& e = entry(ordinal);
    if (!e.idx)
        throw Error(ErrorKind::InvalidArgument, "Order " + std::to_string(ordinal) + " is a tag, not a standalone index");
    flush();
    orders_.erase(orders_.begin() + (ordinal - 1));
}

void IndexSet::addKey(int ordinal, const RecordSource& record, uint32_t recno)
{
    Entry& e = entry(ordinal);
    if (!enters(e, record))
        return;
    std::string_view key = keyOf(e, record);
    beginChange();
    if (e.cdx)
        e.cdx->insert(e.tag, key, recno);
    else
        e.idx->insert(key, recno);
}

IndexSet::Keys IndexSet::keysOf(const RecordSource& record)
{
    Keys keys;
    keys.reserve(orders_.size());
    for (auto& e : orders_) {
        if (enters(*e, record))
            keys.emplace_back(std::string(keyOf(*e, record)));
        else
            keys.emplace_back();
    }
    return keys;
}

void IndexSet::added(const RecordSource& record, uint32_t recno)
{
    for (size_t i = 0; i < orders_.size(); ++i)
        addKey(static_cast<int>(i) + 1, record, recno);
    if (deferring_ && cdx_ && cdx_->pendingBytes() > kPendingBytes)
        cdx_->applyPending();
}

void IndexSet::deferInserts(bool on)
{
    deferring_ = on;
    if (cdx_)
        cdx_->deferInserts(on);
}

void IndexSet::changed(const Keys& before, const RecordSource& after, uint32_t recno)
{
    for (size_t i = 0; i < orders_.size() && i < before.size(); ++i) {
        Entry& e = *orders_[i];
        std::optional<std::string_view> now;
        if (enters(e, after))
            now = keyOf(e, after);
        if (before[i].has_value() == now.has_value() && (!now || *before[i] == *now))
            continue;
        beginChange();
        bool removed = false;
        if (before[i])
            removed = e.cdx ? e.cdx->remove(e.tag, *before[i], recno) : e.idx->remove(*before[i], recno);
        // A standalone index holds only the records put into it: move an
        // entry it has, never add one it lacks.
        if (now && (e.cdx || removed)) {
            if (e.cdx)
                e.cdx->insert(e.tag, *now, recno);
            else
                e.idx->insert(*now, recno);
        }
    }
}

void IndexSet::cleared()
{
    beginChange();
    if (cdx_)
        cdx_->clear();
    for (auto& e : orders_)
        if (e->idx)
            e->idx->clear();
}

void IndexSet::beginChange()
{
    if (unwritten_)
        return;
    if (cdx_ && cdx_->writable()) {
        const std::string marker = cdx_->path() + kPendingMarker;
        File(marker, File::Mode::Create).close();
        pendingMarker_ = marker;
    }
    unwritten_ = true;
}

void IndexSet::commit()
{
    if (unwritten_ && !deferring_ && std::chrono::steady_clock::now() - lastFlush_ >= kWriteInterval)
        flush();
}

void IndexSet::flush()
{
    if (cdx_)
        cdx_->flush();
    for (auto& e : orders_)
        if (e->idx)
            e->idx->flush();
    if (!pendingMarker_.empty()) {
        removeFile(pendingMarker_);
        pendingMarker_.clear();
    }
    unwritten_ = false;
    lastFlush_ = std::chrono::steady_clock::now();
}

void IndexSet::releaseMemory()
{
    flush();
    if (cdx_)
        cdx_->releaseMemory();
}

bool IndexSet::rebuildProductionInto(const std::string& newPath, const DbfFile& dbf, const MemoFile* memo,
                                     const std::function<void(int)>& progress)
{
    if (!cdx_)
        return false;
    buildProduction(newPath, productionTags({}), dbf, memo, progress);
    return true;
}

void IndexSet::buildProduction(const std::string& newPath, const std::vector<IndexTagInfo>& tags, const DbfFile& dbf,
                               const MemoFile* memo, const std::function<void(int)>& progress)
{
    std::vector<Entry> entries(tags.size());
    for (size_t t = 0; t < tags.size(); ++t) {
        entries[t].info = tags[t];
        try {
            compile(entries[t]);
            settleKeyLength(entries[t], true, newPath);
        } catch (const Error& error) {
            throw Error(ErrorKind::Corrupt, "Tag " + entries[t].info.name + ": " + error.message(), newPath);
        }
    }
    auto fresh = CdxFile::create(newPath);
    buildTags(*fresh, entries, dbf, memo, progress);
    fresh->flush();
}

std::vector<IndexTagInfo> IndexSet::productionTags(const std::string& dbfPath) const
{
    std::vector<IndexTagInfo> tags;
    auto read = [&tags](const CdxFile& cdx) {
        for (int t = 0; t < cdx.tagCount(); ++t)
            tags.push_back(cdx.tagInfo(t));
    };
    if (cdx_) {
        read(*cdx_);
        return tags;
    }
    const std::string path = findCompanion(dbfPath, ".CDX");
    if (path.empty())
        return tags;
    try {
        read(*CdxFile::open(path, false));
    } catch (const Error& error) {
        throw Error(ErrorKind::Corrupt, "The tag definitions cannot be read from the index: " + error.message(), path);
    }
    return tags;
}

std::string IndexSet::productionPathFor(const std::string& dbfPath)
{
    const std::string existing = findCompanion(dbfPath, ".CDX");
    if (!existing.empty())
        return existing;
    const std::string folder = folderOf(dbfPath);
    const std::string base = dbfPath.substr(folder.size());
    return folder + base.substr(0, base.find_last_of('.')) + ".CDX";
}

void IndexSet::clearPending(const std::string& dbfPath)
{
    removeFile(findPendingMarker(dbfPath));
}

std::unique_ptr<IndexOrder> IndexSet::makeOrder(int ordinal, const RecordSource& current)
{
    Entry& e = entry(ordinal);
    auto cursor = e.cdx ? e.cdx->cursor(e.tag) : e.idx->cursor();
    return std::make_unique<IndexOrder>(std::move(cursor), [this, &e, &current]() -> std::optional<std::string> {
        if (!enters(e, current))
            return std::nullopt;
        return std::string(keyOf(e, current));
    });
}

std::vector<std::string> IndexSet::check(const DbfFile& dbf, const MemoFile* memo)
{
    std::vector<std::string> faults;
    try {
        if (cdx_)
            cdx_->verify();
        for (auto& e : orders_)
            if (e->idx)
                e->idx->verify();
    } catch (const Error& error) {
        faults.push_back(error.what());
        return faults;
    }
    for (size_t i = 0; i < orders_.size(); ++i) {
        Entry& e = *orders_[i];
        if (const std::string fault = checkOrder(e, dbf, memo); !fault.empty())
            faults.push_back(fault);
    }
    return faults;
}

// The entries the records give, sorted as the order stores them, against
// the order's own walk; the first difference, or empty when there is none.
std::string IndexSet::checkOrder(Entry& e, const DbfFile& dbf, const MemoFile* memo)
{
    IndexEntrySorter expected(e.info.keyLength, IndexEntrySorter::Keys::Dictionary, nullptr, dbf.recordCount());
    RecordView view(dbf, memo);
    RecordScan scan(dbf);
    for (uint32_t r = 1; r <= dbf.recordCount(); ++r) {
        view.point(scan.record(r), r);
        if (enters(e, view))
            expected.add(keyOf(e, view).data(), r);
    }
    expected.sort();
    // A unique order holds the first record of each key; a descending one
    // is walked from its end.
    std::string previous;
    uint64_t want = 0;
    auto nextExpected = [&](std::string_view& key, uint32_t& recno) {
        while (expected.next(key, recno)) {
            if (e.info.unique && want > 0 && key == previous)
                continue;
            previous.assign(key);
            ++want;
            return true;
        }
        return false;
    };
    auto cursor = e.cdx ? e.cdx->cursor(e.tag) : e.idx->cursor();
    auto mismatch = [&](uint64_t n, std::optional<uint32_t> wanted) {
        return "Order " + e.info.name + ": entry " + std::to_string(n + 1) + " is record " +
               std::to_string(cursor->recno()) + ", expected " +
               (wanted ? "record " + std::to_string(*wanted) : std::string("the end"));
    };
    uint64_t n = 0;
    std::string_view key;
    uint32_t recno = 0;
    if (e.info.descending) {
        // Walked backwards from the last stored entry, which a descending
        // cursor meets first: compare in stored order.
        for (bool more = cursor->last(); more; more = cursor->prev(), ++n) {
            if (!nextExpected(key, recno))
                return mismatch(n, std::nullopt);
            if (recno != cursor->recno() || key != cursor->key())
                return mismatch(n, recno);
        }
    } else {
        for (bool more = cursor->first(); more; more = cursor->next(), ++n) {
            if (!nextExpected(key, recno))
                return mismatch(n, std::nullopt);
            if (recno != cursor->recno() || key != cursor->key())
                return mismatch(n, recno);
        }
    }
    while (nextExpected(key, recno)) {
    }
    if (n != want)
        return "Order " + e.info.name + " holds " + std::to_string(n) + " entries, expected " + std::to_string(want);
    return {};
}

IndexOrder::IndexOrder(std::unique_ptr<IndexCursor> cursor, std::function<std::optional<std::string>()> currentKey)
    : cursor_(std::move(cursor)), currentKey_(std::move(currentKey))
{
}

IndexOrder::~IndexOrder() = default;

bool IndexOrder::go(uint32_t recno)
{
    std::optional<std::string> key = currentKey_();
    if (!key)
        return false;
    return cursor_->seek(*key, recno) && cursor_->recno() == recno && cursor_->key() == *key;
}

}  // namespace xbase
