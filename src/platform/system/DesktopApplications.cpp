/*
 * Decides, on freedesktop.org systems, whether any installed application takes links of a scheme.
 * The scheme is turned into the MIME type "x-scheme-handler/<scheme>". The desktop files of all
 * XDG data folders are then scanned, collecting the visible ids and noting whether any of them
 * lists that type. If none does, each mimeapps.list candidate is read for that key and the answer
 * is true once a named id is installed. The environment is read again on every call, and nothing
 * is cached. On other systems the answer is always true.
 */
#include "platform/system/DesktopApplications.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

namespace platform {

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(Q_OS_ANDROID)

namespace {

// Desktop files and MIME lists are small; anything larger is not one.
constexpr qint64 kMaxFileSize = 1 << 20;

// An unset or empty variable gives a path under the home folder, such as $HOME/.local/share.
QString folderFromEnvironment(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QDir::homePath() + fallback : value;
}

QStringList foldersFromEnvironment(const char* variable, const QString& fallback)
{
    QString value = qEnvironmentVariable(variable);
    if (value.isEmpty())
        value = fallback;
    // The value is a colon-separated list, and empty entries such as those from "a::b" are
    // dropped.
    return value.split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

QStringList dataFolders()
{
    // The user's own folder comes first, so its desktop files win over system ones with the same
    // id.
    return QStringList{folderFromEnvironment("XDG_DATA_HOME", QStringLiteral("/.local/share"))}
           + foldersFromEnvironment("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
}

QStringList configFolders()
{
    return QStringList{folderFromEnvironment("XDG_CONFIG_HOME", QStringLiteral("/.config"))}
           + foldersFromEnvironment("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
}

// The "key=value" lines of one group of an INI-style file, or nothing when
// the file is missing, unreadable or too large.
QList<std::pair<QString, QString>> groupEntries(const QString& path, const QString& group)
{
    QList<std::pair<QString, QString>> entries;
    QFile file(path);
    // The size is checked before opening; a missing file has size 0 and then fails to open.
    if (file.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entries;
    const QString header = QLatin1Char('[') + group + QLatin1Char(']');
    bool inGroup = false;
    for (const QByteArray& raw : file.read(kMaxFileSize).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Each group header switches reading on or off, so a group that appears twice is read in
        // both places.
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == header;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Lines without '=' or with an empty key are skipped.
        if (inGroup && equals > 0)
            entries.append({line.left(equals).trimmed(), line.mid(equals + 1).trimmed()});
    }
    return entries;
}

QStringList listValue(const QString& value)
{
    // For example, "text/html;x-scheme-handler/tel;" yields two items.
    return value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

struct Applications {
    QSet<QString> installed;  // desktop file ids
    bool declared = false;    // one of them lists the scheme itself
};

// The desktop files of the data folders, by id ("kde-phone.desktop" for
// kde/phone.desktop). The first folder that has an id decides for it.
Applications installedApplications(const QString& mimeType)
{
    Applications found;
    QSet<QString> seen;
    for (const QString& folder : dataFolders()) {
        const QDir applications(folder + QStringLiteral("/applications"));
        QDirIterator files(applications.path(), {QStringLiteral("*.desktop")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QString id = applications.relativeFilePath(path);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            // Ids are marked as seen even when hidden, so a Hidden file in an earlier folder also
            // hides the same id in later folders.
            if (seen.contains(id))
                continue;
            seen.insert(id);
            bool hidden = false;
            bool lists = false;
            for (const auto& [key, value] : groupEntries(path, QStringLiteral("Desktop Entry"))) {
                if (key == QLatin1String("Hidden"))
                    hidden = value == QLatin1String("true");
                else if (key == QLatin1String("MimeType"))
                    lists = listValue(value.toLower()).contains(mimeType);
            }
            if (hidden)
                continue;
            found.installed.insert(id);
            // Once any visible file lists the type, the result stays true.
            found.declared = found.declared || lists;
        }
    }
    return found;
}

QStringList mimeAppsLists()
{
    QStringList desktops;
    // For XDG_CURRENT_DESKTOP "KDE:Plasma" the names are kde-mimeapps.list, plasma-mimeapps.list
    // and then mimeapps.list.
    for (const QString& desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops << desktop.toLower() + QStringLiteral("-mimeapps.list");
    desktops << QStringLiteral("mimeapps.list");

    QStringList lists;
    // Config folders are listed before data folders, and each folder's desktop-specific names come
    // before the plain one.
    for (const QString& folder : configFolders())
        for (const QString& name : desktops)
            lists << folder + QLatin1Char('/') + name;
    for (const QString& folder : dataFolders())
        for (const QString& name : desktops)
            lists << folder + QStringLiteral("/applications/") + name;
    return lists;
}

}  // namespace

bool hasSchemeHandler(const QString& scheme)
{
    const QString mimeType = QStringLiteral("x-scheme-handler/") + scheme.toLower();
    const Applications applications = installedApplications(mimeType);
    // A desktop file that declares the type settles the answer without reading any list.
    if (applications.declared)
        return true;
    for (const QString& list : mimeAppsLists()) {
        // Only these two groups are consulted.
        for (const QString& group : {QStringLiteral("Default Applications"), QStringLiteral("Added Associations")}) {
            for (const auto& [key, value] : groupEntries(list, group)) {
                if (key != mimeType)
                    continue;
                // An id counts only if it names a visible desktop file found above.
                for (const QString& id : listValue(value))
                    if (applications.installed.contains(id))
                        return true;
            }
        }
    }
    return false;
}

#else

bool hasSchemeHandler(const QString&)
{
    // On these systems the desktop reports a missing application itself when the link is opened.
    return true;
}

#endif

}  // namespace platform
