// The objects' popup menus as the surface will show them, and what their
// items do with the answers of scripted dialogs.
#include "LayoutTestSupport.h"

#include "layout/Kdtlabel.h"
#include "layout/Kimage.h"
#include "layout/Klines.h"
#include "layout/Klshapes.h"
#include "layout/Kpclabel.h"
#include "layout/Kpdlabel.h"
#include "layout/Kplabel.h"
#include "layout/Kpmdalab.h"
#include "layout/Kpmdlab.h"
#include "layout/Kpmlabel.h"
#include "layout/Kpnlabel.h"
#include "layout/Kpslabel.h"
#include "platform/db/DataTable.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "xbase/Table.h"

#include <QDir>

#include <QTemporaryDir>

using namespace layout;
using namespace layouttest;

namespace {

// Every object's menu starts with these items; "-" stands for a separator.
const QStringList kBase = {QStringLiteral("Bring To Front"), QStringLiteral("Send To Back"), QStringLiteral("Cut"),
                           QStringLiteral("Copy"), QStringLiteral("Delete"), QStringLiteral("Clone"),
                           QStringLiteral("-"), QStringLiteral("Locked"), QStringLiteral("Unselectable"),
                           QStringLiteral("-"), QStringLiteral("Center Vertically"),
                           QStringLiteral("Center Horizontally")};

// The class-specific captions are appended after the common items, in the order given.
QStringList items(std::initializer_list<const char*> captions)
{
    QStringList list = kBase;
    for (const char* caption : captions)
        list.append(QString::fromLatin1(caption));
    return list;
}

// The dialogs are attached before any object is added, and the 400 x 300 size fixes the numbers
// the centring and stretching cases expect.
class ObjectMenus : public ::testing::Test {
protected:
    ObjectMenus()
    {
        surface_.setDialogs(&dialogs_);
        surface_.setSize(400, 300);
    }

    // dialogs_ is declared before surface_, so it is built first and destroyed last and outlives
    // the surface that points to it.
    ScriptedDialogs dialogs_;
    LayoutSurface surface_;
};

TEST_F(ObjectMenus, EachClassHasItsItems)
{
    // The objects are added in the listed order, so surface index 6 is the TKLineShape.
    const struct {
        TKGraphicControl* object;
        QStringList captions;
    } cases[] = {
        {addObject<TKPLabel>(surface_),
         items({"-", "Font", "3D Effects", "Alignment", "Background Color", "Transparent", "-", "Text", "-", "Rotation"})},
        {addObject<TKCounterLabel>(surface_),
         items({"-", "Font", "3D Effects", "Alignment", "Background Color", "Transparent", "-", "Counter Settings", "-",
                "Rotation"})},
        {addObject<TKPDLabel>(surface_),
         items({"-", "Font", "3D Effects", "Alignment", "Background Color", "Transparent", "-", "Field"})},
        {addObject<TKSymbolLabel>(surface_),
         items({"-", "3D Effects", "Background Color", "Transparent", "-", "Symbol Selector"})},
        {addObject<TKDateTimeLabel>(surface_),
         items({"-", "Font", "3D Effects", "Alignment", "Background Color", "Transparent", "-", "Date Format",
                "Time Format"})},
        {addObject<TKPageNumberLabel>(surface_),
         items({"-", "Font", "3D Effects", "Alignment", "Background Color", "Transparent"})},
        {addObject<TKLineShape>(surface_),
         items({"-", "Style", "Color", "Line Thickness", "-", "Stretch To Edges"})},
        {addObject<TKImage>(surface_), items({"-", "Load Image From Disk", "-", "Stretch to Fit", "AutoSize"})},
        {addObject<TKLabelShapes>(surface_),
         items({"-", "Background Color", "Line Color", "Line Thickness", "-", "Transparent"})},
        {addObject<TKMultiLineLabel>(surface_), items({"-", "Font", "Alignment", "-", "Text", "Word Wrap"})},
        {addObject<TKDMultiLineLabel>(surface_), items({"-", "Font", "Alignment", "-", "Memo Field", "Word Wrap"})},
        {addObject<TKDMultiLineAddressLabel>(surface_), items({"-", "Font", "Alignment", "-", "Address Layout"})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.object->menu().captions(), c.captions) << c.object->className().constData();

    // Line Thickness is a submenu of ten entries, 1 Point to 10 Point.
    MenuItem* thickness = surface_.object(6)->menu().find(u"Line Thickness");
    ASSERT_NE(thickness, nullptr);
    ASSERT_EQ(thickness->items.size(), 10u);
    EXPECT_EQ(thickness->items[0].caption, QStringLiteral("1 Point"));
    EXPECT_EQ(thickness->items[9].caption, QStringLiteral("10 Point"));
}

// Rounding is offered only to a shape that is round when it is set up.
TEST_F(ObjectMenus, RoundingOnlyForRoundShapes)
{
    // The shape is made round before setUp builds the menu, which is what makes the rounding
    // submenu appear.
    auto shape = std::make_unique<TKLabelShapes>();
    shape->setShape(TShapeType::stRoundRect);
    TKGraphicControl* round = surface_.add(std::move(shape));
    round->setUp();
    MenuItem* rounding = round->menu().find(u"Degree of Rounding");
    ASSERT_NE(rounding, nullptr);
    EXPECT_EQ(rounding->items.size(), 7u);
    // A slash separates a submenu from its entry in trigger and find paths.
    ASSERT_TRUE(round->menu().trigger(u"Degree of Rounding/60 %"));
    EXPECT_EQ(static_cast<TKLabelShapes*>(round)->roundPerc(), 60);
}

TEST_F(ObjectMenus, ChecksFollowTheValues)
{
    TKPLabel* text = addObject<TKPLabel>(surface_);
    text->setAlignment(TAlignment::taCenter);
    // Asked for after setAlignment, popupMenu shows checks that match the current values; a new
    // label starts out transparent.
    ObjectMenu& menu = text->popupMenu();
    EXPECT_TRUE(menu.find(u"Alignment/Center")->checked);
    EXPECT_FALSE(menu.find(u"Alignment/Left")->checked);
    EXPECT_TRUE(menu.find(u"Transparent")->checked);
    // Triggering a check item toggles the property, and the check follows.
    menu.trigger(u"Transparent");
    EXPECT_FALSE(text->transparent());
    EXPECT_FALSE(menu.find(u"Transparent")->checked);
    menu.trigger(u"Locked");
    EXPECT_TRUE(text->locked());
    EXPECT_TRUE(menu.find(u"Locked")->checked);

    TKLineShape* line = addObject<TKLineShape>(surface_);
    line->menu().trigger(u"Line Thickness/4 Point");
    line->menu().trigger(u"Style/Vertical");
    // popupMenu is fetched after the triggers, so its checks show the new width and style.
    ObjectMenu& lineMenu = line->popupMenu();
    EXPECT_EQ(line->pen().width, 4);
    EXPECT_TRUE(lineMenu.find(u"Line Thickness/4 Point")->checked);
    EXPECT_FALSE(lineMenu.find(u"Line Thickness/1 Point")->checked);
    EXPECT_TRUE(lineMenu.find(u"Style/Vertical")->checked);
}

TEST_F(ObjectMenus, StackingCentringAndSelection)
{
    TKPLabel* first = addObject<TKPLabel>(surface_);
    TKPLabel* second = addObject<TKPLabel>(surface_);
    surface_.select(first);
    surface_.select(second);
    // Bring To Front moves first to index 1, the top of two, and keeps both selected; Send To Back
    // moves it to index 0 and clears the selection.
    first->menu().trigger(u"Bring To Front");
    EXPECT_EQ(surface_.object(1), first);
    EXPECT_EQ(surface_.selection().size(), 2u);
    first->menu().trigger(u"Send To Back");
    EXPECT_EQ(surface_.object(0), first);
    EXPECT_TRUE(surface_.selection().empty());

    surface_.select(second);
    // Making a selected object unselectable also removes it from the selection.
    second->menu().trigger(u"Unselectable");
    EXPECT_TRUE(second->unselectable());
    EXPECT_TRUE(surface_.selection().empty());

    first->setBounds(3, 4, 101, 21);
    // Centring halves with integer division: 300 / 2 - 21 / 2 = 150 - 10 = 140 for the top, and
    // 400 / 2 - 101 / 2 = 200 - 50 = 150 for the left.
    first->menu().trigger(u"Center Vertically");
    EXPECT_EQ(first->top(), 150 - 10);
    first->menu().trigger(u"Center Horizontally");
    EXPECT_EQ(first->left(), 200 - 50);
}

TEST_F(ObjectMenus, DeleteAndCutActOnTheSelectionOrTheObjectAlone)
{
    const TempProgramDir home;
    TKPLabel* a = addObject<TKPLabel>(surface_);
    TKPLabel* b = addObject<TKPLabel>(surface_);
    TKPLabel* c = addObject<TKPLabel>(surface_);
    surface_.select(a);
    surface_.select(b);
    c->menu().trigger(u"Delete");  // not selected: alone
    ASSERT_EQ(surface_.count(), 2);
    a->menu().trigger(u"Cut");     // selected: the whole selection
    EXPECT_EQ(surface_.count(), 0);
    // Pasting from the clipboard file brings back both cut objects, which shows that Cut wrote the
    // whole selection there.
    TKLabelObjectFiler().PasteObjects(surface_, LayoutSurface::clipboardPath());
    EXPECT_EQ(surface_.count(), 2);
}

TEST_F(ObjectMenus, TextFontAndThreeDEffects)
{
    TKPLabel* text = addObject<TKPLabel>(surface_);
    text->setBounds(0, 0, 10, 10);
    int changes = 0;
    // The listener counts change notifications; at least one is expected after the menu edits.
    surface_.setChangeListener([&] { ++changes; });
    // Each trigger that opens a dialog takes the next queued answer of that kind.
    dialogs_.texts.push_back(QStringLiteral("A longer caption"));
    text->menu().trigger(u"Text");
    EXPECT_EQ(text->caption(), QStringLiteral("A longer caption"));
    EXPECT_GT(text->width(), 10);  // FitToText
    LayoutFont big = text->font();
    big.setSize(20);
    dialogs_.fonts.push_back(big);
    text->menu().trigger(u"Font");
    EXPECT_EQ(text->font().height, -27);
    const Effects3D effects{1, 2, THighlightDirection::hdUp, TShadowDirection::sdLeft, 0x0000FF, 0x00FF00, clBlack};
    dialogs_.effects.push_back(effects);
    text->menu().trigger(u"3D Effects");
    EXPECT_EQ(text->effects(), effects);
    dialogs_.colors.push_back(0x123456);
    text->menu().trigger(u"Background Color");
    EXPECT_EQ(text->backColor(), 0x123456);
    // Choosing a background colour also switches Transparent off.
    EXPECT_FALSE(text->transparent());
    text->menu().trigger(u"Rotation/270 Degrees");
    EXPECT_EQ(text->angle(), 270);
    EXPECT_GT(changes, 0);
    // Cancel changes nothing.
    dialogs_.texts.push_back(std::nullopt);
    text->menu().trigger(u"Text");
    EXPECT_EQ(text->caption(), QStringLiteral("A longer caption"));
}

TEST_F(ObjectMenus, CounterSettingsStartTheCountAgain)
{
    TKCounterLabel* counter = addObject<TKCounterLabel>(surface_);
    // The counter is advanced first, so currentValue returning to 42 shows that the settings
    // restart the count.
    counter->AdvanceCounter();
    CounterSettings settings;
    settings.startingNumber = 42;
    settings.repeatEach = 2;
    settings.textBefore = QStringLiteral("#");
    settings.leadingZeros = 5;
    dialogs_.counters.push_back(settings);
    counter->menu().trigger(u"Counter Settings");
    EXPECT_EQ(counter->currentValue(), 42);
    EXPECT_EQ(counter->repeatEach(), 2);
    EXPECT_EQ(counter->caption(), QStringLiteral("#42"));  // the plain number until the next paint
    // With five leading zeros, 42 is padded to 00042 after the text before.
    EXPECT_EQ(counter->counterText(), QStringLiteral("#00042"));
}

// The symbol selector starts at the caption's character; an empty caption
// (or one below the blank) starts at the first entry instead of indexing
// outside the list.
TEST_F(ObjectMenus, SymbolSelector)
{
    // A symbol entry is the character code minus 32, so entry 0 is the blank and a new symbol's
    // '[' opens at '[' - 32.
    TKSymbolLabel* symbol = addObject<TKSymbolLabel>(surface_);
    dialogs_.symbols.push_back(std::nullopt);
    symbol->menu().trigger(u"Symbol Selector");
    ASSERT_TRUE(dialogs_.shownSymbol.has_value());
    EXPECT_EQ(dialogs_.shownSymbol->entry, '[' - 32);
    // An empty caption and a tab, code 9 and so below the blank, both open the selector at entry
    // 0; choosing 0xE9 - 32 sets the caption to é.
    for (const QString& caption : {QString(), QStringLiteral("\t")}) {
        symbol->setCaption(caption);
        dialogs_.symbols.push_back(SymbolChoice{symbol->font(), 0xE9 - 32});
        symbol->menu().trigger(u"Symbol Selector");
        EXPECT_EQ(dialogs_.shownSymbol->entry, 0);
        EXPECT_EQ(symbol->caption(), QStringLiteral("\u00e9"));
    }
}

TEST_F(ObjectMenus, LineColourThicknessAndStretch)
{
    TKLineShape* line = addObject<TKLineShape>(surface_);
    line->setBounds(30, 40, 10, 10);
    dialogs_.colors.push_back(0x0000FF);
    line->menu().trigger(u"Color");
    EXPECT_EQ(line->pen().color, 0x0000FF);
    // A horizontal line stretches to the full 400 width and keeps its top and height.
    line->menu().trigger(u"Stretch To Edges");
    EXPECT_EQ(line->bounds(), QRect(0, 40, 400, 10));
    line->menu().trigger(u"Style/Vertical");
    // A vertical line stretches to top 0 and height 300, and keeps the 400 width left by the first
    // stretch.
    line->menu().trigger(u"Stretch To Edges");
    EXPECT_EQ(line->bounds(), QRect(0, 0, 400, 300));
    line->menu().trigger(u"Style/Angled Sloping Up");
    line->setBounds(5, 5, 5, 5);
    // An angled line is left as it is by Stretch To Edges.
    line->menu().trigger(u"Stretch To Edges");
    EXPECT_EQ(line->bounds(), QRect(5, 5, 5, 5));
}

TEST_F(ObjectMenus, FieldChoosersListTheirFields)
{
    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.filePath(QStringLiteral("ADDR.DBF"))).toStdString();
    // The table has a character field with a display label, a numeric field, a field tagged -1, a
    // hidden field and a memo field, and one record is appended.
    xbase::Table::create(path, {{"LNAME", 'C', 20, 0}, {"AGE", 'N', 3, 0}, {"TAG", 'C', 8, 0},
                                {"HIDDEN", 'C', 8, 0}, {"MEMO", 'M', 10, 0}});
    xbase::Table::open(path)->append();
    platform::DataTable table;
    table.open(QString::fromStdString(path));
    table.fieldByName(QStringLiteral("LNAME"))->setDisplayLabel(QStringLiteral("Last name"));
    table.fieldByName(QStringLiteral("TAG"))->setTag(-1);
    table.fieldByName(QStringLiteral("HIDDEN"))->setVisible(false);
    surface_.setDataSet(&table);

    TKPDLabel* field = addObject<TKPDLabel>(surface_);
    dialogs_.fields.push_back(0);
    field->menu().trigger(u"Field");
    // Of these fields the text chooser offers only LNAME, under its display label, and index 0
    // maps back to the field name and description.
    EXPECT_EQ(dialogs_.offeredFields, QStringList{QStringLiteral("Last name")});
    EXPECT_EQ(field->dataFieldName(), QStringLiteral("LNAME"));
    EXPECT_EQ(field->dataFieldDescript(), QStringLiteral("Last name"));

    TKDMultiLineLabel* memo = addObject<TKDMultiLineLabel>(surface_);
    dialogs_.fields.push_back(0);
    memo->menu().trigger(u"Memo Field");
    // The memo chooser offers only the memo field.
    EXPECT_EQ(dialogs_.offeredFields, QStringList{QStringLiteral("MEMO")});
    EXPECT_EQ(memo->dataFieldName(), QStringLiteral("MEMO"));
    // The data set is detached before the local table is destroyed, because the fixture's surface
    // outlives it.
    surface_.setDataSet(nullptr);
}

// A picture that cannot be loaded is reported and the object keeps the
// picture it had.
TEST_F(ObjectMenus, LoadImageFromDisk)
{
    // The scripted user interface collects the message boxes shown while it exists.
    platform::ScriptedUserInterface user;
    QTemporaryDir dir;
    const auto pictures = surfaceFrom(readBytes(fixture(QStringLiteral("pictures.L"))));
    const platform::Picture bitmap = static_cast<TKImage*>(pictures->object(0))->picture();
    const QString good = dir.filePath(QStringLiteral("good.bmp"));
    const QString bad = dir.filePath(QStringLiteral("bad.bmp"));
    writeBytes(good, bitmap.bytes());
    // Only the first 60 bytes of the bitmap are written, giving a file that cannot be loaded.
    writeBytes(bad, bitmap.bytes().left(60));

    TKImage* image = addObject<TKImage>(surface_);
    dialogs_.images.push_back(ImageChoice{good, false, true});
    image->menu().trigger(u"Load Image From Disk");
    EXPECT_EQ(image->picture(), bitmap);
    // 5 x 3 is the bitmap's own size, taken on through AutoSize.
    EXPECT_EQ(image->bounds().size(), QSize(5, 3));  // AutoSize
    EXPECT_FALSE(image->stretch());

    const QString directory = QDir::currentPath();
    dialogs_.images.push_back(ImageChoice{bad, true, false});
    image->menu().trigger(u"Load Image From Disk");
    EXPECT_EQ(user.messageTexts(), QStringList{QStringLiteral("Error loading file!")});
    EXPECT_EQ(image->picture(), bitmap);
    EXPECT_TRUE(image->autoSize());
    // The current directory is the same after a failed load.
    EXPECT_EQ(QDir::currentPath(), directory);
}

TEST_F(ObjectMenus, StretchAndAutoSizeExcludeEachOther)
{
    TKImage* image = addObject<TKImage>(surface_);
    // A new image stretches, and turning either option on turns the other off.
    EXPECT_TRUE(image->stretch());
    image->menu().trigger(u"AutoSize");
    EXPECT_TRUE(image->autoSize());
    EXPECT_FALSE(image->stretch());
    image->menu().trigger(u"Stretch to Fit");
    EXPECT_TRUE(image->stretch());
    EXPECT_FALSE(image->autoSize());
}

// A picture object with AutoSize keeps its size while zoomed, and takes the
// picture's size again at 100 %.
TEST_F(ObjectMenus, AutoSizeOnlyAtFullSize)
{
    const auto pictures = surfaceFrom(readBytes(fixture(QStringLiteral("pictures.L"))));
    TKImage* image = addObject<TKImage>(surface_);
    image->setAutoSize(true);
    image->setPicture(static_cast<TKImage*>(pictures->object(2))->picture());  // the metafile, 96 x 48
    EXPECT_EQ(image->bounds().size(), QSize(96, 48));
    surface_.setScale(1.2f);
    image->setBounds(0, 0, 30, 30);
    QImage canvas(200, 200, QImage::Format_RGB32);
    QPainter painter(&canvas);
    // Painting is what reapplies AutoSize: at scale 1.2 the 30 x 30 bounds survive the paint, and
    // at 1.0 the paint restores 96 x 48.
    surface_.paint(painter);
    EXPECT_EQ(image->bounds().size(), QSize(30, 30));
    surface_.setScale(1.0f);
    surface_.paint(painter);
    EXPECT_EQ(image->bounds().size(), QSize(96, 48));
}

TEST_F(ObjectMenus, MultiLineTextAndAddressLayout)
{
    TKMultiLineLabel* lines = addObject<TKMultiLineLabel>(surface_);
    dialogs_.lines.push_back(QStringList{QStringLiteral("one"), QStringLiteral("two")});
    lines->menu().trigger(u"Text");
    EXPECT_EQ(lines->items(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    lines->menu().trigger(u"Word Wrap");
    EXPECT_TRUE(lines->wordWrap());
    // Both lines are short, so wrapping leaves them unchanged.
    EXPECT_EQ(lines->wrappedLines(), lines->items());
    lines->FitToLines();
    EXPECT_EQ(lines->height(), 2 * 15);

    TKDMultiLineAddressLabel* block = addObject<TKDMultiLineAddressLabel>(surface_);
    AddressSwitches switches;
    switches.usePhone = true;
    switches.zipOptions = TZipFormatOptions::zoBeforeCity;
    dialogs_.addresses.push_back(switches);
    block->menu().trigger(u"Address Layout");
    // The address dialog's answer replaces the switches as a whole.
    EXPECT_EQ(block->switches(), switches);
}

}  // namespace
