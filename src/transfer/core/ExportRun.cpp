/*
 * Copies the records a table presents into a new comma-separated text file or a DBF copy,
 * reporting progress and polling for a cancel at most every 25 ms. For text, TextLine builds each
 * record's Windows-1252 line from the twenty named fields, and TextTarget buffers the lines,
 * turning them into UTF-8 with a byte order mark when asked. For a DBF, the target's old
 * companions are removed, the table's structure is copied, and the named fields and the memo are
 * copied record by record. All the work runs inside platform::failureOf, so any throw becomes the
 * result's failure text.
 */
#include "transfer/core/ExportRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/StoredDate.h"
#include "platform/db/Cp1252.h"
#include "platform/system/ExceptionText.h"
#include "transfer/core/DbfSource.h"
#include "xbase/Table.h"

namespace transfer {

// The order of these names is the order of the values on each text line.
const char* const kTextExportFields[20] = {"PREFIX", "FNAME", "MIDDLE", "LNAME", "TITLE", "ORG",   "STREET",
                                           "STREET2", "CITY", "STATE",  "ZIP",   "COUNTRY", "PHONE", "PHONE2",
                                           "EMAIL",  "FAX",   "DATE",   "USER1", "USER2", "CODES"};

namespace {

constexpr qint64 kPollIntervalMs = 25;
// The same names as the text fields; the DBF copy pairs them by name, so this order only decides
// the order in which values are set in a record.
const char* const kDbfCopyFields[] = {"PREFIX", "FNAME", "MIDDLE", "LNAME", "TITLE", "ORG",   "STREET",
                                      "STREET2", "CITY", "STATE",  "ZIP",   "COUNTRY", "PHONE", "PHONE2",
                                      "EMAIL",  "FAX",   "DATE",   "CODES", "USER1", "USER2"};

// A record's text line in Windows-1252 bytes: each value in double quotes
// with its double quotes doubled and its line breaks turned into blanks;
// DATE in the short date format.
class TextLine {
public:
    explicit TextLine(const xbase::Table& table) : table_(table)
    {
        // Field numbers are looked up once; a negative number (a name the table lacks) leaves that
        // value empty on every line.
        for (const char* name : kTextExportFields) {
            fields_.push_back(table.fieldIndex(name));
            dates_.push_back(qstrcmp(name, "DATE") == 0);
        }
    }
    // The line of the current record, without its line end.
    const std::string& of()
    {
        line_.clear();
        for (size_t i = 0; i < fields_.size(); ++i) {
            if (i > 0)
                line_ += ',';
            line_ += '"';
            if (fields_[i] >= 0)
                dates_[i] ? appendDate(fields_[i]) : append(table_.fieldBytes(fields_[i]));
            line_ += '"';
        }
        return line_;
    }

private:
    // Trailing blanks of the fixed-width field are dropped. Then `He said "hi"` becomes `He said
    // ""hi""`, and a CR LF pair counts as one break, so "a\r\nb" becomes "a b" and the record
    // stays on one line.
    void append(std::string_view bytes)
    {
        while (!bytes.empty() && bytes.back() == ' ')
            bytes.remove_suffix(1);
        for (size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c == '"') {
                line_ += "\"\"";
            } else if (c == '\r' || c == '\n') {
                if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                    ++i;
                line_ += ' ';
            } else {
                line_ += c;
            }
        }
    }
    void appendDate(int field)
    {
        // Formatting a date is slow and the same dates come again and again.
        const std::string stored = table_.getString(field);
        auto known = shownDates_.find(stored);
        if (known == shownDates_.end()) {
            // The cache is emptied once it reaches 100000 entries, which bounds its memory on a
            // table with many different dates.
            if (shownDates_.size() >= kShownDatesKept)
                shownDates_.clear();
            const QString shown = data::FormatStoredDate(platform::Cp1252::decode(stored));
            // A shown date that Windows-1252 cannot hold is cached and written as an empty value.
            known = shownDates_.emplace(stored, platform::Cp1252::tryEncode(shown).value_or(std::string())).first;
        }
        append(known->second);
    }

    static constexpr size_t kShownDatesKept = 100000;
    std::unordered_map<std::string, std::string> shownDates_;

    const xbase::Table& table_;
    std::vector<int> fields_;
    std::vector<bool> dates_;
    std::string line_;
};

// Writes through a large buffer; every write is checked.
class TextTarget {
public:
    TextTarget(const QString& path, ExportFormat format) : file_(path), utf8_(format == ExportFormat::TextUtf8)
    {
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail();
        if (utf8_)
            buffer_ = "\xEF\xBB\xBF";
    }
    void writeLine(const std::string& line)
    {
        // Lines are built in Windows-1252, so UTF-8 output decodes each line first and then
        // encodes it again.
        if (utf8_)
            buffer_ += platform::Cp1252::decode(line).toUtf8();
        else
            buffer_.append(line.data(), static_cast<qsizetype>(line.size()));
        buffer_ += "\r\n";
        // Once 1 MiB (1048576 bytes) has gathered, the buffer is written out, which keeps memory
        // flat on large tables.
        if (buffer_.size() >= (1 << 20))
            flush();
    }
    void close()
    {
        flush();
        // The file is flushed, and its error state is checked again after closing, so a failure
        // the system reports only at that point still throws.
        if (!file_.flush())
            fail();
        file_.close();
        if (file_.error() != QFileDevice::NoError)
            fail();
    }

private:
    void flush()
    {
        if (file_.write(buffer_) != buffer_.size())
            fail();
        buffer_.clear();
    }
    [[noreturn]] void fail() { throw std::runtime_error(file_.errorString().toStdString()); }
    QFile file_;
    bool utf8_;
    QByteArray buffer_;
};

// Removes the target's index and memo companions in every letter case.
void removeCompanions(const QString& target)
{
    const QFileInfo info(target);
    const QString base = info.completeBaseName();
    const QDir folder = info.absoluteDir();
    // Names are listed from the folder rather than built, so "OUT.CDX" or "out.Fpt" beside
    // "out.dbf" are found on a case-sensitive file system; a companion that cannot be removed
    // stops the export before anything is written.
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QFileInfo candidate(entry);
        const QString suffix = candidate.suffix().toUpper();
        if (candidate.completeBaseName().compare(base, Qt::CaseInsensitive) == 0
            && (suffix == QLatin1String("CDX") || suffix == QLatin1String("FPT") || suffix == QLatin1String("DBT"))
            && !QFile::remove(folder.filePath(entry)))
            throw std::runtime_error(("Unable to remove " + folder.filePath(entry)).toStdString());
    }
}

}  // namespace

ExportResult exportRecords(xbase::Table& table, const QString& target, ExportFormat format, const ExportHooks& hooks)
{
    ExportResult result;
    QElapsedTimer sincePoll;
    sincePoll.start();
    // At least 1, so the percent never divides by zero; for example, 250 copied of 1000 shows 25.
    const uint32_t total = std::max<uint32_t>(1, table.queryCount());
    // After each record: progress and the cancel, when it is time.
    auto cancelled = [&] {
        // Returns false without calling any hook until 25 ms have passed since the last poll.
        if (sincePoll.elapsed() < kPollIntervalMs)
            return false;
        sincePoll.restart();
        if (hooks.progress)
            hooks.progress(static_cast<int>(std::min<uint64_t>(100, uint64_t(result.copied) * 100 / total)));
        return hooks.cancelled && hooks.cancelled();
    };
    std::unique_ptr<xbase::Table> copy;
    const std::optional<QString> failure = platform::failureOf([&] {
        if (format == ExportFormat::Dbf) {
            const std::string path = QFile::encodeName(target).toStdString();
            // Companions are removed first, so opening the fresh copy cannot pick up an index or
            // memo file left by an earlier file of that name.
            removeCompanions(target);
            table.copyStructure(path);
            copy = xbase::Table::open(path, xbase::OpenMode::Exclusive);
            copy->setBulkAppend(true);
            // Only fields present in both tables are paired; the pairs hold engine numbers, so the
            // record loop does no name lookups.
            std::vector<std::pair<int, int>> pairs;
            for (const char* name : kDbfCopyFields)
                if (table.fieldIndex(name) >= 0 && copy->fieldIndex(name) >= 0)
                    pairs.emplace_back(table.fieldIndex(name), copy->fieldIndex(name));
            const int memo = table.fieldIndex("MEMO");
            const int copyMemo = copy->fieldIndex("MEMO");
            for (bool on = table.first(); on; on = table.next()) {
                copy->append();
                for (const auto& [from, to] : pairs)
                    copy->setString(to, table.getString(from));
                // An empty memo is left unset; a non-empty one is read as Windows-1252, passed
                // through memoThroughLines and encoded back.
                if (memo >= 0 && copyMemo >= 0 && !table.memoEmpty(memo)) {
                    const QString text = memoThroughLines(platform::Cp1252::decode(table.memo(memo)));
                    copy->setMemo(copyMemo, platform::Cp1252::encode(text, QStringLiteral("MEMO")));
                }
                copy->post();
                ++result.copied;
                // The cancel is checked after the post and the count, so the record in progress is
                // kept and counted.
                if (cancelled()) {
                    result.end = ExportEnd::Cancelled;
                    break;
                }
            }
            copy->close();
        } else {
            TextTarget text(target, format);
            TextLine line(table);
            // Besides the end of the table, this loop also stops once as many lines as total have
            // been written.
            for (bool on = table.first(); on && result.copied < int(total); on = table.next()) {
                text.writeLine(line.of());
                ++result.copied;
                if (cancelled()) {
                    result.end = ExportEnd::Cancelled;
                    break;
                }
            }
            text.close();
        }
        if (hooks.progress && result.end == ExportEnd::Complete)
            hooks.progress(100);
    });
    if (failure) {
        result.end = ExportEnd::Failed;
        result.failure = *failure;
        // The copy is closed after a failure too, inside its own failureOf, so a second error
        // cannot replace the first failure text.
        if (copy)
            (void)platform::failureOf([&] { copy->close(); });
    }
    return result;
}

}  // namespace transfer
