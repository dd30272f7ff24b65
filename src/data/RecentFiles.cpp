/*
 * Reads and writes the recent-files list in the settings file; withRecentFile builds the new order
 * in memory and PutMRUList stores it.
 */
#include "data/RecentFiles.h"

#include "platform/system/IniFile.h"
#include "platform/system/SettingsFile.h"

namespace data {
namespace {

const QString kSection = QStringLiteral("MRU");

QString itemKey(int n)
{
    return QStringLiteral("Item") + QString::number(n);
}

}  // namespace

QStringList GetMRUList()
{
    const platform::IniFile settings(platform::SettingsFile());
    QStringList list;
    for (int n = 1; n <= kRecentFileCount; ++n) {
        const QString path = settings.readString(kSection, itemKey(n));
        // Empty keys are skipped, so Item1 and Item3 alone give a list of two.
        if (!path.isEmpty())
            list << path;
    }
    return list;
}

QString GetMRUFile()
{
    const QStringList list = GetMRUList();
    return list.isEmpty() ? QString() : list.first();
}

bool PutMRUList(const QStringList& list)
{
    platform::IniFile settings(platform::SettingsFile());
    bool written = true;
    for (int i = 0; i < list.size() && i < kRecentFileCount; ++i)
        written = settings.writeString(kSection, itemKey(i + 1), list.at(i)) && written;
    return written;
}

QStringList withRecentFile(const QStringList& list, const QString& path)
{
    QStringList result{path};
    for (const QString& entry : list) {
        // Checked before appending, so with old entries [A,B,C,D] and path E the result is
        // [E,A,B,C], and path C gives [C,A,B,D].
        if (result.size() == kRecentFileCount)
            break;
        if (entry != path)
            result << entry;
    }
    return result;
}

}  // namespace data
