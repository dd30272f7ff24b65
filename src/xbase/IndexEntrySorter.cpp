#include "xbase/IndexEntrySorter.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>

namespace xbase {
namespace {

// The dictionary's limits: key numbers fit two bytes.
constexpr size_t kMaxDistinct = 65536;
constexpr size_t kMaxDistinctBytes = size_t{4} << 20;

// Items this far ahead are fetched from memory early when keys are read in
// sorted order, which jumps all over the arena.
constexpr size_t kPrefetchAhead = 8;

struct SortItem {
    uint64_t word;   // eight key bytes (from some depth on) as a big-endian number
    uint32_t index;  // of the key in the arena
    uint32_t recno;
};

// Bytes [from, from + 8) of a key as a big-endian number, zeros past its end.
uint64_t keyWord(const char* key, size_t from, size_t keyLength)
{
    if (from + 8 <= keyLength) {
        uint64_t value;
        std::memcpy(&value, key + from, 8);
        return __builtin_bswap64(value);
    }
    uint64_t value = 0;
    for (size_t b = from; b < from + 8; ++b)
        value = (value << 8) | (b < keyLength ? static_cast<unsigned char>(key[b]) : 0u);
    return value;
}

// Sorts items by key, then record number. Items carry eight key bytes from
// `depth` on; runs that tie on them load the next eight and sort again.
// Comparing whole keys instead would read two keys from all over memory for
// every comparison — and address files have long runs of equal keys (empty
// fields).
void sortItems(SortItem* first, SortItem* last, size_t depth, const char* keys, size_t keyLength)
{
    // Runs of one key (empty fields) are common and may still be in record
    // order, as tables hand them over: then there is nothing to sort.
    const bool allEqual =
        std::all_of(first + 1, last, [first](const SortItem& item) { return item.word == first->word; });
    if (depth + 8 >= keyLength) {
        // The items hold the rest of their keys: record numbers break ties.
        auto byRecno = [](const SortItem& a, const SortItem& b) { return a.recno < b.recno; };
        if (allEqual) {
            if (!std::is_sorted(first, last, byRecno))
                std::sort(first, last, byRecno);
            return;
        }
        std::sort(first, last, [](const SortItem& a, const SortItem& b) {
            return a.word != b.word ? a.word < b.word : a.recno < b.recno;
        });
        return;
    }
    if (!allEqual)
        std::sort(first, last, [](const SortItem& a, const SortItem& b) { return a.word < b.word; });
    for (SortItem* run = first; run != last;) {
        SortItem* end = run + 1;
        while (end != last && end->word == run->word)
            ++end;
        if (end - run > 1) {
            for (SortItem* item = run; item != end; ++item) {
                if (end - item > static_cast<std::ptrdiff_t>(kPrefetchAhead))
                    __builtin_prefetch(keys + static_cast<size_t>(item[kPrefetchAhead].index) * keyLength + depth + 8);
                item->word = keyWord(keys + static_cast<size_t>(item->index) * keyLength, depth + 8, keyLength);
            }
            sortItems(run, end, depth + 8, keys, keyLength);
        }
        run = end;
    }
}

// A dictionary slot: the key's number + 1 in the low half (0: free), the
// high half of its key's hash above, so that a probe compares keys only when
// their hashes agree.
constexpr uint64_t kCheckBits = 0xFFFFFFFF00000000ull;
uint32_t slotId(uint64_t slot) { return static_cast<uint32_t>(slot); }

// After this many entries a dictionary whose keys are nearly all distinct
// gives up.
constexpr uint64_t kDistinctProbe = 16384;

// Whether two keys of `length` bytes are equal, eight bytes at a time: keys
// are short, and a library call for each would cost more than comparing.
bool sameKey(const char* a, const char* b, size_t length)
{
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t x;
        uint64_t y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y)
            return false;
    }
    for (; i < length; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

uint64_t hashKey(const char* key, size_t length)
{
    uint64_t hash = 0x9E3779B97F4A7C15ull ^ length;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, key + i, 8);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 32;
    }
    for (; i < length; ++i)
        hash = (hash ^ static_cast<unsigned char>(key[i])) * 0x100000001B3ull;
    return hash ^ (hash >> 29);
}

}  // namespace

IndexSortArena::~IndexSortArena()
{
    if (data_ != nullptr)
        ::munmap(data_, capacity_);
}

void IndexSortArena::reserve(size_t bytes, size_t keep)
{
    if (bytes <= capacity_)
        return;
    // Large arenas in whole 2 MB units, so that the system can back them
    // with large pages; small ones (a batch of deferred inserts) in 64 KB.
    constexpr size_t kLargeUnit = size_t{2} << 20;
    const size_t unit = bytes >= kLargeUnit ? kLargeUnit : size_t{64} << 10;
    const size_t size = (bytes + unit - 1) / unit * unit;
    void* fresh = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (fresh == MAP_FAILED)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    if (unit == kLargeUnit)
        ::madvise(fresh, size, MADV_HUGEPAGE);  // a hint; without it pages are merely small
#endif
    if (keep > 0)
        std::memcpy(fresh, data_, keep);
    if (data_ != nullptr)
        ::munmap(data_, capacity_);
    data_ = static_cast<char*>(fresh);
    capacity_ = size;
}

IndexEntrySorter::IndexEntrySorter(int keyLength, Keys keys, IndexSortMemory* memory, uint64_t expected)
    : keyLength_(static_cast<size_t>(keyLength)),
      compactOnly_(keys == Keys::DictionaryOnly),
      memory_(memory),
      expected_(expected)
{
    if (keys == Keys::Full)
        toRaw();
    else
        slots_.assign(1024, 0);
}

IndexEntrySorter::~IndexEntrySorter() = default;

void IndexEntrySorter::add(const char* key, uint32_t recno)
{
    if (raw_) {
        addRaw(key, recno);
        return;
    }
    // The key's number in the dictionary, added when new. Runs of one key
    // (blank fields, flags) skip the look-up.
    if (lastId_ != 0 && sameKey(distinct_.data() + size_t(lastId_ - 1) * keyLength_, key, keyLength_)) {
        addId(lastId_, recno);
        return;
    }
    const size_t mask = slots_.size() - 1;
    const size_t distinct = distinct_.size() / keyLength_;
    const uint64_t hash = hashKey(key, keyLength_);
    const uint64_t check = hash & kCheckBits;
    size_t slot = hash & mask;
    for (; slots_[slot] != 0; slot = (slot + 1) & mask)
        if ((slots_[slot] & kCheckBits) == check &&
            sameKey(distinct_.data() + size_t(slotId(slots_[slot]) - 1) * keyLength_, key, keyLength_))
            break;
    uint32_t id = slotId(slots_[slot]);
    if (id == 0) {
        // Keys nearly all distinct so far will not fit a dictionary, nor
        // would one save anything.
        const bool mostlyDistinct = count_ >= kDistinctProbe && distinct * 4 > count_ * 3;
        if (mostlyDistinct || distinct == kMaxDistinct || distinct_.size() + keyLength_ > kMaxDistinctBytes) {
            if (compactOnly_) {
                overflowed_ = true;
                lastId_ = 0;
                count_ = 0;
                distinct_ = {};
                slots_ = {};
                narrowIds_ = {};
                wideIds_ = {};
                recnos_ = {};
                return;
            }
            toRaw();
            addRaw(key, recno);
            return;
        }
        distinct_.insert(distinct_.end(), key, key + keyLength_);
        id = static_cast<uint32_t>(distinct + 1);
        slots_[slot] = check | id;
        if ((distinct + 1) * 2 > slots_.size()) {
            // Twice the slots, every key placed again.
            std::vector<uint64_t> wider(slots_.size() * 2, 0);
            const size_t wideMask = wider.size() - 1;
            for (size_t k = 0; k <= distinct; ++k) {
                const uint64_t h = hashKey(distinct_.data() + k * keyLength_, keyLength_);
                size_t s = h & wideMask;
                while (wider[s] != 0)
                    s = (s + 1) & wideMask;
                wider[s] = (h & kCheckBits) | static_cast<uint32_t>(k + 1);
            }
            slots_ = std::move(wider);
        }
    }
    lastId_ = id;
    addId(id, recno);
}

void IndexEntrySorter::addId(uint32_t id, uint32_t recno)
{
    keepRecno(recno);
    if (id - 1 <= UINT8_MAX && wideIds_.empty()) {
        narrowIds_.push_back(static_cast<uint8_t>(id - 1));
    } else {
        if (wideIds_.empty()) {
            wideIds_.assign(narrowIds_.begin(), narrowIds_.end());
            narrowIds_ = {};
        }
        wideIds_.push_back(static_cast<uint16_t>(id - 1));
    }
    ++count_;
}

uint32_t IndexEntrySorter::idAt(size_t entry) const
{
    return wideIds_.empty() ? narrowIds_[entry] : wideIds_[entry];
}

size_t IndexEntrySorter::memoryBytes() const
{
    if (raw_)
        return count_ * (keyLength_ + (recnosDense_ ? 0 : sizeof(uint32_t)));
    return narrowIds_.size() + wideIds_.size() * 2 + recnos_.size() * sizeof(uint32_t) + distinct_.size() +
           slots_.size() * sizeof(uint64_t);
}

void IndexEntrySorter::keepRecno(uint32_t recno)
{
    if (recno <= lastRecno_)
        recnosAscending_ = false;
    lastRecno_ = recno;
    if (recnosDense_ && recno != count_ + 1) {
        recnosDense_ = false;
        recnos_.resize(count_);
        std::iota(recnos_.begin(), recnos_.end(), 1u);
    }
    if (!recnosDense_)
        recnos_.push_back(recno);
}

uint32_t IndexEntrySorter::recnoAt(size_t entry) const
{
    return recnosDense_ ? static_cast<uint32_t>(entry + 1) : recnos_[entry];
}

// Every key in full from here on.
void IndexEntrySorter::toRaw()
{
    if (!memory_) {
        ownMemory_ = std::make_unique<IndexSortMemory>();
        memory_ = ownMemory_.get();
    }
    room_ = std::max<size_t>({count_ * 2, static_cast<size_t>(expected_), 4096});
    memory_->keys.reserve(room_ * keyLength_, 0);
    char* keys = memory_->keys.data();
    for (size_t i = 0; i < count_; ++i)
        std::memcpy(keys + i * keyLength_, distinct_.data() + size_t(idAt(i)) * keyLength_, keyLength_);
    if (!recnosDense_) {
        memory_->recnos.reserve(room_ * sizeof(uint32_t), 0);
        std::copy(recnos_.begin(), recnos_.end(), memory_->recnos.as<uint32_t>());
    }
    raw_ = true;
    distinct_ = {};
    slots_ = {};
    narrowIds_ = {};
    wideIds_ = {};
    recnos_ = {};
}

void IndexEntrySorter::addRaw(const char* key, uint32_t recno)
{
    if (count_ == room_) {
        room_ = std::max<size_t>(room_ * 2, 4096);
        memory_->keys.reserve(room_ * keyLength_, count_ * keyLength_);
        if (!recnosDense_)
            memory_->recnos.reserve(room_ * sizeof(uint32_t), count_ * sizeof(uint32_t));
    }
    if (recno <= lastRecno_)
        recnosAscending_ = false;
    lastRecno_ = recno;
    if (recnosDense_ && recno != count_ + 1) {
        // Record numbers kept from here on (they were 1..count).
        recnosDense_ = false;
        memory_->recnos.reserve(room_ * sizeof(uint32_t), 0);
        std::iota(memory_->recnos.as<uint32_t>(), memory_->recnos.as<uint32_t>() + count_, 1u);
    }
    std::memcpy(memory_->keys.data() + count_ * keyLength_, key, keyLength_);
    if (!recnosDense_)
        memory_->recnos.as<uint32_t>()[count_] = recno;
    ++count_;
}

void IndexEntrySorter::sort()
{
    if (sorted_ || overflowed_)
        return;
    if (raw_)
        sortRaw();
    else
        sortCompact();
    sorted_ = true;
    at_ = 0;
    rank_ = 0;
}

// Distinct keys sorted, then the entries counted into their keys' places.
void IndexEntrySorter::sortCompact()
{
    const size_t distinct = distinct_.size() / keyLength_;
    idsByRank_.resize(distinct);
    std::iota(idsByRank_.begin(), idsByRank_.end(), 0u);
    const char* keys = distinct_.data();
    const size_t k = keyLength_;
    std::sort(idsByRank_.begin(), idsByRank_.end(), [keys, k](uint32_t a, uint32_t b) {
        return std::memcmp(keys + a * k, keys + b * k, k) < 0;
    });
    std::vector<uint32_t> rankOf(distinct);
    for (size_t r = 0; r < distinct; ++r)
        rankOf[idsByRank_[r]] = static_cast<uint32_t>(r);
    rankStart_.assign(distinct + 1, 0);
    for (size_t i = 0; i < count_; ++i)
        ++rankStart_[rankOf[idAt(i)] + 1];
    std::partial_sum(rankStart_.begin(), rankStart_.end(), rankStart_.begin());
    std::vector<uint32_t> next(rankStart_.begin(), rankStart_.end() - 1);
    sortedRecnos_.resize(count_);
    for (size_t i = 0; i < count_; ++i)
        sortedRecnos_[next[rankOf[idAt(i)]]++] = recnoAt(i);
    if (!recnosAscending_)
        for (size_t r = 0; r < distinct; ++r)
            std::sort(sortedRecnos_.begin() + rankStart_[r], sortedRecnos_.begin() + rankStart_[r + 1]);
    slots_ = {};
    narrowIds_ = {};
    wideIds_ = {};
    recnos_ = {};
}

// One counting pass on the first two key bytes splits the work into many
// small sorts.
void IndexEntrySorter::sortRaw()
{
    const char* keys = memory_->keys.data();
    const uint32_t* recnos = memory_->recnos.as<uint32_t>();
    const size_t k = keyLength_;
    memory_->items.reserve(count_ * sizeof(SortItem), 0);
    SortItem* items = memory_->items.as<SortItem>();
    std::vector<uint32_t> start(65537, 0);
    for (size_t i = 0; i < count_; ++i)
        ++start[(keyWord(keys + i * k, 0, k) >> 48) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    for (size_t i = 0; i < count_; ++i) {
        const uint64_t word = keyWord(keys + i * k, 0, k);
        items[next[word >> 48]++] = {word, static_cast<uint32_t>(i), recnosDense_ ? static_cast<uint32_t>(i + 1) : recnos[i]};
    }
    for (size_t b = 0; b + 1 < start.size(); ++b)
        if (start[b + 1] - start[b] > 1)
            sortItems(items + start[b], items + start[b + 1], 0, keys, k);
}

bool IndexEntrySorter::next(std::string_view& key, uint32_t& recno)
{
    if (!sorted_ || at_ >= count_)
        return false;
    if (raw_) {
        const SortItem* items = memory_->items.as<SortItem>();
        if (at_ + kPrefetchAhead < count_)
            __builtin_prefetch(memory_->keys.data() + size_t(items[at_ + kPrefetchAhead].index) * keyLength_);
        const SortItem& item = items[at_++];
        key = {memory_->keys.data() + size_t(item.index) * keyLength_, keyLength_};
        recno = item.recno;
        return true;
    }
    while (at_ >= rankStart_[rank_ + 1])
        ++rank_;
    key = {distinct_.data() + size_t(idsByRank_[rank_]) * keyLength_, keyLength_};
    recno = sortedRecnos_[at_++];
    return true;
}

}  // namespace xbase
