// The table's whole-file operations: pack, zap, copying the structure and
// rebuilding the production index. New files are written beside the old
// ones and put in place by FileReplacement, so that a crash leaves either
// the old files or the whole new ones.
#include <initializer_list>
#include <optional>
#include <string>

#include "xbase/Error.h"
#include "xbase/FieldCodec.h"
#include "xbase/FileReplacement.h"
#include "xbase/TableImpl.h"

namespace xbase {
namespace {

// Removes the new files of a failed operation. A failure to remove one must
// not hide why the operation failed; opening the table removes what is left.
void removeLeftovers(std::initializer_list<std::string> files)
{
    for (const std::string& file : files) {
        try {
            removeFile(file);
        } catch (const Error&) {
        }
    }
}

}  // namespace

// Opens the production index again after its file was replaced, in the
// order that was current when it still exists.
void Table::reopenProductionAt(int ordinal)
{
    impl_->indexes.openProduction(dbf_.path(), true);
    if (ordinal <= impl_->indexes.count())
        setOrder(ordinal);
}

std::vector<IndexTagInfo> Table::productionTags() const
{
    return impl_->indexes.productionTags(dbf_.path());
}

void Table::rebuildIndex(const std::vector<IndexTagInfo>& tags)
{
    requireWritable("rebuild the index");
    requireBrowse("rebuilding the index");
    setBulkAppend(false);
    const std::string path = dbf_.path();
    const std::string newCdxPath = packedCdx(path);
    const int restoreOrder = orderOrdinal_;
    impl_->indexes.releaseMemory();  // the new index's build needs it
    try {
        impl_->indexes.buildProduction(newCdxPath, tags, dbf_, memoFile(), [this](int p) { reportProgress(p); });
        File(newCdxPath, File::Mode::ReadWrite).sync();
    } catch (...) {
        removeLeftovers({newCdxPath});
        throw;
    }
    setOrder(0);
    impl_->indexes.closeAll();
    FileReplacement replacement(packMarker(path));
    replacement.add(newCdxPath, IndexSet::productionPathFor(path));
    replacement.commit();
    IndexSet::clearPending(path);
    dbf_.setProductionIndexFlag(true);
    reopenProductionAt(restoreOrder);
    first();
}

void Table::pack()
{
    requireWritable("pack");
    requireBrowse("packing");
    setBulkAppend(false);
    if (impl_->memo && impl_->memo->kind() != MemoKind::Fpt)
        throw Error(ErrorKind::NotSupported, "Packing a table with a dBase memo file is not supported", dbf_.path());
    const std::string path = dbf_.path();
    const std::string newDbfPath = packedDbf(path);
    const std::string newMemoPath = packedMemo(path);
    const std::string newCdxPath = packedCdx(path);
    const int restoreOrder = orderOrdinal_;
    reportProgress(0);
    impl_->indexes.releaseMemory();  // the new index's build needs it
    bool withIndex = false;
    try {
        writePacked(newDbfPath, newMemoPath, impl_->indexes.hasProduction() ? 50 : 100);
        withIndex = rebuildPackedIndex(newDbfPath, newMemoPath, newCdxPath);
    } catch (...) {
        removeLeftovers({newDbfPath, newMemoPath, newCdxPath});
        throw;
    }
    setOrder(0);
    impl_->indexes.closeAll();
    commitPacked(newDbfPath, newMemoPath, withIndex ? newCdxPath : std::string());
    reopenProductionAt(restoreOrder);
    reportProgress(100);
    first();
}

// Builds the production index of the packed files beside them; false when
// the table has none.
bool Table::rebuildPackedIndex(const std::string& newDbfPath, const std::string& newMemoPath,
                               const std::string& newCdxPath)
{
    if (!impl_->indexes.hasProduction())
        return false;
    DbfFile packed(newDbfPath, false);
    std::optional<MemoFile> packedMemos;
    if (impl_->memo)
        packedMemos.emplace(newMemoPath, MemoKind::Fpt, false);
    impl_->indexes.rebuildProductionInto(newCdxPath, packed, packedMemos ? &*packedMemos : nullptr,
                                   [this](int p) { reportProgress(50 + p / 2); });
    File(newCdxPath, File::Mode::ReadWrite).sync();
    return true;
}

// Writes the records without a delete mark, and their memos, to new files.
void Table::writePacked(const std::string& newDbfPath, const std::string& newMemoPath, int progressEnd)
{
    {
        DbfFile::createLike(newDbfPath, dbf_);
        DbfFile packed(newDbfPath, true);
        packed.deferCount(true);
        std::optional<MemoFile> packedMemos;
        if (impl_->memo) {
            packedMemos.emplace(MemoFile::createFpt(newMemoPath, impl_->memo->blockSize()));
            packedMemos->deferHeader(true);
        }
        const uint32_t count = dbf_.recordCount();
        std::string record;
        std::string text;
        int lastPercent = 0;
        for (uint32_t r = 1; r <= count; ++r) {
            record.assign(dbf_.record(r), dbf_.recordLength());
            if (record[0] != DbfFile::kDeletedMark) {
                for (const Field& f : dbf_.fields()) {
                    if (!f.memo || !impl_->memo)
                        continue;
                    impl_->memo->read(memoBlock(record.data(), f, r), text);
                    FieldCodec::putMemoBlock(record.data() + f.offset, f.length, packedMemos->write(0, text));
                }
                packed.appendRecord(record.data());
            }
            int percent = static_cast<int>(uint64_t(r) * progressEnd / count);
            if (percent != lastPercent)
                reportProgress(lastPercent = percent);
        }
        packed.deferCount(false);
        packed.sync();
        if (packedMemos) {
            packedMemos->deferHeader(false);
            packedMemos->sync();
        }
    }
}

// Puts the packed files in place of the old ones and reopens them.
void Table::commitPacked(const std::string& newDbfPath, const std::string& newMemoPath, const std::string& newCdxPath)
{
    const std::string path = dbf_.path();
    FileReplacement replacement(packMarker(path));
    if (!newCdxPath.empty())
        replacement.add(newCdxPath, IndexSet::productionPathFor(path));
    if (impl_->memo)
        replacement.add(newMemoPath, impl_->memo->path());
    replacement.add(newDbfPath, path);
    // Lock the new files before they take the old names, so no other
    // program can slip in between.
    DbfFile next(newDbfPath, true);
    next.file().lock(true);
    std::optional<MemoFile> nextMemo;
    if (impl_->memo)
        nextMemo.emplace(newMemoPath, MemoKind::Fpt, true);
    replacement.commit();
    next.file().renamed(path);
    if (nextMemo)
        nextMemo->file().renamed(impl_->memo->path());
    unregisterOpen();
    dbf_ = std::move(next);
    impl_->memo = std::move(nextMemo);
    impl_->natural = std::make_unique<NaturalOrder>(dbf_);
    impl_->order = impl_->natural.get();
    registerOpen();
}

void Table::zap()
{
    requireWritable("zap");
    requireBrowse("zapping");
    setBulkAppend(false);
    impl_->indexes.beginChange();
    dbf_.truncateRecords(0);
    if (impl_->memo)
        impl_->memo->clear();
    impl_->indexes.cleared();
    impl_->indexes.flush();
    setEof();
    bof_ = true;
}

void Table::copyStructure(const std::string& path) const
{
    DbfFile::createLike(path, dbf_);
    if (dbf_.hasMemoFields()) {
        std::string folder = folderOf(path);
        std::string base = path.substr(folder.size());
        auto dot = base.find_last_of('.');
        MemoFile::createFpt(folder + (dot == std::string::npos ? base : base.substr(0, dot)) + ".FPT");
    }
}

}  // namespace xbase
