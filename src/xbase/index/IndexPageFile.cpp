/*
 * Caches an index file's pages in two layers: raw 512-byte pages grouped into chunks read from
 * disk, and decoded IndexNode objects looked up by page number. A read goes node() to pageBytes()
 * to chunkFor(), which loads a whole chunk and zero-fills whatever lies past the end of the file
 * on disk. Edits mark nodes dirty, and flush() encodes them into their chunk pages, rewrites the
 * changed part of the free-list chain, then writes the dirty page runs in file order and extends
 * the file. Both layers evict with a clock sweep over a used flag, under limits kept small until
 * something changes. Allocation takes pages from the free list, which is loaded from the stored
 * head on first use, before growing the file at size_.
 */
#include "xbase/index/IndexPageFile.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "xbase/ByteOrder.h"
#include "xbase/Error.h"


namespace xbase {
namespace {

// Index files address pages with 32-bit byte offsets.
constexpr uint64_t kMaxIndexFileSize = 0xFFFFFE00u;
// Evicted nodes kept for reuse, so that reading pages does not allocate.
constexpr size_t kSpareNodes = 1024;

// Page number of a byte offset, e.g. offset 1536 gives page 3.
uint32_t pageOf(uint32_t offset) { return offset / kIndexPageSize; }

}  // namespace

// size_ is the logical size that allocation grows; diskSize_ is what the file holds, so flush()
// knows when to extend it.
IndexPageFile::IndexPageFile(File file, uint32_t firstPage) : file_(std::move(file)), firstPage_(firstPage)
{
    const uint64_t size = file_.size();
    if (size < firstPage_)
        corrupt("the file is " + std::to_string(size) + " bytes, shorter than its " + std::to_string(firstPage_) +
                "-byte header");
    if (size % kIndexPageSize != 0)
        corrupt("the file size " + std::to_string(size) + " is not a multiple of 512");
    if (size > kMaxIndexFileSize)
        corrupt("the file is larger than an index file can address");
    size_ = static_cast<uint32_t>(size);
    diskSize_ = size;
}

IndexPageFile::~IndexPageFile() = default;

void IndexPageFile::corrupt(const std::string& what) const
{
    throw Error(ErrorKind::Corrupt, what, path());
}

void IndexPageFile::requireWritable() const
{
    if (!file_.writable())
        throw Error(ErrorKind::InvalidArgument, "the index was opened read-only", path());
}

void IndexPageFile::setCacheLimit(size_t bytes)
{
    // One sixth of the budget goes to decoded nodes and the rest to raw chunks, e.g. 60 MB gives
    // 10 MB for nodes and 50 MB for chunks.
    cacheLimit_ = bytes / 6;
    rawLimit_ = bytes - cacheLimit_;
}

// While nothing changed, the caches hold what reading needs: the pages near
// the root and those being walked, within a few megabytes.
constexpr size_t kReadingNodeBytes = size_t{6} << 20;
constexpr size_t kReadingRawBytes = size_t{8} << 20;

size_t IndexPageFile::nodeLimit() const
{
    // Until a write sets changed_, a larger budget is capped at the reading size.
    return changed_ ? cacheLimit_ : std::min(cacheLimit_, kReadingNodeBytes);
}

size_t IndexPageFile::rawLimit() const
{
    return changed_ ? rawLimit_ : std::min(rawLimit_, kReadingRawBytes);
}

std::unique_ptr<IndexNode>& IndexPageFile::NodeTable::slot(uint32_t page)
{
    // Grows the segment list and allocates the segment on demand, so the returned slot can always
    // be assigned; sparse pages cost one segment each.
    const size_t segment = page / kSegmentPages;
    if (segment >= segments_.size())
        segments_.resize(segment + 1);
    if (!segments_[segment])
        segments_[segment] = std::make_unique<Segment>();
    return (*segments_[segment])[page % kSegmentPages];
}

// --- raw pages -------------------------------------------------------------

IndexPageFile::Chunk& IndexPageFile::chunkFor(uint32_t offset)
{
    // On a hit the used flag is set, so the clock sweep passes over this chunk once more.
    const uint32_t index = offset / kChunkBytes;
    if (index < chunks_.size() && chunks_[index]) {
        Chunk& chunk = *chunks_[index];
        chunk.used = true;
        return chunk;
    }
    if (index >= chunks_.size())
        chunks_.resize(index + 1);
    auto chunk = std::make_unique<Chunk>();
    chunk->bytes = std::make_unique_for_overwrite<uint8_t[]>(kChunkBytes);
    // Pages past the end of the file on disk (allocated, not yet written) read as zeros.
    const size_t got = file_.readSome(static_cast<uint64_t>(index) * kChunkBytes, chunk->bytes.get(), kChunkBytes);
    // readSome returns fewer bytes near or past the end of the file; the rest is zeroed.
    std::memset(chunk->bytes.get() + got, 0, kChunkBytes - got);
    chunks_[index] = std::move(chunk);
    rawBytes_ += kChunkBytes;
    // The new chunk's index is passed as the one to keep, so the reference returned below stays
    // valid.
    if (rawBytes_ > rawLimit())
        evictChunks(index);
    return *chunks_[index];
}

const uint8_t* IndexPageFile::pageBytes(uint32_t offset)
{
    return chunkFor(offset).bytes.get() + offset % kChunkBytes;
}

uint8_t* IndexPageFile::writablePage(uint32_t offset)
{
    // changed_ lifts the reading caps on both caches from now on.
    changed_ = true;
    Chunk& chunk = chunkFor(offset);
    const uint32_t page = (offset % kChunkBytes) / kIndexPageSize;
    // One dirty bit per page, 64 pages per word; anyDirty lists the chunk in dirtyChunks_ only
    // once.
    chunk.dirty[page / 64] |= uint64_t{1} << (page % 64);
    if (!chunk.anyDirty) {
        chunk.anyDirty = true;
        dirtyChunks_.push_back(offset / kChunkBytes);
    }
    return chunk.bytes.get() + offset % kChunkBytes;
}

uint8_t* IndexPageFile::pageForEdit(uint32_t offset)
{
    // Marks nothing dirty: the caller edits the bytes and then calls pageEdited(), which records
    // the change.
    requireWritable();
    return chunkFor(offset).bytes.get() + offset % kChunkBytes;
}

void IndexPageFile::pageEdited(uint32_t offset)
{
    writablePage(offset);
}

void IndexPageFile::writeChunk(uint32_t index)
{
    Chunk& chunk = *chunks_[index];
    if (!chunk.anyDirty)
        return;
    // Runs of changed pages go out in one write each.
    const uint64_t base = static_cast<uint64_t>(index) * kChunkBytes;
    uint32_t page = 0;
    // Example: dirty pages 2, 3, 4 and 7 give two writes, three pages at base + 1024 and one page
    // at base + 3584.
    while (page < kChunkPages) {
        auto isDirty = [&](uint32_t p) { return (chunk.dirty[p / 64] >> (p % 64) & 1) != 0; };
        if (!isDirty(page)) {
            ++page;
            continue;
        }
        uint32_t end = page + 1;
        while (end < kChunkPages && isDirty(end))
            ++end;
        file_.write(base + page * kIndexPageSize, chunk.bytes.get() + page * kIndexPageSize,
                    (end - page) * kIndexPageSize);
        // diskSize_ follows the furthest byte written, for the truncate in flush().
        diskSize_ = std::max<uint64_t>(diskSize_, base + end * kIndexPageSize);
        page = end;
    }
    std::fill(std::begin(chunk.dirty), std::end(chunk.dirty), 0);
    chunk.anyDirty = false;
}

void IndexPageFile::evictChunks(uint32_t keep)
{
    // Down to 7/8 of the limit; the chunk in use stays. Two rounds of the
    // clock clear every flag, so the sweep ends.
    const size_t target = rawLimit() - rawLimit() / 8;
    // With an 8 MB raw limit the sweep stops once 7 MB remain; a chunk that was marked used is
    // cleared and spared for one round.
    for (size_t steps = 0; rawBytes_ > target && steps < 2 * chunks_.size(); ++steps) {
        chunkHand_ = (chunkHand_ + 1) % chunks_.size();
        std::unique_ptr<Chunk>& chunk = chunks_[chunkHand_];
        if (!chunk || chunkHand_ == keep)
            continue;
        if (chunk->used) {
            chunk->used = false;
            continue;
        }
        // Pending pages are written before the chunk is dropped, so no edit is lost.
        writeChunk(static_cast<uint32_t>(chunkHand_));
        chunk.reset();
        rawBytes_ -= kChunkBytes;
    }
}

void IndexPageFile::readBytes(uint32_t offset, void* out, size_t size) const
{
    // Reads straight from the file, bypassing the chunk cache.
    file_.readExact(offset, out, size);
}

void IndexPageFile::writeBytes(uint32_t offset, const void* data, size_t size)
{
    requireWritable();
    file_.write(offset, data, size);
    diskSize_ = std::max<uint64_t>(diskSize_, offset + size);
    // Keep a cached copy of these bytes current (header bytes are never
    // pending in the raw cache, so nothing there can overwrite them).
    for (size_t done = 0; done < size;) {
        const uint32_t at = offset + static_cast<uint32_t>(done);
        // The write is split at chunk boundaries, e.g. 600 bytes starting 100 bytes before a
        // boundary copy 100 bytes into one chunk and 500 into the next, each only if that chunk is
        // cached.
        const size_t n = std::min<size_t>(size - done, kChunkBytes - at % kChunkBytes);
        if (at / kChunkBytes < chunks_.size() && chunks_[at / kChunkBytes])
            std::memcpy(chunks_[at / kChunkBytes]->bytes.get() + at % kChunkBytes,
                        static_cast<const uint8_t*>(data) + done, n);
        done += n;
    }
}

void IndexPageFile::writePages(uint32_t offset, const uint8_t* data, size_t count)
{
    requireWritable();
    file_.write(offset, data, count * kIndexPageSize);
    diskSize_ = std::max<uint64_t>(diskSize_, offset + count * kIndexPageSize);
    // Cached copies of the written pages are updated and their dirty bits cleared, so a later
    // writeChunk does not write them again.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t at = offset + static_cast<uint32_t>(i) * kIndexPageSize;
        const uint32_t index = at / kChunkBytes;
        if (index < chunks_.size() && chunks_[index]) {
            Chunk& chunk = *chunks_[index];
            std::memcpy(chunk.bytes.get() + at % kChunkBytes, data + i * kIndexPageSize, kIndexPageSize);
            const uint32_t page = (at % kChunkBytes) / kIndexPageSize;
            chunk.dirty[page / 64] &= ~(uint64_t{1} << (page % 64));
        }
    }
}

void IndexPageFile::cachePages(uint32_t offset, const uint8_t* data, size_t count)
{
    requireWritable();
    // Unlike writePages, the pages only enter the cache as dirty; they reach disk on flush() or
    // eviction.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t at = offset + static_cast<uint32_t>(i) * kIndexPageSize;
        std::memcpy(writablePage(at), data + i * kIndexPageSize, kIndexPageSize);
    }
}

// --- headers and pointers --------------------------------------------------

void IndexPageFile::reserveHeader(uint32_t offset, uint32_t bytes, bool reserved)
{
    // One bit per page covered, e.g. offset 0 and 1024 bytes reserves pages 0 and 1; reserved
    // false clears them.
    for (uint32_t at = offset; at < offset + bytes; at += kIndexPageSize) {
        const uint32_t page = pageOf(at);
        if (page / 64 >= headerPages_.size())
            headerPages_.resize(page / 64 + 1, 0);
        const uint64_t bit = uint64_t{1} << (page % 64);
        headerPages_[page / 64] = reserved ? headerPages_[page / 64] | bit : headerPages_[page / 64] & ~bit;
    }
}

bool IndexPageFile::isHeaderPage(uint32_t offset) const
{
    const uint32_t page = pageOf(offset);
    return page / 64 < headerPages_.size() && (headerPages_[page / 64] >> (page % 64) & 1) != 0;
}

void IndexPageFile::checkPagePointer(uint32_t pointer, uint32_t from, const char* what) const
{
    // When isTreePage accepts the pointer nothing happens; otherwise the checks below only pick
    // the message, and every path throws.
    if (isTreePage(pointer))
        return;
    const std::string where = std::string(what) + " " + std::to_string(pointer) + " at offset " + std::to_string(from);
    if (pointer % kIndexPageSize != 0)
        corrupt(where + " is not on a page boundary");
    if (pointer < firstPage_ || pointer >= size_)
        corrupt(where + " is outside the file's pages");
    // On a page boundary and inside the file, so the remaining reason is a header page.
    corrupt(where + " points into a header");
}

// --- decoded nodes ---------------------------------------------------------

void IndexPageFile::admit(IndexNode* node)
{
    // The size is remembered so that markDirty() and dropSlot() adjust cacheBytes_ by the
    // difference; residentIndex lets dropSlot() remove the node without a search.
    node->accountedBytes = node->memoryBytes();
    cacheBytes_ += node->accountedBytes;
    node->used = true;
    node->residentIndex = static_cast<uint32_t>(resident_.size());
    resident_.push_back(node);
}

std::unique_ptr<IndexNode> IndexPageFile::newNode()
{
    if (spare_.empty())
        return std::make_unique<IndexNode>();
    std::unique_ptr<IndexNode> node = std::move(spare_.back());
    spare_.pop_back();
    return node;
}

IndexNode* IndexPageFile::node(uint32_t offset, const IndexLayout& layout)
{
    const uint32_t page = pageOf(offset);
    if (IndexNode* cached = nodes_.get(page)) {
        // One page decoded with two key lengths means two trees share it.
        if (cached->layout.keyLength != layout.keyLength)
            corrupt("index page at offset " + std::to_string(offset) + " is used by two indexes");
        cached->used = true;
        return cached;
    }
    std::unique_ptr<IndexNode> fresh = newNode();
    fresh->decode(pageBytes(offset), offset, layout, path());
    // The node matches its page bytes, so it starts clean.
    fresh->dirty = false;
    IndexNode* result = fresh.get();
    nodes_.slot(page) = std::move(fresh);
    admit(result);
    return result;
}

IndexNode* IndexPageFile::createNode(bool leaf, const IndexLayout& layout)
{
    const uint32_t offset = allocatePage();
    std::unique_ptr<IndexNode> fresh = newNode();
    fresh->reset(offset, leaf, layout);
    // A new node starts dirty and listed, so flush() writes it even if it is never edited.
    fresh->dirty = true;
    dirtyNodes_.push_back(pageOf(offset));
    IndexNode* result = fresh.get();
    nodes_.slot(pageOf(offset)) = std::move(fresh);
    admit(result);
    return result;
}

void IndexPageFile::markDirty(IndexNode* node)
{
    changed_ = true;
    // The page is listed once per clean-to-dirty change; memory is re-accounted because edits
    // change the vectors' sizes.
    if (!node->dirty)
        dirtyNodes_.push_back(pageOf(node->offset));
    node->dirty = true;
    const size_t bytes = node->memoryBytes();
    cacheBytes_ = cacheBytes_ + bytes - node->accountedBytes;
    node->accountedBytes = bytes;
}

void IndexPageFile::dropSlot(uint32_t page)
{
    IndexNode* node = nodes_.get(page);
    if (node == nullptr)
        return;
    // Swap-and-pop: the last resident node takes this one's place in resident_.
    cacheBytes_ -= node->accountedBytes;
    IndexNode* last = resident_.back();
    resident_[node->residentIndex] = last;
    last->residentIndex = node->residentIndex;
    resident_.pop_back();
    // Up to kSpareNodes nodes are kept for newNode(); the node is not encoded here, so callers
    // encode a dirty node first.
    if (spare_.size() < kSpareNodes)
        spare_.push_back(std::move(nodes_.slot(page)));
    else
        nodes_.slot(page).reset();
}

void IndexPageFile::freeNode(IndexNode* node)
{
    // The node goes back to the spare pool or is destroyed and its contents are discarded, so the
    // caller must not use it afterward.
    freePage(node->offset);
}

void IndexPageFile::encodeNode(IndexNode* node)
{
    // Dirtiness moves from the node to its page in the raw chunk, which flush() or eviction writes
    // out.
    node->encode(writablePage(node->offset));
    node->dirty = false;
}

void IndexPageFile::trim()
{
    if (cacheBytes_ <= nodeLimit())
        return;
    // Evict a little below the limit so that trimming is not needed on every
    // call, yet few enough nodes that the spare pool takes them all.
    const size_t target = nodeLimit() - nodeLimit() / 64;
    bool evicted = false;
    // The step bound of two rounds plus two ends the sweep even when every node is used at first.
    for (size_t steps = 0; cacheBytes_ > target && !resident_.empty() && steps < 2 * resident_.size() + 2; ++steps) {
        if (nodeHand_ >= resident_.size())
            nodeHand_ = 0;
        IndexNode* node = resident_[nodeHand_];
        if (node->used) {
            node->used = false;
            ++nodeHand_;
            continue;
        }
        if (node->dirty)
            encodeNode(node);
        // The last resident node takes this place: the hand stays.
        dropSlot(pageOf(node->offset));
        evicted = true;
    }
    if (evicted)
        ++cacheEpoch_;
}

// --- allocation ------------------------------------------------------------

void IndexPageFile::growTo(uint32_t size)
{
    if (size > kMaxIndexFileSize)
        throw Error(ErrorKind::NotSupported, "the index file would grow beyond 4 GB", path());
    // Only the logical size moves; flush() extends the file with truncate.
    size_ = size;
}

uint32_t IndexPageFile::allocatePage()
{
    requireWritable();
    // The list is loaded on first use; the back of free_ is the chain's head.
    if (!freeLoaded_)
        loadFreeList();
    if (!free_.empty()) {
        const uint32_t offset = free_.back();
        free_.pop_back();
        // freeClean_ counts the leading entries of free_ whose chain bytes are already on disk;
        // popping may shorten that prefix.
        freeClean_ = std::min(freeClean_, free_.size());
        if (nodes_.get(pageOf(offset)) != nullptr)
            corrupt("the free list names page " + std::to_string(offset) + ", which is in use");
        return offset;
    }
    // Otherwise the page comes from the end, e.g. size_ 4096 returns 4096 and makes size_ 4608.
    const uint32_t offset = size_;
    growTo(size_ + kIndexPageSize);
    return offset;
}

uint32_t IndexPageFile::allocateAtEnd(uint32_t bytes)
{
    requireWritable();
    const uint32_t offset = size_;
    // Rounded up to whole pages, e.g. 700 bytes take 1024.
    growTo(size_ + (bytes + kIndexPageSize - 1) / kIndexPageSize * kIndexPageSize);
    return offset;
}

void IndexPageFile::freePage(uint32_t offset)
{
    requireWritable();
    if (!freeLoaded_)
        loadFreeList();
    // Any cached node of the page is dropped unwritten; the page becomes the new head of the list.
    dropSlot(pageOf(offset));
    free_.push_back(offset);
}

uint32_t IndexPageFile::freeListHead() const
{
    // Before loading, the stored head; afterwards the back of free_, or 0 when empty.
    if (!freeLoaded_)
        return storedFreeHead_;
    return free_.empty() ? 0 : free_.back();
}

void IndexPageFile::setStoredFreeListHead(uint32_t head)
{
    // The in-memory list is discarded and reloaded from this head on next use.
    storedFreeHead_ = head;
    freeLoaded_ = false;
    free_.clear();
    freeClean_ = 0;
}

const std::vector<uint32_t>& IndexPageFile::freePages()
{
    if (!freeLoaded_)
        loadFreeList();
    return free_;
}

void IndexPageFile::loadFreeList()
{
    // The chain runs head first; each free page starts with the offset of
    // the next one (0, or -1 from some writers, ends it).
    std::vector<uint32_t> chain;
    // One flag per page catches a chain that loops; the head pointer is reported at offset 4.
    std::vector<bool> seen(pageCount(), false);
    uint32_t from = 4;
    for (uint32_t at = storedFreeHead_; at != 0 && at != kNoPage;) {
        checkPagePointer(at, from, "free list pointer");
        if (seen[pageOf(at)])
            corrupt("the free list loops back to page " + std::to_string(at));
        seen[pageOf(at)] = true;
        chain.push_back(at);
        from = at;
        at = getLe32(pageBytes(at));
    }
    // Reversed so the head is at the back, where allocatePage() pops; all loaded entries are
    // already on disk.
    free_.assign(chain.rbegin(), chain.rend());
    freeClean_ = free_.size();
    freeLoaded_ = true;
}

// --- writing ---------------------------------------------------------------

void IndexPageFile::flush()
{
    if (!file_.writable())
        return;
    // Nodes are encoded first, so their pages are in chunks before the chunks are written.
    for (uint32_t page : dirtyNodes_) {
        IndexNode* node = nodes_.get(page);
        if (node != nullptr && node->dirty)
            encodeNode(node);
    }
    dirtyNodes_.clear();
    if (freeLoaded_) {
        for (size_t i = freeClean_; i < free_.size(); ++i) {
            uint8_t* bytes = writablePage(free_[i]);
            std::memset(bytes, 0, kIndexPageSize);
            // Each new entry is zeroed and points at the one before it, entry 0 ending the chain;
            // e.g. free_ {A, B} from freeClean_ 0 writes 0 into A and A into B, making B the head.
            putLe32(bytes, i == 0 ? 0 : free_[i - 1]);
        }
        freeClean_ = free_.size();
    }
    // In file order, so that the writes go forward.
    std::sort(dirtyChunks_.begin(), dirtyChunks_.end());
    for (uint32_t index : dirtyChunks_)
        if (index < chunks_.size() && chunks_[index])
            writeChunk(index);
    dirtyChunks_.clear();
    if (diskSize_ < size_) {
        // Extends the file over pages allocated but never written.
        file_.truncate(size_);
        diskSize_ = size_;
    }
}

void IndexPageFile::release()
{
    flush();
    // Flushes first, so dropping every node and chunk loses no edits.
    while (!resident_.empty())
        dropSlot(pageOf(resident_.back()->offset));
    spare_.clear();
    nodes_.clear();
    nodeHand_ = 0;
    chunks_.clear();
    rawBytes_ = 0;
    chunkHand_ = 0;
    changed_ = false;
    ++cacheEpoch_;
#ifdef __GLIBC__
    ::malloc_trim(0);  // the pages were many small blocks: hand them back to the system
#endif
}

void IndexPageFile::resetTo(uint32_t size)
{
    requireWritable();
    // Discards every cached node and chunk without writing them, then truncates to `size`, with an
    // empty free list treated as loaded and no header pages reserved.
    nodes_.clear();
    resident_.clear();
    dirtyNodes_.clear();
    dirtyChunks_.clear();
    nodeHand_ = 0;
    cacheBytes_ = 0;
    ++cacheEpoch_;
    chunks_.clear();
    chunkHand_ = 0;
    rawBytes_ = 0;
    free_.clear();
    freeClean_ = 0;
    freeLoaded_ = true;
    storedFreeHead_ = 0;
    file_.truncate(size);
    size_ = size;
    diskSize_ = size;
    headerPages_.clear();
}

}  // namespace xbase
