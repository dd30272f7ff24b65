#pragma once
// IndexTree: one compact B-tree (a CDX tag, the CDX tag directory, or the
// order of an IDX file) over an IndexPageFile. Entries are (key, record
// number) pairs kept in ascending order of key bytes, then record number;
// keys have exactly layout().keyLength bytes. Interior entries carry the
// greatest entry of their child, as the format requires.
//
// Inserts split full pages at every level (a new root when the root
// splits); removes merge a page that fell under half full into a neighbour
// when both fit one page, drop empty pages and shorten the tree when the
// root keeps one child. Freed pages go to the file's free list. An insert
// into a leaf that is not decoded in the cache is made in place on the
// page form when it fits; anything else decodes the page.
//
// Everything read from the file is checked before use; a damaged tree
// throws Error(Corrupt) naming the file and offset. The owner (CdxFile,
// IdxFile) holds the root pointer in its header and calls
// IndexPageFile::trim() between operations, never during one.
// Internal to the index layer.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/IndexEntrySorter.h"
#include "xbase/index/IndexNode.h"
#include "xbase/index/IndexPageFile.h"
#include "xbase/IndexVerifyReport.h"

namespace xbase {

// A place in a tree's stored order: leaf and entry index; index == count
// means after the last entry of that leaf (the end when it is the last
// leaf), -1 before the first.
struct IndexPosition {
    IndexNode* leaf = nullptr;
    int index = 0;
    bool valid() const { return leaf != nullptr && index >= 0 && index < leaf->count(); }
};

class IndexTree {
public:
    using Position = IndexPosition;

    IndexTree(IndexPageFile& file, uint32_t root, const IndexLayout& layout, std::string name);

    // Writes an empty root leaf on a new page and returns its offset.
    static uint32_t createEmpty(IndexPageFile& file, const IndexLayout& layout);

    IndexPageFile& file() const { return file_; }
    const IndexLayout& layout() const { return layout_; }
    const std::string& name() const { return name_; }
    uint32_t root() const { return root_; }
    // Changes with every change of the entries: positions taken before are stale.
    uint64_t modCount() const { return modCount_; }
    // Replaces the whole tree by the one at `root` (after a rebuild).
    void setRoot(uint32_t root);
    // The pad byte of short keys (the owner learns the key type late).
    void setPad(char pad) { layout_.pad = pad; }
    // A tree whose tag was removed: its cursors refuse to move.
    bool retired() const { return retired_; }
    void retire() { retired_ = true; ++modCount_; }

    // Adds (key, recno); false when it is already there, or when `unique`
    // and the key is there with another record number. While inserts are
    // deferred it only gathers the entry and returns true.
    // Requires: key.size() == keyLength, recno >= 1, a writable file.
    bool insert(std::string_view key, uint32_t recno, bool unique);
    // Deferred inserts (bulk appends): entries are gathered, and put in
    // sorted, each found from the leaf of the one before instead of from
    // the root, when applyPending() runs — which every other operation on
    // the tree, and a cursor's, does first. A large batch is instead merged
    // with the tree's entries into a new tree.
    // Turning deferral off applies them.
    void deferInserts(bool on);
    void applyPending();
    // The key bytes of the gathered entries.
    size_t pendingBytes() const;
    // Removes (key, recno); false when it is not there.
    bool remove(std::string_view key, uint32_t recno);

    // First entry whose key, compared on its first key.size() bytes, and then
    // record number, is >= (key, recno) — or > when `after`. A shorter key is
    // a prefix search; recno must then be 0 (before all) or kNoPage (after all).
    Position seek(std::string_view key, uint32_t recno, bool after);
    // The entry seek() finds — or with `previous` the entry before it — when
    // it lies in the leaf the descent reaches: its key (keyLength bytes) goes
    // to `outKey`. A leaf not decoded in the cache is read in its page form
    // (IndexLeafReader) and stays undecoded: most seeks read one entry.
    // False when the entry lies in a neighbouring leaf or there is none; use
    // seek() then.
    struct Entry {
        uint32_t leaf = 0;  // page offset
        int index = 0;
        uint32_t recno = 0;
    };
    bool seekEntry(std::string_view key, uint32_t recno, bool after, bool previous, Entry& out, char* outKey);
    Position first();
    Position last();
    // Where (key, recno) lies among the entries, 0 (before the first) to 1
    // (past the last), from its path down the tree: each level adds the
    // share of the entries before the child taken, as if the pages below
    // were equally full. An estimate read from one page per level.
    double fraction(std::string_view key, uint32_t recno);
    // Moves one entry in stored order; false (and position past the end, or
    // before the first) when there is none. `steps` counts leaf moves since
    // the caller last positioned; more than the file's pages is a link cycle.
    bool next(Position& at, uint32_t& steps);
    bool prev(Position& at, uint32_t& steps);
    // The leaf at a remembered offset (after the cache evicted it).
    IndexNode* leafAt(uint32_t offset);

    // Gives every page of the tree to the free list; the tree is then empty
    // of pages until setRoot. Throws Error(Corrupt) on a cycle.
    void freeAllPages();

    // Checks the tree as stored: page kinds, counts, order (when
    // `checkOrder`: keys are read with the right pad byte), separators,
    // sibling links at every level, equal depth; marks each page in
    // `pageUse` (1 per page) and throws Error(Corrupt) on a page used twice.
    // Requires: the file was flushed (the check reads pages as stored).
    // With `list`, each page of the tree is added to it as belonging to `order`.
    IndexTreeStats verify(std::vector<uint8_t>& pageUse, bool checkOrder, bool unique,
                          std::vector<IndexPageUse>* list = nullptr, int order = -1);

private:
    struct Step {
        IndexNode* node;
        int index;  // interior: the child taken
    };
    using Path = std::vector<Step>;

    IndexNode* load(uint32_t offset, uint32_t from, const char* what);
    IndexNode* loadRoot();
    IndexNode* edgeLeaf(bool last);
    uint32_t leafToward(std::string_view key, uint32_t recno, bool after);
    IndexNode* siblingLeaf(const IndexNode& current, bool forward, uint32_t& steps);
    // Descends to the leaf where (key, recno) belongs; false when the key is
    // beyond every entry and `stopPastEnd`.
    bool descend(std::string_view key, uint32_t recno, Path& path, bool stopPastEnd);
    int childToward(const IndexNode& node, int depth, std::string_view key, uint32_t recno) const;
    int depthLimit() const;
    void updateSeparators(Path& path, size_t level);
    void updateSeparatorsTo(Path& path, size_t level, const char* key, uint32_t recno);
    void splitUpward(Path& path, size_t level, int inserted, bool sequential);
    bool shiftToNeighbour(Path& path, size_t level);
    int chooseSplit(const IndexNode& node, int inserted, bool sequential) const;
    void growRoot(Path& path);
    void removeChild(Path& path, size_t level);
    void rebalance(Path& path, size_t level);
    bool canMerge(const IndexNode& a, const IndexNode& b) const;
    void merge(Path& path, size_t level, int leftIndex);
    void collapseRoot();
    bool appendFits(const IndexNode& leaf, const char* key, uint32_t recno) const;

    // The steps of insert, in order.
    enum class Descent { AtLeaf, InsertedInPlace, PresentInPlace };
    bool keyPresent(std::string_view key);
    Descent descendForInsert(std::string_view key, uint32_t recno, Path& path);
    bool insertIntoLeaf(Path& path, std::string_view key, uint32_t recno);
    bool appendToLeftLeaf(Path& path, size_t level, std::string_view key, uint32_t recno);
    bool appendPastEnd(std::string_view key, uint32_t recno);
    bool insertNow(std::string_view key, uint32_t recno, bool unique);
    bool insertSorted(std::string_view key, uint32_t recno);
    void collectPages(std::vector<uint32_t>& interior, std::vector<uint32_t>& leaves);
    bool mergeBatch(IndexEntrySorter& batch);
    void rememberLastLeaf(const Path& path);
    [[noreturn]] void corrupt(uint32_t offset, const std::string& what) const;

    IndexPageFile& file_;
    uint32_t root_;
    IndexLayout layout_;
    std::string name_;
    uint64_t modCount_ = 0;
    bool retired_ = false;
    Path path_;
    // The path of the last insert when it ended at the end of the last leaf,
    // while nothing changed since (same modCount_, no node evicted).
    Path lastLeaf_;
    uint64_t lastLeafMod_ = UINT64_MAX;
    uint64_t lastLeafEpoch_ = 0;
    // Deferred inserts, and the path of the last one put in while no page
    // split since (shape_) and no node was evicted.
    // Kept from one batch to the next while inserts are deferred.
    std::unique_ptr<IndexSortMemory> pendingMemory_;
    std::unique_ptr<IndexEntrySorter> pending_;
    bool manyKeys_ = false;          // the last batch's keys were mostly distinct
    bool deferring_ = false;
    bool pendingUnique_ = false;
    uint64_t shape_ = 0;
    Path finger_;
    uint64_t fingerShape_ = UINT64_MAX;
    uint64_t fingerEpoch_ = 0;
    // The entry inserted last, to tell inserts that follow one another.
    std::string lastKey_;
    uint32_t lastRecno_ = 0;  // reused between operations
    bool inBatch_ = false;    // putting in deferred entries (applyPending)
};

// Compares an entry with a search key on the search key's bytes, then record numbers.
int compareIndexEntry(const char* entryKey, uint32_t entryRecno, std::string_view key, uint32_t recno);

// The steps of a whole-file check that CDX and IDX share. Each marks pages in
// `pageUse` (2 header, 3 free) and, when `listPages`, lists them in
// report.pageList. finishVerify counts the lost pages and sorts the list.
void verifyHeaderPages(uint32_t offset, uint32_t size, int order, std::vector<uint8_t>& pageUse,
                       IndexVerifyReport& report, bool listPages);
void finishVerify(IndexPageFile& file, std::vector<uint8_t>& pageUse, IndexVerifyReport& report, bool listPages);

}  // namespace xbase
