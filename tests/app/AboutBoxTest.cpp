// The about box and the program's icon.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSysInfo>

#include "app/AboutBox.h"
#include "app/AppIcon.h"

namespace {

TEST(AboutBoxTest, TellsTheBuildAndTheVersion)
{
    app::AboutBox box;
    EXPECT_EQ(box.windowTitle(), "About Quillpost");
    EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("PlatformLabel"))->text(), app::aboutPlatformLine());
    EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("VersionLabel"))->text(), "Version 2.2m");
    EXPECT_FALSE(box.findChild<QLabel*>(QStringLiteral("IconLabel"))->pixmap().isNull());

    // The line follows the build, not a text written once.
    const QString bits = QString::number(QSysInfo::WordSize);
    EXPECT_TRUE(app::aboutPlatformLine().startsWith(bits + "-bit version for ")) << app::aboutPlatformLine().toStdString();
#if defined(Q_OS_LINUX)
    EXPECT_EQ(app::aboutPlatformLine(), bits + "-bit version for Linux");
#endif

    box.show();
    auto* ok = box.findChild<QPushButton*>(QStringLiteral("OKButton"));
    EXPECT_EQ(ok->text(), "OK");
    ok->click();
    EXPECT_FALSE(box.isVisible());
}

TEST(AboutBoxTest, TheIconHasEverySizeFromTheResources)
{
    const QIcon icon = app::applicationIcon();
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QPixmap pixmap = icon.pixmap(size, size);
        EXPECT_EQ(pixmap.size(), QSize(size, size));
        EXPECT_FALSE(pixmap.toImage().pixelColor(size / 2, size / 2).alpha() == 0 &&
                     pixmap.toImage().pixelColor(size / 3, size * 2 / 3).alpha() == 0);  // something is drawn
    }
}

}  // namespace
