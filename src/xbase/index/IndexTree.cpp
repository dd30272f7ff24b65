#include "xbase/index/IndexTree.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "xbase/ByteOrder.h"
#include "xbase/Error.h"
#include "xbase/index/IndexBuilder.h"

namespace xbase {
namespace {

// No real tree comes near this: even two entries per page reach 2^32
// entries in 32 levels.
constexpr int kMaxDepth = 64;

int lowerBound(const IndexNode& node, std::string_view key, uint32_t recno, bool after)
{
    int lo = 0;
    int hi = node.count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int c = compareIndexEntry(node.keyAt(mid), node.recnos[static_cast<size_t>(mid)], key, recno);
        if (c < 0 || (after && c == 0))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// File offset of interior entry i's child pointer, for messages.
uint32_t childPointerAt(const IndexNode& node, int i)
{
    return node.offset + 12 + static_cast<uint32_t>(i) * static_cast<uint32_t>(node.layout.keyLength + 8) +
           static_cast<uint32_t>(node.layout.keyLength) + 4;
}

}  // namespace

int compareIndexEntry(const char* entryKey, uint32_t entryRecno, std::string_view key, uint32_t recno)
{
    // Most keys differ in their first eight bytes: one word compare, no call.
    if (key.size() >= 8) {
        uint64_t a = 0;
        uint64_t b = 0;
        std::memcpy(&a, entryKey, 8);
        std::memcpy(&b, key.data(), 8);
        if (a != b)
            return __builtin_bswap64(a) < __builtin_bswap64(b) ? -1 : 1;
    }
    const int c = std::memcmp(entryKey, key.data(), key.size());
    if (c != 0)
        return c;
    return entryRecno < recno ? -1 : (entryRecno > recno ? 1 : 0);
}

IndexTree::IndexTree(IndexPageFile& file, uint32_t root, const IndexLayout& layout, std::string name)
    : file_(file), root_(root), layout_(layout), name_(std::move(name))
{
    path_.reserve(16);
}

uint32_t IndexTree::createEmpty(IndexPageFile& file, const IndexLayout& layout)
{
    IndexNode* node = file.createNode(true, layout);
    node->root = true;
    file.markDirty(node);
    return node->offset;
}

void IndexTree::setRoot(uint32_t root)
{
    pending_.reset();  // they were entries of the tree this one replaces
    root_ = root;
    ++modCount_;
    ++shape_;
}

void IndexTree::corrupt(uint32_t offset, const std::string& what) const
{
    throw Error(ErrorKind::Corrupt,
                "index " + name_ + ", page at offset " + std::to_string(offset) + ": " + what, file_.path());
}

int IndexTree::depthLimit() const
{
    return static_cast<int>(std::min<uint32_t>(kMaxDepth, file_.pageCount()));
}

IndexNode* IndexTree::load(uint32_t offset, uint32_t from, const char* what)
{
    file_.checkPagePointer(offset, from, what);
    return file_.node(offset, layout_);
}

IndexNode* IndexTree::loadRoot()
{
    if (!file_.isTreePage(root_)) {
        const std::string what = "root pointer of index " + name_;
        file_.checkPagePointer(root_, 0, what.c_str());
    }
    return file_.node(root_, layout_);
}

// The entry of an interior node at this depth whose child leads toward
// (key, recno); node.count() when the entry lies past the end.
int IndexTree::childToward(const IndexNode& node, int depth, std::string_view key, uint32_t recno) const
{
    if (depth >= depthLimit())
        corrupt(node.offset, "the tree is deeper than " + std::to_string(depthLimit()) + " levels: its child pointers loop");
    return lowerBound(node, key, recno, false);
}

bool IndexTree::descend(std::string_view key, uint32_t recno, Path& path, bool stopPastEnd)
{
    path.clear();
    IndexNode* node = loadRoot();
    for (int depth = 0; !node->leaf; ++depth) {
        int i = childToward(*node, depth, key, recno);
        if (i == node->count()) {
            if (stopPastEnd)
                return false;
            i = node->count() - 1;
        }
        path.push_back({node, i});
        node = load(node->children[static_cast<size_t>(i)], childPointerAt(*node, i), "child pointer");
    }
    path.push_back({node, 0});
    return true;
}

bool IndexTree::appendFits(const IndexNode& leaf, const char* key, uint32_t recno) const
{
    const int n = leaf.count() + 1;
    const uint32_t maxRecno = std::max(leaf.maxRecno, recno);
    const int size = n * indexLeafBits(leaf.format, maxRecno).bytes + static_cast<int>(leaf.payload) +
                     leaf.storedBytes(leaf.count() > 0 ? leaf.keyAt(leaf.count() - 1) : nullptr, key);
    return size <= IndexNode::kLeafSpace;
}

bool IndexTree::insert(std::string_view key, uint32_t recno, bool unique)
{
    file_.requireWritable();
    if (deferring_) {
        if (!pending_) {
            if (!pendingMemory_)
                pendingMemory_ = std::make_unique<IndexSortMemory>();
            pending_ = std::make_unique<IndexEntrySorter>(
                layout_.keyLength, manyKeys_ ? IndexEntrySorter::Keys::Full : IndexEntrySorter::Keys::Dictionary,
                pendingMemory_.get());
        }
        pending_->add(key.data(), recno);
        pendingUnique_ = unique;
        return true;
    }
    applyPending();
    return insertNow(key, recno, unique);
}

void IndexTree::deferInserts(bool on)
{
    deferring_ = on;
    if (!on) {
        applyPending();
        pendingMemory_.reset();
    }
}

size_t IndexTree::pendingBytes() const
{
    return pending_ ? pending_->memoryBytes() : 0;
}

void IndexTree::applyPending()
{
    if (!pending_)
        return;
    std::unique_ptr<IndexEntrySorter> batch = std::move(pending_);
    // Keys mostly distinct are gathered in full next time: a dictionary of
    // them costs more than it saves.
    manyKeys_ = batch->distinctKeys() * 4 > batch->size();
    batch->sort();
    fingerShape_ = UINT64_MAX;
    inBatch_ = true;
    struct EndBatch {
        bool& inBatch;
        ~EndBatch() { inBatch = false; }
    } endBatch{inBatch_};
    if (!pendingUnique_ && mergeBatch(*batch))
        return;
    std::string_view key;
    uint32_t recno = 0;
    for (uint32_t n = 1; batch->next(key, recno); ++n) {
        if (pendingUnique_)
            insertNow(key, recno, true);
        else
            insertSorted(key, recno);
        if (n % 256 == 0)
            file_.trim();  // between inserts, as between operations
    }
}

// The interior pages of the tree, level by level, and the leaves their
// lowest level points to (the root alone when it is a leaf).
void IndexTree::collectPages(std::vector<uint32_t>& interior, std::vector<uint32_t>& leaves)
{
    interior.clear();
    leaves.clear();
    if (loadRoot()->leaf) {
        leaves.push_back(root_);
        return;
    }
    std::vector<uint32_t> level{root_};
    for (int depth = 0;; ++depth) {
        std::vector<uint32_t> below;
        for (uint32_t offset : level) {
            IndexNode* node = file_.node(offset, layout_);
            if (node->leaf)
                corrupt(offset, "a leaf among interior pages: the tree's levels differ in depth");
            if (depth >= depthLimit())
                corrupt(offset, "the tree is deeper than " + std::to_string(depthLimit()) +
                                    " levels: its child pointers loop");
            interior.push_back(offset);
            for (int i = 0; i < node->count(); ++i) {
                const uint32_t child = node->children[static_cast<size_t>(i)];
                file_.checkPagePointer(child, childPointerAt(*node, i), "child pointer");
                below.push_back(child);
            }
        }
        if (file_.node(below.front(), layout_)->leaf) {
            leaves = std::move(below);
            break;
        }
        level = std::move(below);
    }
    // Each page once, or freeing them would hand one out twice.
    std::vector<uint32_t> pages = interior;
    std::sort(pages.begin(), pages.end());
    if (const auto twice = std::adjacent_find(pages.begin(), pages.end()); twice != pages.end())
        corrupt(*twice, "the page is reached twice: the tree's pointers loop");
}

// A large batch is merged with the tree's entries into a new tree written
// bottom-up with full leaves (IndexBuilder); the old pages then go to the
// free list. Streaming every entry once costs less than decoding, changing,
// splitting and encoding nearly every leaf. False (nothing done) when the
// batch is too small for that.
bool IndexTree::mergeBatch(IndexEntrySorter& batch)
{
    std::vector<uint32_t> interior;
    std::vector<uint32_t> leaves;
    collectPages(interior, leaves);
    // Streaming an entry costs about a third of putting one in: worth it
    // when the batch reaches most leaves anyway (keys all over the order),
    // or brings a quarter as many entries as the tree holds (taken as
    // leaves as full as its first).
    const uint64_t reach = std::min(batch.size(), batch.distinctKeys());
    const int firstCount = file_.node(leaves.front(), layout_)->count();
    const uint64_t held = leaves.size() * static_cast<uint64_t>(std::max(1, firstCount));
    if (reach * 2 < leaves.size() && batch.size() * 4 < held)
        return false;

    IndexBuilder builder(file_, layout_, true);
    IndexNode scratch;
    std::vector<uint32_t> walked;
    walked.reserve(leaves.size());
    try {
        std::string_view key;
        uint32_t recno = 0;
        bool more = batch.next(key, recno);
        auto put = [&](const char* entryKey, uint32_t entryRecno, uint32_t offset) {
            if (!builder.accept(entryKey, entryRecno, false))
                corrupt(offset, "its entries are out of order");
        };
        uint32_t previous = kNoPage;
        for (uint32_t offset = leaves.front(); offset != kNoPage;) {
            if (walked.size() >= leaves.size())
                corrupt(offset, "the leaf sibling links reach more leaves than the tree holds");
            file_.checkPagePointer(offset, previous == kNoPage ? offset : previous + 8, "right sibling pointer");
            // A leaf not in the cache is decoded aside: each is read once here.
            const IndexNode* leaf = file_.isDecoded(offset) ? file_.node(offset, layout_) : &scratch;
            if (leaf == &scratch)
                scratch.decode(file_.pageBytes(offset), offset, layout_, file_.path());
            if (!leaf->leaf)
                corrupt(offset, "the leaf chain reaches a page that is not a leaf");
            if (leaf->left != previous)
                corrupt(offset, "its left sibling pointer disagrees with the leaf before it");
            for (int i = 0; i < leaf->count(); ++i) {
                const char* entryKey = leaf->keyAt(i);
                const uint32_t entryRecno = leaf->recnos[static_cast<size_t>(i)];
                while (more && compareIndexEntry(entryKey, entryRecno, key, recno) > 0) {
                    put(key.data(), recno, offset);
                    more = batch.next(key, recno);
                }
                put(entryKey, entryRecno, offset);
            }
            walked.push_back(offset);
            previous = offset;
            offset = leaf->right;
        }
        for (; more; more = batch.next(key, recno))
            put(key.data(), recno, previous);
        // The pages to free must be the tree's own, each once.
        std::sort(leaves.begin(), leaves.end());
        std::sort(walked.begin(), walked.end());
        if (walked != leaves)
            corrupt(root_, "the leaf chain and the child pointers name different leaves");
        const uint32_t newRoot = builder.finish();
        for (uint32_t offset : interior)
            file_.freePage(offset);
        for (uint32_t offset : leaves)
            file_.freePage(offset);
        root_ = newRoot;
    } catch (...) {
        builder.abandon();
        throw;
    }
    ++modCount_;
    ++shape_;
    lastLeaf_.clear();
    finger_.clear();
    return true;
}

// An entry of a sorted batch: into the leaf of the entry before while it
// belongs there (not after that leaf's greatest entry, or the leaf is the
// last), else down from the root.
bool IndexTree::insertSorted(std::string_view key, uint32_t recno)
{
    bool near = fingerShape_ == shape_ && fingerEpoch_ == file_.cacheEpoch() && !finger_.empty();
    if (near) {
        const IndexNode& leaf = *finger_.back().node;
        const int n = leaf.count();
        near = leaf.right == kNoPage ||
               (n > 0 && compareIndexEntry(leaf.keyAt(n - 1), leaf.recnos[static_cast<size_t>(n - 1)], key, recno) >= 0);
    }
    if (!near) {
        descend(key, recno, finger_, false);
        fingerShape_ = shape_;
        fingerEpoch_ = file_.cacheEpoch();
    }
    return insertIntoLeaf(finger_, key, recno);
}

bool IndexTree::insertNow(std::string_view key, uint32_t recno, bool unique)
{
    if (unique && keyPresent(key))
        return false;
    if (appendPastEnd(key, recno))
        return true;
    Path& path = path_;
    switch (descendForInsert(key, recno, path)) {
    case Descent::PresentInPlace:
        return false;
    case Descent::InsertedInPlace:
        return true;
    case Descent::AtLeaf:
        break;
    }
    return insertIntoLeaf(path, key, recno);
}

bool IndexTree::keyPresent(std::string_view key)
{
    const Position at = seek(key, 0, false);
    return at.valid() && std::memcmp(at.leaf->keyAt(at.index), key.data(), key.size()) == 0;
}

// Down the interior pages. A leaf that is not decoded is first given the
// entry in place, on its page form: decoding and encoding a whole page for
// one entry would cost more than the insert itself.
IndexTree::Descent IndexTree::descendForInsert(std::string_view key, uint32_t recno, Path& path)
{
    path.clear();
    IndexNode* node = loadRoot();
    for (int depth = 0; !node->leaf; ++depth) {
        int i = childToward(*node, depth, key, recno);
        if (i == node->count())
            i = node->count() - 1;
        path.push_back({node, i});
        const uint32_t child = node->children[static_cast<size_t>(i)];
        file_.checkPagePointer(child, childPointerAt(*node, i), "child pointer");
        if (!file_.isDecoded(child) && (file_.pageBytes(child)[0] & 2) != 0) {
            const IndexPageInsert done =
                indexLeafPageInsert(file_.pageForEdit(child), child, layout_, key.data(), recno, file_.path());
            if (done.status == IndexPageInsert::Present)
                return Descent::PresentInPlace;
            if (done.status == IndexPageInsert::Inserted) {
                file_.pageEdited(child);
                lastKey_.assign(key);
                lastRecno_ = recno;
                ++modCount_;
                if (done.position == done.count - 1)
                    updateSeparatorsTo(path, path.size(), key.data(), recno);
                return Descent::InsertedInPlace;
            }
        }
        node = file_.node(child, layout_);
    }
    path.push_back({node, 0});
    return Descent::AtLeaf;
}

// The entry into the decoded leaf at the end of path; false when it is there
// already.
bool IndexTree::insertIntoLeaf(Path& path, std::string_view key, uint32_t recno)
{
    const size_t level = path.size() - 1;
    IndexNode* leaf = path[level].node;
    const int pos = lowerBound(*leaf, key, recno, false);
    if (pos < leaf->count() &&
        compareIndexEntry(leaf->keyAt(pos), leaf->recnos[static_cast<size_t>(pos)], key, recno) == 0)
        return false;
    // Entries put in one after another split behind the newest, leaving the
    // page full. In a sorted batch they follow one another even between old
    // entries of the page: there only an entry at the page's end counts.
    const bool sequential = pos > 0 && leaf->recnos[static_cast<size_t>(pos - 1)] == lastRecno_ &&
                            leaf->key(pos - 1) == lastKey_ && (!inBatch_ || pos == leaf->count());
    lastKey_.assign(key);
    lastRecno_ = recno;

    if (pos == 0 && level > 0 && path[level - 1].index > 0 && appendToLeftLeaf(path, level, key, recno))
        return true;

    leaf->insertLeaf(pos, key.data(), recno);
    file_.markDirty(leaf);
    ++modCount_;
    if (pos == leaf->count() - 1)
        updateSeparators(path, level);
    if (!leaf->fits())
        splitUpward(path, level, pos, sequential);
    else if (pos == leaf->count() - 1)
        rememberLastLeaf(path);
    return true;
}

// A key that falls between two leaves goes to the end of the left one while
// it has room: appends of ever larger record numbers under one key then fill
// pages instead of splitting the next leaf again and again. False when the
// left page is no leaf, is empty or has no room.
bool IndexTree::appendToLeftLeaf(Path& path, size_t level, std::string_view key, uint32_t recno)
{
    IndexNode* parent = path[level - 1].node;
    const int pi = path[level - 1].index;
    IndexNode* before =
        load(parent->children[static_cast<size_t>(pi - 1)], childPointerAt(*parent, pi - 1), "child pointer");
    if (!before->leaf || before->count() == 0 || !appendFits(*before, key.data(), recno))
        return false;
    before->insertLeaf(before->count(), key.data(), recno);
    file_.markDirty(before);
    parent->setSeparator(pi - 1, key.data(), recno);
    file_.markDirty(parent);
    ++modCount_;
    return true;
}

// Keeps the path of an insert that ended at the end of a leaf, when that
// leaf is the tree's last.
void IndexTree::rememberLastLeaf(const Path& path)
{
    for (size_t level = 0; level + 1 < path.size(); ++level)
        if (path[level].index != path[level].node->count() - 1)
            return;
    lastLeaf_ = path;
    lastLeafMod_ = modCount_;
    lastLeafEpoch_ = file_.cacheEpoch();
}

// An entry beyond every other, right after an insert at the end of the last
// leaf, goes straight there: records appended under the greatest key (a
// blank field, a flag) would otherwise walk down the tree every time.
bool IndexTree::appendPastEnd(std::string_view key, uint32_t recno)
{
    if (lastLeafMod_ != modCount_ || lastLeafEpoch_ != file_.cacheEpoch() || lastLeaf_.empty())
        return false;
    IndexNode* leaf = lastLeaf_.back().node;
    const int n = leaf->count();
    if (n == 0 || compareIndexEntry(leaf->keyAt(n - 1), leaf->recnos[static_cast<size_t>(n - 1)], key, recno) >= 0)
        return false;
    const bool sequential = leaf->recnos[static_cast<size_t>(n - 1)] == lastRecno_ && leaf->key(n - 1) == lastKey_;
    lastKey_.assign(key);
    lastRecno_ = recno;
    leaf->insertLeaf(n, key.data(), recno);
    file_.markDirty(leaf);
    ++modCount_;
    const size_t level = lastLeaf_.size() - 1;
    updateSeparators(lastLeaf_, level);
    if (leaf->fits())
        lastLeafMod_ = modCount_;
    else
        splitUpward(lastLeaf_, level, n, sequential);  // the path is stale after it
    return true;
}

void IndexTree::updateSeparators(Path& path, size_t level)
{
    IndexNode* node = path[level].node;
    if (node->count() == 0)
        return;
    const int last = node->count() - 1;
    updateSeparatorsTo(path, level, node->keyAt(last), node->recnos[static_cast<size_t>(last)]);
}

void IndexTree::updateSeparatorsTo(Path& path, size_t level, const char* key, uint32_t recno)
{
    // The page at `level` now ends with (key, recno): so do its ancestors
    // for which it is the last child.
    while (level > 0) {
        IndexNode* parent = path[level - 1].node;
        const int idx = path[level - 1].index;
        parent->setSeparator(idx, key, recno);
        file_.markDirty(parent);
        if (idx != parent->count() - 1)
            return;
        --level;
    }
}

void IndexTree::growRoot(Path& path)
{
    ++shape_;
    IndexNode* old = path[0].node;
    IndexNode* top = file_.createNode(false, layout_);
    top->root = true;
    old->root = false;
    const int last = old->count() - 1;
    top->insertInterior(0, old->keyAt(last), old->recnos[static_cast<size_t>(last)], old->offset);
    file_.markDirty(top);
    file_.markDirty(old);
    root_ = top->offset;
    path.insert(path.begin(), Step{top, 0});
}

int IndexTree::chooseSplit(const IndexNode& node, int inserted, bool sequential) const
{
    const int n = node.count();
    // Sizes of the two halves for a split before entry s (1 <= s < n).
    std::vector<int> leftSize(static_cast<size_t>(n), 0);
    std::vector<int> rightSize(static_cast<size_t>(n), 0);
    int limit = IndexNode::kInteriorSpace;
    if (!node.leaf) {
        const int entry = node.layout.keyLength + 8;
        for (int s = 1; s < n; ++s) {
            leftSize[static_cast<size_t>(s)] = s * entry;
            rightSize[static_cast<size_t>(s)] = (n - s) * entry;
        }
    } else {
        limit = IndexNode::kLeafSpace;
        const int entryBytes = indexLeafBits(node.format, node.maxRecno).bytes;
        std::vector<int> chained(static_cast<size_t>(n));
        int total = 0;
        for (int i = 0; i < n; ++i) {
            chained[static_cast<size_t>(i)] = node.layout.keyLength - node.dups[static_cast<size_t>(i)] -
                                              node.trails[static_cast<size_t>(i)];
            total += chained[static_cast<size_t>(i)];
        }
        int leftBytes = 0;
        for (int s = 1; s < n; ++s) {
            leftBytes += chained[static_cast<size_t>(s - 1)];
            leftSize[static_cast<size_t>(s)] = s * entryBytes + leftBytes;
            rightSize[static_cast<size_t>(s)] = (n - s) * entryBytes + node.storedBytes(nullptr, node.keyAt(s)) +
                                                (total - leftBytes - chained[static_cast<size_t>(s)]);
        }
    }
    auto fits = [&](int s) {
        return s >= 1 && s < n && leftSize[static_cast<size_t>(s)] <= limit && rightSize[static_cast<size_t>(s)] <= limit;
    };
    // Entries inserted one after another (appends in key order, or records
    // appended under one key) split right after the newest entry: the page
    // behind them stays full and the next ones go to the new page.
    if (sequential || (node.right == kNoPage && inserted == n - 1)) {
        if (fits(inserted + 1))
            return inserted + 1;
        if (fits(inserted))
            return inserted;
    }
    int best = -1;
    int bestDiff = INT_MAX;
    int lastLeftFit = 1;
    for (int s = 1; s < n; ++s) {
        if (leftSize[static_cast<size_t>(s)] > limit)
            break;
        lastLeftFit = s;
        if (!fits(s))
            continue;
        const int diff = std::abs(leftSize[static_cast<size_t>(s)] - rightSize[static_cast<size_t>(s)]);
        if (diff < bestDiff) {
            bestDiff = diff;
            best = s;
        }
    }
    // With long keys that barely compress one split may not be enough; the
    // caller splits the right part again.
    return best >= 1 ? best : lastLeftFit;
}

namespace {

// Moves entry `from` of one page to place `to` of another of its kind.
void moveEntry(IndexNode& source, int from, IndexNode& target, int to)
{
    const auto at = static_cast<size_t>(from);
    if (source.leaf) {
        target.insertLeaf(to, source.keyAt(from), source.recnos[at]);
        source.eraseLeaf(from);
    } else {
        target.insertInterior(to, source.keyAt(from), source.recnos[at], source.children[at]);
        source.eraseInterior(from);
    }
}

}  // namespace

// A page that no longer fits gives its first entries to the page before it,
// or its last ones to the page after it, when that neighbour under the same
// parent takes enough of them to make it fit: pages grown by inserts in
// random places then stay fuller than splitting alone leaves them (a split
// leaves two half-full pages). False, with nothing changed, when neither can.
bool IndexTree::shiftToNeighbour(Path& path, size_t level)
{
    IndexNode* node = path[level].node;
    IndexNode* parent = path[level - 1].node;
    const int idx = path[level - 1].index;
    for (const bool toLeft : {true, false}) {
        const int other = toLeft ? idx - 1 : idx + 1;
        if (other < 0 || other >= parent->count())
            continue;
        IndexNode* neighbour =
            load(parent->children[static_cast<size_t>(other)], childPointerAt(*parent, other), "child pointer");
        if (neighbour->leaf != node->leaf)
            corrupt(neighbour->offset, "neighbouring pages lie at different depths");
        // An empty page (a sound file may hold one) has no greatest entry
        // for its parent's key to follow: it takes nothing.
        if (neighbour->count() == 0)
            continue;
        int moved = 0;
        bool fits = true;
        while (!node->fits() && node->count() > 1) {
            if (toLeft)
                moveEntry(*node, 0, *neighbour, neighbour->count());
            else
                moveEntry(*node, node->count() - 1, *neighbour, 0);
            ++moved;
            if (!neighbour->fits()) {
                fits = false;
                break;
            }
        }
        if (!fits || !node->fits()) {
            for (; moved > 0; --moved) {
                if (toLeft)
                    moveEntry(*neighbour, neighbour->count() - 1, *node, 0);
                else
                    moveEntry(*neighbour, 0, *node, node->count());
            }
            continue;
        }
        // The page on the left of the two now ends elsewhere.
        const IndexNode& leftPage = toLeft ? *neighbour : *node;
        const int last = leftPage.count() - 1;
        parent->setSeparator(toLeft ? other : idx, leftPage.keyAt(last), leftPage.recnos[static_cast<size_t>(last)]);
        file_.markDirty(neighbour);
        file_.markDirty(node);
        file_.markDirty(parent);
        ++shape_;
        return true;
    }
    return false;
}

void IndexTree::splitUpward(Path& path, size_t level, int inserted, bool sequential)
{
    ++shape_;
    for (;;) {
        IndexNode* node = path[level].node;
        if (node->fits())
            return;
        // Entries arriving in order fill pages behind them by splitting.
        if (level > 0 && !sequential && shiftToNeighbour(path, level))
            return;
        if (level == 0) {
            growRoot(path);
            level = 1;
        }
        IndexNode* parent = path[level - 1].node;
        while (!node->fits()) {
            const int idx = path[level - 1].index;
            const int s = chooseSplit(*node, inserted, sequential);
            IndexNode* right = file_.createNode(node->leaf, layout_);
            if (node->leaf)
                right->format = node->format;
            node->moveTail(s, *right);
            right->left = node->offset;
            right->right = node->right;
            if (node->right != kNoPage) {
                IndexNode* after = load(node->right, node->offset + 8, "right sibling pointer");
                after->left = right->offset;
                file_.markDirty(after);
            }
            node->right = right->offset;
            file_.markDirty(node);
            file_.markDirty(right);
            const int nodeLast = node->count() - 1;
            const int rightLast = right->count() - 1;
            parent->setSeparator(idx, node->keyAt(nodeLast), node->recnos[static_cast<size_t>(nodeLast)]);
            parent->insertInterior(idx + 1, right->keyAt(rightLast), right->recnos[static_cast<size_t>(rightLast)],
                                   right->offset);
            file_.markDirty(parent);
            inserted -= s;
            node = right;
            path[level] = Step{right, 0};
            path[level - 1].index = idx + 1;
        }
        inserted = path[level - 1].index;
        --level;
    }
}

bool IndexTree::remove(std::string_view key, uint32_t recno)
{
    applyPending();
    file_.requireWritable();
    Path& path = path_;
    if (!descend(key, recno, path, true))
        return false;
    const size_t level = path.size() - 1;
    IndexNode* leaf = path[level].node;
    const int pos = lowerBound(*leaf, key, recno, false);
    if (pos == leaf->count() ||
        compareIndexEntry(leaf->keyAt(pos), leaf->recnos[static_cast<size_t>(pos)], key, recno) != 0)
        return false;
    leaf->eraseLeaf(pos);
    file_.markDirty(leaf);
    ++modCount_;
    if (leaf->count() == 0) {
        if (level > 0)
            removeChild(path, level);
        return true;
    }
    if (pos == leaf->count())
        updateSeparators(path, level);
    // Removing a key can make the page longer: the key after it may share
    // less with the one before than it did with the removed one (a short
    // key padded with blanks between longer ones).
    if (!leaf->fits()) {
        splitUpward(path, level, pos > 0 ? pos - 1 : 0, false);
        return true;
    }
    rebalance(path, level);
    return true;
}

void IndexTree::removeChild(Path& path, size_t level)
{
    IndexNode* node = path[level].node;
    if (node->left != kNoPage) {
        IndexNode* before = load(node->left, node->offset + 4, "left sibling pointer");
        before->right = node->right;
        file_.markDirty(before);
    }
    if (node->right != kNoPage) {
        IndexNode* after = load(node->right, node->offset + 8, "right sibling pointer");
        after->left = node->left;
        file_.markDirty(after);
    }
    IndexNode* parent = path[level - 1].node;
    const int idx = path[level - 1].index;
    parent->eraseInterior(idx);
    file_.markDirty(parent);
    file_.freeNode(node);
    --level;
    if (parent->count() == 0) {
        if (level == 0) {
            // The root lost its last child: the tree is empty again.
            parent->reset(parent->offset, true, layout_);
            parent->root = true;
            file_.markDirty(parent);
            return;
        }
        removeChild(path, level);
        return;
    }
    if (idx == parent->count())
        updateSeparators(path, level);
    rebalance(path, level);
}

bool IndexTree::canMerge(const IndexNode& a, const IndexNode& b) const
{
    if (!a.leaf)
        return a.count() + b.count() <= a.interiorCapacity();
    int payload = static_cast<int>(a.payload);
    const char* prev = a.count() > 0 ? a.keyAt(a.count() - 1) : nullptr;
    for (int i = 0; i < b.count(); ++i) {
        payload += a.storedBytes(prev, b.keyAt(i));
        prev = b.keyAt(i);
    }
    const int n = a.count() + b.count();
    const uint32_t maxRecno = std::max(a.maxRecno, b.maxRecno);
    return n * indexLeafBits(a.format, maxRecno).bytes + payload <= IndexNode::kLeafSpace;
}

void IndexTree::rebalance(Path& path, size_t level)
{
    if (level == 0) {
        collapseRoot();
        return;
    }
    IndexNode* node = path[level].node;
    const bool underFull = node->leaf ? node->encodedSize() * 2 < IndexNode::kLeafSpace
                                      : node->count() * 2 < node->interiorCapacity();
    if (!underFull)
        return;
    IndexNode* parent = path[level - 1].node;
    const int idx = path[level - 1].index;
    if (idx > 0) {
        IndexNode* before = load(parent->children[static_cast<size_t>(idx - 1)], childPointerAt(*parent, idx - 1),
                                 "child pointer");
        if (before->leaf != node->leaf)
            corrupt(before->offset, "neighbouring pages lie at different depths");
        if (canMerge(*before, *node)) {
            merge(path, level, idx - 1);
            return;
        }
    }
    if (idx + 1 < parent->count()) {
        IndexNode* after = load(parent->children[static_cast<size_t>(idx + 1)], childPointerAt(*parent, idx + 1),
                                "child pointer");
        if (after->leaf != node->leaf)
            corrupt(after->offset, "neighbouring pages lie at different depths");
        if (canMerge(*node, *after))
            merge(path, level, idx);
    }
}

void IndexTree::merge(Path& path, size_t level, int leftIndex)
{
    IndexNode* parent = path[level - 1].node;
    IndexNode* a = load(parent->children[static_cast<size_t>(leftIndex)], childPointerAt(*parent, leftIndex),
                        "child pointer");
    IndexNode* b = load(parent->children[static_cast<size_t>(leftIndex + 1)], childPointerAt(*parent, leftIndex + 1),
                        "child pointer");
    b->moveTail(0, *a);
    a->right = b->right;
    if (b->right != kNoPage) {
        IndexNode* after = load(b->right, b->offset + 8, "right sibling pointer");
        after->left = a->offset;
        file_.markDirty(after);
    }
    file_.markDirty(a);
    // a now ends with b's greatest entry: the parent's greatest is unchanged.
    const int last = a->count() - 1;
    parent->setSeparator(leftIndex, a->keyAt(last), a->recnos[static_cast<size_t>(last)]);
    parent->eraseInterior(leftIndex + 1);
    file_.markDirty(parent);
    file_.freeNode(b);
    path[level] = Step{a, 0};
    path[level - 1].index = leftIndex;
    rebalance(path, level - 1);
}

void IndexTree::collapseRoot()
{
    for (int depth = 0;; ++depth) {
        IndexNode* top = loadRoot();
        if (top->leaf || top->count() != 1)
            return;
        if (depth >= depthLimit())
            corrupt(top->offset, "the tree's child pointers loop");
        IndexNode* child = load(top->children[0], childPointerAt(*top, 0), "child pointer");
        child->root = true;
        file_.markDirty(child);
        root_ = child->offset;
        file_.freeNode(top);
    }
}

IndexTree::Position IndexTree::seek(std::string_view key, uint32_t recno, bool after)
{
    applyPending();
    IndexNode* node = file_.node(leafToward(key, recno, after), layout_);
    Position at{node, lowerBound(*node, key, recno, after)};
    uint32_t steps = 0;
    if (at.index >= node->count()) {
        // Separators are the greatest entries of their pages, so this is the
        // end; a file whose separators overshoot still finds its entry next door.
        at.index = node->count() - 1;
        next(at, steps);
    }
    return at;
}

// The offset of the leaf where seek's entry lies (checked), from the
// interior pages down; of the leaf only its page type is read.
uint32_t IndexTree::leafToward(std::string_view key, uint32_t recno, bool after)
{
    IndexNode* node = loadRoot();
    if (node->leaf)
        return node->offset;
    for (int depth = 0;; ++depth) {
        if (depth >= depthLimit())
            corrupt(node->offset, "the tree is deeper than " + std::to_string(depthLimit()) +
                                      " levels: its child pointers loop");
        int i = lowerBound(*node, key, recno, after);
        if (i == node->count())
            i = node->count() - 1;  // past every entry: the end of the last leaf
        const uint32_t child = node->children[static_cast<size_t>(i)];
        file_.checkPagePointer(child, childPointerAt(*node, i), "child pointer");
        // A page not decoded says in its first bytes whether it is a leaf.
        const bool leaf = file_.isDecoded(child) ? file_.node(child, layout_)->leaf
                                                 : (getLe16(file_.pageBytes(child)) & 2) != 0;
        if (leaf)
            return child;
        node = file_.node(child, layout_);
    }
}

bool IndexTree::seekEntry(std::string_view key, uint32_t recno, bool after, bool previous, Entry& out,
                          char* outKey)
{
    applyPending();
    const uint32_t offset = leafToward(key, recno, after);
    out.leaf = offset;
    // Past the leaf's last entry, seek() looks at the next leaf too (a
    // separator may overshoot): the caller decides there.
    if (file_.isDecoded(offset)) {
        const IndexNode* node = file_.node(offset, layout_);
        const int found = lowerBound(*node, key, recno, after);
        const int i = found - (previous ? 1 : 0);
        if (i < 0 || found == node->count())
            return false;
        out.index = i;
        out.recno = node->recnos[static_cast<size_t>(i)];
        std::memcpy(outKey, node->keyAt(i), node->keyLen());
        return true;
    }
    const uint8_t* page = file_.pageBytes(offset);
    if (getLe16(page) > 3)
        corrupt(offset, "unknown page type " + std::to_string(getLe16(page)));
    IndexLeafReader reader(page, offset, layout_, file_.path());
    const int found = reader.lowerBound(key, recno, after);
    const int i = found - (previous ? 1 : 0);
    if (i < 0 || found == reader.count())
        return false;
    out.index = i;
    out.recno = reader.entry(i, outKey);
    return true;
}

double IndexTree::fraction(std::string_view key, uint32_t recno)
{
    applyPending();
    double before = 0;
    double width = 1;  // the share of all entries under the current page
    IndexNode* node = loadRoot();
    for (int depth = 0; !node->leaf; ++depth) {
        int i = childToward(*node, depth, key, recno);
        if (i == node->count())
            i = node->count() - 1;  // past every entry: within the last child
        width /= node->count();
        before += width * i;
        node = load(node->children[static_cast<size_t>(i)], childPointerAt(*node, i), "child pointer");
    }
    if (node->count() > 0)
        before += width * lowerBound(*node, key, recno, false) / node->count();
    return std::clamp(before, 0.0, 1.0);
}

// The first or last leaf: down the first or last child of every interior page.
IndexNode* IndexTree::edgeLeaf(bool last)
{
    IndexNode* node = loadRoot();
    for (int depth = 0; !node->leaf; ++depth) {
        if (depth >= depthLimit())
            corrupt(node->offset, "the tree's child pointers loop");
        const int i = last ? node->count() - 1 : 0;
        node = load(node->children[static_cast<size_t>(i)], childPointerAt(*node, i), "child pointer");
    }
    return node;
}

IndexTree::Position IndexTree::first()
{
    applyPending();
    Position at{edgeLeaf(false), -1};
    uint32_t steps = 0;
    next(at, steps);
    return at;
}

IndexTree::Position IndexTree::last()
{
    applyPending();
    IndexNode* leaf = edgeLeaf(true);
    Position at{leaf, leaf->count()};
    uint32_t steps = 0;
    prev(at, steps);
    return at;
}

// The leaf right (forward) or left of `current`, its links checked both
// ways; `steps` counts the moves that a link cycle would make endless.
IndexNode* IndexTree::siblingLeaf(const IndexNode& current, bool forward, uint32_t& steps)
{
    if (++steps > file_.pageCount())
        corrupt(current.offset, "the leaf sibling links loop");
    const char* side = forward ? "right" : "left";
    const char* back = forward ? "left" : "right";
    IndexNode* other = load(forward ? current.right : current.left, current.offset + (forward ? 8 : 4),
                            forward ? "right sibling pointer" : "left sibling pointer");
    if (!other->leaf)
        corrupt(other->offset,
                std::string("the ") + side + " neighbour of leaf " + std::to_string(current.offset) + " is not a leaf");
    if ((forward ? other->left : other->right) != current.offset)
        corrupt(other->offset,
                std::string("its ") + back + " sibling pointer disagrees with leaf " + std::to_string(current.offset));
    return other;
}

bool IndexTree::next(Position& at, uint32_t& steps)
{
    if (at.leaf == nullptr)
        return false;
    ++at.index;
    while (at.index >= at.leaf->count()) {
        IndexNode* current = at.leaf;
        if (current->right == kNoPage) {
            at.index = current->count();
            return false;
        }
        at = Position{siblingLeaf(*current, true, steps), 0};
    }
    return true;
}

bool IndexTree::prev(Position& at, uint32_t& steps)
{
    if (at.leaf == nullptr)
        return false;
    at.index = std::min(at.index, at.leaf->count()) - 1;
    while (at.index < 0) {
        IndexNode* current = at.leaf;
        if (current->left == kNoPage) {
            at.index = -1;
            return false;
        }
        IndexNode* before = siblingLeaf(*current, false, steps);
        at = Position{before, before->count() - 1};
    }
    return true;
}

IndexNode* IndexTree::leafAt(uint32_t offset)
{
    applyPending();
    IndexNode* node = load(offset, offset, "leaf");
    if (!node->leaf)
        corrupt(offset, "expected a leaf");
    return node;
}

void IndexTree::freeAllPages()
{
    applyPending();
    std::vector<uint32_t> stack{root_};
    std::vector<bool> seen(file_.pageCount(), false);
    std::vector<uint32_t> from{0};
    while (!stack.empty()) {
        const uint32_t offset = stack.back();
        const uint32_t pointerAt = from.back();
        stack.pop_back();
        from.pop_back();
        file_.checkPagePointer(offset, pointerAt, "page pointer");
        if (seen[offset / kIndexPageSize])
            corrupt(offset, "the page is reached twice: the tree's pointers loop");
        seen[offset / kIndexPageSize] = true;
        IndexNode* node = file_.node(offset, layout_);
        if (!node->leaf) {
            for (int i = 0; i < node->count(); ++i) {
                stack.push_back(node->children[static_cast<size_t>(i)]);
                from.push_back(childPointerAt(*node, i));
            }
        }
        file_.freeNode(node);
    }
    root_ = 0;
    ++modCount_;
}

IndexTreeStats IndexTree::verify(std::vector<uint8_t>& pageUse, bool checkOrder, bool unique,
                                 std::vector<IndexPageUse>* list, int order)
{
    applyPending();
    struct Item {
        uint32_t offset;
        uint32_t from;
        bool hasSeparator;
        std::string key;
        uint32_t recno;
    };
    IndexTreeStats stats;
    std::vector<Item> level{{root_, 0, false, {}, 0}};
    std::array<uint8_t, kIndexPageSize> bytes;
    IndexNode node;
    uint32_t visited = 0;
    while (!level.empty()) {
        if (++stats.depth > depthLimit())
            corrupt(root_, "the tree is deeper than " + std::to_string(depthLimit()) + " levels");
        std::vector<Item> below;
        bool levelIsLeaf = false;
        bool havePrev = false;
        std::string prevKey;
        uint32_t prevRecno = 0;
        for (size_t i = 0; i < level.size(); ++i) {
            const Item& item = level[i];
            file_.checkPagePointer(item.offset, item.from, "page pointer");
            const uint32_t page = item.offset / kIndexPageSize;
            if (pageUse[page] != 0)
                corrupt(item.offset, "the page is used twice");
            pageUse[page] = 1;
            if (++visited > file_.pageCount())
                corrupt(item.offset, "the tree has more pages than the file");
            std::memcpy(bytes.data(), file_.pageBytes(item.offset), bytes.size());
            node.decode(bytes.data(), item.offset, layout_, file_.path());
            if (i == 0)
                levelIsLeaf = node.leaf;
            else if (node.leaf != levelIsLeaf)
                corrupt(item.offset, "leaves lie at different depths");
            if (node.root != (stats.depth == 1))
                corrupt(item.offset, node.root ? "a page below the root is marked as root" : "the root is not marked as root");
            const uint32_t expectLeft = i > 0 ? level[i - 1].offset : kNoPage;
            const uint32_t expectRight = i + 1 < level.size() ? level[i + 1].offset : kNoPage;
            if (node.left != expectLeft || node.right != expectRight)
                corrupt(item.offset, "sibling pointers (" + std::to_string(node.left) + ", " +
                                         std::to_string(node.right) + ") disagree with the tree (" +
                                         std::to_string(expectLeft) + ", " + std::to_string(expectRight) + ")");
            if (list)
                list->push_back({item.offset, node.leaf ? IndexPageUse::Kind::Leaf : IndexPageUse::Kind::Interior, order,
                                 node.root, stats.depth, node.count(), node.left, node.right});
            if (node.leaf) {
                ++stats.leafPages;
                stats.entries += static_cast<uint64_t>(node.count());
                stats.leafBytesUsed += static_cast<uint64_t>(node.encodedSize());
                if (node.count() == 0 && stats.depth > 1)
                    ++stats.emptyLeaves;
            } else {
                ++stats.interiorPages;
            }
            if (checkOrder) {
                for (int j = 0; j < node.count(); ++j) {
                    const std::string_view key = node.key(j);
                    const uint32_t recno = node.recnos[static_cast<size_t>(j)];
                    if (havePrev) {
                        const int c = prevKey.compare(key);
                        if (c > 0 || (c == 0 && (prevRecno >= recno || unique)))
                            corrupt(item.offset, "entry " + std::to_string(j) + " is out of order");
                    }
                    prevKey.assign(key);
                    prevRecno = recno;
                    havePrev = true;
                }
                if (item.hasSeparator && node.count() > 0) {
                    const int last = node.count() - 1;
                    if (node.key(last) != item.key || node.recnos[static_cast<size_t>(last)] != item.recno)
                        corrupt(item.offset, "its greatest entry differs from its parent's key");
                    // The parent's key of the page before bounds this page's
                    // entries from below, even when that page is empty:
                    // searches are steered by it.
                    if (i > 0 && level[i - 1].hasSeparator &&
                        compareIndexEntry(node.keyAt(0), node.recnos[0], level[i - 1].key, level[i - 1].recno) <= 0)
                        corrupt(item.offset, "its least entry is not after the parent's key of the page before");
                }
            }
            if (!node.leaf)
                for (int j = 0; j < node.count(); ++j)
                    below.push_back({node.children[static_cast<size_t>(j)], childPointerAt(node, j), true,
                                     std::string(node.key(j)), node.recnos[static_cast<size_t>(j)]});
        }
        if (levelIsLeaf)
            break;
        level = std::move(below);
    }
    return stats;
}

void verifyHeaderPages(uint32_t offset, uint32_t size, int order, std::vector<uint8_t>& pageUse,
                       IndexVerifyReport& report, bool listPages)
{
    for (uint32_t at = offset; at < offset + size; at += kIndexPageSize) {
        pageUse[at / kIndexPageSize] = 2;
        ++report.headerPages;
        if (listPages)
            report.pageList.push_back({at, IndexPageUse::Kind::Header, order});
    }
}

void finishVerify(IndexPageFile& file, std::vector<uint8_t>& pageUse, IndexVerifyReport& report, bool listPages)
{
    for (uint32_t page : file.freePages()) {
        if (pageUse[page / kIndexPageSize] != 0)
            throw Error(ErrorKind::Corrupt, "free page " + std::to_string(page) + " is also in use", file.path());
        pageUse[page / kIndexPageSize] = 3;
        ++report.freePages;
        if (listPages)
            report.pageList.push_back({page, IndexPageUse::Kind::Free});
    }
    report.lostPages = static_cast<uint32_t>(std::count(pageUse.begin(), pageUse.end(), 0));
    if (!listPages)
        return;
    for (size_t page = 0; page < pageUse.size(); ++page)
        if (pageUse[page] == 0)
            report.pageList.push_back({static_cast<uint32_t>(page * kIndexPageSize), IndexPageUse::Kind::Lost});
    std::sort(report.pageList.begin(), report.pageList.end(),
              [](const IndexPageUse& a, const IndexPageUse& b) { return a.offset < b.offset; });
}

}  // namespace xbase
