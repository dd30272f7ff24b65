// The design surface driven as the user drives it: mouse presses, moves and
// releases and keys through QTest, with the clock scripted, checked on the
// objects' geometry in the surface model.
// GCC takes a copy of an empty std::optional<QStringList> for uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "LayoutTestSupport.h"

#include "layout/Kdatapnl.h"
#include "layout/Klines.h"
#include "layout/Klpanel.h"
#include "layout/Klshapes.h"
#include "layout/Kpclabel.h"
#include "layout/Kpdlabel.h"
#include "layout/Kplabel.h"
#include "layout/Kpmdlab.h"
#include "layout/Kpmlabel.h"
#include "layout/Kpnbar.h"
#include "platform/TempProgramDir.h"
#include "platform/system/Clock.h"
#include "platform/db/DataTable.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "xbase/Table.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace layout;
using layouttest::addObject;

namespace {

// A 400 by 300 label panel under a scripted clock. Dialogs answer from queues, and menus are
// recorded instead of shown, so no test waits on a person.
class DesignSurface : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // With the clock fixed, pauses exist only through later(), so the drag delay and the
        // once-per-second paste are reached exactly.
        platform::Clock::setFixed(QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
        panel = std::make_unique<TKLabelPanel>();
        panel->setSurfaceSize(400, 300);
        panel->surface().setDialogs(&dialogs);
        // The presenter stores the menu it was given; shownMenus tells which menu a click asked
        // for.
        panel->setMenuPresenter([this](ObjectMenu& menu, QPoint) { shownMenus.push_back(&menu); });
        panel->show();
    }
    void TearDown() override
    {
        // The panel is destroyed while the clock is still fixed, before the system time comes
        // back.
        panel.reset();
        platform::Clock::useSystemTime();
    }

    LayoutSurface& surface() { return panel->surface(); }

    TKLabelShapes* shape(QRect bounds)
    {
        auto* object = addObject<TKLabelShapes>(surface());
        object->setBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
        return object;
    }

    // Mouse coordinates are panel coordinates.
    void press(QPoint at, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(panel.get(), button, modifiers, at);
    }
    void release(QPoint at, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(panel.get(), button, modifiers, at);
    }
    // A move with the left button held (or none).
    void move(QPoint at, bool leftDown = true)
    {
        // A QMouseEvent is built by hand so the held buttons can be set: the changed button is
        // NoButton for a move, while buttons carries LeftButton during a drag.
        QMouseEvent event(QEvent::MouseMove, QPointF(at), panel->mapToGlobal(QPointF(at)), Qt::NoButton,
                          leftDown ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(panel.get(), &event);
    }
    // Advances the scripted clock by ms milliseconds; nothing else moves it.
    static void later(qint64 ms) { platform::Clock::advance(ms); }
    // A drag as a hand makes it: press, a pause, moves, release.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        // The first move carries no button, so the pointer is at the press point before the press.
        move(from, false);
        press(from, modifiers);
        later(20);
        // 20 ms after the press this held move passes the 10 ms wait, so a drag from an unselected
        // object starts here and not at the press.
        move(from);  // where a drag from an unselected object takes its origin
        later(200);
        move(to);
        release(to, modifiers);
    }
    std::vector<TKGraphicControl*> selection() { return surface().selection(); }

    TempProgramDir home;
    layouttest::ScriptedDialogs dialogs;
    std::unique_ptr<TKLabelPanel> panel;
    std::vector<ObjectMenu*> shownMenus;
};

// ---- Tools ----

TEST_F(DesignSurface, EachToolCreatesItsObjectWhereTheRectangleWasDrawn)
{
    // Each case draws with one tool from one corner to another. A null bounds rectangle means the
    // object's size is not checked.
    struct Case {
        TLPanelState tool;
        QByteArray className;
        QPoint from, to;
        QRect bounds;  // for objects that keep the drawn size
    };
    const Case cases[] = {
        {TLPanelState::psRectangle, "TKLabelShapes", {20, 30}, {120, 70}, {20, 30, 100, 40}},
        {TLPanelState::psRoundRectangle, "TKLabelShapes", {120, 70}, {20, 30}, {20, 30, 100, 40}},
        {TLPanelState::psEllipse, "TKLabelShapes", {20, 30}, {20, 30}, {20, 30, 50, 15}},  // a click
        {TLPanelState::psLine, "TKLineShape", {50, 50}, {60, 150}, {50, 50, 50, 100}},     // narrow: 50 wide
        {TLPanelState::psImage, "TKImage", {5, 5}, {205, 8}, {5, 5, 200, 15}},              // low: 15 high
        {TLPanelState::psCounterLabel, "TKCounterLabel", {10, 10}, {110, 50}, {}},
        {TLPanelState::psMultiLineDataLabel, "TKDMultiLineLabel", {10, 10}, {110, 50}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className.toStdString());
        // Clearing before each tool makes the new object index 0 with the name Special1 every
        // time.
        panel->ClearObjects();
        panel->SetPanelState(c.tool);
        // The spies are made after the tool is set, so they count only what the drawing sends.
        QSignalSpy dropped(panel.get(), &TKBasePanel::DroppedObjectEvent);
        QSignalSpy changed(panel.get(), &TKBasePanel::LabelChangedEvent);
        press(c.from);
        move(c.to);
        release(c.to);
        ASSERT_EQ(surface().count(), 1);
        TKGraphicControl* object = surface().object(0);
        EXPECT_EQ(object->className(), c.className);
        EXPECT_EQ(object->name(), "Special1");
        if (!c.bounds.isNull()) {
            EXPECT_EQ(object->bounds(), c.bounds);
        }
        EXPECT_TRUE(selection().empty()) << "a new object is not selected";
        ASSERT_EQ(dropped.count(), 1);
        EXPECT_GE(changed.count(), 1);
    }
    panel->ClearObjects();
    panel->SetPanelState(TLPanelState::psLine);
    press({50, 50});
    release({50, 50});
    // A click with the line tool gives a vertical line.
    EXPECT_EQ(static_cast<TKLineShape*>(surface().object(0))->lineStyle(), TLineStyle::stVertical);
}

TEST_F(DesignSurface, ToolsSetTheirOwnValuesAndAskTheirDialogs)
{
    panel->SetPanelState(TLPanelState::psCounterLabel);
    press({10, 10});
    release({10, 10});
    auto* counter = static_cast<TKCounterLabel*>(surface().object(0));
    // The counter tool sets its own starting number.
    EXPECT_EQ(counter->startingnumber(), 1000);

    panel->SetPanelState(TLPanelState::psMultiLineDataLabel);
    press({10, 100});
    release({10, 100});
    auto* memo = static_cast<TKDMultiLineLabel*>(surface().object(1));
    panel->SetPanelState(TLPanelState::psPostNetBarCode);
    press({300, 250});
    release({300, 250});
    auto* barcode = static_cast<TKPostNetBarCode*>(surface().object(2));
    ASSERT_EQ(barcode->className(), "TKPostNetBarCode");
    EXPECT_EQ(barcode->zipCodeField(), "ZIP");
    EXPECT_EQ(barcode->addressField(), "STREET");
    // Removing the bar code puts the next text object at index 2.
    surface().remove(barcode);
    EXPECT_EQ(memo->dataFieldName(), "Memo");
    EXPECT_EQ(memo->dataFieldDescript(), "MEMO");

    // The text tool opens the text dialog and fits the object to the text.
    dialogs.texts.push_back(QStringLiteral("A much longer text than the box"));
    panel->SetPanelState(TLPanelState::psLabel);
    press({10, 200});
    move({40, 215});
    release({40, 215});
    auto* text = static_cast<TKPLabel*>(surface().object(2));
    EXPECT_EQ(text->caption(), "A much longer text than the box");
    EXPECT_GT(text->width(), 30);

    // Cancelled, the text object keeps its placeholder.
    dialogs.texts.push_back(std::nullopt);
    press({200, 200});
    release({200, 200});
    EXPECT_EQ(static_cast<TKPLabel*>(surface().object(3))->caption(), "<text>");

    // The multi-line tool opens the editor.
    dialogs.lines.push_back(QStringList{QStringLiteral("one"), QStringLiteral("two")});
    panel->SetPanelState(TLPanelState::psMultiLineLabel);
    press({250, 10});
    release({250, 10});
    EXPECT_EQ(static_cast<TKMultiLineLabel*>(surface().object(4))->items(), (QStringList{"one", "two"}));

    // The pointer creates nothing; the press selects by band again.
    panel->SetPanelState(TLPanelState::psPointing);
    // (390, 290) is empty surface, so the pointer tool leaves the count at 5.
    press({390, 290});
    release({390, 290});
    EXPECT_EQ(surface().count(), 5);
}

TEST_F(DesignSurface, ToolsDrawOverObjects)
{
    // A rectangle tool pressed inside an existing shape draws a new one, from (20,20) to (100,60),
    // that is 80 by 40, instead of selecting the shape.
    shape({10, 10, 200, 200});
    panel->SetPanelState(TLPanelState::psRectangle);
    press({20, 20});
    move({100, 60});
    release({100, 60});
    ASSERT_EQ(surface().count(), 2);
    EXPECT_EQ(surface().object(1)->bounds(), QRect(20, 20, 80, 40));
}

// ---- Selecting ----

TEST_F(DesignSurface, ClickAndShiftClickSelect)
{
    TKLabelShapes* a = shape({10, 20, 50, 30});
    TKLabelShapes* b = shape({100, 20, 50, 30});
    press({30, 30});
    release({30, 30});
    EXPECT_EQ(selection(), std::vector<TKGraphicControl*>{a});
    // The frame starts 2 pixels left of and above the selection and is 5 wider and higher: object
    // (10,20,50,30) gives (8,18,55,35).
    EXPECT_EQ(panel->handle().bounds(), QRect(8, 18, 55, 35));

    later(500);
    press({120, 30}, Qt::ShiftModifier);
    release({120, 30}, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (std::vector<TKGraphicControl*>{a, b}));
    // For two objects the frame covers both: x from 10 to 150 is 140 wide, so the frame is 145
    // wide from 8.
    EXPECT_EQ(panel->handle().bounds(), QRect(8, 18, 145, 35));

    // Shift-click on a selected object takes it out of the selection.
    later(500);
    press({30, 30}, Qt::ShiftModifier);
    release({30, 30}, Qt::ShiftModifier);
    EXPECT_EQ(selection(), std::vector<TKGraphicControl*>{b});

    // A click on the empty surface clears the selection and hides the frame.
    later(500);
    press({300, 250});
    release({300, 250});
    EXPECT_TRUE(selection().empty());
    // Hidden, the frame sits at (0,0,24,24).
    EXPECT_EQ(panel->handle().bounds(), QRect(0, 0, 24, 24));
}

TEST_F(DesignSurface, RubberBandSelectsWhatItTouchesAndShiftToggles)
{
    TKLabelShapes* a = shape({10, 10, 20, 20});
    TKLabelShapes* b = shape({50, 10, 20, 20});
    TKLabelShapes* c = shape({100, 100, 20, 20});
    press({5, 5});
    move({55, 25});
    // The band from (5,5) to (55,25) reaches a (x 10 to 29) fully and b (x 50 to 69) in part.
    release({55, 25});
    // Touched partly is enough; the topmost comes first.
    EXPECT_EQ(selection(), (std::vector<TKGraphicControl*>{b, a}));

    press({120, 200}, Qt::ShiftModifier);
    move({60, 15});
    release({60, 15}, Qt::ShiftModifier);
    // The Shift band covers x 60 to 120 and y 15 to 200. It touches b and c, so b drops out and c
    // comes in, leaving a and c.
    EXPECT_EQ(selection(), (std::vector<TKGraphicControl*>{a, c}));

    // A band that begins where an object ends does not touch it.
    press({200, 200});
    move({119, 119});
    release({119, 119});
    // c covers pixels 100 to 119. A band from 200 back to 119 reaches its last pixel; one back to
    // 120 stops just past it.
    EXPECT_EQ(selection(), std::vector<TKGraphicControl*>{c});
    press({200, 200});
    move({120, 120});
    release({120, 120});
    EXPECT_TRUE(selection().empty());

    // Unselectable objects are never selected.
    c->setUnselectable(true);
    panel->selectAll();
    // c is skipped, so Select All gives a and b in stacking order.
    EXPECT_EQ(selection(), (std::vector<TKGraphicControl*>{a, b}));
}

// ---- Moving and resizing ----

TEST_F(DesignSurface, FrameIsRefittedAfterAMove)
{
    TKLabelShapes* a = shape({10, 20, 50, 30});
    // The drag moves the pointer by (10,5), so the object goes from (10,20) to (20,25).
    drag({30, 30}, {40, 35});
    EXPECT_EQ(a->bounds(), QRect(20, 25, 50, 30));
    // The frame is refitted through the event loop, so pending events are run before it is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->handle().bounds(), QRect(18, 23, 56, 36));
}

// Top-left gives an example: the left edge moves 12 and the top 8, so width 100-12=88 and height
// 50-8=42. On the grid, a move puts the frame at 38+12=50, snapped to 48, and the object at
// 48+2=50; the top at 38+8=46 snaps to 44, so the object is at 46.
TEST_F(DesignSurface, EachResizeZoneMovesItsEdges)
{
    // Object (40, 40, 100, 50): its frame is (38, 38, 105, 55). The press is
    // at a point of the frame (frame coordinates), the pointer then moves by
    // (12, 8).
    struct Case {
        const char* zone;
        QPoint pressAt;
        bool snap;
        QRect expected;
    };
    const Case cases[] = {
        {"move", {50, 20}, false, {52, 48, 100, 50}},
        {"top-left", {2, 2}, false, {52, 48, 88, 42}},
        {"top-right", {103, 2}, false, {40, 48, 111, 42}},
        {"bottom-left", {2, 53}, false, {52, 40, 88, 57}},
        {"bottom-right", {103, 53}, false, {40, 40, 111, 57}},
        {"top", {52, 2}, false, {40, 48, 100, 42}},
        {"left", {2, 27}, false, {52, 40, 88, 50}},
        {"bottom", {52, 53}, false, {40, 40, 100, 57}},
        {"right", {103, 27}, false, {40, 40, 111, 50}},
        // On the 4-pixel grid the frame lands on a multiple of 4, the object 2 right of it.
        {"move on the grid", {50, 20}, true, {50, 46, 100, 50}},
        {"bottom-right on the grid", {103, 53}, true, {40, 40, 110, 54}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        panel->ClearObjects();
        panel->SetSnapToGrid(c.snap);
        TKLabelShapes* object = shape({40, 40, 100, 50});
        panel->handle().AddToSelection(object);
        ASSERT_EQ(panel->handle().bounds(), QRect(38, 38, 105, 55));
        // pressAt is in frame coordinates, so it is offset by the frame's origin (38,38).
        const QPoint at = QPoint(38, 38) + c.pressAt;
        move(at, false);
        press(at);
        // The 200 ms pause comes before any held move, so the drag is not taken for a quick click.
        later(200);
        move(at + QPoint(6, 4));
        move(at + QPoint(12, 8));
        release(at + QPoint(12, 8));
        EXPECT_EQ(object->bounds(), c.expected);
        // The selection is cleared before the next case clears the objects.
        panel->handle().ClearSelection();
    }
}

TEST_F(DesignSurface, SnapTruncatesTowardZero)
{
    struct Case {
        int value, step, snapped;
    };
    // Snapping truncates toward zero, not down: -3 on 4 gives 0 and -5 gives -4, while 7 gives 4.
    for (const Case& c : {Case{7, 4, 4}, Case{8, 4, 8}, Case{-3, 4, 0}, Case{-5, 4, -4}, Case{-9, 8, -8}, Case{5, 1, 5}})
        EXPECT_EQ(TKHandle::snap(c.value, c.step), c.snapped) << c.value << " on " << c.step;

    // A frame dragged past the left edge on the grid.
    panel->SetSnapToGrid(true);
    TKLabelShapes* object = shape({1, 20, 40, 40});
    // The object at left 1 puts its frame at 1-2 = -1.
    panel->handle().AddToSelection(object);  // frame at (-1, 18)
    press({9, 28});
    later(200);
    move({3, 28});
    release({3, 28});
    // The pointer moves 6 left, so the frame goes to -7, snaps to -4, and the object sits 2 right
    // of it at -2.
    EXPECT_EQ(object->left(), -2);  // frame at snap(-7) = -4
}

TEST_F(DesignSurface, ResizingNeverMakesAnObjectVanish)
{
    TKLabelShapes* object = shape({100, 100, 40, 30});
    panel->handle().AddToSelection(object);
    // Frame origin (98,98) plus (43,33) is (141,131), inside the bottom-right zone of the 40 by 30
    // object.
    const QPoint corner = QPoint(98, 98) + QPoint(43, 33);
    move(corner, false);
    press(corner);
    later(200);
    // The corner is dragged past the object's top-left. Width and height still end at 1 or more,
    // so the object is not dropped as a stray.
    move({60, 60});
    release({60, 60});
    EXPECT_GE(object->width(), 1);
    EXPECT_GE(object->height(), 1);
    panel->RemoveStrayObjects();
    EXPECT_EQ(surface().count(), 1) << "a save would have deleted the object";
}

TEST_F(DesignSurface, QuickClickMovesNothingAndADragFromAnUnselectedObjectStartsAMomentLater)
{
    TKLabelShapes* object = shape({50, 50, 40, 40});
    panel->handle().AddToSelection(object);
    later(500);
    press({60, 60});
    // The move comes with no time passed since the press, and the release 100 ms later, so the
    // selected object does not move at all.
    move({65, 64});
    later(100);
    release({65, 64});
    EXPECT_EQ(object->bounds(), QRect(50, 50, 40, 40));

    // Pressed on while unselected, the object is selected and the first move
    // after 10 ms only takes the origin: it never jumps.
    panel->handle().ClearSelection();
    later(500);
    press({60, 60});
    move({62, 62});  // within 10 ms: nothing
    later(20);
    move({70, 70});  // the origin
    later(200);
    move({80, 75});
    release({80, 75});
    // The origin is (70,70) and the last move (80,75), so the object moves by (10,5), from (50,50)
    // to (60,55).
    EXPECT_EQ(object->bounds(), QRect(60, 55, 40, 40));
}

TEST_F(DesignSurface, PointerIsKeptInsideTheSurfaceWhileDragging)
{
    TKLabelShapes* object = shape({50, 50, 40, 40});
    drag({60, 60}, {-100, -100});
    // The pointer is held at the surface's (0,0). From (60,60) that is a move of (-60,-60), so the
    // object goes from (50,50) to (-10,-10), not to -110.
    EXPECT_EQ(object->bounds(), QRect(-10, -10, 40, 40));
}

TEST_F(DesignSurface, LockedObjectsStayWhenTheSelectionMoves)
{
    TKLabelShapes* a = shape({10, 10, 40, 40});
    TKLabelShapes* b = shape({100, 10, 40, 40});
    panel->lockAll(true);
    panel->selectAll();
    // With everything locked the drag moves neither object.
    drag({20, 20}, {40, 50});
    EXPECT_EQ(a->bounds(), QRect(10, 10, 40, 40));
    EXPECT_EQ(b->bounds(), QRect(100, 10, 40, 40));
    panel->lockAll(false);
    panel->selectAll();
    later(1000);
    drag({20, 20}, {40, 50});
    // Unlocked, both move by the drag's (20,30).
    EXPECT_EQ(a->bounds(), QRect(30, 40, 40, 40));
    EXPECT_EQ(b->bounds(), QRect(120, 40, 40, 40));
}

// ---- Keyboard ----

TEST_F(DesignSurface, ArrowsNudgeOnePixelAndShiftArrowsResize)
{
    // Even with the grid on, each arrow key moves the object by 1 pixel: (40,40) goes to (41,41).
    panel->SetSnapToGrid(true);  // the keys never follow the grid
    TKLabelShapes* object = shape({40, 40, 20, 20});
    panel->handle().AddToSelection(object);
    QTest::keyClick(panel.get(), Qt::Key_Right);
    QTest::keyClick(panel.get(), Qt::Key_Down);
    EXPECT_EQ(object->bounds(), QRect(41, 41, 20, 20));

    // Held: several presses, one release; the width stops at the minimum.
    for (int i = 0; i < 20; ++i)
        QTest::keyPress(panel.get(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(object->width(), 20) << "applied on release";
    QTest::keyRelease(panel.get(), Qt::Key_Left, Qt::ShiftModifier);
    // The held Shift+Left is applied on release. Twenty steps from width 20 would reach 0, but
    // here the width stops at 9.
    EXPECT_EQ(object->width(), 9);
    QTest::keyClick(panel.get(), Qt::Key_Down, Qt::ShiftModifier);
    // Shift+Down makes the height 1 greater.
    EXPECT_EQ(object->height(), 21);

    // At the left edge a Left moves nothing.
    object->setLeft(0);
    panel->handle().ClearSelection();
    panel->handle().AddToSelection(object);
    QTest::keyClick(panel.get(), Qt::Key_Left);
    // An object at left 0 does not go below it with Left.
    EXPECT_EQ(object->left(), 0);
}

TEST_F(DesignSurface, ShiftArrowsMoveSeveralObjects)
{
    TKLabelShapes* a = shape({40, 40, 20, 20});
    TKLabelShapes* b = shape({80, 40, 20, 20});
    panel->selectAll();
    // With more than one object selected, Shift+Left moves all of them by 1 instead of resizing.
    QTest::keyClick(panel.get(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(a->bounds(), QRect(39, 40, 20, 20));
    EXPECT_EQ(b->bounds(), QRect(79, 40, 20, 20));
}

// ---- Clipboard ----

TEST_F(DesignSurface, CopyWritesTheSelectionAndPasteAddsCopiesOncePerSecond)
{
    TKLabelShapes* a = shape({10, 10, 40, 40});
    shape({100, 10, 40, 40});
    panel->handle().AddToSelection(a);
    QTest::keyClick(panel.get(), Qt::Key_C, Qt::ControlModifier);
    // Ctrl+C writes the selection to the clipboard file in the same bytes as a layout holding only
    // a.
    EXPECT_EQ(layouttest::readBytes(TKBasePanel::clipboardPath()), layouttest::layoutBytes({a}));

    later(5000);
    QTest::keyClick(panel.get(), Qt::Key_V, Qt::ControlModifier);
    // The second paste comes 999 ms after the first and adds nothing, so the count is 3 and not 4.
    later(999);
    QTest::keyClick(panel.get(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(surface().count(), 3);
    // The copy is placed 15 pixels right of and below a: (10,10) gives (25,25).
    EXPECT_EQ(surface().object(2)->bounds(), QRect(25, 25, 40, 40));
    EXPECT_EQ(selection(), std::vector<TKGraphicControl*>{a}) << "pasted objects are not selected";
    later(1);
    // One millisecond more makes a full second since the last paste, so this one adds a copy.
    QTest::keyClick(panel.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(surface().count(), 4);
}

TEST_F(DesignSurface, CutAndPasteBetweenSurfaces)
{
    TKLabelShapes* a = shape({10, 10, 40, 40});
    a->setBrush({0x123456, TBrushStyle::bsSolid});
    const QByteArray original = layouttest::layoutBytes({a});
    panel->handle().AddToSelection(a);
    QTest::keyClick(panel.get(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(surface().count(), 0);
    // Cut writes the object before removing it; the file matches the bytes taken before the cut.
    EXPECT_EQ(layouttest::readBytes(TKBasePanel::clipboardPath()), original);

    TKLabelPanel other;
    other.setSurfaceSize(300, 200);
    other.SetScale(1.5f);
    other.paste();
    ASSERT_EQ(other.surface().count(), 1);
    // Pasted into a panel at 1.5 zoom, the copy has the same offset bounds and the panel's scale,
    // and its brush colour comes with it.
    EXPECT_EQ(other.surface().object(0)->bounds(), QRect(25, 25, 40, 40));
    EXPECT_EQ(other.surface().object(0)->scale(), 1.5f);
    EXPECT_EQ(static_cast<TKLabelShapes*>(other.surface().object(0))->brush().color, 0x123456);
}

TEST_F(DesignSurface, ClipboardFailuresAreToldAndLoseNothing)
{
    platform::ScriptedUserInterface user;
    TKLabelShapes* a = shape({10, 10, 40, 40});
    panel->handle().AddToSelection(a);

    // The clipboard file cannot be written: the cut keeps the object.
    ASSERT_TRUE(QDir().mkpath(TKBasePanel::clipboardPath()));
    QTest::keyClick(panel.get(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(surface().count(), 1);
    EXPECT_EQ(user.messageTexts().size(), 1);
    ASSERT_TRUE(QDir().rmdir(TKBasePanel::clipboardPath()));

    // A damaged clipboard file pastes nothing and says why.
    layouttest::writeBytes(TKBasePanel::clipboardPath(), QByteArrayLiteral("TPF0 not a layout"));
    QTest::keyClick(panel.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(surface().count(), 1);
    EXPECT_EQ(user.messageTexts().size(), 2);

    // Without a clipboard file, Paste is disabled and the key does nothing.
    QFile::remove(TKBasePanel::clipboardPath());
    EXPECT_FALSE(panel->surfacePopupMenu().find(u"Paste")->enabled);
    // Two seconds pass first, so the once-per-second limit is not what stops this paste; no third
    // message appears.
    later(2000);
    QTest::keyClick(panel.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(surface().count(), 1);
    EXPECT_EQ(user.messageTexts().size(), 2);
}

TEST_F(DesignSurface, DeleteKeyAndObjectMenuOfAnUnselectedObject)
{
    TKLabelShapes* a = shape({10, 10, 40, 40});
    TKLabelShapes* b = shape({100, 10, 40, 40});
    panel->handle().AddToSelection(a);
    // "Copy" of an object outside the selection writes that object alone.
    b->menu().trigger(u"Copy");
    EXPECT_EQ(layouttest::readBytes(TKBasePanel::clipboardPath()), layouttest::layoutBytes({b}));
    // Delete removes the selection, a, and leaves the selection empty.
    QTest::keyClick(panel.get(), Qt::Key_Delete);
    ASSERT_EQ(surface().count(), 1);
    EXPECT_EQ(surface().object(0), b);
    EXPECT_TRUE(selection().empty());
}

TEST_F(DesignSurface, ClosingTheLastSurfaceDeletesTheClipboardFiles)
{
    layouttest::writeBytes(TKBasePanel::clipboardPath(), "x");
    layouttest::writeBytes(TKBasePanel::scratchPath(), "x");
    // Destroying the only panel removes both the clipboard and scratch files.
    panel.reset();
    EXPECT_FALSE(QFile::exists(TKBasePanel::clipboardPath()));
    EXPECT_FALSE(QFile::exists(TKBasePanel::scratchPath()));
}

// ---- Stacking, alignment, lock ----

TEST_F(DesignSurface, StackingFollowsTheSelectionOrder)
{
    TKLabelShapes* a = shape({10, 10, 40, 40});
    TKLabelShapes* b = shape({20, 20, 40, 40});
    TKLabelShapes* c = shape({30, 30, 40, 40});
    panel->handle().AddToSelection(b);
    panel->handle().AddToSelection(a);
    // b was selected before a. Bring to front moves them up in that order, so c ends at the bottom
    // and a on top.
    panel->bringSelectionToFront();
    EXPECT_EQ(surface().object(0), c);
    EXPECT_EQ(surface().object(2), a) << "the object selected last ends on top";
    panel->sendSelectionToBack();
    EXPECT_EQ(surface().object(0), a);
    EXPECT_EQ(surface().object(1), b);
    // Each stacking command leaves nothing selected.
    EXPECT_TRUE(selection().empty());
}

TEST_F(DesignSurface, AlignmentsLineUpTheSelection)
{
    struct Case {
        TKBasePanel::Alignment alignment;
        QPoint first, second;
    };
    // Each alignment moves every object to the outermost edge of the selection. a (10,20,40,100)
    // and b (80,100,70,80) have right edges 50 and 150, so Right puts a at 150-40=110; their
    // bottoms are 120 and 180, so Bottoms puts a at 180-100=80.
    const Case cases[] = {
        {TKBasePanel::Alignment::Left, {10, 20}, {10, 100}},
        {TKBasePanel::Alignment::Right, {110, 20}, {80, 100}},
        {TKBasePanel::Alignment::Tops, {10, 20}, {80, 20}},
        {TKBasePanel::Alignment::Bottoms, {10, 80}, {80, 100}},
    };
    for (const Case& c : cases) {
        panel->ClearObjects();
        TKLabelShapes* a = shape({10, 20, 40, 100});
        TKLabelShapes* b = shape({80, 100, 70, 80});
        b->setLocked(true);  // alignment moves locked objects too
        panel->selectAll();
        QSignalSpy changed(panel.get(), &TKBasePanel::LabelChangedEvent);
        panel->align(c.alignment);
        EXPECT_EQ(a->bounds().topLeft(), c.first) << int(c.alignment);
        EXPECT_EQ(b->bounds().topLeft(), c.second) << int(c.alignment);
        EXPECT_GE(changed.count(), 1);
    }
}

TEST_F(DesignSurface, CentringUsesTheSurfaceSize)
{
    TKLabelShapes* a = shape({10, 20, 40, 100});
    panel->handle().AddToSelection(a);
    panel->centerSelection(true);
    panel->centerSelection(false);
    // Centred on both axes in the 400 by 300 surface, the 40 by 100 object goes to ((400-40)/2,
    // (300-100)/2) = (180,100).
    EXPECT_EQ(a->bounds().topLeft(), QPoint(180, 100));
}

// ---- Menus ----

TEST_F(DesignSurface, RightClickOpensTheObjectOrTheSurfaceMenu)
{
    TKLabelShapes* a = shape({10, 10, 40, 40});
    TKLabelShapes* b = shape({100, 10, 40, 40});
    press({20, 20}, {}, Qt::RightButton);
    release({20, 20}, {}, Qt::RightButton);
    // A right click on an unselected object selects it and asks for that object's menu.
    EXPECT_EQ(selection(), std::vector<TKGraphicControl*>{a});
    ASSERT_EQ(shownMenus.size(), 1u);
    EXPECT_EQ(shownMenus[0], &a->menu());

    panel->selectAll();
    press({110, 20}, {}, Qt::RightButton);
    ASSERT_EQ(shownMenus.size(), 2u);
    // With two objects selected, a right click on one of them asks for the surface menu and keeps
    // both selected.
    EXPECT_EQ(shownMenus[1], &panel->surfacePopupMenu());
    EXPECT_EQ(selection().size(), 2u);

    panel->handle().ClearSelection();
    press({300, 200}, {}, Qt::RightButton);
    ASSERT_EQ(shownMenus.size(), 3u);
    ObjectMenu& menu = *shownMenus[2];
    EXPECT_EQ(menu.captions(),
              (QStringList{"Bring To Front", "Send To Back", "-", "Cut", "Copy", "Paste", "-", "Delete", "-",
                           "Align Left", "Align Right", "Align Tops", "Align Bottoms", "-", "Center Vertically",
                           "Center Horizontally", "-", "Lock All", "Unlock All", "-", "Mark All Selectable",
                           "Mark All Unselectable", "Select All", "-", "Font"}));
    // With nothing selected, Cut is disabled while the commands for all objects stay enabled.
    EXPECT_FALSE(menu.find(u"Cut")->enabled);
    EXPECT_TRUE(menu.find(u"Lock All")->enabled);
    EXPECT_TRUE(menu.find(u"Select All")->enabled);

    // Double click on an object opens its menu.
    QTest::mouseDClick(panel.get(), Qt::LeftButton, {}, {110, 20});
    EXPECT_EQ(shownMenus.back(), &b->menu());
}

TEST_F(DesignSurface, MenusShowAsPopupsAndRunTheChosenItem)
{
    shape({10, 10, 40, 40});
    shape({100, 10, 40, 40});
    // Without a presenter the panel shows a real popup QMenu.
    panel->setMenuPresenter(nullptr);
    QStringList shown;
    // The timer fires once the popup's own event loop runs, because the right-click press returns
    // only when the menu is closed. It reads the items, picks Select All and presses Return.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no popup menu";
            return;
        }
        for (QAction* action : menu->actions()) {
            shown.append(action->isSeparator() ? QStringLiteral("-") : action->text());
            if (action->text() == QLatin1String("Select All"))
                menu->setActiveAction(action);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    press({300, 200}, {}, Qt::RightButton);
    // The popup shows the same items, separators as "-", as the surface menu's captions.
    EXPECT_EQ(shown, panel->surfacePopupMenu().captions());
    EXPECT_EQ(selection().size(), 2u);
}

TEST_F(DesignSurface, TenThousandObjectsFarAndNear)
{
    auto big = std::make_unique<TKLabelPanel>();
    big->setSurfaceSize(800, 600);
    for (int i = 0; i < 10000; ++i) {
        auto object = std::make_unique<TKLabelShapes>();
        // Every hundredth object, those with i % 100 == 0, is moved 20000 pixels out.
        const int far = i % 100 == 0 ? 20000 : 0;
        big->AddObject(std::move(object), QRect(far + (i % 100) * 8, far + (i / 100) * 6, 10, 15));
    }
    QCoreApplication::processEvents();
    // Events are run and the undo history cleared, so adding the objects is not an undo step.
    big->resetUndo();
    big->selectByRect({0, 0, 800, 600}, false);
    // The band covers the 800 by 600 surface, so all but the 100 far objects are selected.
    EXPECT_EQ(big->surface().selection().size(), 9900u);
    big->handle().setBounds(big->handle().bounds().translated(5, 5));
    // Moving the frame by (5,5) moves object 1 from 8 to 13.
    EXPECT_EQ(big->surface().object(1)->left(), 13);
    EXPECT_FALSE(big->renderTo().isNull());
    big->SetScale(1.5f);
    big->SetScale(1.0f);
    big->undo();
    ASSERT_EQ(big->surface().count(), 10000);
    // Undo brings object 1 back to left 8 after the zoom there and back.
    EXPECT_EQ(big->surface().object(1)->left(), 8);
    // The far objects go, and those of the last row and column, within 10 pixels of the edge.
    big->RemoveStrayObjects();
    // Besides the 100 far objects, the last column (x 792) loses its 100 objects and the last row
    // (y 594) its 99 near ones. One object of each set is also in another, so 100+99+99 objects
    // go.
    EXPECT_EQ(big->surface().count(), 10000 - 100 - 99 - 99);
}

TEST_F(DesignSurface, AChangeThatCannotBeUndoneLosesNothing)
{
    platform::ScriptedUserInterface user;
    TKLabelShapes* far = shape({30000, 10, 10, 15});
    shape({10, 10, 10, 15});
    // At 1.5 zoom the far object's left becomes 45000.
    panel->SetScale(1.5f);  // the far object is now beyond what a layout stream holds
    QCoreApplication::processEvents();
    panel->resetUndo();
    // Two changes are made so there is an undo step to run.
    far->setLeft(far->left() - 1);
    far->setLeft(far->left() - 1);
    panel->undo();
    EXPECT_EQ(user.messageTexts().size(), 1);
    ASSERT_EQ(surface().count(), 2);
    // The failed undo shows one message and leaves both objects and their order as they were.
    EXPECT_EQ(surface().object(0), far);
}

TEST_F(DesignSurface, SurfaceMenuCommands)
{
    TKLabelShapes* a = shape({10, 10, 40, 40});
    TKLabelShapes* b = shape({100, 10, 40, 40});
    TKBasePanel::runMenuItem(panel->surfacePopupMenu(), u"Mark All Unselectable");
    EXPECT_TRUE(a->unselectable() && b->unselectable());
    TKBasePanel::runMenuItem(panel->surfacePopupMenu(), u"Select All");
    // While every object is unselectable, Select All selects nothing.
    EXPECT_TRUE(selection().empty());
    TKBasePanel::runMenuItem(panel->surfacePopupMenu(), u"Mark All Selectable");
    TKBasePanel::runMenuItem(panel->surfacePopupMenu(), u"Select All");
    EXPECT_EQ(selection().size(), 2u);
    TKBasePanel::runMenuItem(panel->surfacePopupMenu(), u"Lock All");
    EXPECT_TRUE(a->locked() && b->locked());
    TKBasePanel::runMenuItem(panel->surfacePopupMenu(), u"Unlock All");
    EXPECT_FALSE(a->locked() || b->locked());

    // "Font" applies the chosen font to the selected text objects.
    auto* text = addObject<TKPLabel>(surface());
    panel->handle().ClearSelection();
    panel->handle().AddToSelection(text);
    LayoutFont chosen;
    chosen.name = QStringLiteral("Courier New");
    chosen.color = 0x0000FF;
    // The queued font answers the font dialog that the Font item opens.
    dialogs.fonts.push_back(chosen);
    TKBasePanel::runMenuItem(panel->surfacePopupMenu(), u"Font");
    EXPECT_EQ(text->font().name, "Courier New");
    EXPECT_EQ(text->font().color, 0x0000FF);
    // The chosen font goes to the selected text object only; the panel's layout font stays Arial.
    EXPECT_EQ(panel->layoutFont().name, "Arial") << "the surface's own font stays";
}

// ---- Zoom, keeping inside, change notices ----

TEST_F(DesignSurface, ZoomScalesTheSurfaceAndObjectsSilently)
{
    panel->setSurfaceSize(200, 100);
    TKLabelShapes* a = shape({10, 20, 40, 30});
    QSignalSpy changed(panel.get(), &TKBasePanel::LabelChangedEvent);
    panel->SetScale(1.5f);
    // At 1.5 the 200 by 100 surface becomes 300 by 150, and the panel takes the same size.
    EXPECT_EQ(QSize(surface().width(), surface().height()), QSize(300, 150));
    EXPECT_EQ(panel->size(), QSize(300, 150));
    // Positions and sizes scale too: (10,20,40,30) becomes (15,30,60,45), and at 0.5 it becomes
    // (5,10,20,15).
    EXPECT_EQ(a->bounds(), QRect(15, 30, 60, 45));
    panel->SetScale(0.5f);
    EXPECT_EQ(QSize(surface().width(), surface().height()), QSize(100, 50));
    EXPECT_EQ(a->bounds(), QRect(5, 10, 20, 15));
    panel->SetScale(0.0f);
    panel->SetScale(-1.0f);
    // Zero and negative zooms are ignored, so the scale stays at 0.5.
    EXPECT_EQ(panel->Scale(), 0.5f);
    panel->SetScale(1.0f);
    EXPECT_EQ(QSize(surface().width(), surface().height()), QSize(200, 100));
    EXPECT_EQ(a->bounds(), QRect(10, 20, 40, 30));
    QCoreApplication::processEvents();
    // Zooming sends no change notice.
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(DesignSurface, DragAtEachZoomFollowsThePointer)
{
    for (float zoom : {0.5f, 1.0f, 1.5f}) {
        SCOPED_TRACE(zoom);
        panel->ClearObjects();
        panel->SetScale(zoom);
        TKLabelShapes* a = shape({20, 20, 40, 40});
        later(1000);
        drag({30, 30}, {70, 50});
        // At every zoom a drag of (40,20) moves the object from (20,20) to (60,40).
        EXPECT_EQ(a->bounds(), QRect(60, 40, 40, 40));
    }
}

TEST_F(DesignSurface, KeepInsideAndRemoveStrays)
{
    panel->setSurfaceSize(250, 100);
    TKLabelShapes* inside = shape({240, 95, 10, 10});
    panel->KeepObjectsInside();
    // (240,95,10,10) runs past the 250 by 100 surface and is moved back to (230,90).
    EXPECT_EQ(inside->bounds().topLeft(), QPoint(230, 90));
    shape({245, 10, 10, 10});
    shape({10, 91, 10, 10});
    // Both new objects run past an edge, the first at the right and the second at the bottom
    // (91+10 > 100), so both are removed.
    panel->RemoveStrayObjects();
    ASSERT_EQ(surface().count(), 1);
    EXPECT_EQ(surface().object(0), inside);
}

TEST_F(DesignSurface, ChangesAreToldUnlessPrinting)
{
    TKLabelShapes* a = shape({10, 10, 40, 40});
    QSignalSpy changed(panel.get(), &TKBasePanel::LabelChangedEvent);
    int heard = 0;
    surface().setChangeListener([&] { ++heard; });
    a->setLeft(20);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(heard, 1);
    panel->setPrinting(true);
    a->setLeft(30);
    // While printing, a change sends no LabelChangedEvent.
    EXPECT_EQ(changed.count(), 1);
}

// ---- Painting ----

TEST_F(DesignSurface, GridDotsDarkenTheSurface)
{
    panel->SetShape(TLabelShapeType::lsRectangle);
    panel->SetShowGrid(true);
    QImage image = panel->renderTo();
    // On the 4-pixel grid, dots fall at 2, 6, ...: (2,2) and (6,6) are green while (3,2) stays
    // white.
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0x80, 0));
    EXPECT_EQ(image.pixel(6, 6), qRgb(0, 0x80, 0));
    EXPECT_EQ(image.pixel(3, 2), qRgb(0xFF, 0xFF, 0xFF));
    panel->SetGridSize(TGridSize::gs8x8);
    image = panel->renderTo();
    EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0x80, 0));
    // On the 8-pixel grid (10,10) is a dot and (6,6) is not.
    EXPECT_EQ(image.pixel(6, 6), qRgb(0xFF, 0xFF, 0xFF));
    // The grid is clipped to the surface's shape: none in an ellipse's corner.
    panel->SetShape(TLabelShapeType::lsEllipse);
    image = panel->renderTo();
    // The ellipse leaves its corner white even where a dot would fall, while (202,154) near the
    // centre keeps one.
    EXPECT_EQ(image.pixel(10, 10), qRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(image.pixel(202, 154), qRgb(0, 0x80, 0));
}

TEST_F(DesignSurface, BackgroundPicturesAreClippedToTheShape)
{
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&buffer, "BMP"));
    panel->setPicture(platform::Picture::fromBitmapFile(bytes));
    panel->SetShape(TLabelShapeType::lsEllipse);
    const QImage image = panel->renderTo();
    // Inside the ellipse the red picture shows; in the corner, outside it, the surface stays
    // white.
    EXPECT_EQ(image.pixel(200, 150), qRgb(0xFF, 0, 0));
    EXPECT_EQ(image.pixel(2, 2), qRgb(0xFF, 0xFF, 0xFF));
}

TEST_F(DesignSurface, DataObjectsShowTheCurrentRecordOrTheFieldNames)
{
    const std::string path = QFile::encodeName(home.path() + QStringLiteral("ADDR.DBF")).toStdString();
    xbase::Table::create(path, {{"LNAME", 'C', 20, 0}, {"CITY", 'C', 20, 0}});
    {
        auto table = xbase::Table::open(path);
        for (const char* name : {"Public", "Smith"}) {
            table->append();
            table->setString(0, name);
            table->post();
        }
    }
    platform::DataTable table;
    table.open(QString::fromStdString(path));
    table.fieldByName(QStringLiteral("LNAME"))->setDisplayLabel(QStringLiteral("Last name"));
    ASSERT_TRUE(table.goTo(1));
    panel->setDataSet(&table);

    // The queued 0 answers the field dialog with the first field, LNAME.
    dialogs.fields.push_back(0);
    panel->SetPanelState(TLPanelState::psDataLabel);
    press({20, 20});
    release({20, 20});
    auto* field = static_cast<TKPDLabel*>(surface().object(0));
    EXPECT_EQ(field->caption(), "Public");
    ASSERT_TRUE(table.goTo(2));
    panel->RefreshData();
    EXPECT_EQ(field->caption(), "Smith");
    panel->SetDisplayDataValues(false);
    // Turning off data values refreshes at once, and the caption becomes the label in brackets.
    EXPECT_EQ(field->caption(), "[Last name]");
}

TEST_F(DesignSurface, SaveAndLoadKeepTheLayout)
{
    shape({10, 10, 40, 40});
    shape({100, 10, 40, 40});
    panel->SetScale(1.5f);
    const QString path = home.path() + QStringLiteral("BIN00001.L");
    panel->SaveObjectsToFile(path);
    TKLabelPanel other;
    other.LoadObjectsFromFile(path);
    ASSERT_EQ(other.surface().count(), 2);
    // Saved at 1.5 zoom, the layout loads in another panel at its unzoomed bounds.
    EXPECT_EQ(other.surface().object(1)->bounds(), QRect(100, 10, 40, 40));
    // A missing file loads nothing.
    other.LoadObjectsFromFile(home.path() + QStringLiteral("missing.L"));
    // Loading a missing file keeps the objects already there.
    EXPECT_EQ(other.surface().count(), 2);
}

// ---- Undo ----

TEST_F(DesignSurface, EachKindOfChangeIsUndoneAndRedone)
{
    // Each change must make exactly one undo step. Ctrl+Z restores the surface bytes, clears the
    // selection and sends one change notice; Ctrl+Y restores the changed bytes and records nothing
    // new.
    struct Case {
        const char* change;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"create", [&] { panel->createWithTool(TLPanelState::psRectangle, {200, 200, 40, 30}); }},
        {"delete", [&] { panel->selectAll(); QTest::keyClick(panel.get(), Qt::Key_Delete); }},
        {"move", [&] { later(1000); drag({20, 20}, {60, 45}); }},
        {"resize", [&] { panel->handle().AddToSelection(surface().object(0)); later(1000);
                         // The frame of (10,10,40,30) starts at (8,8) and is 45 by 35, so (8+44,
                         // 8+34) is its bottom-right pixel.
                         const QPoint corner(10 - 2 + 44, 10 - 2 + 34);
                         move(corner, false); press(corner); later(200); move(corner + QPoint(30, 20));
                         release(corner + QPoint(30, 20)); }},
        {"property", [&] { surface().object(1)->menu().trigger(u"Locked"); }},
        {"stacking", [&] { panel->handle().AddToSelection(surface().object(0)); panel->bringSelectionToFront(); }},
        {"alignment", [&] { panel->selectAll(); panel->align(TKBasePanel::Alignment::Bottoms); }},
        {"paste", [&] { panel->selectAll(); panel->copySelection(); later(5000); panel->paste(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        panel->ClearObjects();
        shape({10, 10, 40, 30});
        shape({100, 50, 60, 20});
        QCoreApplication::processEvents();
        // Events are run and the history cleared after the two shapes are made, so only c.make()
        // counts as a step.
        panel->resetUndo();
        const QByteArray before = layouttest::surfaceBytes(surface());
        c.make();
        QCoreApplication::processEvents();
        const QByteArray after = layouttest::surfaceBytes(surface());
        ASSERT_NE(before, after);
        EXPECT_EQ(panel->undoStack().count(), 1) << "one change, one step";
        QSignalSpy changed(panel.get(), &TKBasePanel::LabelChangedEvent);
        QTest::keyClick(panel.get(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(layouttest::surfaceBytes(surface()), before);
        EXPECT_TRUE(selection().empty());
        EXPECT_EQ(changed.count(), 1) << "the window hears of it";
        QTest::keyClick(panel.get(), Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(layouttest::surfaceBytes(surface()), after);
        QCoreApplication::processEvents();
        EXPECT_EQ(panel->undoStack().count(), 1) << "undo and redo record nothing new";
    }
}

TEST_F(DesignSurface, UndoAfterAZoomKeepsTheZoom)
{
    TKLabelShapes* a = shape({10, 10, 40, 30});
    QCoreApplication::processEvents();
    panel->resetUndo();
    a->setLeft(30);  // recorded at 100 %
    panel->SetScale(1.5f);
    panel->undo();
    ASSERT_EQ(surface().count(), 1);
    // The change recorded at 100 % is undone at 1.5 zoom: (10,10,40,30) times 1.5 gives
    // (15,15,60,45), and the scale stays 1.5.
    EXPECT_EQ(surface().object(0)->bounds(), QRect(15, 15, 60, 45));
    EXPECT_EQ(surface().object(0)->scale(), 1.5f);
    panel->redo();
    // Redo brings back left 30 at this zoom: 30 × 1.5 = 45.
    EXPECT_EQ(surface().object(0)->bounds(), QRect(45, 15, 60, 45));
}

}  // namespace
