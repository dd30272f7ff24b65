#include "data/SystemTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>

#include "platform/db/DataTable.h"
#include "platform/system/FileNoCase.h"
#include "platform/system/ProgramDir.h"
#include "platform/system/ExceptionText.h"
#include "xbase/Error.h"

namespace data {

namespace {

constexpr std::array kDeliveredTables{SystemTable::LabelTemplate, SystemTable::CityStateZip};

std::string encodePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The folder `name` inside `parent` (which ends with '/'), in any letter
// case, with a trailing '/'; empty when there is none.
QString findFolderNoCase(const QString& parent, const QString& name)
{
    const QString found = platform::findFileNoCase(parent + name);
    if (found.isEmpty() || !QFileInfo(found).isDir())
        return {};
    return found.endsWith(QLatin1Char('/')) ? found : found + QLatin1Char('/');
}

// Creates the empty table of `layout` in the sysdata folder and returns its
// path. Requires: the table's file does not exist there. Throws on failure.
QString createSystemTable(const SystemTableLayout& layout)
{
    const QString folder = sysdataDir();
    if (!QDir().mkpath(folder))
        throw xbase::Error(xbase::ErrorKind::Io, "The folder cannot be created", encodePath(folder));
    const QString path = folder + QLatin1String(layout.fileName);
    // An index left behind by a table that is gone would describe rows the
    // new table does not have.
    const QString staleIndex = platform::findCompanionFile(path, QStringLiteral("CDX"));
    if (!staleIndex.isEmpty() && !QFile::remove(staleIndex))
        throw xbase::Error(xbase::ErrorKind::Io, "An old index file cannot be removed", encodePath(staleIndex));
    xbase::Table::create(encodePath(path), layout.fields);
    return path;
}

// Gives the open engine table the tag of `layout` (a new CDX when it has
// none). A CDX the engine could not read is removed first, so that the new
// one takes its place instead of landing beside it under another case.
// Throws on failure.
void buildTag(xbase::Table& engine, const QString& path, const SystemTableLayout& layout)
{
    if (!engine.indexProblem().empty()) {
        const QString damaged = platform::findCompanionFile(path, QStringLiteral("CDX"));
        if (!damaged.isEmpty() && !QFile::remove(damaged))
            throw xbase::Error(xbase::ErrorKind::Io, "The damaged index file cannot be removed", encodePath(damaged));
    }
    engine.createTag(layout.tagName, layout.keyExpression);
    engine.setOrder(0);
}

// Repairs a missing, unreadable or incomplete CDX of the open table. The
// table stays open (reopened in its mode when the repair needed an
// exclusive open); false only when it cannot be reopened.
bool repairTag(platform::DataTable& table, const SystemTableLayout& layout, xbase::OpenMode mode)
{
    xbase::Table* engine = table.engine();
    if (engine->tagOrdinal(layout.tagName) > 0)
        return true;
    const QString path = table.path();
    if (!engine->readOnly()) {
        // A failure is ignored: the table is usable without its tag, and the
        // next opener or a rebuild of the system indexes tries again.
        (void)platform::failureOf([&] { buildTag(*engine, path, layout); });
        engine->first();
        table.resync();
        return true;
    }
    table.close();
    // A failure is ignored as above; typically another window has the table open.
    (void)platform::failureOf([&] {
        auto exclusive = xbase::Table::open(encodePath(path), xbase::OpenMode::Exclusive);
        buildTag(*exclusive, path, layout);
    });
    return !platform::failureOf([&] { table.open(path, mode); });
}

}  // namespace

const std::array<SystemReindexStep, 6> kSystemReindexSteps{{
    {SystemTable::Letter, "Rebuilding Letters File indexes", "DESCRIPT", "UPPER(DESCRIPT)"},
    {SystemTable::Label, "Rebuilding Label File indexes", "DESCRIPT", "UPPER(DESCRIPT)"},
    {SystemTable::CityStateZip, "Rebuilding State/Province File indexes", "STATE", "UPPER(STATE)"},
    {SystemTable::LabelTemplate, "Rebuilding Label Setup File indexes", "DESCRIPT", "UPPER(descript)"},
    {SystemTable::Envelope, "Rebuilding Envelope File indexes", "DESCRIPT", "UPPER(descript)"},
    {SystemTable::Report, "Rebuilding Report File indexes", "DESCRIPT", "UPPER(descript)"},
}};

QString sysdataDir()
{
    const QString programDir = platform::ProgramDir();
    const QString found = findFolderNoCase(programDir, QStringLiteral("sysdata"));
    return found.isEmpty() ? programDir + QStringLiteral("sysdata/") : found;
}

QString systemTablePath(SystemTable table)
{
    const QString path = sysdataDir() + QLatin1String(systemTableLayoutOf(table).fileName);
    const QString found = platform::findFileNoCase(path);
    return found.isEmpty() ? path : found;
}

QString systemTableFailureMessage(SystemTable table)
{
    // CSZ.DBF is never created, yet its message says so; the words are the
    // program's own.
    if (table == SystemTable::LabelTemplate)
        return QStringLiteral("Unable to Open LBLTPL.DBF");
    return QStringLiteral("Unable to Open or Create ") + QLatin1String(systemTableLayoutOf(table).fileName);
}

Outcome openSystemTable(SystemTable which, platform::DataTable& table, xbase::OpenMode mode)
{
    const SystemTableLayout& layout = systemTableLayoutOf(which);
    table.close();
    // Whatever fails here is told in the one message below.
    const bool open = platform::valueOr(
        [&] {
            QString path = platform::findFileNoCase(sysdataDir() + QLatin1String(layout.fileName));
            // Only a file that is not there is created: one that exists but
            // cannot be opened (in use, damaged) keeps its rows.
            if (path.isEmpty() && layout.createdWhenMissing)
                path = createSystemTable(layout);
            if (path.isEmpty())
                return false;
            table.open(path, mode);
            return repairTag(table, layout, mode);
        },
        false);
    if (!open) {
        table.close();
        return Outcome::failure(systemTableFailureMessage(which));
    }
    return Outcome::success();
}

Outcome OpenLetterTable(platform::DataTable& table, xbase::OpenMode mode)
{
    return openSystemTable(SystemTable::Letter, table, mode);
}

Outcome OpenReportTable(platform::DataTable& table, xbase::OpenMode mode)
{
    return openSystemTable(SystemTable::Report, table, mode);
}

Outcome OpenEnvelopeTable(platform::DataTable& table, xbase::OpenMode mode)
{
    return openSystemTable(SystemTable::Envelope, table, mode);
}

Outcome OpenLabelTable(platform::DataTable& table, xbase::OpenMode mode)
{
    return openSystemTable(SystemTable::Label, table, mode);
}

Outcome OpenLabelTemplateTable(platform::DataTable& table, xbase::OpenMode mode)
{
    return openSystemTable(SystemTable::LabelTemplate, table, mode);
}

Outcome OpenCityStateZipTable(platform::DataTable& table, xbase::OpenMode mode)
{
    return openSystemTable(SystemTable::CityStateZip, table, mode);
}

bool rebuildSystemIndex(const SystemReindexStep& step, const xbase::ProgressFn& progress)
{
    const SystemTableLayout& layout = systemTableLayoutOf(step.table);
    const QString path = platform::findFileNoCase(sysdataDir() + QLatin1String(layout.fileName));
    if (path.isEmpty())
        return false;
    // A table that cannot be opened alone, packed or indexed is skipped.
    return platform::valueOr([&] {
        auto table = xbase::Table::open(encodePath(path), xbase::OpenMode::Exclusive);
        table->setProgress(progress);
        const int ordinal = table->tagOrdinal(step.tagName);
        if (ordinal == 0)
            return false;
        table->setOrder(ordinal);
        std::string indexFile = table->indexFileName(ordinal);
        if (indexFile.empty())
            indexFile = encodePath(platform::findCompanionFile(path, QStringLiteral("CDX")));
        table->closeIndexes();
        // Failure ignored: creating the tag below writes the file anew.
        if (!indexFile.empty())
            std::remove(indexFile.c_str());
        table->pack();
        table->createTag(step.tagName, step.keyExpression);
        table->close();
        return true;
    }, false);
}

QString deliveredSysdataDir()
{
    return findFolderNoCase(QCoreApplication::applicationDirPath() + QLatin1Char('/'), QStringLiteral("sysdata"));
}

bool ensureSysdata(const QString& deliveredDir)
{
    if (deliveredDir.isEmpty())
        return true;
    const QString from = deliveredDir.endsWith(QLatin1Char('/')) ? deliveredDir : deliveredDir + QLatin1Char('/');
    const QString to = sysdataDir();
    const QString fromCanonical = QFileInfo(from).canonicalFilePath();
    if (fromCanonical.isEmpty() || fromCanonical == QFileInfo(to).canonicalFilePath())
        return true;
    if (!QDir().mkpath(to))
        return false;

    // Delivered files may be read-only (an installed copy); the user's copy
    // must be writable, or its tables could not be opened exclusively.
    auto copyWritable = [](const QString& source, const QString& target) {
        if (!QFile::copy(source, target))
            return false;
        QFile copy(target);
        return copy.setPermissions(copy.permissions() | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    };

    bool ok = true;
    for (const SystemTable which : kDeliveredTables) {
        const SystemTableLayout& layout = systemTableLayoutOf(which);
        if (!platform::findFileNoCase(to + QLatin1String(layout.fileName)).isEmpty())
            continue;
        const QString sourceDbf = platform::findFileNoCase(from + QLatin1String(layout.fileName));
        if (sourceDbf.isEmpty())
            continue;
        const QString sourceIndex = platform::findCompanionFile(sourceDbf, QStringLiteral("CDX"));
        const QString targetDbf = to + QLatin1String(layout.fileName);
        const QString targetIndex = to + QLatin1String(layout.baseName) + QStringLiteral(".CDX");
        // An index without its table would be stale: the opener of a copied
        // table finds either both or a table it can index itself.
        const QString staleIndex = platform::findCompanionFile(targetDbf, QStringLiteral("CDX"));
        if (!staleIndex.isEmpty())
            QFile::remove(staleIndex);
        bool copied = copyWritable(sourceDbf, targetDbf);
        if (copied && !sourceIndex.isEmpty())
            copied = copyWritable(sourceIndex, targetIndex);
        if (!copied) {
            QFile::remove(targetIndex);
            QFile::remove(targetDbf);
            ok = false;
        }
    }
    return ok;
}

}  // namespace data
