/*
 * Walks one IndexTree in the order the index presents, turning descending order into the opposite
 * stored direction. Between calls the cursor remembers its entry as key_ and recno_, plus a leaf
 * pointer, the leaf's offset and the index within it. Two counters track staleness: a changed tree
 * modCount triggers a re-seek of the remembered entry, and a changed cache epoch alone triggers a
 * reload of the leaf from its offset. Every public call runs begin first. displaced_ records that
 * the remembered entry was removed and the re-seek landed on its successor.
 */
#include "xbase/IndexCursor.h"

#include <cstring>

#include "xbase/Error.h"
#include "xbase/index/IndexTree.h"

namespace xbase {

IndexCursor::IndexCursor(std::shared_ptr<IndexTree> tree, bool descending)
    : tree_(std::move(tree)), descending_(descending)
{
}

IndexCursor::~IndexCursor() = default;

void IndexCursor::begin()
{
    if (tree_->retired())
        throw Error(ErrorKind::InvalidArgument, "the index tag " + tree_->name() + " was removed",
                    tree_->file().path());
    // Entries gathered by deferred inserts go in first (it changes modCount).
    tree_->applyPending();
    // Between operations the cache may shrink; current() notices evictions.
    tree_->file().trim();
}

IndexTree::Position IndexCursor::current()
{
    IndexPageFile& file = tree_->file();
    if (tree_->modCount() != modCount_) {
        // The tree changed: find the remembered entry, or where it was.
        IndexTree::Position at = tree_->seek(key_, recno_, false);
        displaced_ = !(at.valid() && at.leaf->key(at.index) == key_ &&
                       at.leaf->recnos[static_cast<size_t>(at.index)] == recno_);
        leaf_ = at.leaf;
        index_ = at.index;
        leafOffset_ = at.leaf->offset;
        modCount_ = tree_->modCount();
        cacheEpoch_ = file.cacheEpoch();
        return at;
    }
    // leaf_ is null after seek's fast path, and a new cache epoch means the pointer may refer to
    // an evicted page; leafOffset_ reloads it.
    if (leaf_ == nullptr || file.cacheEpoch() != cacheEpoch_) {
        leaf_ = tree_->leafAt(leafOffset_);
        cacheEpoch_ = file.cacheEpoch();
    }
    return {leaf_, index_};
}

bool IndexCursor::adopt(const IndexTree::Position& at, bool onEntry)
{
    // On failure key_ and the position stay as they were, but valid_ is false, so next and prev
    // return false until first, last or seek.
    valid_ = onEntry && at.valid();
    if (!valid_)
        return false;
    leaf_ = at.leaf;
    index_ = at.index;
    leafOffset_ = at.leaf->offset;
    key_.assign(at.leaf->key(at.index));
    recno_ = at.leaf->recnos[static_cast<size_t>(at.index)];
    modCount_ = tree_->modCount();
    cacheEpoch_ = tree_->file().cacheEpoch();
    return true;
}

bool IndexCursor::storedNext()
{
    IndexTree::Position at = current();
    if (displaced_) {
        // The entry after the removed one is already under the cursor.
        displaced_ = false;
        // No step is taken: the position already holds the successor, which is invalid when the
        // removed entry was the last one.
        return adopt(at, at.valid());
    }
    const bool moved = tree_->next(at, steps_);
    return adopt(at, moved);
}

bool IndexCursor::storedPrev()
{
    IndexTree::Position at = current();
    // A displaced position stands after the removed entry, so one step back reaches the entry
    // before it.
    displaced_ = false;
    const bool moved = tree_->prev(at, steps_);
    return adopt(at, moved);
}

bool IndexCursor::first()
{
    begin();
    steps_ = 0;
    displaced_ = false;
    // In descending order the first presented entry is the last one stored.
    const IndexTree::Position at = descending_ ? tree_->last() : tree_->first();
    return adopt(at, at.valid());
}

bool IndexCursor::last()
{
    begin();
    steps_ = 0;
    displaced_ = false;
    const IndexTree::Position at = descending_ ? tree_->first() : tree_->last();
    return adopt(at, at.valid());
}

bool IndexCursor::next()
{
    begin();
    if (!valid_)
        return false;
    return descending_ ? storedPrev() : storedNext();
}

bool IndexCursor::prev()
{
    begin();
    if (!valid_)
        return false;
    return descending_ ? storedNext() : storedPrev();
}

bool IndexCursor::seek(std::string_view key, uint32_t recno)
{
    begin();
    const size_t keyLength = static_cast<size_t>(tree_->layout().keyLength);
    if (key.size() > keyLength)
        throw Error(ErrorKind::InvalidArgument,
                    "a search key of " + std::to_string(key.size()) + " bytes is longer than the key length " +
                        std::to_string(keyLength) + " of index " + tree_->name(),
                    tree_->file().path());
    // A shorter key is a prefix search, which takes no record number.
    if (key.size() < keyLength && recno != 0)
        throw Error(ErrorKind::InvalidArgument, "a prefix search cannot name a record number",
                    tree_->file().path());
    steps_ = 0;
    displaced_ = false;
    // Descending: the last stored entry not after (key, recno); recno 0
    // means before every record of the key in this order, i.e. after all
    // of them in stored order.
    const uint32_t storedRecno = descending_ && recno == 0 ? kNoPage : recno;
    IndexTree::Entry found;
    char foundKey[kMaxIndexKeyLength];
    // The fast lookup returns a leaf offset and entry without decoding the leaf.
    if (tree_->seekEntry(key, storedRecno, descending_, descending_, found, foundKey)) {
        // The leaf is decoded only when the cursor moves on from here.
        valid_ = true;
        leaf_ = nullptr;
        leafOffset_ = found.leaf;
        index_ = found.index;
        key_.assign(foundKey, keyLength);
        recno_ = found.recno;
        modCount_ = tree_->modCount();
        cacheEpoch_ = tree_->file().cacheEpoch();
        return true;
    }
    // Otherwise a full seek places the cursor; in descending order it is then moved one stored
    // step back.
    if (!descending_) {
        const IndexTree::Position at = tree_->seek(key, recno, false);
        return adopt(at, at.valid());
    }
    IndexTree::Position at = tree_->seek(key, storedRecno, true);
    const bool moved = tree_->prev(at, steps_);
    return adopt(at, moved);
}

void IndexCursor::upcoming(std::vector<uint32_t>& out, size_t max)
{
    out.clear();
    if (!valid_)
        return;
    try {
        begin();
        IndexTree::Position at = current();
        // A removed entry's successor is already under the cursor.
        if (displaced_ && !descending_ && at.valid() && max > 0)
            out.push_back(at.leaf->recnos[static_cast<size_t>(at.index)]);
        // A local counter leaves steps_ untouched, because this walk does not move the cursor.
        uint32_t steps = 0;
        while (out.size() < max && (descending_ ? tree_->prev(at, steps) : tree_->next(at, steps)))
            out.push_back(at.leaf->recnos[static_cast<size_t>(at.index)]);
    } catch (const Error&) {
        // What was listed stands; the walk meets the damage itself.
    }
}

double IndexCursor::fraction()
{
    begin();
    if (!valid_)
        return 0;
    const double stored = tree_->fraction(key_, recno_);
    // Example: a stored fraction of 0.25 is reported as 0.75 in descending order.
    return descending_ ? 1.0 - stored : stored;
}

bool IndexCursor::keyStartsWith(std::string_view prefix) const
{
    // Only the remembered key is compared, so no page is read; a prefix longer than the key gives
    // false.
    return valid_ && prefix.size() <= key_.size() && std::memcmp(key_.data(), prefix.data(), prefix.size()) == 0;
}

}  // namespace xbase
