/*
 * Decides file identity by the device and inode numbers that stat reports, so differently spelled
 * paths to one file match. isAddressFileOrCompanion expands both paths to themselves plus any FPT,
 * DBT or CDX companion that platform::findCompanionFile reports, and compares every pair.
 */
#include "transfer/core/SameFile.h"

#include <QFile>
#include <QStringList>

#include <sys/stat.h>

#include "platform/system/FileNoCase.h"

namespace transfer {
namespace {

bool identity(const QString& path, struct stat& info)
{
    // An empty path, or one that stat cannot resolve, has no identity, so sameFile is false
    // instead of matching two missing files.
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

// The file and its companions that exist.
QStringList withCompanions(const QString& path)
{
    QStringList files{path};
    for (const char* extension : {"FPT", "DBT", "CDX"}) {
        const QString companion = platform::findCompanionFile(path, QLatin1String(extension));
        if (!companion.isEmpty())
            files.append(companion);
    }
    return files;
}

}  // namespace

bool sameFile(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    return identity(a, first) && identity(b, second) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool isAddressFileOrCompanion(const QString& path, const QString& dbfPath)
{
    const QStringList ours = withCompanions(dbfPath);
    for (const QString& candidate : withCompanions(path))
        for (const QString& file : ours)
            if (sameFile(candidate, file))
                return true;
    return false;
}

}  // namespace transfer
