#include "xbase/index/IndexBuilder.h"

#include <algorithm>
#include <new>
#include <cstring>
#include <string>
#include <string_view>

#include "xbase/ByteOrder.h"
#include "xbase/Error.h"


namespace xbase {
namespace {

constexpr size_t kBatchPages = 256;

// Reports whole percents, each once.
class Progress {
public:
    explicit Progress(const std::function<void(int)>& callback) : callback_(callback) {}
    void report(int percent)
    {
        percent = std::clamp(percent, 0, 100);
        if (callback_ && percent != last_) {
            last_ = percent;
            callback_(percent);
        }
    }

private:
    const std::function<void(int)>& callback_;
    int last_ = -1;
};

}  // namespace

IndexBuilder::IndexBuilder(IndexPageFile& file, const IndexLayout& layout, bool throughCache)
    : file_(file),
      layout_(layout),
      format_(IndexLeafFormat::forKeyLength(layout.keyLength)),
      keyLength_(static_cast<size_t>(layout.keyLength)),
      throughCache_(throughCache)
{
    leafEntries_.reserve(IndexNode::kLeafSpace);
    leafStored_.reserve(kIndexPageSize);
}

uint32_t IndexBuilder::take()
{
    const uint32_t page = file_.allocatePage();
    taken_.push_back(page);
    return page;
}

void IndexBuilder::put(uint32_t offset, const uint8_t* page)
{
    if (!batch_.empty() && (batchStart_ + batch_.size() != offset || batch_.size() >= kBatchPages * kIndexPageSize))
        flushWrites();
    if (batch_.empty())
        batchStart_ = offset;
    batch_.insert(batch_.end(), page, page + kIndexPageSize);
}

void IndexBuilder::flushWrites()
{
    if (batch_.empty())
        return;
    if (throughCache_)
        file_.cachePages(batchStart_, batch_.data(), batch_.size() / kIndexPageSize);
    else
        file_.writePages(batchStart_, batch_.data(), batch_.size() / kIndexPageSize);
    batch_.clear();
}

// Built leaves are filled as far as they go, as other writers fill them:
// the file is no larger than theirs, and a later insert into a full leaf
// splits it into two with room to spare.
constexpr int kBuiltLeafSpace = IndexNode::kLeafSpace;

bool IndexBuilder::accept(const char* key, uint32_t recno, bool unique)
{
    if (haveEntry_) {
        const int c = std::memcmp(previousKey_.data(), key, keyLength_);
        if (c > 0 || (c == 0 && previousRecno_ > recno))
            return false;
        if (c == 0 && (unique || previousRecno_ == recno))
            return true;  // a repeated entry, or a later record of a unique key: left out
        if (c == 0) {
            addRepeat(recno);
            return true;
        }
    }
    add(key, recno);
    return true;
}

// Another record under the key added last (runs of one key are common: flags,
// blank fields): its counts follow from the last key's, without reading it.
void IndexBuilder::addRepeat(uint32_t recno)
{
    const int trail = previousTrail_;
    place(previousKey_.data(), recno, std::min(layout_.keyLength - trail, format_.dupMax()), trail);
}

void IndexBuilder::add(const char* key, uint32_t recno)
{
    int dup = 0;
    int trail = 0;
    indexLeafCounts(leafEntries_.empty() ? nullptr : previousKey_.data(), key, layout_, format_, dup, trail);
    place(key, recno, dup, trail);
}

// Puts the entry in the leaf with its counts against the entry before; when
// the leaf is full it is written first, and the entry starts the next one
// with its key whole.
void IndexBuilder::place(const char* key, uint32_t recno, int dup, int trail)
{
    const int n = static_cast<int>(leafEntries_.size());
    if (n == 0)
        dup = 0;
    int stored = layout_.keyLength - dup - trail;
    // An entry's bytes grow only with the leaf's greatest record number.
    const int entryBytes = recno > leafMaxRecno_ ? indexLeafBits(format_, recno).bytes : leafEntryBytes_;
    if (n > 0 && (n + 1) * entryBytes + leafPayload_ + stored > kBuiltLeafSpace) {
        const uint32_t next = take();
        const uint32_t current = leafPage_;
        emitLeaf(next, false);
        leafLeft_ = current;
        leafPage_ = next;
        dup = 0;
        stored = layout_.keyLength - trail;
    }
    if (leafPage_ == kNoPage)
        leafPage_ = take();
    // The page's stored bytes never pass 488, so leafStored_ never moves.
    const char* at = leafStored_.data() + leafStored_.size();
    leafStored_.insert(leafStored_.end(), key + dup, key + dup + stored);
    leafEntries_.push_back({recno, static_cast<uint8_t>(dup), static_cast<uint8_t>(trail), at});
    if (key != previousKey_.data())
        previousKey_.assign(key, keyLength_);
    previousTrail_ = trail;
    previousRecno_ = recno;
    haveEntry_ = true;
    if (recno > leafMaxRecno_) {
        leafMaxRecno_ = recno;
        leafEntryBytes_ = indexLeafBits(format_, recno).bytes;
    }
    leafPayload_ += stored;
}

void IndexBuilder::emitLeaf(uint32_t right, bool root)
{
    uint8_t page[kIndexPageSize];
    const int n = static_cast<int>(leafEntries_.size());
    packIndexLeaf(page, root, leafLeft_, right, layout_.keyLength, format_, leafMaxRecno_, leafEntries_.data(), n,
                  leafStored_.data() + leafStored_.size());
    put(leafPage_, page);
    if (n > 0) {
        leaves_.keys.insert(leaves_.keys.end(), previousKey_.begin(), previousKey_.end());
        leaves_.recnos.push_back(leafEntries_.back().recno);
        leaves_.pages.push_back(leafPage_);
    }
    leafEntries_.clear();
    leafStored_.clear();
    leafMaxRecno_ = 0;
    leafPayload_ = 0;
}

uint32_t IndexBuilder::finish()
{
    if (leafPage_ == kNoPage)
        leafPage_ = take();  // no entries at all: an empty root leaf
    const bool onlyLeaf = leaves_.pages.empty();
    const uint32_t lastLeaf = leafPage_;
    emitLeaf(kNoPage, onlyLeaf);
    if (onlyLeaf) {
        flushWrites();
        return lastLeaf;
    }

    // Interior levels: entries spread evenly over as few pages as hold them,
    // so that no page at the end of a level is left nearly empty.
    const int capacity = IndexNode::kInteriorSpace / (layout_.keyLength + 8);
    Level level = std::move(leaves_);
    uint8_t page[kIndexPageSize];
    while (level.pages.size() > 1) {
        const size_t m = level.pages.size();
        const size_t nodes = (m + static_cast<size_t>(capacity) - 1) / static_cast<size_t>(capacity);
        std::vector<uint32_t> offsets(nodes);
        for (auto& offset : offsets)
            offset = take();
        Level above;
        size_t at = 0;
        for (size_t i = 0; i < nodes; ++i) {
            const size_t count = m / nodes + (i < m % nodes ? 1 : 0);
            std::memset(page, 0, sizeof page);
            putLe16(page, nodes == 1 ? 1u : 0u);
            putLe16(page + 2, static_cast<uint32_t>(count));
            putLe32(page + 4, i > 0 ? offsets[i - 1] : kNoPage);
            putLe32(page + 8, i + 1 < nodes ? offsets[i + 1] : kNoPage);
            for (size_t j = 0; j < count; ++j, ++at) {
                uint8_t* entry = page + 12 + j * (keyLength_ + 8);
                std::memcpy(entry, level.keys.data() + at * keyLength_, keyLength_);
                putBe32(entry + keyLength_, level.recnos[at]);
                putBe32(entry + keyLength_ + 4, level.pages[at]);
            }
            put(offsets[i], page);
            above.keys.insert(above.keys.end(), level.keys.data() + (at - 1) * keyLength_,
                              level.keys.data() + at * keyLength_);
            above.recnos.push_back(level.recnos[at - 1]);
            above.pages.push_back(offsets[i]);
        }
        level = std::move(above);
    }
    flushWrites();
    return level.pages.front();
}

void IndexBuilder::abandon() noexcept
{
    try {
        batch_.clear();
        for (uint32_t page : taken_)
            file_.freePage(page);
        taken_.clear();
    } catch (...) {
        // Freeing only touches memory; should it fail, the pages are merely
        // lost to this file's free list, never handed out twice.
    }
}

uint32_t IndexBuilder::build(IndexPageFile& file, const IndexLayout& layout, IndexEntrySource& entries,
                             bool unique, const std::function<void(int)>& progress, IndexSortMemory& memory)
{
    const size_t k = static_cast<size_t>(layout.keyLength);
    const uint64_t hint = entries.sizeHint();
    Progress report(progress);
    report.report(0);
    IndexBuilder builder(file, layout);
    try {
        std::string_view key;
        uint32_t recno = 0;
        uint64_t read = 0;
        auto check = [&] {
            if (key.size() != k)
                throw Error(ErrorKind::InvalidArgument,
                            "an index key of " + std::to_string(key.size()) + " bytes given for key length " +
                                std::to_string(k),
                            file.path());
            if (recno == 0)
                throw Error(ErrorKind::InvalidArgument, "record number 0 given for an index", file.path());
        };
        auto feedAll = [&](auto& source, int from, int to) {
            uint64_t fed = 0;
            const uint64_t total = std::max<uint64_t>(hint, 1);
            while (source.next(key, recno)) {
                check();
                if (!builder.accept(key.data(), recno, unique))
                    throw Error(ErrorKind::InvalidArgument, "index entries given as sorted are out of order",
                                file.path());
                if ((++fed & 0xFFF) == 0)
                    report.report(from + static_cast<int>(std::min(fed, total) * static_cast<uint64_t>(to - from) / total));
            }
        };
        if (entries.sorted()) {
            feedAll(entries, 0, 100);
        } else {
            IndexEntrySorter sorter(layout.keyLength, IndexEntrySorter::Keys::Dictionary, &memory, hint);
            while (entries.next(key, recno)) {
                check();
                sorter.add(key.data(), recno);
                if (hint > 0 && (++read & 0xFFF) == 0)
                    report.report(static_cast<int>(std::min(read, hint) * 60 / hint));
            }
            report.report(60);
            sorter.sort();
            report.report(80);
            feedAll(sorter, 80, 100);
        }
        const uint32_t root = builder.finish();
        report.report(100);
        return root;
    } catch (...) {
        builder.abandon();
        throw;
    }
}

}  // namespace xbase
