#pragma once
// ImportRun: the append loop every import shares — the comma-separated
// text, DBF, older address file and vCard imports differ only in the
// RecordFeed that reads their source.
//
// runImport() drops the address file's index, appends the feed's records
// one by one (AddressAppender), writes every record that cannot be stored
// to the rejects file as it stood in the source, reports progress and polls
// for a cancel between records, and ends with every record it stored in the
// file. It then rebuilds the 26 tags (CreateAddressTags) in every case, so
// that the file is sound whatever stopped the loop. Nothing is thrown: the
// result says how it ended.
//
// The table is not owned; it must be open, in browse state, and must not be
// read by anyone else while the run lasts. Afterwards its order is the last
// tag built; the caller puts its own back.
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "transfer/core/AddressAppender.h"

namespace xbase {
class Table;
}

namespace transfer {

// A source being read. Its errors are thrown as SourceError.
class RecordFeed {
public:
    virtual ~RecordFeed() = default;
    // Reads the next record's values (by destination field number); false at
    // the end of the source.
    virtual bool next(FieldValues& values) = 0;
    // Where the record just read stands, for messages: "line 12", "record 57".
    virtual QString where() const = 0;
    // How far the reading has come, 0..100.
    virtual int percent() const = 0;
    // The path the rejects file would have, and its first bytes (a header).
    virtual QString rejectsPath() const = 0;
    virtual QByteArray rejectsHeader() const = 0;
    // The record just read, as it stood in the source, with its line end.
    virtual QByteArray rejectedRecord() const = 0;
    // The feed's own reason to refuse the record just read (a date that is
    // no date), or nothing.
    virtual std::optional<QString> refusal() const { return std::nullopt; }
};

class SourceError : public std::runtime_error {
public:
    explicit SourceError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

enum class ImportEnd { Complete, Cancelled, ReadError, WriteError };
enum class ImportStage { Importing, RebuildingIndexes };

struct ImportResult {
    ImportEnd end = ImportEnd::Complete;
    int imported = 0;
    int rejected = 0;
    QString rejectsPath;   // where the refused records went (empty: none)
    QString firstRefusal;  // "line 12: the value of Email ..." of the first refused record
    QString failure;       // what stopped a ReadError or WriteError
    bool tagsBuilt = false;
    QString tagFailure;    // the words of CreateAddressTags when it failed
};

struct ImportHooks {
    std::function<void(ImportStage)> stage;
    std::function<void(int percent)> progress;         // of the import
    std::function<bool()> cancelled;                   // polled between records
    std::function<void(const ImportResult&)> imported;  // after the loop, before the tags
    std::function<void(int percent)> rebuildProgress;  // each tag build's 0..100
    std::vector<QString> fieldLabels;                  // for the reasons of refusals
};


ImportResult runImport(xbase::Table& table, RecordFeed& feed, const ImportHooks& hooks);

// The rejects file for a source: "<name>-rejects<.ext>" beside it, or
// "-rejects-2", "-rejects-3"... when that name is taken.
QString freeRejectsPath(const QString& sourcePath, const QString& extension);

// The lines the windows and the batch tool add to an import's closing
// message about the refused records (empty when there were none).
QString importNotes(const ImportResult& result);
// What to say when the tags could not be built again.
QString tagNotes(const ImportResult& result);

}  // namespace transfer
