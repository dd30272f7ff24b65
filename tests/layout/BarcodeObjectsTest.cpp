// The barcode objects on a surface bound to a real address table: what they
// read from the record, where and how large their bars print (read back from
// the page stream in inches and held against the postal tolerances), their
// screen sizes, the FIM menu, the Intelligent Mail serial numbers and the
// settings dialog's answer.
#include "LayoutTestSupport.h"

#include "layout/Kfimbar.h"
#include "layout/Kimbbar.h"
#include "layout/Klshapes.h"
#include "layout/Kpnbar.h"
#include "platform/db/DataTable.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "xbase/Table.h"

#include <QTemporaryDir>

using namespace layout;
using namespace layouttest;
using platform::PageItem;
using platform::PageOp;

namespace {

// Print origin in inches handed to PrintObject; an object's pixel bounds are added to it at 96
// pixels an inch, so a left of 48 pixels lands 0.5 inch right of X.
constexpr double X = 0.5;
constexpr double Y = 1.25;
// Tolerance for positions the objects must compute exactly, as against the postal ranges, which
// are checked with ordinary bounds.
constexpr double kExact = 1e-9;

// A small address table: ZIP and STREET of each record.
class Barcodes : public ::testing::Test {
protected:
    // Record 1 carries a ZIP+4 and a numbered street, record 2 only five ZIP digits, and record 3
    // a non-US postal code, so the tests can reach the 11-, 5- and no-digit cases.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        path_ = QFile::encodeName(dir_.filePath(QStringLiteral("ADDR.DBF"))).toStdString();
        xbase::Table::create(path_, {{"STREET", 'C', 30, 0}, {"ZIP", 'C', 10, 0}});
        {
            // The inner block ends the xbase::Table before the DataTable opens the same file.
            auto table = xbase::Table::open(path_);
            const char* records[][2] = {
                {"123 Main St", "12345-6789"}, {"5 Elm St", "12345"}, {"1 Rue Haute", "K1A 0B1"},
            };
            for (const auto& record : records) {
                table->append();
                // Columns go by creation order: 0 is STREET, 1 is ZIP.
                table->setString(0, record[0]);
                table->setString(1, record[1]);
                table->post();
            }
        }
        table_.open(QString::fromStdString(path_));
        surface_.setDataSet(&table_);
        // Printing is the default here; the screen tests turn it off before adding objects.
        surface_.setPrinting(true);
    }

    // Record numbers start at 1 in append order; RefreshData makes every object reread its fields
    // from the current record.
    void showRecord(uint32_t recno)
    {
        ASSERT_TRUE(table_.goTo(recno));
        surface_.RefreshData();
    }

    std::vector<PageItem> print(TKGraphicControl& object)
    {
        // Returns the page items the one object emits at the fixed origin, so positions can be
        // checked in inches.
        return recorder_.print([&](platform::ReportCanvas& canvas) { object.PrintObject(canvas, X, Y); });
    }

    TKPostNetBarCode* addPostnet(TPostNetBarCodeType type)
    {
        auto* postnet = addObject<TKPostNetBarCode>(surface_);
        postnet->setZipCodeField(QStringLiteral("ZIP"));
        postnet->setAddressField(QStringLiteral("STREET"));
        postnet->setBarCodeType(type);
        // 48 and 24 pixels put the bars 0.5 and 0.25 inch from the origin; 270 × 16 is the screen
        // size the object settles on.
        postnet->setBounds(48, 24, 270, 16);
        return postnet;
    }

    QTemporaryDir dir_;
    std::string path_;
    platform::DataTable table_;
    LayoutSurface surface_;
    PrintRecorder recorder_;
};

// The size a bar has on paper: its box and half the outline pen on each side.
double inkWidth(const PageItem& bar)
{
    // Half the pen on the left plus half on the right adds the pen width once.
    return bar.x2 - bar.x1 + bar.pen.width;
}
double inkHeight(const PageItem& bar)
{
    return bar.y2 - bar.y1 + bar.pen.width;
}

TEST_F(Barcodes, PostnetReadsItsFieldsByName)
{
    auto* postnet = addPostnet(TPostNetBarCodeType::pnbc11Digit);
    showRecord(1);
    EXPECT_EQ(postnet->zipText(), QStringLiteral("12345-6789"));
    EXPECT_EQ(postnet->addressText(), QStringLiteral("123 Main St"));
    // Field names ignore letter case; a field the table lacks reads as empty.
    postnet->setZipCodeField(QStringLiteral("zip"));
    // STREET2 is not a column of the table.
    postnet->setAddressField(QStringLiteral("STREET2"));
    showRecord(2);
    EXPECT_EQ(postnet->zipText(), QStringLiteral("12345"));
    EXPECT_EQ(postnet->addressText(), QString());
}

TEST_F(Barcodes, PostnetBarsOnPaperWithinTheTolerances)
{
    // Record 1 under the 11-digit type yields the ZIP+4 followed by 23 from the address; record 2,
    // which has only five ZIP digits, falls back to five even under the 11-digit type; record 3
    // has no digits to encode.
    const struct {
        uint32_t record;
        TPostNetBarCodeType type;
        const char* bars;  // empty: nothing printed
    } cases[] = {
        {1, TPostNetBarCodeType::pnbc11Digit, "12345678923"},
        {1, TPostNetBarCodeType::pnbc9Digit, "123456789"},
        {1, TPostNetBarCodeType::pnbc5Digit, "12345"},
        {2, TPostNetBarCodeType::pnbc11Digit, "12345"},
        {3, TPostNetBarCodeType::pnbc11Digit, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bars);
        // Each case starts from an empty surface so only one barcode prints.
        surface_.ClearObjects();
        TKPostNetBarCode* postnet = addPostnet(c.type);
        showRecord(c.record);
        const std::vector<PageItem> items = print(*postnet);
        if (!*c.bars) {
            EXPECT_TRUE(items.empty());
            continue;
        }
        // One rectangle per bar of the pattern, '|' marking a full bar.
        const QByteArray expected = postnetBars(c.bars);
        ASSERT_EQ(items.size(), std::size_t(expected.size()));
        const double left = X + 48.0 / 96, top = Y + 24.0 / 96;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const PageItem& bar = items[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(bar.op, PageOp::Rectangle);
            EXPECT_EQ(bar.brush.color, QColor(Qt::black));
            EXPECT_EQ(bar.brush.style, platform::BrushStyle::Solid);
            EXPECT_EQ(bar.pen.color, QColor(Qt::black));
            // Left edges 0.046 inch apart: 1 / 0.046 ≈ 21.7 bars per inch.
            EXPECT_NEAR(bar.x1, left + double(i) * 0.046, kExact);
            EXPECT_NEAR(bar.y2, top + 0.125, kExact);  // bottoms aligned
            const bool full = expected[qsizetype(i)] == '|';
            // A half bar's box is 0.125 − 0.070 = 0.055 high, so with the pen added the 0.060
            // limit leaves at most 0.005 inch of pen; a full bar's 0.125 box allows 0.010.
            EXPECT_NEAR(bar.y1, full ? top : top + 0.070, kExact);
            // Bar width 0.015 to 0.025 inch; full bar 0.115 to 0.135, half
            // bar 0.040 to 0.060.
            EXPECT_GE(inkWidth(bar), 0.015);
            EXPECT_LE(inkWidth(bar), 0.025);
            EXPECT_GE(inkHeight(bar), full ? 0.115 : 0.040);
            EXPECT_LE(inkHeight(bar), full ? 0.135 : 0.060);
        }
        // 22 ± 2 bars per inch.
        const double perInch = double(items.size() - 1) / (items.back().x1 - items.front().x1);
        EXPECT_GE(perInch, 20.0);
        EXPECT_LE(perInch, 24.0);
    }
}

TEST_F(Barcodes, FimBarsOnPaperWithTheirOwnPen)
{
    auto* shape = addObject<TKLabelShapes>(surface_);
    LayoutPen red;
    // The shape is printed just before the FIM so any pen it leaves set on the canvas would show
    // in the bars.
    red.color = 0x0000FF;
    red.width = 10;
    shape->setPen(red);
    auto* fim = addObject<TKFIMBarCode>(surface_);
    // 96 pixels puts the bars 1 inch right of X; 54 pixels is 0.5625 inch of bar height.
    fim->setBounds(96, 0, 60, 54);
    for (TFIMBarCodeType type : {TFIMBarCodeType::fimTypeA, TFIMBarCodeType::fimTypeB, TFIMBarCodeType::fimTypeC}) {
        fim->setFIMType(type);
        // A thick red outline printed just before must not reach the bars.
        const std::vector<PageItem> items = recorder_.print([&](platform::ReportCanvas& canvas) {
            shape->PrintObject(canvas, X, Y);
            fim->PrintObject(canvas, X, Y);
        });
        const QByteArray pattern = fimBars(type);
        // The first item is the shape's outline; the rest are one rectangle per '|' of the 17
        // positions.
        ASSERT_EQ(items.size(), std::size_t(1 + pattern.count('|')));
        std::size_t next = 1;
        for (int n = 1; n <= 17; ++n) {
            if (pattern[n - 1] != '|')
                continue;
            const PageItem& bar = items[next++];
            // Position n spans from (n − 1)/32 to n/32 inch, so filled positions abut without a
            // gap.
            EXPECT_NEAR(bar.x1, X + 1.0 + (n - 1) / 32.0, kExact);
            EXPECT_NEAR(bar.x2, X + 1.0 + n / 32.0, kExact);
            EXPECT_NEAR(bar.y1, Y, kExact);
            EXPECT_NEAR(bar.y2, Y + 0.5625, kExact);
            EXPECT_EQ(bar.pen.color, QColor(Qt::black));
            EXPECT_EQ(bar.brush.color, QColor(Qt::black));
            // 1/32 inch ± 0.008.
            EXPECT_NEAR(inkWidth(bar), 0.03125, 0.008);
        }
    }
}

TEST_F(Barcodes, ScreenSizes)
{
    surface_.setPrinting(false);
    auto* postnet = addObject<TKPostNetBarCode>(surface_);
    auto* fim = addObject<TKFIMBarCode>(surface_);
    // New objects: 2.6 × 0.125 and 0.625 × 0.5625 inch.
    EXPECT_EQ(postnet->bounds().size(), QSize(249, 12));
    EXPECT_EQ(fim->bounds().size(), QSize(60, 54));
    QImage image(800, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    auto paintAt = [&](float scale) {
        surface_.setScale(scale);
        surface_.paint(painter);
    };
    paintAt(1.0f);
    EXPECT_EQ(postnet->bounds().size(), QSize(270, 16));  // the sample picture's size
    // Painting changes the bounds: POSTNET takes a fixed picture size and the FIM becomes 60 × 60,
    // both scaled with the surface.
    EXPECT_EQ(fim->bounds().size(), QSize(60, 60));       // square on the screen
    paintAt(2.0f);
    EXPECT_EQ(postnet->bounds().size(), QSize(540, 32));
    EXPECT_EQ(fim->bounds().size(), QSize(120, 120));
    paintAt(1.0f);
    // Bounds set by hand do not survive the next paint.
    postnet->setBounds(0, 0, 100, 100);
    paintAt(1.0f);
    EXPECT_EQ(postnet->bounds().size(), QSize(270, 16));
}

TEST_F(Barcodes, FimPaintsItsPattern)
{
    surface_.setPrinting(false);
    auto* fim = addObject<TKFIMBarCode>(surface_);
    fim->setFIMType(TFIMBarCodeType::fimTypeB);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    surface_.paint(painter);
    painter.end();
    // Each position is 3 pixels wide, 54 high.
    const QByteArray pattern = fimBars(TFIMBarCodeType::fimTypeB);
    // Pixel 3(n − 1) + 1 is the middle column of position n, sampled at row 20, inside the bars.
    for (int n = 1; n <= 17; ++n)
        EXPECT_EQ(image.pixel(3 * (n - 1) + 1, 20) == qRgb(0, 0, 0), pattern[n - 1] == '|') << n;
    // Row 55 lies below the 54-pixel bars even though the object's screen box is 60 high.
    EXPECT_EQ(image.pixel(1, 55), qRgb(255, 255, 255));
}

TEST_F(Barcodes, FimMenuSetsTheType)
{
    surface_.setPrinting(false);
    int changes = 0;
    surface_.setChangeListener([&] { ++changes; });
    auto* fim = addObject<TKFIMBarCode>(surface_);
    const QStringList captions = fim->menu().captions();
    // Only the last four entries are checked: a separator, then one entry per type.
    EXPECT_EQ(captions.mid(captions.size() - 4),
              (QStringList{QStringLiteral("-"), QStringLiteral("Set FIM to Type A"), QStringLiteral("Set FIM to Type B"),
                           QStringLiteral("Set FIM to Type C")}));
    ASSERT_TRUE(fim->menu().trigger(u"Set FIM to Type C"));
    EXPECT_EQ(fim->fimType(), TFIMBarCodeType::fimTypeC);
    // A menu choice reports exactly one change to the surface.
    EXPECT_EQ(changes, 1);
    ObjectMenu& menu = fim->popupMenu();
    EXPECT_FALSE(menu.find(u"Set FIM to Type A")->checked);
    EXPECT_FALSE(menu.find(u"Set FIM to Type B")->checked);
    // The popup marks only the current type as checked.
    EXPECT_TRUE(menu.find(u"Set FIM to Type C")->checked);
}

// ---- Intelligent Mail ----

TKIMbBarCode* addImb(LayoutSurface& surface)
{
    auto* imb = addObject<TKIMbBarCode>(surface);
    // The tracking parts are the barcode identifier, service type, mailer identifier (6 digits)
    // and serial number (9 digits): 2 + 3 + 6 + 9 = 20 digits.
    imb->setSettings({QStringLiteral("ZIP"), QStringLiteral("STREET"), {"01", "234", "567094", "987654321"}});
    return imb;
}

TEST_F(Barcodes, IntelligentMailSerialAdvancesPerPiece)
{
    auto* imb = addImb(surface_);
    showRecord(1);
    EXPECT_EQ(imb->trackingCode(), QByteArray("01234567094987654321"));
    // ZIP+4 plus the delivery point 23 from the address: 11 digits.
    EXPECT_EQ(imb->routingCode(), QByteArray("12345678923"));
    // AdvanceCounter adds one to the serial number for the next piece; ResetCounter goes back to
    // the serial number as set.
    imb->AdvanceCounter();
    EXPECT_EQ(imb->trackingCode(), QByteArray("01234567094987654322"));
    imb->ResetCounter();
    EXPECT_EQ(imb->trackingCode(), QByteArray("01234567094987654321"));
    // Past its largest value the serial number wraps to zero.
    imb->setSerialNumber(QStringLiteral("999999999"));
    imb->AdvanceCounter();
    // 999999999 + 1 keeps nine digits and becomes 000000000.
    EXPECT_EQ(imb->trackingCode(), QByteArray("01234567094000000000"));
    // A 9-digit mailer identifier leaves 6 digits for the serial number.
    imb->setSettings({QStringLiteral("ZIP"), QString(), {"01", "234", "567094123", "000042"}});
    EXPECT_EQ(imb->trackingCode(), QByteArray("01234567094123000042"));
    EXPECT_EQ(imb->routingCode(), QByteArray("123456789"));  // no address field: no delivery point
}

TEST_F(Barcodes, IntelligentMailBarsOnPaperWithinTheTolerances)
{
    auto* imb = addImb(surface_);
    // A top of 96 pixels places the bars 1 inch below Y.
    imb->setBounds(0, 96, 281, 15);
    showRecord(1);
    const ImbBars code = intelligentMailBars("01234567094987654321", "12345678923");
    ASSERT_EQ(imb->bars().bars, code.bars);
    const std::vector<PageItem> items = print(*imb);
    // The code has 65 bars, each printed as one filled area without an outline.
    ASSERT_EQ(items.size(), 65u);
    const double top = Y + 1.0;
    double trackerTop = 0, trackerBottom = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const PageItem& bar = items[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(bar.op, PageOp::Fill);
        EXPECT_EQ(bar.fill, QColor(Qt::black));
        // Left edges 1/22 inch apart, exactly 22 bars per inch.
        EXPECT_NEAR(bar.x1, X + double(i) / 22, kExact);
        // Bar width 0.015 to 0.025 inch.
        EXPECT_GE(bar.x2 - bar.x1, 0.015);
        EXPECT_LE(bar.x2 - bar.x1, 0.025);
        const char kind = code.bars[qsizetype(i)];
        const double height = bar.y2 - bar.y1;
        // F is a full bar, T the tracker, A an ascender from the top, and anything else a
        // descender ending at the full bar's bottom, 0.145 inch down.
        if (kind == 'F') {
            EXPECT_NEAR(bar.y1, top, kExact);
            EXPECT_GE(height, 0.125);  // full bar 0.125 to 0.165
            EXPECT_LE(height, 0.165);
        } else if (kind == 'T') {
            trackerTop = bar.y1;
            trackerBottom = bar.y2;
            EXPECT_GE(height, 0.039);  // tracker 0.039 to 0.057
            EXPECT_LE(height, 0.057);
        } else if (kind == 'A') {
            EXPECT_NEAR(bar.y1, top, kExact);
        } else {
            EXPECT_NEAR(bar.y2, top + 0.145, kExact);
        }
    }
    // The tracker sits in the middle of the full bar.
    EXPECT_NEAR(trackerTop - top, top + 0.145 - trackerBottom, kExact);
    // 65 bars have 64 gaps.
    const double perInch = 64.0 / (items.back().x1 - items.front().x1);
    EXPECT_GE(perInch, 20.0);
    EXPECT_LE(perInch, 24.0);
}

// On the screen: the record's 65 bars fitted into the object; an empty frame
// while the settings make no code.
TEST_F(Barcodes, IntelligentMailPaintsTheRecordsBars)
{
    surface_.setPrinting(false);
    auto* imb = addImb(surface_);
    imb->setBounds(0, 0, 260, 14);
    showRecord(1);
    const QByteArray bars = imb->bars().bars;
    auto paint = [&] {
        QImage image(300, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        surface_.paint(painter);
        return image;
    };
    const QImage image = paint();
    for (int i = 0; i < 65; ++i) {
        // Column x is a bar's first pixel and x + 3 the gap after it.
        const int x = 4 * i;  // 260 / 65 pixels a bar
        const char bar = bars[i];
        // Row 0 is inked only by bars that reach the top, row 13 (the last of 14) only by those
        // that reach the bottom.
        EXPECT_EQ(image.pixel(x, 0) == qRgb(0, 0, 0), bar == 'F' || bar == 'A') << i;
        EXPECT_EQ(image.pixel(x, 7), qRgb(0, 0, 0)) << i;  // the tracker
        EXPECT_EQ(image.pixel(x, 13) == qRgb(0, 0, 0), bar == 'F' || bar == 'D') << i;
        EXPECT_EQ(image.pixel(x + 3, 7), qRgb(255, 255, 255)) << i;
    }
    // Without a mailer identifier there is no tracking code.
    imb->setMailerIdentifier(QString());
    const QImage frame = paint();
    // Column 0 is the frame's left edge and column 4 a bar's place, now left blank.
    EXPECT_EQ(frame.pixel(0, 7), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(4, 7), qRgb(255, 255, 255));
}

TEST_F(Barcodes, IntelligentMailWithoutACodeTellsOnceAndPrintsNothing)
{
    // Records what the object shows to the user while it is in scope.
    platform::ScriptedUserInterface user;
    auto* imb = addImb(surface_);
    showRecord(3);  // a Canadian postal code: no routing code, nothing said
    EXPECT_TRUE(print(*imb).empty());
    EXPECT_TRUE(user.shown().empty());

    // Seven digits is neither 6 nor 9, so the settings make no code.
    imb->setMailerIdentifier(QStringLiteral("1234567"));
    showRecord(1);
    EXPECT_TRUE(print(*imb).empty());
    EXPECT_TRUE(print(*imb).empty());
    // Two failed prints produce a single message.
    ASSERT_EQ(user.shown().size(), 1u);
    EXPECT_EQ(user.shown()[0].message.text,
              QStringLiteral("The Intelligent Mail barcode is not printed:\r\nThe mailer identifier must be 6 or 9 digits."));
}

TEST_F(Barcodes, IntelligentMailSettingsFromTheMenu)
{
    surface_.setPrinting(false);
    ScriptedDialogs dialogs;
    surface_.setDialogs(&dialogs);
    int changes = 0;
    surface_.setChangeListener([&] { ++changes; });
    auto* imb = addImb(surface_);
    const ImbSettings chosen{QStringLiteral("ZIP"), QString(), {"00", "700", "123456789", "000007"}};
    // The dialog answers are queued: first a cancel, then the chosen settings.
    dialogs.imbSettings.push_back(std::nullopt);
    dialogs.imbSettings.push_back(chosen);
    ASSERT_TRUE(imb->menu().trigger(u"Intelligent Mail Settings"));
    // Cancelling leaves the settings and reports no change.
    EXPECT_EQ(changes, 0);  // cancelled
    ASSERT_TRUE(imb->menu().trigger(u"Intelligent Mail Settings"));
    EXPECT_EQ(imb->settings(), chosen);
    EXPECT_EQ(changes, 1);
    // "00" + "700" + "123456789" + "000007" makes the 20 tracking digits.
    EXPECT_EQ(imb->trackingCode(), QByteArray("00700123456789000007"));
}

}  // namespace
