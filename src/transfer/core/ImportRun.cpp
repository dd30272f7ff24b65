/*
 * Runs one import: it reads records from a RecordFeed, stores them through AddressAppender and
 * writes the refused ones to a rejects file, then rebuilds the address tags whatever ended the
 * loop. A SourceError from the feed ends the loop with ReadError, while any throw from storing or
 * from the rejects file is caught by failureOf and becomes WriteError. Helper functions pick a
 * free name for the rejects file and word the closing notes.
 */
#include "transfer/core/ImportRun.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "data/AddressFile.h"
#include "platform/system/ExceptionText.h"
#include "xbase/Table.h"

namespace transfer {
namespace {

// Progress and cancel are looked at this often: often enough to look live
// and answer at once, seldom enough to cost nothing beside the writing.
constexpr qint64 kPollIntervalMs = 25;

// The rejects file, created with the first refused record.
class RejectsFile {
public:
    explicit RejectsFile(RecordFeed& feed) : feed_(feed) {}
    const QString& path() const { return path_; }

    void write(const QByteArray& record)
    {
        // The file is created only with the first refusal, so an import with none leaves no file;
        // NewOnly refuses to overwrite an existing file, which freeRejectsPath avoids by choosing
        // a free name.
        if (!file_.isOpen()) {
            path_ = feed_.rejectsPath();
            file_.setFileName(path_);
            if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                fail();
            const QByteArray header = feed_.rejectsHeader();
            if (!header.isEmpty() && file_.write(header) != header.size())
                fail();
        }
        // Each record is flushed at once, so what was rejected stays on disk if a later write
        // stops the run.
        if (file_.write(record) != record.size() || !file_.flush())
            fail();
    }
    void close()
    {
        if (file_.isOpen()) {
            file_.close();
            if (file_.error() != QFileDevice::NoError)
                fail();
        }
    }

private:
    [[noreturn]] void fail()
    {
        throw std::runtime_error(
            (QStringLiteral("Unable to write the rejects file ") + path_ + QStringLiteral(": ") + file_.errorString())
                .toStdString());
    }
    RecordFeed& feed_;
    QString path_;
    QFile file_;
};

}  // namespace

QString freeRejectsPath(const QString& sourcePath, const QString& extension)
{
    const QFileInfo source(sourcePath);
    const QString stem = source.absolutePath() + QLatin1Char('/') + source.completeBaseName() + QStringLiteral("-rejects");
    QString path = stem + extension;
    // The extension must carry its dot: for /a/people.csv and ".csv", the tries are
    // /a/people-rejects.csv, then /a/people-rejects-2.csv, -3 and so on.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QLatin1Char('-') + QString::number(n) + extension;
    return path;
}

ImportResult runImport(xbase::Table& table, RecordFeed& feed, const ImportHooks& hooks)
{
    ImportResult result;
    AddressAppender appender(table);
    appender.setFieldLabels(hooks.fieldLabels);
    RejectsFile rejects(feed);
    if (hooks.stage)
        hooks.stage(ImportStage::Importing);
    QElapsedTimer sincePoll;
    sincePoll.start();
    auto poll = [&] {
        sincePoll.restart();
        if (hooks.progress)
            hooks.progress(feed.percent());
        return hooks.cancelled && hooks.cancelled();
    };

    const std::optional<QString> writeFailure = platform::failureOf([&] {
        appender.begin();
        FieldValues values;
        while (true) {
            try {
                if (!feed.next(values))
                    break;
            } catch (const SourceError& error) {
                // A source that cannot be read ends the loop without a write failure; the records
                // stored so far stay, and the tags are still rebuilt.
                result.end = ImportEnd::ReadError;
                result.failure = error.text();
                break;
            }
            std::optional<QString> refusal = feed.refusal();
            // The feed's own refusal comes first, and such a record is never offered to the
            // appender.
            if (!refusal)
                refusal = appender.append(values);
            if (refusal) {
                rejects.write(feed.rejectedRecord());
                if (result.rejected++ == 0)
                    result.firstRefusal = feed.where() + QStringLiteral(": ") + *refusal;
            }
            if (sincePoll.elapsed() >= kPollIntervalMs && poll()) {
                result.end = ImportEnd::Cancelled;
                break;
            }
        }
        if (result.end == ImportEnd::Complete && hooks.progress)
            hooks.progress(100);
    });
    if (writeFailure) {
        result.end = ImportEnd::WriteError;
        result.failure = *writeFailure;
    }
    // The rejects file is closed even after a failure; its close error is reported only when no
    // write error is already recorded, which keeps the first cause.
    if (const std::optional<QString> closeFailure = platform::failureOf([&] { rejects.close(); });
        closeFailure && result.end != ImportEnd::WriteError) {
        result.end = ImportEnd::WriteError;
        result.failure = *closeFailure;
    }
    result.imported = appender.appended();
    result.rejectsPath = rejects.path();

    if (hooks.imported)
        hooks.imported(result);
    if (hooks.stage)
        hooks.stage(ImportStage::RebuildingIndexes);
    const data::Outcome tags = data::CreateAddressTags(table, hooks.rebuildProgress);
    result.tagsBuilt = tags.ok();
    result.tagFailure = tags.text();
    return result;
}

QString importNotes(const ImportResult& result)
{
    QString notes;
    if (result.rejected > 0) {
        // Starts with two line breaks so it can be appended straight to a message; for example, 3
        // rejected gives "3 records were not imported and went to the rejects file ...", followed
        // by the first refusal.
        notes += QStringLiteral("\r\n\r\n") + QString::number(result.rejected)
                 + (result.rejected == 1 ? QStringLiteral(" record was") : QStringLiteral(" records were"))
                 + QStringLiteral(" not imported and went to the rejects file ") + result.rejectsPath
                 + QStringLiteral("\r\nThe first: ") + result.firstRefusal;
    }
    return notes;
}

QString tagNotes(const ImportResult& result)
{
    return result.tagFailure + QStringLiteral("\r\nUse \"Rebuild Indexes for this file\" before you work on.");
}

}  // namespace transfer
