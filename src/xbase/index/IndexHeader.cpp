/*
 * Builds and parses the 1024-byte header of a compact index, keeping every byte in bytes_ so the
 * accessors read and write fields in place. make() fills a value-initialised array with the key
 * length, options, descending flag and expression pool, and records the two expressions as
 * strings. parse() copies the bytes, checks the compact bit, the key length and the pool extents,
 * then extracts the expressions. The getters and setters decode or encode little-endian fields on
 * each call, so a setRoot or setFreeList is visible at once through bytes().
 */
#include "xbase/index/IndexHeader.h"

#include <cstring>

#include "xbase/ByteOrder.h"
#include "xbase/Error.h"
#include "xbase/index/IndexNode.h"

namespace xbase {
namespace {

// Offsets in a header: FORMAT.md, "CDX and IDX", the header table.
constexpr uint32_t kAtRoot = 0;
constexpr uint32_t kAtFreeList = 4;
constexpr uint32_t kAtKeyLength = 12;
constexpr uint32_t kAtOptions = 14;
constexpr uint32_t kAtSignature = 15;
constexpr uint32_t kAtHeaderLength = 16;
constexpr uint32_t kAtPageLength = 18;
constexpr uint32_t kAtDescending = 502;
constexpr uint32_t kAtForStart = 504;
constexpr uint32_t kAtForLength = 506;
constexpr uint32_t kAtKeyStart = 508;
constexpr uint32_t kAtKeyLengthInPool = 510;
constexpr uint32_t kPool = 512;          // expression pool: bytes 512..1023
constexpr uint32_t kPoolSize = 512;

// The text up to the first NUL within [start, start + length) of the pool.
std::string poolText(const uint8_t* pool, uint32_t start, uint32_t length)
{
    // Both callers bound start + length by kPoolSize, so memchr stays inside the pool; with no NUL
    // in range the whole length is taken. E.g. start 0, length 5 over "AB", NUL, ... gives "AB".
    const auto* begin = reinterpret_cast<const char*>(pool + start);
    const void* nul = std::memchr(begin, 0, length);
    return std::string(begin, nul != nullptr ? static_cast<const char*>(nul) - begin : length);
}

}  // namespace

IndexHeader IndexHeader::make(int keyLength, uint8_t options, bool descending, const std::string& keyExpression,
                              const std::string& forExpression, const std::string& path)
{
    // The 2 counts the NUL after each expression: a 300-byte key expression with a 211-byte FOR
    // expression needs 513 bytes and is refused.
    if (keyExpression.size() + forExpression.size() + 2 > kPoolSize)
        throw Error(ErrorKind::InvalidArgument, "the key and FOR expressions are longer than an index header holds",
                    path);
    IndexHeader header;
    uint8_t* b = header.bytes_.data();
    // The root field is never written here; it stays zero from the value-initialised array until
    // setRoot.
    putLe32(b + kAtFreeList, 0);
    putLe16(b + kAtKeyLength, static_cast<uint32_t>(keyLength));
    b[kAtOptions] = options;
    b[kAtSignature] = 1;
    // Header and page length, as other writers of this format record them.
    putLe16(b + kAtHeaderLength, kSize);
    putLe16(b + kAtPageLength, kIndexPageSize);
    putLe16(b + kAtDescending, descending ? 1 : 0);
    // Pool: key expression, NUL, FOR expression, NUL.
    const auto keyLen = static_cast<uint32_t>(keyExpression.size() + 1);
    const auto forLen = static_cast<uint32_t>(forExpression.size() + 1);
    std::memcpy(b + kPool, keyExpression.data(), keyExpression.size());
    std::memcpy(b + kPool + keyLen, forExpression.data(), forExpression.size());
    putLe16(b + kAtForStart, keyLen);
    putLe16(b + kAtForLength, forLen);
    // The key expression always starts at pool offset 0, and its recorded length includes its NUL.
    putLe16(b + kAtKeyStart, 0);
    putLe16(b + kAtKeyLengthInPool, keyLen);
    header.keyExpression_ = keyExpression;
    header.forExpression_ = forExpression;
    return header;
}

IndexHeader IndexHeader::parse(const uint8_t* bytes, uint32_t offset, const std::string& path)
{
    auto fail = [&](const std::string& what) {
        throw Error(ErrorKind::Corrupt, "index header at offset " + std::to_string(offset) + ": " + what, path);
    };
    IndexHeader header;
    std::memcpy(header.bytes_.data(), bytes, kSize);
    const uint8_t* b = header.bytes_.data();
    // Only the compact bit is tested; the other option bits are kept as read without checks.
    if ((b[kAtOptions] & kCompact) == 0)
        fail("not a compact index (options byte " + std::to_string(b[kAtOptions]) + ")");
    const int keyLength = header.keyLength();
    if (keyLength < 1 || keyLength > kMaxIndexKeyLength)
        fail("key length " + std::to_string(keyLength) + " is not between 1 and " +
             std::to_string(kMaxIndexKeyLength));
    const uint32_t forPos = getLe16(b + kAtForStart);
    const uint32_t forLen = getLe16(b + kAtForLength);
    const uint32_t keyPos = getLe16(b + kAtKeyStart);
    const uint32_t keyLen = getLe16(b + kAtKeyLengthInPool);
    // Both fields are 16-bit, so the sum cannot overflow, and keyLen 0 yields an empty key
    // expression.
    if (keyPos + keyLen > kPoolSize)
        fail("the key expression (" + std::to_string(keyLen) + " bytes at " + std::to_string(keyPos) +
             ") runs past the header");
    header.keyExpression_ = poolText(b + kPool, keyPos, keyLen);
    // A FOR length of 0 or 1, which is just the NUL, means no FOR expression and leaves
    // forExpression_ empty.
    if (forLen > 1) {
        // Some writers leave the start fields zero: the FOR expression then
        // follows the key expression.
        const uint32_t start = forPos == 0 && keyPos == 0 ? keyLen : forPos;
        if (start + forLen > kPoolSize)
            fail("the FOR expression (" + std::to_string(forLen) + " bytes at " + std::to_string(start) +
                 ") runs past the header");
        header.forExpression_ = poolText(b + kPool, start, forLen);
    }
    return header;
}

// Accessors read and write bytes_ directly; no field is cached apart from the expressions.
uint32_t IndexHeader::root() const { return getLe32(bytes_.data() + kAtRoot); }
void IndexHeader::setRoot(uint32_t root) { putLe32(bytes_.data() + kAtRoot, root); }
uint32_t IndexHeader::freeList() const { return getLe32(bytes_.data() + kAtFreeList); }
void IndexHeader::setFreeList(uint32_t head) { putLe32(bytes_.data() + kAtFreeList, head); }
int IndexHeader::keyLength() const { return static_cast<int>(getLe16(bytes_.data() + kAtKeyLength)); }
uint8_t IndexHeader::options() const { return bytes_[kAtOptions]; }
bool IndexHeader::descending() const { return getLe16(bytes_.data() + kAtDescending) != 0; }

}  // namespace xbase
