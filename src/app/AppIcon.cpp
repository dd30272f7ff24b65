#include "app/AppIcon.h"

#include <QString>

namespace app {

QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QLatin1String(kAppIconResourceFolder) + QStringLiteral("quillpost-%1.png").arg(size),
                     QSize(size, size));
    return icon;
}

}  // namespace app
