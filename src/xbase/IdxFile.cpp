/*
 * Combines an IndexPageFile, an IndexHeader and one IndexTree into a single-order index file.
 * create and open both reserve the header span at offset 0, build the tree over the pages after
 * it, and set writtenRoot_ and writtenFreeHead_ to match the header on disk. flush compares the
 * tree's current root and the file's free-list head with those two values and rewrites the header
 * only when one has changed. restart empties the tree or installs a new one and writes the full
 * header; create, clear and both outcomes of rebuild use it. Keys are never evaluated here:
 * callers pass byte strings exactly keyLength long.
 */
#include "xbase/IdxFile.h"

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

// Character keys use a blank as the layout's pad byte; the other key types use a zero byte.
char padFor(char keyType) { return keyType == 'C' ? ' ' : '\0'; }

bool knownKeyType(char keyType)
{
    // These four are the only types create and setKeyType accept, so 0 is rejected as well.
    return keyType == 'C' || keyType == 'N' || keyType == 'D' || keyType == 'L';
}

// Example: "dir/names.idx" gives "names", and a name without a dot is kept whole.
std::string baseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

IdxFile::IdxFile() = default;

IdxFile::~IdxFile()
{
    try {
        // flush writes nothing unless the file finished opening or creation and is writable.
        flush();
    } catch (...) {
        // A destructor cannot report; callers who need to know call flush() first.
    }
}

const std::string& IdxFile::path() const { return file_->path(); }

std::unique_ptr<IdxFile> IdxFile::create(const std::string& path, const std::string& keyExpression, int keyLength,
                                         char keyType)
{
    IndexTagInfo info;
    info.keyExpression = keyExpression;
    info.keyLength = keyLength;
    info.keyType = keyType;
    return create(path, info);
}

std::unique_ptr<IdxFile> IdxFile::create(const std::string& path, const IndexTagInfo& given)
{
    if (given.keyLength < 1 || given.keyLength > kMaxIndexKeyLength)
        throw Error(ErrorKind::InvalidArgument, "key length " + std::to_string(given.keyLength) + " is not 1 to 240",
                    path);
    if (!knownKeyType(given.keyType))
        throw Error(ErrorKind::InvalidArgument, "unknown key type", path);
    if (given.keyExpression.empty())
        throw Error(ErrorKind::InvalidArgument, "no key expression", path);
    // The compact bit is always set, while the unique and FOR bits follow the given info;
    // descending is passed to make separately.
    const uint8_t options = static_cast<uint8_t>(IndexHeader::kCompact | (given.unique ? IndexHeader::kUnique : 0) |
                                                 (given.forExpression.empty() ? 0 : IndexHeader::kHasFor));
    IndexHeader header = IndexHeader::make(given.keyLength, options, given.descending, given.keyExpression,
                                           given.forExpression, path);
    // Create truncates any existing file at path, and the header is written before any page
    // exists.
    File file(path, File::Mode::Create);
    file.write(0, header.bytes().data(), header.bytes().size());
    std::unique_ptr<IdxFile> idx(new IdxFile());
    idx->file_ = std::make_unique<IndexPageFile>(std::move(file), IndexHeader::kSize);
    idx->header_ = std::make_unique<IndexHeader>(header);
    // The caller's key type is kept, so a created index needs no setKeyType; the name comes from
    // the path, not from info.
    idx->info_ = given;
    idx->info_.name = baseName(path);
    idx->ready_ = true;
    idx->restart(0);
    return idx;
}

// Cuts the file to its header and gives the tree a new empty root (or `root`
// when not 0, already built).
void IdxFile::restart(uint32_t root)
{
    const IndexLayout layout{info_.keyLength, padFor(info_.keyType)};
    // With root 0, every page after the header is discarded and a fresh empty root is made. A
    // nonzero root comes from IndexBuilder, and its pages are kept.
    if (root == 0) {
        file_->resetTo(IndexHeader::kSize);
        // Reserving the header span again before createEmpty allocates keeps offset 0 to kSize for
        // the header, as open does.
        file_->reserveHeader(0, IndexHeader::kSize);
        root = IndexTree::createEmpty(*file_, layout);
    }
    header_->setRoot(root);
    header_->setFreeList(file_->freeListHead());
    // The whole header is written here, unlike in flush. The written root and free-list head are
    // recorded so that the next flush does nothing until the tree changes.
    file_->writeBytes(0, header_->bytes().data(), header_->bytes().size());
    writtenRoot_ = root;
    writtenFreeHead_ = file_->freeListHead();
    // An existing tree object is repointed rather than replaced, so cursors that share it through
    // shared_ptr stay attached.
    if (tree_)
        tree_->setRoot(root);
    else
        tree_ = std::make_shared<IndexTree>(*file_, root, layout, info_.name);
    flush();
}

std::unique_ptr<IdxFile> IdxFile::open(const std::string& path, bool writable)
{
    File file(path, writable ? File::Mode::ReadWrite : File::Mode::ReadOnly);
    std::unique_ptr<IdxFile> idx(new IdxFile());
    idx->file_ = std::make_unique<IndexPageFile>(std::move(file), IndexHeader::kSize);
    std::array<uint8_t, IndexHeader::kSize> bytes;
    idx->file_->readBytes(0, bytes.data(), bytes.size());
    IndexHeader header = IndexHeader::parse(bytes.data(), 0, path);
    if ((header.options() & IndexHeader::kCompound) != 0)
        throw Error(ErrorKind::NotSupported, "a compound index (CDX), not a single index", path);
    if (header.keyExpression().empty())
        throw Error(ErrorKind::Corrupt, "the index has no key expression", path);
    idx->file_->reserveHeader(0, IndexHeader::kSize);
    idx->file_->setStoredFreeListHead(header.freeList());
    // The stored root is checked as a page pointer before a tree is built on it.
    idx->file_->checkPagePointer(header.root(), 0, "root pointer");
    idx->info_.name = baseName(path);
    idx->info_.keyExpression = header.keyExpression();
    idx->info_.forExpression = header.forExpression();
    // The key type is not read from the header, so info_.keyType stays 0 until setKeyType.
    idx->info_.keyLength = header.keyLength();
    idx->info_.unique = (header.options() & IndexHeader::kUnique) != 0;
    idx->info_.descending = header.descending();
    idx->writtenRoot_ = header.root();
    idx->writtenFreeHead_ = header.freeList();
    // The pad starts as a blank; setKeyType replaces it with padFor of the real type.
    idx->tree_ = std::make_shared<IndexTree>(*idx->file_, header.root(), IndexLayout{header.keyLength(), ' '},
                                             idx->info_.name);
    idx->header_ = std::make_unique<IndexHeader>(header);
    idx->ready_ = true;
    return idx;
}

void IdxFile::setKeyType(char keyType)
{
    if (!knownKeyType(keyType))
        throw Error(ErrorKind::InvalidArgument, std::string("unknown key type '") + keyType + "'", path());
    // Setting the same type again is allowed; a different type after one is known throws.
    if (info_.keyType != 0 && info_.keyType != keyType)
        throw Error(ErrorKind::InvalidArgument, "the key type is already " + std::string(1, info_.keyType), path());
    info_.keyType = keyType;
    tree_->setPad(padFor(keyType));
}

void IdxFile::requireKeyType() const
{
    if (info_.keyType == 0)
        throw Error(ErrorKind::InvalidArgument, "the key type of the index is not known yet", path());
}

bool IdxFile::insert(std::string_view key, uint32_t recno)
{
    requireKeyType();
    // Example: with key length 10, a 9-byte key or record number 0 throws before the tree is
    // touched.
    if (key.size() != static_cast<size_t>(info_.keyLength) || recno == 0)
        throw Error(ErrorKind::InvalidArgument,
                    "a key of " + std::to_string(key.size()) + " bytes for record " + std::to_string(recno) +
                        " (key length " + std::to_string(info_.keyLength) + ")",
                    path());
    // The cache may shrink to its limit between operations, before the tree loads the pages this
    // one needs.
    file_->trim();
    return tree_->insert(key, recno, info_.unique);
}

bool IdxFile::remove(std::string_view key, uint32_t recno)
{
    requireKeyType();
    if (key.size() != static_cast<size_t>(info_.keyLength))
        throw Error(ErrorKind::InvalidArgument,
                    "a key of " + std::to_string(key.size()) + " bytes (key length " +
                        std::to_string(info_.keyLength) + ")",
                    path());
    file_->trim();
    return tree_->remove(key, recno);
}

void IdxFile::rebuild(IndexEntrySource& entries, const std::function<void(int)>& progress)
{
    requireKeyType();
    // Checked before resetTo discards pages, so a read-only file is left as it was.
    file_->requireWritable();
    // Start from a bare header so that the new tree is laid out in order.
    file_->resetTo(IndexHeader::kSize);
    file_->reserveHeader(0, IndexHeader::kSize);
    const IndexLayout layout{info_.keyLength, padFor(info_.keyType)};
    uint32_t root = 0;
    try {
        IndexSortMemory scratch;
        root = IndexBuilder::build(*file_, layout, entries, info_.unique, progress, scratch);
    } catch (...) {
        restart(0);  // leave a sound, empty index behind
        throw;
    }
    // restart with the built root keeps the new pages and only writes the header.
    restart(root);
}

void IdxFile::clear()
{
    file_->requireWritable();
    restart(0);
}

void IdxFile::flush()
{
    // A file that failed to open is never written.
    if (!ready_ || !file_->writable())
        return;
    file_->flush();
    const uint32_t root = tree_->root();
    const uint32_t freeHead = file_->freeListHead();
    // Nothing is written when neither value moved since the last header write.
    if (root != writtenRoot_ || freeHead != writtenFreeHead_) {
        header_->setRoot(root);
        header_->setFreeList(freeHead);
        // Only the first 8 bytes are rewritten; in this file, only setRoot and setFreeList change
        // header_ after create or open.
        file_->writeBytes(0, header_->bytes().data(), 8);
        writtenRoot_ = root;
        writtenFreeHead_ = freeHead;
    }
}

std::unique_ptr<IndexCursor> IdxFile::cursor()
{
    requireKeyType();
    // The cursor shares tree_, so a root set later by restart is seen by it.
    return std::make_unique<IndexCursor>(tree_, info_.descending);
}

void IdxFile::setCacheLimit(size_t bytes) { file_->setCacheLimit(bytes); }

IndexVerifyReport IdxFile::verify(bool listPages)
{
    // Flushing first makes the pages and header on disk agree with the tree being checked.
    flush();
    IndexVerifyReport report;
    report.pages = file_->pageCount();
    // One mark per page, shared by the header check, the tree walk and finishVerify.
    std::vector<uint8_t> pageUse(report.pages, 0);
    verifyHeaderPages(0, IndexHeader::kSize, 0, pageUse, report, listPages);
    // The tree is told whether the key type is known; the single order goes in as orders[0].
    report.orders.push_back(tree_->verify(pageUse, info_.keyType != 0, info_.unique,
                                          listPages ? &report.pageList : nullptr, 0));
    finishVerify(*file_, pageUse, report, listPages);
    return report;
}

}  // namespace xbase
