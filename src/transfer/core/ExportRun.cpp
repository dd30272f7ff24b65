#include "transfer/core/ExportRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <stdexcept>

#include "data/StoredDate.h"
#include "platform/db/Cp1252.h"
#include "platform/system/ExceptionText.h"
#include "transfer/core/DbfSource.h"
#include "xbase/Table.h"

namespace transfer {

const char* const kTextExportFields[20] = {"PREFIX", "FNAME", "MIDDLE", "LNAME", "TITLE", "ORG",   "STREET",
                                           "STREET2", "CITY", "STATE",  "ZIP",   "COUNTRY", "PHONE", "PHONE2",
                                           "EMAIL",  "FAX",   "DATE",   "USER1", "USER2", "CODES"};

namespace {

constexpr qint64 kPollIntervalMs = 25;
const char* const kDbfCopyFields[] = {"PREFIX", "FNAME", "MIDDLE", "LNAME", "TITLE", "ORG",   "STREET",
                                      "STREET2", "CITY", "STATE",  "ZIP",   "COUNTRY", "PHONE", "PHONE2",
                                      "EMAIL",  "FAX",   "DATE",   "CODES", "USER1", "USER2"};

QString fieldText(const xbase::Table& table, const char* name)
{
    const int index = table.fieldIndex(name);
    return index < 0 ? QString() : platform::Cp1252::decode(table.getString(index));
}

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
    void writeLine(const QString& line)
    {
        if (utf8_)
            buffer_ += line.toUtf8();
        else
            buffer_ += QByteArray::fromStdString(platform::Cp1252::tryEncode(line).value_or(std::string()));
        buffer_ += "\r\n";
        if (buffer_.size() >= (1 << 20))
            flush();
    }
    void close()
    {
        flush();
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

QString textExportLine(const xbase::Table& table)
{
    QStringList values;
    for (const char* name : kTextExportFields) {
        QString value = fieldText(table, name);
        if (qstrcmp(name, "DATE") == 0)
            value = data::FormatStoredDate(value);
        value.replace(QLatin1String("\r\n"), QLatin1String(" "));
        value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        value.replace(QLatin1Char('"'), QLatin1String("\"\""));
        values.append(QLatin1Char('"') + value + QLatin1Char('"'));
    }
    return values.join(QLatin1Char(','));
}

ExportResult exportRecords(xbase::Table& table, const QString& target, ExportFormat format, const ExportHooks& hooks)
{
    ExportResult result;
    QElapsedTimer sincePoll;
    sincePoll.start();
    const uint32_t total = std::max<uint32_t>(1, table.queryCount());
    // After each record: progress and the cancel, when it is time.
    auto cancelled = [&] {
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
            removeCompanions(target);
            table.copyStructure(path);
            copy = xbase::Table::open(path, xbase::OpenMode::Exclusive);
            copy->setBulkAppend(true);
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
                if (memo >= 0 && copyMemo >= 0 && !table.memoEmpty(memo)) {
                    const QString text = memoThroughLines(platform::Cp1252::decode(table.memo(memo)));
                    copy->setMemo(copyMemo, platform::Cp1252::encode(text, QStringLiteral("MEMO")));
                }
                copy->post();
                ++result.copied;
                if (cancelled()) {
                    result.end = ExportEnd::Cancelled;
                    break;
                }
            }
            copy->close();
        } else {
            TextTarget text(target, format);
            for (bool on = table.first(); on && result.copied < int(total); on = table.next()) {
                text.writeLine(textExportLine(table));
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
        if (copy)
            (void)platform::failureOf([&] { copy->close(); });
    }
    return result;
}

}  // namespace transfer
