/*
 * Creates a temporary standalone index on an engine table and adds the current record's key to it
 * on request. On remove() or on destruction it closes the index and deletes its file; a zero
 * ordinal marks it gone.
 */
#include "cleanup/FoundRecordsIndex.h"

#include <QFile>

#include "platform/system/ExceptionText.h"

namespace cleanup {

FoundRecordsIndex::FoundRecordsIndex(xbase::Table& table, const QString& path, const std::string& keyExpression)
    : table_(table), path_(path)
{
    try {
        ordinal_ = table_.createStandaloneIndex(QFile::encodeName(path).toStdString(), keyExpression);
    } catch (...) {
        // A half-made file is removed before the error goes on to the caller.
        QFile::remove(path);
        throw;
    }
}

FoundRecordsIndex::~FoundRecordsIndex()
{
    remove();
}

void FoundRecordsIndex::add()
{
    table_.addKey(ordinal_);
}

void FoundRecordsIndex::remove() noexcept
{
    if (ordinal_ == 0)
        return;
    (void)platform::failureOf([this] {
        // A pending edit would keep the order from being changed.
        if (table_.state() != xbase::EditState::Browse)
            table_.cancel();
        table_.closeStandaloneIndex(ordinal_);
    });
    // Zeroed even when closing failed, so a second call, such as the destructor's after remove(),
    // does nothing more.
    ordinal_ = 0;
    QFile::remove(path_);
}

}  // namespace cleanup
