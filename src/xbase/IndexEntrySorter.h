#pragma once
// IndexEntrySorter: gathers the (key, record number) entries of one order
// and hands them back in index order (key bytes, then record number) — the
// sort under a bulk build and an index check.
//
// Keys are first kept as a dictionary: each distinct key once, and per entry
// the number of its key in one byte (two past 256 keys). Most orders of an
// address file have a few thousand distinct keys or fewer (states, cities,
// codes, flags): a million entries then take a megabyte or two and sort by
// counting. Past 65,536 distinct keys (or 4 MB of them, or when after 16,384
// entries three in four were new) the sorter either goes on with every key
// in full, sorted by radix and comparison on eight-byte slices, or — made
// DictionaryOnly — gives up (overflowed()) and frees its memory, so that a
// pass gathering many orders at once can leave that one to a pass of its
// own.
//
// Entries given in ascending record numbers (a pass over the table) keep
// that order among equal keys without sorting; others are sorted.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "xbase/IndexEntrySource.h"

namespace xbase {

// Raw memory for the arrays of a sort: never zero-filled, asked for in large
// pages where the system has them (keys are read in sorted order, all over
// the arena), and kept from one sort to the next: the builds of a table's
// tags come one after another.
class IndexSortArena {
public:
    IndexSortArena() = default;
    ~IndexSortArena();
    IndexSortArena(const IndexSortArena&) = delete;
    IndexSortArena& operator=(const IndexSortArena&) = delete;

    // At least `bytes` bytes; the first `keep` bytes survive the move.
    void reserve(size_t bytes, size_t keep);
    char* data() const { return data_; }
    template <typename T>
    T* as() const { return reinterpret_cast<T*>(data_); }

private:
    char* data_ = nullptr;
    size_t capacity_ = 0;
};

struct IndexSortMemory {
    IndexSortArena keys;
    IndexSortArena recnos;
    IndexSortArena items;
};

class IndexEntrySorter {
public:
    enum class Keys {
        Dictionary,      // a dictionary, then every key in full past its limits
        DictionaryOnly,  // a dictionary; past its limits the sorter gives up
        Full,            // every key in full from the start (few entries, many keys)
    };
    // `memory` (optional) is used and kept for the next sorter; `expected`
    // entries, when known, are given room at once (untouched room costs
    // nothing, and growing by copies would hold the keys twice for a moment).
    IndexEntrySorter(int keyLength, Keys keys, IndexSortMemory* memory = nullptr, uint64_t expected = 0);
    ~IndexEntrySorter();
    IndexEntrySorter(const IndexEntrySorter&) = delete;
    IndexEntrySorter& operator=(const IndexEntrySorter&) = delete;

    // Requires: key has keyLength bytes, recno >= 1, not overflowed, not sorted yet.
    void add(const char* key, uint32_t recno);
    bool overflowed() const { return overflowed_; }
    uint64_t size() const { return count_; }
    // Distinct keys among the entries: exact while they fit the dictionary,
    // else the number of entries.
    uint64_t distinctKeys() const { return raw_ ? count_ : distinct_.size() / keyLength_; }
    // The memory the entries take (about).
    size_t memoryBytes() const;

    // Sorts; then next() gives the entries in order, each key valid until
    // the next call.
    void sort();
    bool next(std::string_view& key, uint32_t& recno);

    // The sorted entries as an IndexEntrySource (sorted() true), for a build.
    class Source;

private:
    void addRaw(const char* key, uint32_t recno);
    void addId(uint32_t id, uint32_t recno);
    void toRaw();
    void sortCompact();
    void sortRaw();
    uint32_t recnoAt(size_t entry) const;
    void keepRecno(uint32_t recno);

    size_t keyLength_;
    bool compactOnly_;
    bool overflowed_ = false;
    bool raw_ = false;
    bool sorted_ = false;
    uint64_t count_ = 0;
    bool recnosAscending_ = true;
    bool recnosDense_ = true;  // entry i is record i + 1: no record numbers kept
    uint32_t lastRecno_ = 0;
    std::vector<uint32_t> recnos_;  // compact mode, once not dense

    // Compact mode: the dictionary and the key number of each entry.
    std::vector<char> distinct_;      // the distinct keys, one after another
    std::vector<uint64_t> slots_;     // open addressing: hash check and key number + 1, 0 free
    uint32_t lastId_ = 0;             // key number + 1 of the entry added last
    // The key number of each entry: a byte while there are at most 256 keys.
    std::vector<uint8_t> narrowIds_;
    std::vector<uint16_t> wideIds_;
    uint32_t idAt(size_t entry) const;
    // After sort(): key numbers by rank, and record numbers grouped by rank.
    std::vector<uint32_t> idsByRank_;
    std::vector<uint32_t> rankStart_;
    std::vector<uint32_t> sortedRecnos_;

    // Raw mode: keys in full, in the arenas.
    std::unique_ptr<IndexSortMemory> ownMemory_;
    IndexSortMemory* memory_;
    size_t room_ = 0;
    uint64_t expected_;

    size_t at_ = 0;       // next() position: entry in order
    uint32_t rank_ = 0;   // compact next(): rank of the entry at at_
};

class IndexEntrySorter::Source final : public IndexEntrySource {
public:
    explicit Source(IndexEntrySorter& sorter) : sorter_(sorter) {}
    uint64_t sizeHint() const override { return sorter_.size(); }
    bool sorted() const override { return true; }
    bool next(std::string_view& key, uint32_t& recno) override { return sorter_.next(key, recno); }

private:
    IndexEntrySorter& sorter_;
};

}  // namespace xbase
