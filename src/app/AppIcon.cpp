#include "app/AppIcon.h"

#include <QDir>

namespace app {

QIcon applicationIcon()
{
    // Each rendering is taken at its own size.
    QIcon icon;
    const QDir folder{QLatin1String(kAppIconResourceFolder)};
    for (const QString& name : folder.entryList({QStringLiteral("quillpost-*.png")}, QDir::Files))
        icon.addFile(folder.filePath(name));
    return icon;
}

}  // namespace app
