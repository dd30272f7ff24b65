/*
 * Opens, creates and edits a compound index file in which a directory tree maps each upper-case
 * tag name to the file offset of that tag's header, and each tag header holds the root of the
 * tag's own key tree. All trees share one IndexPageFile, which caches pages and keeps track of
 * reserved header ranges and free pages. Here only the roots and the free-list head last written
 * are remembered, and flush rewrites those header bytes when they differ. open reads the file
 * header, then readDirectory builds the tag list in header-offset order. A tag read from a file
 * needs setKeyType before insert, remove or cursor, because all three go through usableTag.
 */
#include "xbase/CdxFile.h"

#include <algorithm>
#include <array>

#include "xbase/Error.h"
#include "xbase/File.h"
#include "xbase/index/IndexBuilder.h"
#include "xbase/index/IndexHeader.h"
#include "xbase/index/IndexPageFile.h"
#include "xbase/index/IndexTree.h"

namespace xbase {
namespace {

// Tag names in the directory are this long in files of every writer.
constexpr int kDirectoryKeyLength = 10;

// ASCII-only upper case: bytes outside 'a'..'z', including those above 127, pass unchanged, so
// names compare the same in every locale.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Letters and '_' may open a name, and digits may follow them, so "_A1" passes and "1A" fails.
bool isTagNameChar(char c, bool first)
{
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    return letter || (!first && c >= '0' && c <= '9');
}

// Case-blind equality through upper(). Lookups by name use it, and so does the duplicate check
// while the directory is read.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}

// Character keys are padded with blanks and every other key type with zero bytes. The tree uses
// this pad for the keys of that tag.
char padFor(char keyType) { return keyType == 'C' ? ' ' : '\0'; }

bool knownKeyType(char keyType)
{
    return keyType == 'C' || keyType == 'N' || keyType == 'D' || keyType == 'L';
}

}  // namespace

// One tag as read or built: its header in memory, where that header sits in the file, the root
// last written into it (flush compares against this), and the tree, which cursors share.
struct CdxFile::Tag {
    IndexTagInfo info;
    uint32_t headerOffset = 0;
    IndexHeader header;
    uint32_t writtenRoot = 0;
    std::shared_ptr<IndexTree> tree;
};

CdxFile::CdxFile() = default;

CdxFile::~CdxFile()
{
    try {
        flush();
    } catch (...) {
        // A destructor cannot report; callers who need to know call flush() first.
    }
}

const std::string& CdxFile::path() const { return file_->path(); }
bool CdxFile::writable() const { return file_->writable(); }
int CdxFile::tagCount() const { return static_cast<int>(tags_.size()); }

// The single bounds check for tag numbers. The const overload and usableTag both go through it.
CdxFile::Tag& CdxFile::tagAt(int tag)
{
    if (tag < 0 || tag >= tagCount())
        throw Error(ErrorKind::InvalidArgument, "no tag number " + std::to_string(tag), path());
    return tags_[static_cast<size_t>(tag)];
}

const CdxFile::Tag& CdxFile::tagAt(int tag) const
{
    return const_cast<CdxFile*>(this)->tagAt(tag);
}

// A key type of 0 marks a tag read from a file whose type was never given. Its keys cannot be
// compared, so every key operation stops here.
CdxFile::Tag& CdxFile::usableTag(int tag)
{
    Tag& t = tagAt(tag);
    if (t.info.keyType == 0)
        throw Error(ErrorKind::InvalidArgument, "the key type of tag " + t.info.name + " is not known yet", path());
    return t;
}

const IndexTagInfo& CdxFile::tagInfo(int tag) const { return tagAt(tag).info; }

int CdxFile::findTag(std::string_view name) const
{
    for (int i = 0; i < tagCount(); ++i)
        if (sameName(tags_[static_cast<size_t>(i)].info.name, name))
            return i;
    return -1;
}

// Giving the same type twice is accepted and only a change is refused. The tree's pad follows the
// type: 'C' switches it to blanks, and 'N', 'D' or 'L' to zero bytes.
void CdxFile::setKeyType(int tag, char keyType)
{
    Tag& t = tagAt(tag);
    if (!knownKeyType(keyType))
        throw Error(ErrorKind::InvalidArgument, std::string("unknown key type '") + keyType + "'", path());
    if (t.info.keyType != 0 && t.info.keyType != keyType)
        throw Error(ErrorKind::InvalidArgument,
                    "the key type of tag " + t.info.name + " is already " + std::string(1, t.info.keyType), path());
    t.info.keyType = keyType;
    t.tree->setPad(padFor(keyType));
}

// Upper-cases the name and pads it with blanks to the directory's key length. With length 10,
// "cust" becomes "CUST" followed by six blanks, and a name longer than the key length throws.
std::string CdxFile::directoryKey(const std::string& name) const
{
    const auto length = static_cast<size_t>(directory_->layout().keyLength);
    if (name.size() > length)
        throw Error(ErrorKind::InvalidArgument, "tag name " + name + " is too long", path());
    std::string key(length, ' ');
    std::transform(name.begin(), name.end(), key.begin(), upper);
    return key;
}

// The file header's range is reserved before the directory root is checked, and ready_ is set only
// at the end. If any step throws, the destructor's flush of the half-built object therefore writes
// nothing.
std::unique_ptr<CdxFile> CdxFile::open(const std::string& path, bool writable)
{
    File file(path, writable ? File::Mode::ReadWrite : File::Mode::ReadOnly);
    std::unique_ptr<CdxFile> cdx(new CdxFile());
    cdx->file_ = std::make_unique<IndexPageFile>(std::move(file), IndexHeader::kSize);
    std::array<uint8_t, IndexHeader::kSize> bytes;
    cdx->file_->readBytes(0, bytes.data(), bytes.size());
    IndexHeader header = IndexHeader::parse(bytes.data(), 0, path);
    if ((header.options() & IndexHeader::kCompound) == 0)
        throw Error(ErrorKind::Corrupt,
                    "not a compound index: options byte " + std::to_string(header.options()) + " at offset 14", path);
    cdx->file_->reserveHeader(0, IndexHeader::kSize);
    cdx->file_->setStoredFreeListHead(header.freeList());
    cdx->file_->checkPagePointer(header.root(), 0, "tag directory root pointer");
    cdx->directory_ = std::make_shared<IndexTree>(*cdx->file_, header.root(),
                                                  IndexLayout{header.keyLength(), ' '}, "tag directory");
    cdx->writtenDirectoryRoot_ = header.root();
    cdx->writtenFreeHead_ = header.freeList();
    cdx->directoryHeader_ = std::make_unique<IndexHeader>(header);
    cdx->readDirectory();
    cdx->ready_ = true;
    return cdx;
}

void CdxFile::readDirectory()
{
    struct Entry {
        std::string name;
        uint32_t offset;
    };
    std::vector<Entry> entries;
    uint32_t steps = 0;
    for (IndexPosition at = directory_->first(); at.valid(); directory_->next(at, steps)) {
        std::string name(at.leaf->key(at.index));
        // Names in the directory are padded, so trailing blanks and zero bytes are dropped before
        // the checks and the comparisons.
        while (!name.empty() && (name.back() == ' ' || name.back() == '\0'))
            name.pop_back();
        const uint32_t offset = at.leaf->recnos[static_cast<size_t>(at.index)];
        if (name.empty())
            throw Error(ErrorKind::Corrupt, "the tag directory holds a tag without a name", path());
        for (const Entry& seen : entries)
            if (sameName(seen.name, name))
                throw Error(ErrorKind::Corrupt, "the tag directory names tag " + name + " twice", path());
        // A header offset must be page-aligned, must lie past the file header and must leave room
        // for a whole header before the end of the file.
        if (offset % kIndexPageSize != 0 || offset < IndexHeader::kSize ||
            static_cast<uint64_t>(offset) + IndexHeader::kSize > file_->size())
            throw Error(ErrorKind::Corrupt,
                        "tag " + name + ": header offset " + std::to_string(offset) + " is not a header in the file",
                        path());
        entries.push_back({name, offset});
    }
    // Creation order is the order of the headers in the file.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.offset < b.offset; });
    // After sorting, each header must start at least a header's size after the one before it, so
    // two entries with the same offset also fail here.
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].offset < entries[i - 1].offset + IndexHeader::kSize)
            throw Error(ErrorKind::Corrupt,
                        "tags " + entries[i - 1].name + " and " + entries[i].name + " share header bytes at offset " +
                            std::to_string(entries[i].offset),
                        path());
    std::array<uint8_t, IndexHeader::kSize> bytes;
    for (const Entry& entry : entries) {
        file_->readBytes(entry.offset, bytes.data(), bytes.size());
        Tag tag{IndexTagInfo{}, entry.offset, IndexHeader::parse(bytes.data(), entry.offset, path()), 0, nullptr};
        if (tag.header.keyExpression().empty())
            throw Error(ErrorKind::Corrupt, "tag " + entry.name + " has no key expression", path());
        tag.info.name = entry.name;
        tag.info.keyExpression = tag.header.keyExpression();
        tag.info.forExpression = tag.header.forExpression();
        tag.info.keyLength = tag.header.keyLength();
        tag.info.unique = (tag.header.options() & IndexHeader::kUnique) != 0;
        tag.info.descending = tag.header.descending();
        tag.writtenRoot = tag.header.root();
        // Each header range is reserved as the header is loaded, and all of them are reserved
        // before any root pointer is checked below.
        file_->reserveHeader(entry.offset, IndexHeader::kSize);
        tags_.push_back(std::move(tag));
    }
    // Root pointers once every header is known, so that none may point into one.
    for (Tag& tag : tags_) {
        const std::string what = "root pointer of tag " + tag.info.name;
        file_->checkPagePointer(tag.header.root(), tag.headerOffset, what.c_str());
        tag.tree = std::make_shared<IndexTree>(*file_, tag.header.root(), IndexLayout{tag.info.keyLength, ' '},
                                               tag.info.name);
    }
}

// The file header is written with no root, and then an empty directory tree is made. Leaving
// writtenDirectoryRoot_ at 0 makes the flush below see a changed root and write the real root with
// a free-list head of 0.
std::unique_ptr<CdxFile> CdxFile::create(const std::string& path)
{
    IndexHeader header = IndexHeader::make(kDirectoryKeyLength,
                                           IndexHeader::kCompact | IndexHeader::kCompound | IndexHeader::kDirectory,
                                           false, "", "", path);
    File file(path, File::Mode::Create);
    file.write(0, header.bytes().data(), header.bytes().size());
    std::unique_ptr<CdxFile> cdx(new CdxFile());
    cdx->file_ = std::make_unique<IndexPageFile>(std::move(file), IndexHeader::kSize);
    cdx->file_->reserveHeader(0, IndexHeader::kSize);
    cdx->file_->setStoredFreeListHead(0);
    const IndexLayout layout{kDirectoryKeyLength, ' '};
    const uint32_t root = IndexTree::createEmpty(*cdx->file_, layout);
    cdx->directory_ = std::make_shared<IndexTree>(*cdx->file_, root, layout, "tag directory");
    cdx->directoryHeader_ = std::make_unique<IndexHeader>(header);
    cdx->writtenDirectoryRoot_ = 0;  // written by the flush below
    cdx->ready_ = true;
    cdx->flush();
    return cdx;
}

// Validation, the upper-casing of the name and the building of the header all come before an
// existing tag of this name is removed. An argument error thrown by these steps leaves the file as
// it was.
void CdxFile::addTag(const IndexTagInfo& given, IndexEntrySource& entries, const std::function<void(int)>& progress)
{
    file_->requireWritable();
    IndexTagInfo info = given;
    bool nameOk = !info.name.empty() && info.name.size() <= static_cast<size_t>(kDirectoryKeyLength);
    for (size_t i = 0; nameOk && i < info.name.size(); ++i)
        nameOk = isTagNameChar(info.name[i], i == 0);
    if (!nameOk)
        throw Error(ErrorKind::InvalidArgument, "invalid tag name \"" + info.name + "\"", path());
    std::transform(info.name.begin(), info.name.end(), info.name.begin(), upper);
    if (info.keyLength < 1 || info.keyLength > kMaxIndexKeyLength)
        throw Error(ErrorKind::InvalidArgument,
                    "tag " + info.name + ": key length " + std::to_string(info.keyLength) + " is not 1 to 240", path());
    if (!knownKeyType(info.keyType))
        throw Error(ErrorKind::InvalidArgument, "tag " + info.name + ": unknown key type", path());
    if (info.keyExpression.empty())
        throw Error(ErrorKind::InvalidArgument, "tag " + info.name + ": no key expression", path());
    // Compact and compound are always set. The unique bit is set only when asked for, and the FOR
    // bit only when a FOR expression is given.
    const uint8_t options = static_cast<uint8_t>(IndexHeader::kCompact | IndexHeader::kCompound |
                                                 (info.unique ? IndexHeader::kUnique : 0) |
                                                 (info.forExpression.empty() ? 0 : IndexHeader::kHasFor));
    IndexHeader header = IndexHeader::make(info.keyLength, options, info.descending, info.keyExpression,
                                           info.forExpression, path());
    const std::string key = directoryKey(info.name);

    if (const int existing = findTag(info.name); existing >= 0)
        removeTag(existing);
    file_->trim();
    // The new header goes at the end of the file and is reserved before the build, so its pages
    // are kept out of ordinary page use while the tree is built.
    const uint32_t headerOffset = file_->allocateAtEnd(IndexHeader::kSize);
    file_->reserveHeader(headerOffset, IndexHeader::kSize);
    const IndexLayout layout{info.keyLength, padFor(info.keyType)};
    uint32_t root = 0;
    try {
        // The sorting memory is kept from one addTag to the next and is dropped by the next
        // insert, remove or cursor.
        if (!scratch_)
            scratch_ = std::make_unique<IndexSortMemory>();
        root = IndexBuilder::build(*file_, layout, entries, info.unique, progress, *scratch_);
    } catch (...) {
        // The header pages become ordinary free pages.
        file_->reserveHeader(headerOffset, IndexHeader::kSize, false);
        file_->freePage(headerOffset);
        file_->freePage(headerOffset + kIndexPageSize);
        throw;
    }
    // The header gets the built root before its directory entry is inserted. The Tag starts with
    // writtenRoot equal to that root, so flush does not rewrite it.
    header.setRoot(root);
    file_->writeBytes(headerOffset, header.bytes().data(), header.bytes().size());
    directory_->insert(key, headerOffset, true);
    Tag tag{info, headerOffset, header, root, std::make_shared<IndexTree>(*file_, root, layout, info.name)};
    // A tag added while deferral is on gathers its inserts like the tags that were already there.
    tag.tree->deferInserts(deferring_);
    tags_.push_back(std::move(tag));
}

// Frees the tree's pages, retires the tree so existing cursors become unusable, drops the
// directory entry, and frees the page at the header offset and the page after it. Erasing the tag
// moves every later tag number down by one.
void CdxFile::removeTag(int index)
{
    file_->requireWritable();
    Tag& tag = tagAt(index);
    file_->trim();
    tag.tree->freeAllPages();
    tag.tree->retire();
    // When the directory lacks an entry for a tag the list holds, the file and memory disagree,
    // and this is reported as Corrupt.
    if (!directory_->remove(directoryKey(tag.info.name), tag.headerOffset))
        throw Error(ErrorKind::Corrupt, "the tag directory lacks tag " + tag.info.name, path());
    file_->reserveHeader(tag.headerOffset, IndexHeader::kSize, false);
    file_->freePage(tag.headerOffset);
    file_->freePage(tag.headerOffset + kIndexPageSize);
    tags_.erase(tags_.begin() + index);
}

bool CdxFile::insert(int tag, std::string_view key, uint32_t recno)
{
    Tag& t = usableTag(tag);
    // Record numbers start at 1, so 0 is refused. The key must be exactly keyLength bytes, already
    // padded by the caller.
    if (key.size() != static_cast<size_t>(t.info.keyLength) || recno == 0)
        throw Error(ErrorKind::InvalidArgument,
                    "tag " + t.info.name + ": a key of " + std::to_string(key.size()) + " bytes for record " +
                        std::to_string(recno) + " (key length " + std::to_string(t.info.keyLength) + ")",
                    path());
    // Any key operation gives back the sorting memory that addTag kept.
    scratch_.reset();
    file_->trim();
    return t.tree->insert(key, recno, t.info.unique);
}

bool CdxFile::remove(int tag, std::string_view key, uint32_t recno)
{
    Tag& t = usableTag(tag);
    if (key.size() != static_cast<size_t>(t.info.keyLength))
        throw Error(ErrorKind::InvalidArgument,
                    "tag " + t.info.name + ": a key of " + std::to_string(key.size()) + " bytes (key length " +
                        std::to_string(t.info.keyLength) + ")",
                    path());
    scratch_.reset();
    file_->trim();
    return t.tree->remove(key, recno);
}

// Tags are rewritten in their list order, so their headers still sit in ascending offset order and
// the tag numbers stay the same.
void CdxFile::clear()
{
    file_->requireWritable();
    // Rewrites the file from scratch: directory header, directory, then each
    // tag's header and empty root in creation order.
    file_->resetTo(0);
    const uint32_t directoryOffset = file_->allocateAtEnd(IndexHeader::kSize);
    file_->reserveHeader(directoryOffset, IndexHeader::kSize);
    const uint32_t directoryRoot = IndexTree::createEmpty(*file_, directory_->layout());
    directory_->setRoot(directoryRoot);
    directoryHeader_->setRoot(directoryRoot);
    directoryHeader_->setFreeList(0);
    file_->writeBytes(0, directoryHeader_->bytes().data(), directoryHeader_->bytes().size());
    writtenDirectoryRoot_ = directoryRoot;
    writtenFreeHead_ = 0;
    for (Tag& tag : tags_) {
        tag.headerOffset = file_->allocateAtEnd(IndexHeader::kSize);
        file_->reserveHeader(tag.headerOffset, IndexHeader::kSize);
        const uint32_t root = IndexTree::createEmpty(*file_, tag.tree->layout());
        tag.header.setRoot(root);
        file_->writeBytes(tag.headerOffset, tag.header.bytes().data(), tag.header.bytes().size());
        tag.writtenRoot = root;
        tag.tree->setRoot(root);
        directory_->insert(directoryKey(tag.info.name), tag.headerOffset, true);
    }
    flush();
}

// The flag is stored so that addTag can apply it to trees built later.
void CdxFile::deferInserts(bool on)
{
    deferring_ = on;
    for (Tag& tag : tags_)
        tag.tree->deferInserts(on);
}

void CdxFile::applyPending()
{
    // Each tag's pending entries go into its tree in turn.
    for (Tag& tag : tags_) {
        file_->trim();
        tag.tree->applyPending();
    }
}

size_t CdxFile::pendingBytes() const
{
    size_t bytes = 0;
    for (const Tag& tag : tags_)
        bytes += tag.tree->pendingBytes();
    return bytes;
}

void CdxFile::flush()
{
    // A file that failed to open (its open() is throwing) is never written.
    if (!ready_ || !file_->writable())
        return;
    // Pending inserts are applied first because they may change roots. Then the directory header
    // gets only its first 8 bytes rewritten and each tag header its first 4, and each of these
    // only when its root or free-list head differs from the one last written.
    applyPending();
    file_->flush();
    const uint32_t root = directory_->root();
    const uint32_t freeHead = file_->freeListHead();
    if (root != writtenDirectoryRoot_ || freeHead != writtenFreeHead_) {
        directoryHeader_->setRoot(root);
        directoryHeader_->setFreeList(freeHead);
        file_->writeBytes(0, directoryHeader_->bytes().data(), 8);
        writtenDirectoryRoot_ = root;
        writtenFreeHead_ = freeHead;
    }
    for (Tag& tag : tags_) {
        if (tag.tree->root() != tag.writtenRoot) {
            tag.header.setRoot(tag.tree->root());
            file_->writeBytes(tag.headerOffset, tag.header.bytes().data(), 4);
            tag.writtenRoot = tag.tree->root();
        }
    }
}

// The cursor shares ownership of the tree. removeTag can therefore retire the tree while a cursor
// still holds it.
std::unique_ptr<IndexCursor> CdxFile::cursor(int tag)
{
    Tag& t = usableTag(tag);
    scratch_.reset();
    return std::make_unique<IndexCursor>(t.tree, t.info.descending);
}

void CdxFile::setCacheLimit(size_t bytes) { file_->setCacheLimit(bytes); }

// Flushes first, so no change is lost with the cache memory that is given back.
void CdxFile::releaseMemory()
{
    flush();
    scratch_.reset();
    file_->release();
}

// pageUse has one slot per page of the file. Header pages are marked first, then the directory
// (owner -1), then each tag (owner its number), and finishVerify checks the complete map. A tag
// whose key type is still 0 is verified with that flag false.
IndexVerifyReport CdxFile::verify(bool listPages)
{
    flush();
    IndexVerifyReport report;
    report.pages = file_->pageCount();
    std::vector<uint8_t> pageUse(report.pages, 0);
    std::vector<IndexPageUse>* list = listPages ? &report.pageList : nullptr;
    verifyHeaderPages(0, IndexHeader::kSize, -1, pageUse, report, listPages);
    for (size_t t = 0; t < tags_.size(); ++t)
        verifyHeaderPages(tags_[t].headerOffset, IndexHeader::kSize, static_cast<int>(t), pageUse, report, listPages);
    report.directory = directory_->verify(pageUse, true, true, list, -1);
    for (size_t t = 0; t < tags_.size(); ++t) {
        const Tag& tag = tags_[t];
        report.orders.push_back(
            tag.tree->verify(pageUse, tag.info.keyType != 0, tag.info.unique, list, static_cast<int>(t)));
    }
    finishVerify(*file_, pageUse, report, listPages);
    return report;
}

}  // namespace xbase
