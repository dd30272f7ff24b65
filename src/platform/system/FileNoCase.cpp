#include "platform/system/FileNoCase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "xbase/File.h"

namespace platform {

namespace {

// The entry of `dir` named `name` by the engine's rule for names found
// regardless of case; empty when none.
QString entryNoCase(const QString& dir, const QString& name)
{
    const QString folder = dir.isEmpty() || dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
    const std::string entry =
        xbase::findEntryNoCase(QFile::encodeName(folder).toStdString(), QFile::encodeName(name).toStdString(), xbase::pathExists);
    return QFile::decodeName(QByteArray::fromStdString(entry));
}

}  // namespace

QString findFileNoCase(const QString& path)
{
    if (path.isEmpty())
        return {};
    if (QFileInfo::exists(path))
        return path;

    // Walk the path one part at a time, keeping the parts that already exist
    // as written and looking the others up in their parent folder.
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString found = absolute ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        QString entry;
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            entry = part;
        else
            entry = entryNoCase(found, part);
        if (entry.isEmpty())
            return {};
        if (!found.isEmpty() && !found.endsWith(QLatin1Char('/')))
            found += QLatin1Char('/');
        found += entry;
    }
    return QFileInfo::exists(found) ? found : QString();
}

QString companionFileName(const QString& path, const QString& extension)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot that opens the name (".profile") does not start an extension.
    if (dot < 0 || dot <= slash + 1)
        return path + QLatin1Char('.') + extension;
    const QString oldExtension = path.mid(dot + 1);
    const bool upper = oldExtension.toUpper() == oldExtension;
    return path.left(dot + 1) + (upper ? extension.toUpper() : extension.toLower());
}

QString findCompanionFile(const QString& path, const QString& extension)
{
    return findFileNoCase(companionFileName(path, extension));
}

}  // namespace platform
