/*
 * Encodes and decodes the pages of a compact B-tree. Interior pages hold fixed-size entries of
 * key, big-endian record number and child offset. Leaf pages hold a bit-packed entry table growing
 * up from byte 24 and key bytes growing down from the page end. Each leaf key is stored without
 * the leading bytes it shares with the previous key (dup) and its trailing pad bytes (trail), so
 * IndexNode keeps dups, trails, payload and maxRecno in step with keys on every change, and
 * encodedSize() uses them to decide whether a page fits. IndexLeafReader and indexLeafPageInsert
 * work on a raw page without a full decode; entry() reads key bytes through offsets that
 * lowerBound() records, so it serves only entries lowerBound has already scanned.
 */
#include "xbase/index/IndexNode.h"

#include <algorithm>
#include <cstring>

#include "xbase/ByteOrder.h"
#include "xbase/Error.h"

namespace xbase {
namespace {

// Offsets in a page: FORMAT.md, "CDX and IDX", interior and leaf pages.
constexpr size_t kAtAttributes = 0;    // 2 bytes: +1 root, +2 leaf
constexpr size_t kAtCount = 2;         // 2 bytes
constexpr size_t kAtLeft = 4;          // 4 bytes
constexpr size_t kAtRight = 8;         // 4 bytes
constexpr size_t kAtInteriorEntries = 12;
// Both page kinds share the first 12 bytes; from byte 12 an interior page begins its entries,
// while a leaf keeps its free count and packing fields there.
constexpr size_t kAtLeafFree = 12;     // 2 bytes
constexpr size_t kAtRecnoMask = 14;    // 4 bytes
constexpr size_t kAtDupMask = 18;
constexpr size_t kAtTrailMask = 19;
constexpr size_t kAtRecnoBits = 20;
constexpr size_t kAtDupBits = 21;
constexpr size_t kAtTrailBits = 22;
constexpr size_t kAtEntryBytes = 23;
constexpr size_t kAtLeafEntries = 24;

// Bits needed to write the value v (at least 1).
int bitsFor(uint32_t v)
{
    // __builtin_clz(0) is undefined, so 0 is handled apart and given 1 bit; e.g. 5 needs 3 bits
    // and 8 needs 4.
    return v == 0 ? 1 : 32 - __builtin_clz(v);
}

// Length of the common prefix of two keys, at most n.
int commonPrefix(const char* a, const char* b, int n)
{
    // On the first differing 8-byte word, the lowest set bit of the XOR falls in the first
    // differing byte, because on little-endian the lower address is the low-order byte. E.g. words
    // first differing at byte 3 have their lowest XOR bit in 24..31, giving i + 3. The tail under
    // 8 bytes is compared byte by byte.
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y)
            return i + __builtin_ctzll(x ^ y) / 8;  // little-endian: lowest byte first
    }
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// Copies n bytes in 16-byte steps: it may read and write up to 15 bytes past
// n, which callers make room for. Short fixed-size copies compile to single
// moves, where a library call per key byte run would dominate decoding.
inline void copyOver(char* dst, const char* src, int n)
{
    // n of 0 copies nothing; n of 17 copies 32 bytes.
    for (int i = 0; i < n; i += 16)
        std::memcpy(dst + i, src + i, 16);
}

// Writes pad with the same 16-byte stepping as copyOver; e.g. n = 5 writes 16 bytes, the 11 past
// the end landing in room the caller owns or later overwrites.
inline void fillOver(char* dst, char pad, int n)
{
    char block[16];
    std::memset(block, pad, sizeof block);
    for (int i = 0; i < n; i += 16)
        std::memcpy(dst + i, block, 16);
}

// Every page check in this file reports through here with the page's file offset.
[[noreturn]] void corrupt(const std::string& path, uint32_t offset, const std::string& what)
{
    throw Error(ErrorKind::Corrupt, "index page at offset " + std::to_string(offset) + ": " + what, path);
}

// The packing fields of a leaf page holding n > 0 entries, checked against
// each other and the page.
struct LeafHeader {
    // Masks and bit widths as stored in the page; `bytes` is the size of one packed entry.
    uint32_t recMask;
    int recBits;
    int dupBits;
    int trailBits;
    int bytes;  // per entry
    uint32_t dupMask;
    uint32_t trailMask;
};

// Rejects widths the decoders cannot unpack: an entry of 1 to 8 bytes is read into one 64-bit
// value, and the three fields must fit its bits. E.g. record 24, duplicate 4 and trailing 4 bits
// need 32, which a 4-byte entry holds.
LeafHeader readLeafHeader(const uint8_t* page, int n, uint32_t pageOffset, const std::string& path)
{
    const LeafHeader h{getLe32(page + kAtRecnoMask), page[kAtRecnoBits], page[kAtDupBits], page[kAtTrailBits],
                       page[kAtEntryBytes], page[kAtDupMask], page[kAtTrailMask]};
    if (h.bytes < 1 || h.bytes > 8 || h.recBits < 1 || h.recBits > 32 || h.dupBits > 8 || h.trailBits > 8 ||
        h.recBits + h.dupBits + h.trailBits > h.bytes * 8)
        corrupt(path, pageOffset,
                "impossible leaf bit widths (record " + std::to_string(h.recBits) + ", duplicate " +
                    std::to_string(h.dupBits) + ", trailing " + std::to_string(h.trailBits) + " in " +
                    std::to_string(h.bytes) + " bytes)");
    // A width of 32 is taken apart because shifting a 32-bit 1 by 32 is undefined; a width of 0
    // gives mask 0.
    auto mask = [](int bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u; };
    if (h.recMask != mask(h.recBits) || h.dupMask != mask(h.dupBits) || h.trailMask != mask(h.trailBits))
        corrupt(path, pageOffset, "leaf masks disagree with their bit widths");
    // Only the entry table is checked here; key bytes are checked entry by entry as they are
    // located.
    if (n * h.bytes > IndexNode::kLeafSpace)
        corrupt(path, pageOffset, "leaf claims " + std::to_string(n) + " entries of " + std::to_string(h.bytes) +
                                      " bytes; they do not fit the page");
    return h;
}

}  // namespace

// unpack's single 8-byte load also takes the lowest address as the low-order byte.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "commonPrefix assumes little-endian words");

// Both counts can reach the key length, so each gets the bits for that value; e.g. key length 10
// gives 4 bits each.
IndexLeafFormat IndexLeafFormat::forKeyLength(int keyLength)
{
    IndexLeafFormat format;
    format.dupBits = bitsFor(static_cast<uint32_t>(keyLength));
    format.trailBits = format.dupBits;
    format.minBytes = 3;
    return format;
}

// E.g. 4 duplicate and 4 trailing bits with maxRecno 1000 (10 bits) need 18 bits, so 3 bytes and
// 24 - 8 = 16 record bits; maxRecno 2^20 (21 bits) needs 29 bits, so 4 bytes and 24 record bits.
IndexLeafBits indexLeafBits(const IndexLeafFormat& format, uint32_t maxRecno)
{
    IndexLeafBits bits;
    bits.dupBits = format.dupBits;
    bits.trailBits = format.trailBits;
    int need = bitsFor(maxRecno) + format.dupBits + format.trailBits;
    bits.bytes = std::max(format.minBytes, (need + 7) / 8);
    // Spare bits go to the record number, as other writers do, capped by the
    // 32-bit record number mask of the page header.
    bits.recnoBits = std::min(32, bits.bytes * 8 - format.dupBits - format.trailBits);
    return bits;
}

// Whole 8-byte words are skipped from the end while all pad, then single bytes. E.g. a 10-byte key
// of 'A', 'B' and eight pad bytes: the last word is all pad, n becomes 2, 'B' stops the loop,
// result 8. An all-pad key returns keyLength.
int indexTrailCount(const char* key, int keyLength, char pad)
{
    // Eight bytes at a time: keys are often mostly pad.
    const uint64_t padWord = 0x0101010101010101ull * static_cast<unsigned char>(pad);
    int n = keyLength;
    for (uint64_t word; n >= 8; n -= 8) {
        std::memcpy(&word, key + n - 8, 8);
        if (word != padWord)
            break;
    }
    while (n > 0 && key[n - 1] == pad)
        --n;
    return keyLength - n;
}

// format comes from the key length alone, so a node reset after a decode loses the widths that
// decode took from the page.
void IndexNode::reset(uint32_t pageOffset, bool isLeaf, const IndexLayout& pageLayout)
{
    offset = pageOffset;
    leaf = isLeaf;
    root = false;
    left = kNoPage;
    right = kNoPage;
    layout = pageLayout;
    format = IndexLeafFormat::forKeyLength(pageLayout.keyLength);
    keys.clear();
    recnos.clear();
    children.clear();
    dups.clear();
    trails.clear();
    payload = 0;
    maxRecno = 0;
}

// The key bytes a leaf stores for `key` after `prev`; prev null means no dup bytes.
int IndexNode::storedBytes(const char* prev, const char* key) const
{
    int dup = 0;
    int trail = 0;
    indexLeafCounts(prev, key, layout, format, dup, trail);
    return layout.keyLength - dup - trail;
}

// An interior entry is the key plus 4 bytes of record number and 4 of child. A leaf is its entry
// table at the width maxRecno needs plus payload; e.g. 50 entries of 3 bytes with 400 payload
// bytes give 550. An empty leaf gives 0 whatever maxRecno holds.
int IndexNode::encodedSize() const
{
    if (!leaf)
        return count() * (layout.keyLength + 8);
    if (recnos.empty())
        return 0;
    return count() * indexLeafBits(format, maxRecno).bytes + static_cast<int>(payload);
}

bool IndexNode::fits() const
{
    return encodedSize() <= (leaf ? kLeafSpace : kInteriorSpace);
}

// Counts are taken before keys.insert, so keyAt(pos) still names the entry that will follow the
// new one. payload changes by the new entry's stored bytes plus the change in the next entry's,
// now measured against the new key. E.g. k = 10: the new key stores 6; the next had dup 3, trail 1
// and now has dup 5, trail 1, so delta = 6 + (4 - 6) = 4.
void IndexNode::insertLeaf(int pos, const char* key, uint32_t recno)
{
    const int k = layout.keyLength;
    const size_t at = static_cast<size_t>(pos);
    int dup = 0;
    int trail = 0;
    indexLeafCounts(pos > 0 ? keyAt(pos - 1) : nullptr, key, layout, format, dup, trail);
    int delta = k - dup - trail;
    if (pos < count()) {
        // The entry after it is now stored against the new key.
        int nextDup = 0;
        int nextTrail = 0;
        indexLeafCounts(key, keyAt(pos), layout, format, nextDup, nextTrail);
        delta += (dups[at] + trails[at]) - (nextDup + nextTrail);
        dups[at] = static_cast<uint8_t>(nextDup);
        trails[at] = static_cast<uint8_t>(nextTrail);
    }
    payload = static_cast<uint32_t>(static_cast<int>(payload) + delta);
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at * keyLen()), key, key + keyLen());
    recnos.insert(recnos.begin() + pos, recno);
    dups.insert(dups.begin() + pos, static_cast<uint8_t>(dup));
    trails.insert(trails.begin() + pos, static_cast<uint8_t>(trail));
    maxRecno = std::max(maxRecno, recno);
}

// Neighbour counts are taken before the erase, while keyAt(pos - 1) and keyAt(pos + 1) still name
// the neighbours. maxRecno is rescanned only when the removed record number was the largest.
void IndexNode::eraseLeaf(int pos)
{
    const int k = layout.keyLength;
    const size_t at = static_cast<size_t>(pos);
    int delta = -(k - dups[at] - trails[at]);
    if (pos + 1 < count()) {
        // The entry after it is now stored against the one before it.
        int nextDup = 0;
        int nextTrail = 0;
        indexLeafCounts(pos > 0 ? keyAt(pos - 1) : nullptr, keyAt(pos + 1), layout, format, nextDup, nextTrail);
        delta += (dups[at + 1] + trails[at + 1]) - (nextDup + nextTrail);
        dups[at + 1] = static_cast<uint8_t>(nextDup);
        trails[at + 1] = static_cast<uint8_t>(nextTrail);
    }
    payload = static_cast<uint32_t>(static_cast<int>(payload) + delta);
    const uint32_t gone = recnos[at];
    auto keyAtPos = keys.begin() + static_cast<std::ptrdiff_t>(at * keyLen());
    keys.erase(keyAtPos, keyAtPos + static_cast<std::ptrdiff_t>(keyLen()));
    recnos.erase(recnos.begin() + pos);
    dups.erase(dups.begin() + pos);
    trails.erase(trails.begin() + pos);
    if (gone == maxRecno)
        maxRecno = recnos.empty() ? 0 : *std::max_element(recnos.begin(), recnos.end());
}

// Interior nodes track no payload; their size follows from the count.
void IndexNode::insertInterior(int pos, const char* key, uint32_t recno, uint32_t child)
{
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(pos) * keyLen()), key,
                key + keyLen());
    recnos.insert(recnos.begin() + pos, recno);
    children.insert(children.begin() + pos, child);
}

void IndexNode::eraseInterior(int pos)
{
    auto at = keys.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(pos) * keyLen());
    keys.erase(at, at + static_cast<std::ptrdiff_t>(keyLen()));
    recnos.erase(recnos.begin() + pos);
    children.erase(children.begin() + pos);
}

// Overwrites the key and record number at pos in place; count and children are unchanged.
void IndexNode::setSeparator(int pos, const char* key, uint32_t recno)
{
    std::memcpy(keys.data() + static_cast<size_t>(pos) * keyLen(), key, keyLen());
    recnos[static_cast<size_t>(pos)] = recno;
}

// Entries from `from` on are appended to `to`. For a leaf, the first moved entry is now stored
// against to's last entry, or none, so both nodes' counts, payload and maxRecno are rebuilt in
// full; recomputeLeafSizes also sizes to's dups and trails to its new count.
void IndexNode::moveTail(int from, IndexNode& to)
{
    auto keyFrom = keys.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(from) * keyLen());
    to.keys.insert(to.keys.end(), keyFrom, keys.end());
    keys.erase(keyFrom, keys.end());
    to.recnos.insert(to.recnos.end(), recnos.begin() + from, recnos.end());
    recnos.erase(recnos.begin() + from, recnos.end());
    if (!leaf) {
        to.children.insert(to.children.end(), children.begin() + from, children.end());
        children.erase(children.begin() + from, children.end());
    } else {
        dups.resize(recnos.size());
        trails.resize(recnos.size());
        recomputeLeafSizes();
        to.recomputeLeafSizes();
    }
}

// A full rescan in key order: each entry's counts against the entry before it, the first against
// none.
void IndexNode::recomputeLeafSizes()
{
    dups.resize(recnos.size());
    trails.resize(recnos.size());
    payload = 0;
    maxRecno = 0;
    for (int i = 0; i < count(); ++i) {
        int dup = 0;
        int trail = 0;
        indexLeafCounts(i > 0 ? keyAt(i - 1) : nullptr, keyAt(i), layout, format, dup, trail);
        dups[static_cast<size_t>(i)] = static_cast<uint8_t>(dup);
        trails[static_cast<size_t>(i)] = static_cast<uint8_t>(trail);
        payload += static_cast<uint32_t>(layout.keyLength - dup - trail);
        maxRecno = std::max(maxRecno, recnos[static_cast<size_t>(i)]);
    }
}

void IndexNode::decode(const uint8_t* page, uint32_t pageOffset, const IndexLayout& pageLayout,
                       const std::string& path)
{
    const uint16_t attributes = getLe16(page + kAtAttributes);
    // Bit 1 marks the root and bit 2 a leaf, so any value above 3 has unknown bits.
    if (attributes > 3)
        corrupt(path, pageOffset, "unknown page type " + std::to_string(attributes));
    reset(pageOffset, (attributes & 2) != 0, pageLayout);
    root = (attributes & 1) != 0;
    const int n = getLe16(page + kAtCount);
    left = getLe32(page + kAtLeft);
    right = getLe32(page + kAtRight);
    const int k = pageLayout.keyLength;
    const size_t kl = keyLen();

    if (!leaf) {
        // An interior page must hold 1 to interiorCapacity() entries; 0 would leave no child to
        // descend to.
        if (n == 0 || n > interiorCapacity())
            corrupt(path, pageOffset, "interior page claims " + std::to_string(n) + " keys; 1 to " +
                                          std::to_string(interiorCapacity()) + " fit");
        keys.resize(static_cast<size_t>(n) * kl);
        recnos.resize(static_cast<size_t>(n));
        children.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const uint8_t* entry = page + kAtInteriorEntries + static_cast<size_t>(i) * (kl + 8);
            std::memcpy(keys.data() + static_cast<size_t>(i) * kl, entry, kl);
            recnos[static_cast<size_t>(i)] = getBe32(entry + kl);
            children[static_cast<size_t>(i)] = getBe32(entry + kl + 4);
        }
        return;
    }

    // The format from reset stays in use for an empty leaf.
    if (n == 0)
        return;  // an empty root; its bit fields carry nothing
    const LeafHeader header = readLeafHeader(page, n, pageOffset, path);
    const uint32_t recMask = header.recMask, dupMask = header.dupMask, trailMask = header.trailMask;
    const int recBits = header.recBits, dupBits = header.dupBits, trailBits = header.trailBits, bytes = header.bytes;
    // The page's own widths are kept so the node re-encodes with them; minBytes never exceeds the
    // page's entry width, so a page packed narrower than 3 bytes is not widened.
    format.dupBits = dupBits;
    format.trailBits = trailBits;
    format.minBytes = std::min(3, bytes);

    // 16 spare bytes for the over-long copies of copyOver and fillOver.
    keys.resize(static_cast<size_t>(n) * kl + 16);
    recnos.resize(static_cast<size_t>(n));
    dups.resize(static_cast<size_t>(n));
    trails.resize(static_cast<size_t>(n));
    const int entriesEnd = int(kAtLeafEntries) + n * bytes;
    // Short keys use exact memcpy and memset; with k of 16 or more, each 16-byte chunk copied from
    // the previous key, kl bytes back, cannot overlap its destination.
    const bool wideKeys = k >= 16;  // copying a key onto the next one's place may not overlap
    // Key bytes are laid down from the page end downwards, entry 0 highest.
    int keyPos = static_cast<int>(kIndexPageSize);
    for (int i = 0; i < n; ++i) {
        uint64_t packed = 0;
        const uint8_t* entry = page + kAtLeafEntries + i * bytes;
        // Bytes are assembled from the last to the first, so entry byte 0 is the low-order byte.
        for (int b = bytes - 1; b >= 0; --b)
            packed = (packed << 8) | entry[b];
        const uint32_t recno = static_cast<uint32_t>(packed & recMask);
        const int dup = static_cast<int>((packed >> recBits) & static_cast<uint64_t>(dupMask));
        const int trail = static_cast<int>((packed >> (recBits + dupBits)) & static_cast<uint64_t>(trailMask));
        // A zero record number, counts longer than the key, or a dup on the first entry, which has
        // no key before it, all mean a damaged page.
        if (recno == 0 || dup + trail > k || (i == 0 && dup != 0)) {
            const std::string where = "leaf entry " + std::to_string(i) + ": ";
            if (recno == 0)
                corrupt(path, pageOffset, where + "record number 0");
            if (dup + trail > k)
                corrupt(path, pageOffset, where + "duplicate count " + std::to_string(dup) +
                                              " plus trailing count " + std::to_string(trail) +
                                              " exceed the key length " + std::to_string(k));
            corrupt(path, pageOffset, where + "first key of the page repeats bytes of no previous key");
        }
        const int stored = k - dup - trail;
        keyPos -= stored;
        // The key bytes must stay above the entry table; entriesEnd was checked against the page
        // by readLeafHeader.
        if (keyPos < entriesEnd)
            corrupt(path, pageOffset, "leaf entry " + std::to_string(i) + ": key bytes run into the entry table");
        char* out = keys.data() + static_cast<size_t>(i) * kl;
        const char* from = reinterpret_cast<const char*>(page) + keyPos;
        if (wideKeys) {
            // The dup bytes come from the previous decoded key already in keys, then the stored
            // bytes, then pad; e.g. k = 20 with dup 5, stored 10, trail 5. Over-long tails are
            // overwritten by the next step or the next entry, or land in the 16 spare bytes.
            copyOver(out, out - kl, dup);
            // The over-long copy reads from the page only when the rounded length stays inside it;
            // otherwise an exact copy is used.
            if (keyPos + ((stored + 15) & ~15) <= static_cast<int>(kIndexPageSize))
                copyOver(out + dup, from, stored);
            else
                std::memcpy(out + dup, from, static_cast<size_t>(stored));
            fillOver(out + dup + stored, pageLayout.pad, trail);
        } else {
            if (dup > 0)
                std::memcpy(out, out - kl, static_cast<size_t>(dup));
            std::memcpy(out + dup, from, static_cast<size_t>(stored));
            std::memset(out + dup + stored, pageLayout.pad, static_cast<size_t>(trail));
        }
        recnos[static_cast<size_t>(i)] = recno;
        dups[static_cast<size_t>(i)] = static_cast<uint8_t>(dup);
        trails[static_cast<size_t>(i)] = static_cast<uint8_t>(trail);
        payload += static_cast<uint32_t>(stored);
        maxRecno = std::max(maxRecno, recno);
    }
    // Drops the 16 spare bytes, leaving n whole keys.
    keys.resize(static_cast<size_t>(n) * kl);
    // Entries keep the counts they were stored with, so that the page
    // encodes again to what was read.
}

void IndexNode::encode(uint8_t* page) const
{
    if (leaf) {
        // At most one entry per byte of the page fits.
        IndexLeafEntry entries[kLeafSpace];
        for (int i = 0; i < count(); ++i) {
            const size_t at = static_cast<size_t>(i);
            entries[i] = {recnos[at], dups[at], trails[at], keyAt(i) + dups[at]};
        }
        packIndexLeaf(page, root, left, right, layout.keyLength, format, maxRecno, entries, count(),
                      keys.data() + keys.size());
        return;
    }
    // Interior attributes carry only the root bit; each entry is the key followed by big-endian
    // record number and child offset.
    std::memset(page, 0, kIndexPageSize);
    putLe16(page + kAtAttributes, root ? 1u : 0u);
    putLe16(page + kAtCount, static_cast<uint32_t>(count()));
    putLe32(page + kAtLeft, left);
    putLe32(page + kAtRight, right);
    const size_t kl = keyLen();
    for (int i = 0; i < count(); ++i) {
        uint8_t* entry = page + kAtInteriorEntries + static_cast<size_t>(i) * (kl + 8);
        std::memcpy(entry, keyAt(i), kl);
        putBe32(entry + kl, recnos[static_cast<size_t>(i)]);
        putBe32(entry + kl + 4, children[static_cast<size_t>(i)]);
    }
}

void indexLeafCounts(const char* prev, const char* key, const IndexLayout& layout, const IndexLeafFormat& format,
                     int& dup, int& trail)
{
    const int k = layout.keyLength;
    // dup is measured only over k - trail bytes, so dup + trail never exceeds k; both are capped
    // to what their bit fields hold. E.g. k = 10, prev "ABCD" and key "ABX", each padded: trail 7,
    // dup 2, stored 1.
    trail = std::min(indexTrailCount(key, k, layout.pad), format.trailMax());
    dup = prev == nullptr ? 0 : std::min(commonPrefix(prev, key, k - trail), format.dupMax());
}

void packIndexLeaf(uint8_t* page, bool root, uint32_t left, uint32_t right, int keyLength,
                   const IndexLeafFormat& format, uint32_t maxRecno, const IndexLeafEntry* entries, int count,
                   const char* sourceEnd)
{
    std::memset(page, 0, kIndexPageSize);
    putLe16(page + kAtAttributes, 2u | (root ? 1u : 0u));
    putLe16(page + kAtCount, static_cast<uint32_t>(count));
    putLe32(page + kAtLeft, left);
    putLe32(page + kAtRight, right);
    // The width is sized for at least record 1, so an empty leaf still gets nonzero fields.
    const IndexLeafBits bits = indexLeafBits(format, std::max<uint32_t>(maxRecno, 1));
    const uint32_t recMask = bits.recnoBits >= 32 ? 0xFFFFFFFFu : (1u << bits.recnoBits) - 1u;
    putLe32(page + kAtRecnoMask, recMask);
    page[kAtDupMask] = static_cast<uint8_t>(format.dupMax());
    page[kAtTrailMask] = static_cast<uint8_t>(format.trailMax());
    page[kAtRecnoBits] = static_cast<uint8_t>(bits.recnoBits);
    page[kAtDupBits] = static_cast<uint8_t>(bits.dupBits);
    page[kAtTrailBits] = static_cast<uint8_t>(bits.trailBits);
    page[kAtEntryBytes] = static_cast<uint8_t>(bits.bytes);
    int keyPos = static_cast<int>(kIndexPageSize);
    for (int i = 0; i < count; ++i) {
        const IndexLeafEntry& e = entries[i];
        // This first pass finds where the lowest key begins, which the second pass starts from.
        keyPos -= keyLength - e.dup - e.trail;
        const uint64_t packed = e.recno | (static_cast<uint64_t>(e.dup) << bits.recnoBits) |
                                (static_cast<uint64_t>(e.trail) << (bits.recnoBits + bits.dupBits));
        uint8_t* entry = page + kAtLeafEntries + i * bits.bytes;
        for (int b = 0; b < bits.bytes; ++b)
            entry[b] = static_cast<uint8_t>(packed >> (8 * b));
    }
    // Key bytes from the last entry (lowest in the page) up, so that a copy
    // running past its key only touches bytes written after it.
    int at = keyPos;
    for (int i = count - 1; i >= 0; --i) {
        const IndexLeafEntry& e = entries[i];
        const int stored = keyLength - e.dup - e.trail;
        char* to = reinterpret_cast<char*>(page) + at;
        const int rounded = (stored + 15) & ~15;
        // The over-long copy is taken only when its rounded length stays inside both the page and
        // the source.
        if (at + rounded <= static_cast<int>(kIndexPageSize) && e.stored + rounded <= sourceEnd)
            copyOver(to, e.stored, stored);
        else
            std::memcpy(to, e.stored, static_cast<size_t>(stored));
        at += stored;
    }
    // The free count is the gap between the end of the entry table and the lowest key byte.
    putLe16(page + kAtLeafFree, static_cast<uint32_t>(keyPos - kAtLeafEntries - count * bits.bytes));
}

IndexLeafReader::IndexLeafReader(const uint8_t* page, uint32_t pageOffset, const IndexLayout& layout,
                                 const std::string& path)
    : page_(page), pageOffset_(pageOffset), path_(path), layout_(layout), count_(getLe16(page + kAtCount))
{
    // Widths stay at their initial values for an empty page; lowerBound then scans nothing and
    // returns 0.
    if (count_ == 0)
        return;  // an empty root; its bit fields carry nothing
    const LeafHeader h = readLeafHeader(page, count_, pageOffset, path);
    recBits_ = h.recBits;
    dupBits_ = h.dupBits;
    bytes_ = h.bytes;
    recMask_ = h.recMask;
    dupMask_ = h.dupMask;
    trailMask_ = h.trailMask;
}

void IndexLeafReader::fail(const std::string& what) const
{
    corrupt(path_, pageOffset_, what);
}

void IndexLeafReader::failEntry(int i) const
{
    fail("leaf entry " + std::to_string(i) + ": impossible counts or record number");
}

__attribute__((always_inline)) inline void IndexLeafReader::unpack(int i, uint32_t& recno, int& dup, int& trail) const
{
    const uint8_t* entry = page_ + kAtLeafEntries + i * bytes_;
    uint64_t packed = 0;
    // One 8-byte load when it stays inside the page, then masked to the entry width; e.g. a 3-byte
    // entry keeps the low 24 bits. Near the page end the bytes are assembled one by one.
    if (int(kAtLeafEntries) + i * bytes_ + 8 <= static_cast<int>(kIndexPageSize)) {
        std::memcpy(&packed, entry, 8);  // one load; the bytes past the entry are masked off
        if (bytes_ < 8)
            packed &= (uint64_t{1} << (8 * bytes_)) - 1;
    } else {
        for (int b = bytes_ - 1; b >= 0; --b)
            packed = (packed << 8) | entry[b];
    }
    recno = static_cast<uint32_t>(packed & recMask_);
    dup = static_cast<int>((packed >> recBits_) & dupMask_);
    trail = static_cast<int>((packed >> (recBits_ + dupBits_)) & trailMask_);
    // The same checks as decode, made per entry as it is read.
    if (recno == 0 || dup + trail > layout_.keyLength || (i == 0 && dup != 0)) [[unlikely]]
        failEntry(i);
}

// Returns the first entry not less than (key, recno), or with `after` the first greater. key may
// be shorter than the key length, then comparing as a prefix. Each entry's start offset is
// recorded in starts_ for entry() and storedAt().
int IndexLeafReader::lowerBound(std::string_view key, uint32_t recno, bool after)
{
    const int k = layout_.keyLength;
    const int wanted = static_cast<int>(key.size());
    const unsigned char pad = static_cast<unsigned char>(layout_.pad);
    const int entriesEnd = int(kAtLeafEntries) + count_ * bytes_;
    int keyPos = static_cast<int>(kIndexPageSize);
    // How many leading bytes of the search key the previous entry agrees
    // with; it was less. An entry repeating more of the previous key than
    // that is less too; else it is compared from its stored bytes on.
    int match = 0;
    for (int i = 0; i < count_; ++i) {
        uint32_t r = 0;
        int dup = 0;
        int trail = 0;
        unpack(i, r, dup, trail);
        const int stored = k - dup - trail;
        keyPos -= stored;
        if (keyPos < entriesEnd)
            fail("leaf entry " + std::to_string(i) + ": key bytes run into the entry table");
        starts_[i] = static_cast<int16_t>(keyPos);
        scanned_ = std::max(scanned_, i + 1);
        // With match equal to the whole search key and dup beyond it, this entry repeats all of
        // the key's bytes, so only record numbers decide.
        int c = match == wanted ? 0 : -1;
        if (dup <= match) {
            const uint8_t* own = page_ + keyPos;
            const int storedEnd = dup + stored;
            int m = dup + commonPrefix(reinterpret_cast<const char*>(own), key.data() + dup,
                                       std::min(storedEnd, wanted) - dup);
            // Past its stored bytes an entry's key is pad, so search bytes equal to pad still
            // match.
            if (m == storedEnd)
                while (m < wanted && static_cast<unsigned char>(key[static_cast<size_t>(m)]) == pad)
                    ++m;
            if (m < wanted) {
                // The differing byte comes from the stored bytes, or is pad when m lies in the
                // trailing run.
                const unsigned char mine = m < storedEnd ? own[m - dup] : pad;
                c = mine < static_cast<unsigned char>(key[static_cast<size_t>(m)]) ? -1 : 1;
            } else {
                c = 0;
            }
            match = m;
        }
        // Equal keys are ordered by record number.
        if (c == 0)
            c = r < recno ? -1 : (r > recno ? 1 : 0);
        if (c > 0 || (c == 0 && !after))
            return i;
    }
    return count_;
}

uint32_t IndexLeafReader::entry(int i, char* out) const
{
    // Back to front: each entry gives the bytes from its `dup` on, the
    // entries before it the rest.
    const int k = layout_.keyLength;
    uint32_t result = 0;
    int need = k;
    // Rebuilds the key back to front. E.g. k = 8, entry i with dup 3, trail 2 gives bytes 3..5 and
    // pad for 6..7; need falls to 3, and an earlier entry with dup 0 gives bytes 0..2. Entries
    // whose dup covers all still needed are skipped; entry 0 always has dup 0, which ends the
    // loop.
    for (int e = i; need > 0; --e) {
        uint32_t r = 0;
        int dup = 0;
        int trail = 0;
        unpack(e, r, dup, trail);
        if (e == i)
            result = r;
        if (dup >= need)
            continue;
        const int storedEnd = k - trail;
        if (need > storedEnd)
            std::memset(out + storedEnd, layout_.pad, static_cast<size_t>(need - storedEnd));
        std::memcpy(out + dup, page_ + starts_[e], static_cast<size_t>(std::min(need, storedEnd) - dup));
        need = dup;
    }
    return result;
}

// Inserts one entry into an encoded leaf in place, restoring only the entry after it. Returns
// result untouched for a non-leaf or empty page, a record number wider than the page's field,
// position 0, or when the page would overflow; Present when the same key and record number are
// already there.
IndexPageInsert indexLeafPageInsert(uint8_t* page, uint32_t pageOffset, const IndexLayout& layout, const char* key,
                                    uint32_t recno, const std::string& path)
{
    IndexPageInsert result;
    const int n = getLe16(page + kAtCount);
    if ((getLe16(page + kAtAttributes) & 2) == 0 || n == 0)
        return result;
    const LeafHeader header = readLeafHeader(page, n, pageOffset, path);
    const int recBits = header.recBits, dupBits = header.dupBits, trailBits = header.trailBits, bytes = header.bytes;
    if (recno > header.recMask)
        return result;  // the entries must be repacked wider
    const int k = layout.keyLength;
    IndexLeafFormat format;
    format.dupBits = dupBits;
    format.trailBits = trailBits;
    // The page's own widths cap the dup and trail counts computed below, so the new entries pack
    // into the existing fields.
    format.minBytes = bytes;

    auto pack = [&](int i, uint32_t r, int dup, int trail) {
        const uint64_t packed = r | (static_cast<uint64_t>(dup) << recBits) |
                                (static_cast<uint64_t>(trail) << (recBits + dupBits));
        uint8_t* entry = page + kAtLeafEntries + i * bytes;
        for (int b = 0; b < bytes; ++b)
            entry[b] = static_cast<uint8_t>(packed >> (8 * b));
    };

    IndexLeafReader reader(page, pageOffset, layout, path);
    // The full key length is searched, without `after`, so pos is where the entry belongs and an
    // equal entry is found at pos.
    const int pos = reader.lowerBound({key, static_cast<size_t>(k)}, recno, false);
    // The keys on either side of the new entry.
    char previous[kMaxIndexKeyLength];
    char current[kMaxIndexKeyLength];
    uint32_t nextRecno = 0;
    int nextDup = 0;
    int nextTrail = 0;
    if (pos < n) {
        reader.unpack(pos, nextRecno, nextDup, nextTrail);
        reader.entry(pos, current);
        if (nextRecno == recno && std::memcmp(current, key, static_cast<size_t>(k)) == 0) {
            result.status = IndexPageInsert::Present;
            return result;
        }
    }
    if (pos == 0)
        return result;  // the caller may append to the leaf before this one
    reader.entry(pos - 1, previous);
    // Where the stored bytes of the entries before pos end, and the bytes
    // the rest of the page stores.
    const int boundary = reader.storedAt(pos - 1);
    int restStored = 0;
    for (int i = pos + 1; i < n; ++i) {
        uint32_t r = 0;
        int dup = 0;
        int trail = 0;
        reader.unpack(i, r, dup, trail);
        restStored += k - dup - trail;
    }
    int newDup = 0;
    int newTrail = 0;
    indexLeafCounts(previous, key, layout, format, newDup, newTrail);
    const int newStored = k - newDup - newTrail;
    int nextNewDup = 0;
    int nextNewTrail = 0;
    int nextStored = 0;
    int nextNewStored = 0;
    if (pos < n) {
        indexLeafCounts(key, current, layout, format, nextNewDup, nextNewTrail);
        nextStored = k - nextDup - nextTrail;
        nextNewStored = k - nextNewDup - nextNewTrail;
    }
    // Bytes stored from the boundary to the page end, by the entries before pos.
    const int storedBefore = static_cast<int>(kIndexPageSize) - boundary;
    const int total = storedBefore + newStored + nextNewStored + restStored;
    // The table grows by one entry, and the key bytes become those before pos, the new key, the
    // next entry restored against it, and the rest unchanged.
    if (int(kAtLeafEntries) + (n + 1) * bytes + total > static_cast<int>(kIndexPageSize))
        return result;  // a split: the caller's work

    // Key bytes below the boundary: new entry, the next one restored against
    // it, then the rest moved as one block.
    const int restOld = boundary - nextStored - restStored;
    // The rest block moves down by newStored + nextNewStored - nextStored; the ranges may overlap,
    // hence memmove.
    const int restNew = boundary - newStored - nextNewStored - restStored;
    std::memmove(page + restNew, page + restOld, static_cast<size_t>(restStored));
    std::memcpy(page + boundary - newStored, key + newDup, static_cast<size_t>(newStored));
    if (pos < n)
        std::memcpy(page + boundary - newStored - nextNewStored, current + nextNewDup,
                    static_cast<size_t>(nextNewStored));
    // Entry table: open a slot at pos.
    std::memmove(page + kAtLeafEntries + (pos + 1) * bytes, page + kAtLeafEntries + pos * bytes, static_cast<size_t>((n - pos) * bytes));
    pack(pos, recno, newDup, newTrail);
    if (pos < n)
        pack(pos + 1, nextRecno, nextNewDup, nextNewTrail);
    // The gap between the table and the keys is zero, as encode leaves it.
    const int tableEnd = int(kAtLeafEntries) + (n + 1) * bytes;
    // Zeroes the bytes the key block vacated when it moved up.
    if (restNew > tableEnd)
        std::memset(page + tableEnd, 0, static_cast<size_t>(restNew - tableEnd));
    putLe16(page + kAtCount, static_cast<uint32_t>(n + 1));
    putLe16(page + kAtLeafFree, static_cast<uint32_t>(restNew - tableEnd));
    result.status = IndexPageInsert::Inserted;
    result.position = pos;
    result.count = n + 1;
    return result;
}

// Counts allocated capacity, not the size in use, so it follows what the vectors hold on the heap.
size_t IndexNode::memoryBytes() const
{
    return sizeof(IndexNode) + keys.capacity() + dups.capacity() + trails.capacity() +
           (recnos.capacity() + children.capacity()) * sizeof(uint32_t);
}

}  // namespace xbase
