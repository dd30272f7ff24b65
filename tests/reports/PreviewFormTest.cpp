// The print preview window on recorded jobs: its caption follows every page
// and zoom change, a one-page job has no page buttons, the zoom modes and
// "100%" set the zoom exactly, mouse buttons zoom, Up and Down scroll within
// the range, and closing saves the placement.
#include "reports/qpprevue.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

#include "platform/PrintTestSupport.h"
#include "platform/help/HelpBrowser.h"
#include "platform/help/HelpWindow.h"
#include "platform/print/PreviewView.h"
#include "platform/print/PrintJob.h"
#include "platform/system/IniFile.h"
#include "platform/system/SettingsFile.h"
#include "platform/ui/FormPlacement.h"

using namespace platform;

namespace {

// The four page-turning buttons, found by object name; each string must match the form's object
// name exactly, including the spelling of "sbLastPAge", or findChild finds nothing.
const char* const kPageButtons[] = {"sbFirstPage", "sbPrevPage", "sbNextPage", "sbLastPAge"};

class PreviewFormTest : public ::testing::Test {
protected:
    // A job of `pages` Letter pages, each with a black box at (1, 1)-(2, 2).
    std::shared_ptr<const PageStream> Job(int pages)
    {
        // The job runs on the fixture's print setup and, with Stream output, records its pages
        // into a page stream that takeStream then hands to the preview.
        PrintJob job(world_.setup());
        job.setOutput(JobOutput::Stream);
        // newPage is called only before the second and later pages, so `pages` passes give exactly
        // that many pages; with 0 the loop never runs and the job records no page, which
        // AnEmptyJobShowsNoPage relies on.
        job.setOnPrint([pages](PrintJob& running) {
            ReportCanvas& c = running.canvas();
            for (int page = 1; page <= pages; ++page) {
                if (page > 1)
                    c.newPage();
                c.setBrush(Qt::black, BrushStyle::Solid);
                c.rectangle(1, 1, 2, 2);
                c.home();
                c.print(QStringLiteral("Page %1").arg(page));
            }
        });
        // EXPECT rather than ASSERT, so the helper still returns the stream and the test goes on
        // to report what the window made of it.
        EXPECT_EQ(job.execute(), JobOutcome::Completed);
        return job.takeStream();
    }

    // Opens the window as a caller does and lets it take its first activation.
    std::unique_ptr<TPreviewForm> openPreview(int pages, int zoomMode)
    {
        // The form replaces this title with its page-and-zoom caption, which is what the tests
        // compare against captionOf.
        auto form = std::make_unique<TPreviewForm>(Job(pages));
        form->setWindowTitle(QStringLiteral("Preview Labels"));
        // Mode 1 is whole page, 2 is page width, and any other value is a zoom percentage, as
        // InitialZoomModes checks.
        form->setInitialZoom(zoomMode);
        form->show();
        // One pass of the event loop lets the show and the first activation run, so the zoom and
        // the caption are in place before any check.
        QCoreApplication::processEvents();
        return form;
    }

    static QString captionOf(int page, int pages, double zoom)
    {
        // The zoom is truncated, not rounded: 87.9 gives "( 87% )".
        return QStringLiteral("Preview Page %1 of %2 ( %3% )").arg(page).arg(pages).arg(int(std::trunc(zoom)));
    }

    static void clickButton(TPreviewForm& form, const char* name)
    {
        auto* button = form.findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    // The help window is shared by all tests, so it is deleted after each one to keep it from
    // carrying over; deleting a null pointer does nothing.
    void TearDown() override { delete HelpWindow::instance(); }

    PrintWorld world_;
};

TEST_F(PreviewFormTest, CaptionFollowsPagesAndZoom)
{
    auto form = openPreview(3, 1);
    PreviewView* view = form->preview();
    EXPECT_DOUBLE_EQ(view->zoom(), view->zoomPageFactor());
    EXPECT_EQ(form->windowTitle(), captionOf(1, 3, view->zoom()));
    for (const char* name : kPageButtons)
        EXPECT_TRUE(form->findChild<QAbstractButton*>(QString::fromLatin1(name))->isVisible()) << name;

    // Each step names a button and the page expected after it; Next on page 3 of 3 and Prev on
    // page 1 leave the page where it is.
    struct Step {
        const char* button;
        int page;
    } steps[] = {{"sbNextPage", 2}, {"sbLastPAge", 3}, {"sbNextPage", 3}, {"sbPrevPage", 2},
                 {"sbFirstPage", 1}, {"sbPrevPage", 1}};
    for (const Step& step : steps) {
        clickButton(*form, step.button);
        EXPECT_EQ(view->currentPage(), step.page) << step.button;
        EXPECT_EQ(form->windowTitle(), captionOf(step.page, 3, view->zoom())) << step.button;
    }

    clickButton(*form, "zbZoom100");
    // The 100% button sets the zoom to exactly 100, whatever the fit mode gave before.
    EXPECT_EQ(view->zoom(), 100.0);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Preview Page 1 of 3 ( 100% )"));
    // Zooming moves by 10 points: 100 goes to 110, and two steps out give 100 and then 90.
    clickButton(*form, "sbZoomIn");
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Preview Page 1 of 3 ( 110% )"));
    clickButton(*form, "sbZoomOut");
    clickButton(*form, "sbZoomOut");
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Preview Page 1 of 3 ( 90% )"));
    clickButton(*form, "sbZoomPageWidth");
    EXPECT_DOUBLE_EQ(view->zoom(), view->zoomPageWidthFactor());
    EXPECT_EQ(form->windowTitle(), captionOf(1, 3, view->zoom()));
}

TEST_F(PreviewFormTest, AOnePageJobHasNoPageButtons)
{
    auto form = openPreview(1, 100);
    for (const char* name : kPageButtons)
        EXPECT_FALSE(form->findChild<QAbstractButton*>(QString::fromLatin1(name))->isVisible()) << name;
    // Hiding the page buttons leaves the zoom buttons shown.
    EXPECT_TRUE(form->findChild<QAbstractButton*>(QStringLiteral("zbZoom100"))->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Preview Page 1 of 1 ( 100% )"));
}

TEST_F(PreviewFormTest, InitialZoomModes)
{
    struct Case {
        int mode;
        const char* what;
    } cases[] = {{1, "whole page"}, {2, "page width"}, {100, "100 percent"}, {150, "150 percent"}};
    for (const Case& c : cases) {
        auto form = openPreview(2, c.mode);
        PreviewView* view = form->preview();
        QWidget* picture = view->pagePicture();
        const QSize viewport = view->viewport()->size();
        // Modes 1 and 2 fit the page to the viewport; any other mode is a plain percentage.
        switch (c.mode) {
        case 1:
            EXPECT_DOUBLE_EQ(view->zoom(), view->zoomPageFactor()) << c.what;
            EXPECT_LE(picture->width(), viewport.width()) << c.what;
            EXPECT_LE(picture->height(), viewport.height()) << c.what;
            // The whole page fits both ways, so there is nothing to scroll vertically.
            EXPECT_EQ(view->verticalScrollBar()->maximum(), 0) << c.what;
            break;
        case 2:
            EXPECT_DOUBLE_EQ(view->zoom(), view->zoomPageWidthFactor()) << c.what;
            EXPECT_LE(picture->width(), viewport.width()) << c.what;
            // Page width may fall up to 3 pixels short of the viewport, but never past it, so no
            // horizontal scrolling is left.
            EXPECT_GE(picture->width(), viewport.width() - 3) << c.what;
            EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0) << c.what;
            break;
        default:
            // Worked example for the width check: at 96 pixels per inch and 150%, 8.5 × 1.05 =
            // 8.925, × 96 = 856.8, × 1.5 = 1285.2, floored to 1285.
            EXPECT_EQ(view->zoom(), double(c.mode)) << c.what;
            // 8.5 inches plus 2.5 % margins each side, at the preview's pixels per inch.
            EXPECT_EQ(picture->width(), int(std::floor(8.5 * 1.05 * view->pixelsPerInch() * c.mode / 100)))
                << c.what;
            break;
        }
        EXPECT_EQ(form->windowTitle(), captionOf(1, 2, view->zoom())) << c.what;
    }
}

TEST_F(PreviewFormTest, MouseButtonsOnThePageZoom)
{
    auto form = openPreview(1, 100);
    PreviewView* view = form->preview();
    QWidget* picture = view->pagePicture();
    struct Case {
        Qt::MouseButton button;
        double zoom;
    } cases[] = {{Qt::LeftButton, 110}, {Qt::LeftButton, 120}, {Qt::RightButton, 110}, {Qt::MiddleButton, 100}};
    for (const Case& c : cases) {
        QTest::mouseClick(picture, c.button, Qt::NoModifier, QPoint(40, 40));
        EXPECT_EQ(view->zoom(), c.zoom) << int(c.button);
        EXPECT_EQ(form->windowTitle(), captionOf(1, 1, c.zoom));
    }
    EXPECT_EQ(picture->cursor().shape(), Qt::BitmapCursor);  // the magnifier
}

TEST_F(PreviewFormTest, UpAndDownScrollWithinTheRange)
{
    auto form = openPreview(1, 200);
    QScrollBar* bar = form->preview()->verticalScrollBar();
    // At 200% the page is taller than the viewport, and this guard leaves room for two Downs and
    // an Up without reaching either end.
    ASSERT_GT(bar->maximum(), 3 * bar->singleStep());
    // Keys go to the Ok button, to show that the arrows scroll the page even while a button has
    // focus.
    QWidget* focus = form->findChild<QWidget*>(QStringLiteral("ReturnButton"));
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(focus, Qt::Key_Up);
    // Up at the top stays at 0.
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(focus, Qt::Key_Down);
    QTest::keyClick(focus, Qt::Key_Down);
    EXPECT_EQ(bar->value(), 2 * bar->singleStep());
    // Up sent to the page picture itself scrolls the same way.
    QTest::keyClick(form->preview()->pagePicture(), Qt::Key_Up);
    EXPECT_EQ(bar->value(), bar->singleStep());
    // One pixel short of the end, Down stops at the maximum instead of going past it.
    bar->setValue(bar->maximum() - 1);
    QTest::keyClick(focus, Qt::Key_Down);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(form->isVisible());  // arrow keys never close or click anything
}

TEST_F(PreviewFormTest, TheWindowShowsTheRecordedPage)
{
    auto form = openPreview(2, 100);
    PreviewView* view = form->preview();
    const QImage shot = view->pagePicture()->grab().toImage();
    const double ppi = view->pixelsPerInch();
    // The page sits inset by this margin, taken from the 8.5-inch width, on both axes, so inch
    // positions on the page map to margin + inches × ppi.
    const double margin = 8.5 * ppi * PreviewView::kMarginFraction;
    auto at = [&](double x, double y) {
        return qGray(shot.pixel(int(margin + x * ppi), int(margin + y * ppi)));
    };
    // (1.5, 1.5) is the centre of the box drawn from (1, 1) to (2, 2).
    EXPECT_LT(at(1.5, 1.5), 64);    // inside the black box
    EXPECT_GT(at(3.0, 1.5), 224);   // white paper beside it
    // Pixel (2, 2) lies inside the inset, outside the page.
    EXPECT_LT(qGray(shot.pixel(2, 2)), 224);  // the grey ground around the page
}

TEST_F(PreviewFormTest, OkEscapeAndHelp)
{
    auto form = openPreview(3, 2);
    clickButton(*form, "Helpbutton");
    ASSERT_NE(HelpWindow::instance(), nullptr);
    EXPECT_TRUE(HelpWindow::instance()->browser()->source().toLocalFile().endsWith(QStringLiteral("/1074.html")));
    delete HelpWindow::instance();

    auto* ok = form->findChild<QPushButton*>(QStringLiteral("ReturnButton"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("Ok"));
    EXPECT_TRUE(ok->isDefault());
    form->resize(640, 500);  // where it was put last is where it opens next
    // Letting the resize take effect before Ok means the placement saved on close holds the new
    // width.
    QCoreApplication::processEvents();
    ok->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->preview()->showing());  // the stream is let go
    const IniFile settings(SettingsFile());
    // The saved placement keeps Left and Right edges, so their difference is the width of 640 set
    // above.
    const QString section = placementSection(form.get());
    ASSERT_TRUE(settings.sectionExists(section));
    EXPECT_EQ(settings.readInteger(section, QStringLiteral("Right"), 0)
                  - settings.readInteger(section, QStringLiteral("Left"), 0),
              640);

    // A second window, in whole-page mode, checks that Escape closes it too.
    auto again = openPreview(1, 1);
    QTest::keyClick(again.get(), Qt::Key_Escape);
    EXPECT_FALSE(again->isVisible());
}

TEST_F(PreviewFormTest, AnEmptyJobShowsNoPage)
{
    auto form = openPreview(0, 1);
    EXPECT_EQ(form->preview()->pageCount(), 0);
    // With no pages the caption counts page 0 of 0 rather than page 1.
    EXPECT_EQ(form->windowTitle(), captionOf(0, 0, form->preview()->zoom()));
    clickButton(*form, "zbZoom100");
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Preview Page 0 of 0 ( 100% )"));
}

}  // namespace
