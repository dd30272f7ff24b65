// Layout files: the names of objects read from a stream, pasting and
// cloning, saving at a zoom, the BIN file names and the one door from a
// table's BINARY value to a path.
#include "LayoutTestSupport.h"

#include "layout/Kplabel.h"
#include "layout/Klines.h"
#include "layout/LayoutFileNames.h"
#include "xbase/Error.h"

#include <QDir>
#include <QTemporaryDir>

using namespace layout;
using namespace layouttest;

namespace {

// Gives each test its own temporary directory; SetUp stops the test if it could not be made, and
// path() names a file inside it.
class LayoutFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

// A stored object whose name is taken becomes the first free Component<n>.
TEST_F(LayoutFiles, ObjectsReadAreNamedComponentWhenTheirNameIsTaken)
{
    // Component0 and Component1 are taken, so the stored Component0 is renamed to the first free
    // number, Component2.
    LayoutSurface surface;
    addObject<TKPLabel>(surface, QStringLiteral("Component0"));
    addObject<TKPLabel>(surface, QStringLiteral("Component1"));
    TKPLabel stored;
    stored.setName(QStringLiteral("Component0"));
    TKLabelObjectFiler::loadObjectList(surface, layoutBytes({&stored}), false);
    ASSERT_EQ(surface.count(), 3);
    EXPECT_EQ(surface.object(2)->name(), QStringLiteral("Component2"));

    // A free name is kept, so that a layout loaded and saved is the same file.
    stored.setName(QStringLiteral("Special7"));
    // Special7 is free, so it stays as stored and becomes the fourth object.
    TKLabelObjectFiler::loadObjectList(surface, layoutBytes({&stored}), false);
    EXPECT_EQ(surface.object(3)->name(), QStringLiteral("Special7"));
    // A name that is no identifier is never taken over.
    stored.setName(QStringLiteral("../x"));
    // Component0 to Component2 are now taken, so the next free name, Component3, replaces the
    // path-like name.
    TKLabelObjectFiler::loadObjectList(surface, layoutBytes({&stored}), false);
    EXPECT_EQ(surface.object(4)->name(), QStringLiteral("Component3"));
}

// Copy writes the selected label to the clipboard file. Each paste puts its copy 15 pixels right
// and down of the copied position, (40, 60) to (55, 75), so a second paste lands on the first and
// differs only by its new name.
TEST_F(LayoutFiles, PastingTheSameClipboardTwiceLandsBothCopiesAtTheSamePlace)
{
    const TempProgramDir home;
    LayoutSurface surface;
    TKPLabel* original = addObject<TKPLabel>(surface);
    original->setBounds(40, 60, 100, 20);
    surface.select(original);
    original->menu().trigger(u"Copy");
    const QString clipboard = LayoutSurface::clipboardPath();
    ASSERT_TRUE(QFileInfo::exists(clipboard));

    TKLabelObjectFiler filer;
    filer.PasteObjects(surface, clipboard);
    filer.PasteObjects(surface, clipboard);
    ASSERT_EQ(surface.count(), 3);
    EXPECT_EQ(surface.object(1)->bounds(), QRect(55, 75, 100, 20));
    EXPECT_EQ(surface.object(2)->bounds(), QRect(55, 75, 100, 20));
    EXPECT_NE(surface.object(1)->name(), surface.object(2)->name());
}

TEST_F(LayoutFiles, CloneIsTwentyFivePixelsLowerOnTopAndSelected)
{
    LayoutSurface surface;
    TKLineShape* line = addObject<TKLineShape>(surface);
    addObject<TKPLabel>(surface);
    line->setBounds(10, 20, 30, 3);
    surface.select(line);
    int changes = 0;
    surface.setChangeListener([&] { ++changes; });
    // The clone is appended last, so it is on top, moved 25 pixels down (y 20 to 45). It becomes
    // the only selection, fires the change listener and gets its own menu.
    ASSERT_TRUE(line->menu().trigger(u"Clone"));
    ASSERT_EQ(surface.count(), 3);
    TKGraphicControl* clone = surface.object(2);
    EXPECT_EQ(clone->className(), QByteArray("TKLineShape"));
    EXPECT_EQ(clone->bounds(), QRect(10, 45, 30, 3));
    EXPECT_TRUE(clone->name().startsWith(QStringLiteral("Component")));
    EXPECT_EQ(surface.selection(), std::vector<TKGraphicControl*>{clone});
    EXPECT_GE(changes, 1);
    EXPECT_FALSE(clone->menu().isEmpty());
}

// Saving while the designer shows 150 % stores the 100 % geometry, and the
// designer shows 150 % again afterwards.
TEST_F(LayoutFiles, SavingAtAZoomStoresTheFullSizeLayout)
{
    LayoutSurface surface;
    TKLineShape* line = addObject<TKLineShape>(surface, QStringLiteral("Special1"));
    line->setBounds(10, 20, 30, 4);
    // At scale 1.5 the shown bounds (10, 20, 30, 4) become (15, 30, 45, 6); saving writes the
    // unscaled geometry and leaves both the shown bounds and the scale as they were.
    surface.setScale(1.5f);
    EXPECT_EQ(line->bounds(), QRect(15, 30, 45, 6));
    surface.SaveObjectsToFile(path(QStringLiteral("BIN00001.L")));
    EXPECT_EQ(line->bounds(), QRect(15, 30, 45, 6));
    EXPECT_EQ(surface.scale(), 1.5f);

    LayoutSurface loaded;
    loaded.LoadObjectsFromFile(path(QStringLiteral("BIN00001.L")));
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded.object(0)->bounds(), QRect(10, 20, 30, 4));
}

// A report layout: three object lists, one for each band, and the list of
// the report's own values, which the report code writes and reads itself.
TEST_F(LayoutFiles, ReportLayoutsCarryThreeBandsAndTheReportsValues)
{
    LayoutSurface header, detail, footer;
    addObject<TKPLabel>(header, QStringLiteral("Special1"));
    addObject<TKLineShape>(footer, QStringLiteral("Special2"));
    addObject<TKPLabel>(footer, QStringLiteral("Special3"));
    const QString file = path(QStringLiteral("BIN00001.R"));
    // The detail band stays empty; the callback writes the report's own values after the three
    // bands.
    TKLabelObjectFiler().SaveReportLayout({&header, &detail, &footer}, [](StreamWriter& writer) {
        writer.writeInteger(8500);
        writer.writeBoolean(true);
        writer.writeString("Arial");
    }, file);

    ComponentOwner window;  // one owner for the three bands, as the report designer has
    LayoutSurface bands[3] = {LayoutSurface(&window), LayoutSurface(&window), LayoutSurface(&window)};
    std::vector<StreamValue> values;
    // The loaded bands share one owner, so their object names are known to it. The callback reads
    // values until the list ends: an integer, a True value and the string's bytes.
    TKLabelObjectFiler().LoadReportLayout({&bands[0], &bands[1], &bands[2]}, [&](StreamReader& reader) {
        while (!reader.atListEnd())
            values.push_back(reader.readValue());
    }, file);
    EXPECT_EQ(bands[0].count(), 1);
    EXPECT_EQ(bands[1].count(), 0);
    ASSERT_EQ(bands[2].count(), 2);
    EXPECT_EQ(bands[2].object(0)->className(), QByteArray("TKLineShape"));
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].integer, 8500);
    EXPECT_EQ(values[1].type, ValueType::True);
    EXPECT_EQ(values[2].bytes, QByteArray("Arial"));
    EXPECT_TRUE(window.hasName(QStringLiteral("Special3")));

    // The reference report: read and written again, byte for byte.
    LayoutSurface empty[3];
    std::vector<StreamValue> settings;
    TKLabelObjectFiler().LoadReportLayout({&empty[0], &empty[1], &empty[2]}, [&](StreamReader& reader) {
        while (!reader.atListEnd())
            settings.push_back(reader.readValue());
    }, fixture(QStringLiteral("empty.R")));
    // The reference report holds 50 values of its own; with its three empty bands written back,
    // the new file must equal it byte for byte.
    EXPECT_EQ(settings.size(), 50u);
    TKLabelObjectFiler().SaveReportLayout({&empty[0], &empty[1], &empty[2]}, [&](StreamWriter& writer) {
        for (const StreamValue& value : settings)
            writer.writeValue(value);
    }, path(QStringLiteral("BIN00002.R")));
    EXPECT_EQ(readBytes(path(QStringLiteral("BIN00002.R"))), readBytes(fixture(QStringLiteral("empty.R"))));
}

TEST_F(LayoutFiles, AnEmptySelectionTouchesNoFile)
{
    // Saving an empty selection leaves an existing file as it was instead of emptying it.
    const QString file = path(QStringLiteral("Clipbrd.tmp"));
    writeBytes(file, "before");
    TKLabelObjectFiler().SaveSelection({}, file);
    EXPECT_EQ(readBytes(file), QByteArray("before"));
}

TEST_F(LayoutFiles, AMissingFileLoadsNothing)
{
    LayoutSurface surface;
    // A missing file is not an error; the surface just stays empty.
    surface.LoadObjectsFromFile(path(QStringLiteral("BIN00009.L")));
    EXPECT_EQ(surface.count(), 0);
}

TEST_F(LayoutFiles, AFileThatCannotBeWrittenIsAnError)
{
    LayoutSurface surface;
    addObject<TKPLabel>(surface);
    // A missing folder and a name taken by a directory both throw xbase::Error, and the directory
    // is left in place.
    EXPECT_THROW(surface.SaveObjectsToFile(path(QStringLiteral("missing/BIN00001.L"))), xbase::Error);
    QDir(dir_.path()).mkdir(QStringLiteral("BIN00002.L"));
    EXPECT_THROW(surface.SaveObjectsToFile(path(QStringLiteral("BIN00002.L"))), xbase::Error);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("BIN00002.L"))).isDir());
}

// A number counts as used by any entry of the same kind in any letter case: the file BIN00001.L,
// the lowercase bin00002.l and the directory BIN00003.L make 4 the first free label number.
// BIN00004.E only counts for envelopes, which still start at 1 because 1 is free there.
TEST_F(LayoutFiles, NewLayoutFileNamesTakeTheFirstFreeNumberInAnyCase)
{
    EXPECT_EQ(newLayoutFileName(dir_.path(), LayoutKind::Label), QStringLiteral("BIN00001.L"));
    writeBytes(path(QStringLiteral("BIN00001.L")), "x");
    writeBytes(path(QStringLiteral("bin00002.l")), "x");
    QDir(dir_.path()).mkdir(QStringLiteral("BIN00003.L"));
    writeBytes(path(QStringLiteral("BIN00004.E")), "x");
    EXPECT_EQ(newLayoutFileName(dir_.path(), LayoutKind::Label), QStringLiteral("BIN00004.L"));
    EXPECT_EQ(newLayoutFileName(dir_.path(), LayoutKind::Envelope), QStringLiteral("BIN00001.E"));
    EXPECT_EQ(newLayoutFileName(dir_.path(), LayoutKind::Report), QStringLiteral("BIN00001.R"));
    // A name a row holds is not given again, even when its file is gone.
    EXPECT_EQ(newLayoutFileName(dir_.path(), LayoutKind::Label, {QStringLiteral("bin00004.l"), QStringLiteral("BIN00005.L ")}),
              QStringLiteral("BIN00006.L"));
}

TEST_F(LayoutFiles, AllNamesInUseGiveNoName)
{
    QStringList taken;
    // Takes every five-digit number from 00001 to 99999, so no report name is left and the result
    // is an empty string.
    for (int n = 1; n <= 99999; ++n)
        taken.append(QStringLiteral("BIN%1.R").arg(n, 5, 10, QLatin1Char('0')));
    EXPECT_TRUE(newLayoutFileName(dir_.path(), LayoutKind::Report, taken).isEmpty());
}

TEST_F(LayoutFiles, ABinaryValueIsAPathOnlyWhenItIsABareLayoutFileName)
{
    writeBytes(path(QStringLiteral("bin00042.l")), "x");
    // An existing file is returned with its own spelling on disk, here lowercase; a missing one
    // keeps the spelling of the value.
    EXPECT_EQ(layoutFilePath(dir_.path(), QStringLiteral("BIN00042.L"), LayoutKind::Label),
              path(QStringLiteral("bin00042.l")));
    // A trailing slash on the directory and trailing spaces on the value do not change the path.
    EXPECT_EQ(layoutFilePath(dir_.path() + QLatin1Char('/'), QStringLiteral("BIN00043.L"), LayoutKind::Label),
              path(QStringLiteral("BIN00043.L")));
    EXPECT_EQ(layoutFilePath(dir_.path(), QStringLiteral("BIN00043.L   "), LayoutKind::Label),
              path(QStringLiteral("BIN00043.L")));
    // Anything but BIN, exactly five digits and the extension of the asked kind is refused: other
    // folders, absolute paths, separators, the wrong extension, four or six digits, letters or an
    // empty value.
    for (const char* hostile : {"../BIN00001.L", "/etc/passwd", "BIN00001.E", "BIN0001.L", "BIN000001.L",
                                "BIN00001.LL", "XBIN00001.L", "BIN0000a.L", "", "sysdata/BIN00001.L",
                                "BIN00001.L/..", "..\\BIN00001.L"}) {
        EXPECT_FALSE(layoutFilePath(dir_.path(), QString::fromLatin1(hostile), LayoutKind::Label).has_value()) << hostile;
    }
    // The name check ignores letter case, and 99999 is the highest number accepted.
    EXPECT_TRUE(isLayoutFileName(QStringLiteral("bin99999.r"), LayoutKind::Report));
}

}  // namespace
