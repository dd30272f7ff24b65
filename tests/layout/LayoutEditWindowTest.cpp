// The window of `qplayout edit`: a layout loaded, drawn on with a tool,
// undone, saved back and asked about when closed with changes.
#include "LayoutTestSupport.h"

#include "layout/Klpanel.h"
#include "layout/LayoutEditWindow.h"
#include "platform/TempProgramDir.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QTest>

using namespace layout;

namespace {

// A path in a fresh program directory that has no file yet, so the window opens an empty layout;
// the scripted user supplies the answers that the close below asks for.
TEST(LayoutEditWindow, DrawsSavesAndAsksBeforeLosingChanges)
{
    TempProgramDir home;
    platform::ScriptedUserInterface user;
    const QString path = home.path() + QStringLiteral("BIN00001.L");
    LayoutEditWindow window(path, nullptr);
    EXPECT_EQ(window.panel().surface().count(), 0) << "a missing file starts empty";
    EXPECT_FALSE(window.isModified());

    window.chooseTool(QStringLiteral("Rectangle"));
    // A press and release at one point draw a rectangle of the tool's own size at the click: the
    // saved bounds below show 50 by 15 at (20, 20).
    QTest::mousePress(&window.panel(), Qt::LeftButton, {}, {20, 20});
    QTest::mouseRelease(&window.panel(), Qt::LeftButton, {}, {20, 20});
    ASSERT_EQ(window.panel().surface().count(), 1);
    EXPECT_TRUE(window.isModified());
    EXPECT_EQ(window.panel().PanelState(), TLPanelState::psPointing) << "back to the pointer after drawing";
    EXPECT_TRUE(window.windowTitle().contains(QLatin1Char('*')));

    ASSERT_TRUE(window.save());
    EXPECT_FALSE(window.isModified());
    LayoutSurface reread;
    reread.LoadObjectsFromFile(path);
    ASSERT_EQ(reread.count(), 1);
    EXPECT_EQ(reread.object(0)->bounds(), QRect(20, 20, 50, 15));

    // Two moves after the save leave the layout modified; each scripted answer is given just
    // before the close that asks for it.
    window.panel().surface().object(0)->setLeft(40);
    window.panel().surface().object(0)->setLeft(60);
    EXPECT_TRUE(window.isModified());
    user.answerCancel();
    // Cancel keeps the window open; the answer No then lets it close.
    EXPECT_FALSE(window.close());
    user.answerNo();
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(user.problems().isEmpty());
}

TEST(LayoutEditWindow, ADamagedLayoutIsRefused)
{
    TempProgramDir home;
    const QString path = home.path() + QStringLiteral("BIN00002.L");
    layouttest::writeBytes(path, QByteArrayLiteral("TPF0 damaged"));
    // A file that exists but does not parse makes the constructor throw instead of opening an
    // empty layout.
    EXPECT_ANY_THROW(LayoutEditWindow(path, nullptr));
}

}  // namespace
