/*
 * Checks how window placement is saved to and restored from the settings file. A window's class
 * name, plus the screen resolution when above 96 dpi, picks a section holding Left, Top, Right,
 * Bottom and Maximized. Restoring pulls rectangles that cross the right or bottom edge back onto
 * the screen, centres the window over the main window when the stored values cannot be used, and
 * saves the result at once. The expected numbers assume the single 800 by 800 screen at 96 dpi
 * that the first test checks. Each test gets a fresh program folder, and the shared main-window
 * pointer is cleared around it.
 */
#include "platform/ui/FormPlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "platform/system/IniFile.h"
#include "platform/system/SettingsFile.h"
#include "TempProgramDir.h"

// Windows of their own classes, as the program's windows are: the class
// name picks the settings section.
class TPlacementProbe : public QWidget {
    Q_OBJECT
};

// A second class serves as the main window, so its placement would not land in the probe's
// section.
class TMainProbe : public QWidget {
    Q_OBJECT
};

namespace app {
// The namespace is dropped from the section name, so this saves under TNamespacedProbe_Placement.
class TNamespacedProbe : public QWidget {
    Q_OBJECT
};
}  // namespace app

namespace {

using platform::IniFile;

// The section TPlacementProbe uses on this 96 dpi screen.
const QString kSection = QStringLiteral("TPlacementProbe_Placement");

class FormPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        // The main-window pointer is shared by every test, so one left set by another test would
        // change where windows are centred.
        platform::setMainWindow(nullptr);
    }
    void TearDown() override { platform::setMainWindow(nullptr); }

    // Writes raw values; Right and Bottom are exclusive, so callers pass left + width and top +
    // height.
    void store(int left, int top, int right, int bottom, bool maximized = false)
    {
        IniFile ini(platform::SettingsFile());
        ASSERT_TRUE(ini.writeInteger(kSection, QStringLiteral("Left"), left));
        ASSERT_TRUE(ini.writeInteger(kSection, QStringLiteral("Top"), top));
        ASSERT_TRUE(ini.writeInteger(kSection, QStringLiteral("Right"), right));
        ASSERT_TRUE(ini.writeInteger(kSection, QStringLiteral("Bottom"), bottom));
        ASSERT_TRUE(ini.writeBool(kSection, QStringLiteral("Maximized"), maximized));
    }
    // Turns the stored edges back into a rectangle; any missing key reads as -1.
    QRect stored() const
    {
        const IniFile ini(platform::SettingsFile());
        const int left = ini.readInteger(kSection, QStringLiteral("Left"), -1);
        const int top = ini.readInteger(kSection, QStringLiteral("Top"), -1);
        return QRect(left, top, ini.readInteger(kSection, QStringLiteral("Right"), -1) - left,
                     ini.readInteger(kSection, QStringLiteral("Bottom"), -1) - top);
    }
    bool storedMaximized() const
    {
        return IniFile(platform::SettingsFile()).readBool(kSection, QStringLiteral("Maximized"), false);
    }

    TempProgramDir home_;
};

// All pulled-back and centred positions below are computed from this screen, so a different one
// would fail them for the wrong reason.
TEST_F(FormPlacementTest, TheOffscreenScreenIsTheOneTheseTestsAssume)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->geometry(), QRect(0, 0, 800, 800));
    EXPECT_EQ(qRound(screen->logicalDotsPerInch()), 96);
    EXPECT_EQ(QGuiApplication::screens().size(), 1);
}

TEST_F(FormPlacementTest, SectionIsTheClassNameAndTheResolutionAbove96)
{
    EXPECT_EQ(platform::placementSection(QStringLiteral("TAddressMain"), 96), QStringLiteral("TAddressMain_Placement"));
    EXPECT_EQ(platform::placementSection(QStringLiteral("TAddressMain"), 72), QStringLiteral("TAddressMain_Placement"));
    // Only resolutions above 96 add a suffix; 72 keeps the plain name.
    EXPECT_EQ(platform::placementSection(QStringLiteral("TAddressMain"), 120),
              QStringLiteral("TAddressMain_Placement120"));
    TPlacementProbe probe;
    EXPECT_EQ(platform::placementSection(&probe), kSection);
    app::TNamespacedProbe namespaced;
    EXPECT_EQ(platform::placementSection(&namespaced), QStringLiteral("TNamespacedProbe_Placement"));
}

TEST_F(FormPlacementTest, RoundTrip)
{
    {
        TPlacementProbe window;
        window.setGeometry(100, 120, 300, 200);
        window.show();
        platform::SaveFormPlacement(&window);
    }
    EXPECT_EQ(stored(), QRect(100, 120, 300, 200));
    EXPECT_FALSE(storedMaximized());
    // Right and Bottom are exclusive: Left + width, Top + height.
    const IniFile ini(platform::SettingsFile());
    EXPECT_EQ(ini.readInteger(kSection, QStringLiteral("Right"), 0), 400);
    EXPECT_EQ(ini.readInteger(kSection, QStringLiteral("Bottom"), 0), 320);

    TPlacementProbe again;
    // Restoring happens before show, as for a new window.
    platform::RestoreFormPlacement(&again);
    again.show();
    EXPECT_EQ(again.geometry(), QRect(100, 120, 300, 200));
    EXPECT_FALSE(again.isMaximized());
}

TEST_F(FormPlacementTest, MaximisedWindowKeepsItsRestoredRectangle)
{
    {
        TPlacementProbe window;
        window.setGeometry(50, 60, 300, 200);
        window.show();
        window.showMaximized();
        ASSERT_TRUE(window.isMaximized());
        platform::SaveFormPlacement(&window);
    }
    EXPECT_TRUE(storedMaximized());
    EXPECT_EQ(stored(), QRect(50, 60, 300, 200));

    TPlacementProbe again;
    platform::RestoreFormPlacement(&again);
    again.show();
    EXPECT_TRUE(again.isMaximized());
    // While maximised, normalGeometry still holds the stored rectangle, and it comes back with
    // showNormal.
    EXPECT_EQ(again.normalGeometry(), QRect(50, 60, 300, 200));
    // Restore saved at once: still the normal rectangle, still maximised.
    EXPECT_EQ(stored(), QRect(50, 60, 300, 200));
    EXPECT_TRUE(storedMaximized());
    again.showNormal();
    EXPECT_EQ(again.geometry(), QRect(50, 60, 300, 200));
}

TEST_F(FormPlacementTest, NotMaximisedAnyMoreAfterSavedNormal)
{
    store(10, 20, 310, 220, false);
    TPlacementProbe window;
    platform::RestoreFormPlacement(&window);
    window.show();
    EXPECT_FALSE(window.isMaximized());
}

TEST_F(FormPlacementTest, RectanglesPastTheRightOrBottomEdgeArePulledBack)
{
    // A rectangle past the right or bottom edge moves back by its overhang: 600 + 300 = 900 gives
    // x = 800 - 300 = 500. Left and top are never raised, so a window wider than the screen ends
    // at 800 - 1000 = -200.
    const struct {
        const char* name;
        QRect stored;
        QRect expected;
    } cases[] = {
        {"inside", QRect(10, 20, 300, 200), QRect(10, 20, 300, 200)},
        {"past the right edge", QRect(600, 10, 300, 200), QRect(500, 10, 300, 200)},
        {"past the bottom edge", QRect(10, 700, 300, 200), QRect(10, 600, 300, 200)},
        {"past both", QRect(700, 700, 300, 200), QRect(500, 600, 300, 200)},
        {"touching the corner", QRect(500, 600, 300, 200), QRect(500, 600, 300, 200)},
        {"negative left and top stay", QRect(-50, -40, 300, 200), QRect(-50, -40, 300, 200)},
        {"larger than the screen", QRect(0, 0, 1000, 900), QRect(-200, -100, 1000, 900)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored right and bottom are x + width and y + height, as a save would write them.
        store(c.stored.x(), c.stored.y(), c.stored.x() + c.stored.width(), c.stored.y() + c.stored.height());
        TPlacementProbe window;
        platform::RestoreFormPlacement(&window);
        EXPECT_EQ(window.geometry(), c.expected);
        // Restoring also saves, so the file already holds the corrected rectangle.
        EXPECT_EQ(stored(), c.expected) << "saved right after restoring";
    }
}

TEST_F(FormPlacementTest, UntrustworthyRectanglesCentreTheWindowInstead)
{
    TMainProbe main;
    main.setGeometry(100, 100, 400, 300);
    main.show();
    platform::setMainWindow(&main);

    // Each of these is rejected: width or height zero or negative, or a rectangle lying wholly
    // right of, below, or before the 800 by 800 screen.
    const struct {
        const char* name;
        int left, top, right, bottom;
    } cases[] = {
        {"nothing stored", 0, 0, 0, 0},
        {"zero width", 100, 100, 100, 300},
        {"inverted horizontally", 300, 100, 100, 300},
        {"zero height", 100, 300, 400, 300},
        {"inverted vertically", 100, 300, 400, 100},
        {"right of every screen", 2000, 100, 2300, 300},
        {"below every screen", 100, 900, 400, 1100},
        {"before every screen", -900, -700, -600, -500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.left, c.top, c.right, c.bottom);
        TPlacementProbe window;
        // The size given here is kept, since nothing stored is used.
        window.resize(200, 100);
        platform::RestoreFormPlacement(&window);
        // Centred over the main window: 100 + (400 - 200) / 2, 100 + (300 - 100) / 2.
        EXPECT_EQ(window.geometry(), QRect(200, 200, 200, 100));
        EXPECT_EQ(stored(), QRect(200, 200, 200, 100));
    }
}

TEST_F(FormPlacementTest, CentringFollowsTheMainWindow)
{
    TMainProbe main;
    main.setGeometry(300, 300, 100, 100);
    main.show();
    TPlacementProbe window;
    window.resize(301, 201);

    // No main window: centred on the 800 x 800 screen.
    platform::CenterOnMainWindow(&window);
    // (800 - 301) / 2 = 249 and (800 - 201) / 2 = 299.
    EXPECT_EQ(window.geometry(), QRect(249, 299, 301, 201));

    // Larger than the main window: the halves truncate toward zero,
    // (100 - 301) / 2 = -100 and (100 - 201) / 2 = -50.
    platform::setMainWindow(&main);
    EXPECT_EQ(platform::MainWindow(), &main);
    platform::CenterOnMainWindow(&window);
    // These are the main window's 300, 300 plus the halves -100 and -50.
    EXPECT_EQ(window.geometry(), QRect(200, 250, 301, 201));

    // The main window itself is centred on the screen.
    platform::CenterOnMainWindow(&main);
    // (800 - 100) / 2 = 350 on both axes.
    EXPECT_EQ(main.geometry(), QRect(350, 350, 100, 100));

    // While the main window is maximised, others are centred on the screen.
    main.showMaximized();
    platform::CenterOnMainWindow(&window);
    // The same place as with no main window.
    EXPECT_EQ(window.geometry(), QRect(249, 299, 301, 201));
}

TEST_F(FormPlacementTest, CentringNeverPutsTheTitleBarAboveOrLeftOfTheScreen)
{
    TMainProbe main;
    main.setGeometry(10, 10, 100, 100);
    main.show();
    platform::setMainWindow(&main);
    TPlacementProbe window;
    window.resize(301, 201);
    platform::CenterOnMainWindow(&window);
    // 10 + (100 - 301) / 2 = -90 and 10 + (100 - 201) / 2 = -40 would be off-screen.
    EXPECT_EQ(window.geometry(), QRect(0, 0, 301, 201));
}

TEST_F(FormPlacementTest, MainWindowPointerClearsItselfWhenTheWindowGoes)
{
    auto* main = new TMainProbe;
    platform::setMainWindow(main);
    delete main;
    // The pointer empties itself when its window is deleted, so no stale pointer remains.
    EXPECT_EQ(platform::MainWindow(), nullptr);
    TPlacementProbe window;
    window.resize(200, 100);
    platform::CenterOnMainWindow(&window);  // must not touch the deleted window
    // Centred on the screen: (800 - 200) / 2 = 300 and (800 - 100) / 2 = 350.
    EXPECT_EQ(window.geometry(), QRect(300, 350, 200, 100));
}

TEST_F(FormPlacementTest, WindowsOfDifferentClassesKeepSeparatePlacements)
{
    TPlacementProbe one;
    one.setGeometry(10, 10, 200, 100);
    // Saving needs no show; the geometry that was set is what gets stored.
    platform::SaveFormPlacement(&one);
    app::TNamespacedProbe two;
    two.setGeometry(400, 300, 250, 150);
    platform::SaveFormPlacement(&two);

    // The second window's save went to its own section and left this one untouched.
    EXPECT_EQ(stored(), QRect(10, 10, 200, 100));
    const IniFile ini(platform::SettingsFile());
    EXPECT_EQ(ini.readInteger(QStringLiteral("TNamespacedProbe_Placement"), QStringLiteral("Left"), 0), 400);
}

}  // namespace

#include "FormPlacementTest.moc"
