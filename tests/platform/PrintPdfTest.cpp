// Jobs sent through the real print path: the built-in "PDF file" printer
// writes a PDF that poppler reads back (text, pages, page sizes); a scripted
// system printer receives its pages as a PDF too. Failures and aborts leave
// no file behind and are never reported as completed.
#include "platform/print/PrintJob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "PrintTestSupport.h"
#include "platform/print/PagePainter.h"
#include "platform/print/PdfOutput.h"
#include "platform/print/PrintDemo.h"
#include "platform/print/StreamPrinter.h"

using namespace platform;

namespace {

class PrintPdfTest : public ::testing::Test {
protected:
    PrintPdfTest() : job_(world_.setup()) { job_.setOutput(JobOutput::Printer); }

    // The job prints `pages` pages, each with its number as text.
    void numberedPages(int pages)
    {
        job_.setOnPrint([pages](PrintJob& job) {
            ReportCanvas& c = job.canvas();
            for (int page = 1; page <= pages && !job.aborted(); ++page) {
                if (page > 1)
                    c.newPage();
                c.setFont(ReportFont{QStringLiteral("Arial"), 24});
                c.home();
                c.print(QStringLiteral("Numbered page %1").arg(page));
            }
        });
    }

    PrintWorld world_;
    PrintJob job_;
};

TEST_F(PrintPdfTest, TheDemoJobBecomesAPdfWithItsTextPagesAndPaper)
{
    const QString pdf = world_.path(QStringLiteral("demo.pdf"));
    world_.user().answerFile(pdf);
    setUpDemoJob(job_);
    ASSERT_EQ(job_.execute(), JobOutcome::Completed) << job_.errorText().toStdString();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(pdfPageCount(pdf), 2);
    EXPECT_EQ(pdfPageSize(pdf, 1), QStringLiteral("612 x 792"));
    const QString text = pdfText(pdf);
    for (const char* expected : {"Quillpost printer test page", "Page 1", "Smith, John Q.", "1,234,567",
                                 "Shapes, pens, rotated text and a bitmap", "A stretched bitmap"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected;
    ASSERT_EQ(world_.user().shown().size(), 1u);
    EXPECT_EQ(world_.user().shown()[0].file.title, QStringLiteral("Print to PDF File"));
}

TEST_F(PrintPdfTest, EachPageKeepsItsPaperAndOrientation)
{
    const QString pdf = world_.path(QStringLiteral("papers.pdf"));
    world_.user().answerFile(pdf);
    job_.setOnPrint([](PrintJob& job) {
        ReportCanvas& c = job.canvas();
        c.print(QStringLiteral("Letter"));
        job.setup().setOrientation(Orientation::Landscape);  // applies to the next page
        c.newPage();
        c.print(QStringLiteral("Landscape"));
        job.setup().setOrientation(Orientation::Portrait);
        job.setup().setCustomPaper(4, 6);
        c.newPage();
        c.print(QStringLiteral("Card"));
    });
    ASSERT_EQ(job_.execute(), JobOutcome::Completed) << job_.errorText().toStdString();
    EXPECT_EQ(pdfPageCount(pdf), 3);
    EXPECT_EQ(pdfPageSize(pdf, 1), QStringLiteral("612 x 792"));
    EXPECT_EQ(pdfPageSize(pdf, 2), QStringLiteral("792 x 612"));
    EXPECT_EQ(pdfPageSize(pdf, 3), QStringLiteral("288 x 432"));
}

TEST_F(PrintPdfTest, TextLandsWhereTheStreamPutsIt)
{
    // A text at a known place, rendered back by poppler at 100 dpi: the ink
    // of its first letter starts within a pixel or two of (2.0, 3.0) inches.
    const QString pdf = world_.path(QStringLiteral("place.pdf"));
    world_.user().answerFile(pdf);
    job_.setOnPrint([](PrintJob& job) {
        ReportCanvas& c = job.canvas();
        c.setFont(ReportFont{QStringLiteral("Arial"), 36, true});
        c.textRect(QRectF(0, 0, 8.5, 11), 2.0, 3.0, QStringLiteral("HI"));
        c.setBrush(Qt::black, BrushStyle::Solid);
        c.setPen(Qt::black, PenStyle::Clear, PenWidth::devicePixels(1));
        c.rectangle(5.0, 5.0, 6.0, 5.5);
        // A text longer than its box is cut at the box's right edge.
        c.textRect(QRectF(QPointF(2.0, 7.0), QPointF(3.0, 7.6)), 2.0, 7.0, QStringLiteral("MMMMMMMMMM"));
    });
    ASSERT_EQ(job_.execute(), JobOutcome::Completed);
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, world_.path(QStringLiteral("place"))});
    const QImage page(world_.path(QStringLiteral("place.png")));
    ASSERT_EQ(page.size(), QSize(850, 1100));
    // The filled box: dark inside, light just outside.
    EXPECT_LT(qGray(page.pixel(550, 525)), 64);
    EXPECT_GT(qGray(page.pixel(550, 495)), 192);
    EXPECT_GT(qGray(page.pixel(605, 525)), 192);
    // "H" is a vertical stem from the cap height down to the baseline: its
    // ink starts just right of x = 2.0 in, below y = 3.0 + (ascent - cap height).
    int firstInkColumn = -1;
    for (int x = 190; x < 260 && firstInkColumn < 0; ++x) {
        for (int y = 300; y < 360; ++y) {
            if (qGray(page.pixel(x, y)) < 128) {
                firstInkColumn = x;
                break;
            }
        }
    }
    EXPECT_GE(firstInkColumn, 200);
    EXPECT_LE(firstInkColumn, 206);

    // The rasteriser may ink the pixel column that starts on the clip edge.
    int inkInside = 0, inkOutside = 0;
    for (int y = 700; y < 760; ++y) {
        for (int x = 200; x < 400; ++x) {
            if (qGray(page.pixel(x, y)) < 128)
                ++(x <= 300 ? inkInside : inkOutside);
        }
    }
    EXPECT_GT(inkInside, 200);
    EXPECT_EQ(inkOutside, 0);
}

TEST_F(PrintPdfTest, CopiesRepeatThePagesOfAPdfAndGoToAPrinterAsACount)
{
    const QString pdf = world_.path(QStringLiteral("copies.pdf"));
    world_.user().answerFile(pdf);
    numberedPages(2);
    job_.setCopies(2);
    ASSERT_EQ(job_.execute(), JobOutcome::Completed);
    EXPECT_EQ(pdfPageCount(pdf), 4);

    // A system printer makes the copies itself: the pages go once, the count
    // with the job, and the file dialog is not asked.
    PrinterInfo laser;
    laser.name = QStringLiteral("Laser");
    laser.papers = {PaperInfo{QStringLiteral("Letter"), 1, QSizeF(8.5, 11)}};
    laser.bins = QStringList{QStringLiteral("Upper tray")};
    world_.printers().addPrinter(laser);
    const QString spool = world_.path(QStringLiteral("spool.pdf"));
    world_.printers().setPrinterOutputFile(spool);
    ASSERT_TRUE(world_.setup().selectPrinter(QStringLiteral("LASER")));
    job_.setCopies(3);
    job_.setTitle(QStringLiteral("Quillpost"));
    ASSERT_EQ(job_.execute(), JobOutcome::Completed) << job_.errorText().toStdString();
    EXPECT_EQ(pdfPageCount(spool), 2);
    EXPECT_EQ(world_.printers().lastRequest().copies, 3);
    EXPECT_EQ(world_.printers().lastRequest().title, QStringLiteral("Quillpost"));
    EXPECT_EQ(world_.printers().lastRequest().bin, QStringLiteral("Upper tray"));
    EXPECT_EQ(world_.user().shown().size(), 1u);
}

// Pages sent as the job goes make the same PDF as the whole recorded stream
// sent at the end: the same pages, sizes, text and order, copies included.
TEST_F(PrintPdfTest, PagesSentAsTheJobGoesMakeTheSamePdfAsTheWholeStream)
{
    job_.setOnPrint([](PrintJob& job) {
        ReportCanvas& c = job.canvas();
        for (int page = 1; page <= 3; ++page) {
            if (page > 1)
                c.newPage();
            c.setFont(ReportFont{QStringLiteral("Arial"), 20});
            c.home();
            c.print(QStringLiteral("Numbered page %1").arg(page));
            c.rectangle(1, 2, 3, 2.5 + page);
            job.setup().setOrientation(page == 1 ? Orientation::Landscape : Orientation::Portrait);
        }
    });
    job_.setCopies(2);
    const QString streamed = world_.path(QStringLiteral("streamed.pdf"));
    world_.user().answerFile(streamed);
    ASSERT_EQ(job_.execute(), JobOutcome::Completed) << job_.errorText().toStdString();

    job_.setOutput(JobOutput::Stream);
    ASSERT_EQ(job_.execute(), JobOutcome::Completed);
    const std::shared_ptr<PageStream> stream = job_.takeStream();
    ASSERT_TRUE(stream);
    const QString held = world_.path(QStringLiteral("held.pdf"));
    PdfOutput output(held, job_.title(), 2);
    QString error;
    ASSERT_EQ(StreamPrinter::print(*stream, output, nullptr, error), JobOutcome::Completed) << error.toStdString();

    ASSERT_EQ(pdfPageCount(streamed), 6);
    EXPECT_EQ(pdfPageCount(held), 6);
    for (int page = 1; page <= 6; ++page)
        EXPECT_EQ(pdfPageSize(streamed, page), pdfPageSize(held, page)) << page;
    EXPECT_EQ(pdfPageSize(streamed, 2), QStringLiteral("792 x 612"));
    const QString text = pdfText(streamed);
    EXPECT_EQ(text, pdfText(held));
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 6);
    for (int page = 0; page < 6; ++page)
        EXPECT_EQ(pages[page].trimmed(), QStringLiteral("Numbered page %1").arg(page % 3 + 1));
}

// A printer that fails part-way: the job stops drawing, ends Failed with the
// printer's words, and no PDF is left.
TEST_F(PrintPdfTest, AnOutputThatFailsPartWayFailsTheJobAndLeavesNoFile)
{
    class FailingAtPage : public PdfOutput {
    public:
        FailingAtPage(const QString& path, int page) : PdfOutput(path, QStringLiteral("Quillpost"), 1), page_(page) {}
        bool newPage(const QSizeF& size) override { return ++pages_ < page_ && PdfOutput::newPage(size); }
        QString error() const override { return QStringLiteral("The printer ran out of paper."); }

    private:
        int page_;
        int pages_ = 1;
    };
    const QString pdf = world_.path(QStringLiteral("failing.pdf"));
    job_.setPrinterOutput(std::make_unique<FailingAtPage>(pdf, 3));
    int pagesDrawn = 0;
    job_.setOnPrint([&](PrintJob& job) {
        for (int page = 1; page <= 10 && !job.aborted(); ++page) {
            if (page > 1)
                job.canvas().newPage();
            job.canvas().print(QStringLiteral("Numbered page %1").arg(page));
            pagesDrawn = page;
        }
    });
    EXPECT_EQ(job_.execute(), JobOutcome::Failed);
    EXPECT_EQ(job_.errorText(), QStringLiteral("The printer ran out of paper."));
    EXPECT_FALSE(job_.aborted());
    EXPECT_EQ(pagesDrawn, 4);  // page 3 fails as it is sent, when page 4 begins; the loop stops there
    EXPECT_EQ(QDir(world_.path(QString())).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(world_.user().shown().empty());  // no file dialog for an output given to the job
}

TEST_F(PrintPdfTest, AJobThatDrawsNothingWritesNoFile)
{
    const QString pdf = world_.path(QStringLiteral("empty.pdf"));
    world_.user().answerFile(pdf);
    job_.setOnPrint([](PrintJob& job) { job.canvas().home(); });
    EXPECT_EQ(job_.execute(), JobOutcome::Completed);
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(PrintPdfTest, AnAbortedJobLeavesNoFileAndSparesAnOldOne)
{
    const QString pdf = world_.path(QStringLiteral("aborted.pdf"));
    {
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older file the user chose to replace");
    }

    // Aborted while recording: nothing is sent at all.
    world_.user().answerFile(pdf);
    job_.setOnPrint([](PrintJob& job) {
        job.canvas().print(QStringLiteral("one"));
        job.canvas().newPage();
        job.canvas().print(QStringLiteral("two"));
        job.abort();
    });
    EXPECT_EQ(job_.execute(), JobOutcome::Aborted);

    // Aborted once pages have gone to the file: Cancel is seen as page 3 is
    // sent while the job runs, or as its last page is sent after its handler.
    const struct {
        const char* what;
        const char* cancelAt;
        bool watchFromStart;
    } moments[] = {
        {"while the job runs", "Page 3", true},
        {"as the last page is sent", "Page 5", false},
    };
    job_.setStatusFormat(QStringLiteral("Page %p"));
    job_.setOnNewPage(nullptr);
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.what);
        world_.user().answerFile(pdf);
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (job_.statusText() == QLatin1String(moment.cancelAt))
                job_.abort();
        });
        int pagesDrawn = 0;
        job_.setOnPrint([&](PrintJob& job) {
            if (moment.watchFromStart)
                watch.start(0);
            ReportCanvas& c = job.canvas();
            for (int page = 1; page <= 5 && !job.aborted(); ++page) {
                if (page > 1)
                    c.newPage();
                c.print(QStringLiteral("Numbered page %1").arg(page));
                pagesDrawn = page;
            }
            watch.start(0);  // from now on, only the sending of the last page handles events
        });
        EXPECT_EQ(job_.execute(), JobOutcome::Aborted);
        EXPECT_TRUE(job_.aborted());
        EXPECT_EQ(job_.takeStream(), nullptr);
        // Page 3 had begun when Cancel was seen; the loop stopped there.
        EXPECT_EQ(pagesDrawn, moment.watchFromStart ? 3 : 5);
    }

    QFile old(pdf);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("an older file the user chose to replace"));
    const QStringList leftovers = QDir(world_.path(QString())).entryList(QDir::Files);
    EXPECT_EQ(leftovers, QStringList{QStringLiteral("aborted.pdf")});
}

TEST_F(PrintPdfTest, FailuresAreReportedAsFailedAndWriteNothing)
{
    int handlerRuns = 0;
    job_.setOnPrint([&](PrintJob& job) {
        ++handlerRuns;
        job.canvas().print(QStringLiteral("text"));
    });

    // The PDF file cannot be written: its folder does not exist.
    const QString unwritable = world_.path(QStringLiteral("no such folder/out.pdf"));
    world_.user().answerFile(unwritable);
    EXPECT_EQ(job_.execute(), JobOutcome::Failed);
    EXPECT_TRUE(job_.errorText().contains(QStringLiteral("could not be written"))) << job_.errorText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(unwritable));

    // The printer cannot be opened: the job does not even run.
    world_.printers().setOpenFails(true);
    handlerRuns = 0;
    EXPECT_EQ(job_.execute(), JobOutcome::Failed);
    EXPECT_EQ(handlerRuns, 0);
    EXPECT_TRUE(job_.errorText().contains(QStringLiteral("could not be opened")));
    world_.printers().setOpenFails(false);

    // The user cancels the file dialog: nothing runs, nothing is written.
    world_.user().answerDialogCancelled();
    EXPECT_EQ(job_.execute(), JobOutcome::Aborted);
    EXPECT_EQ(handlerRuns, 0);
    EXPECT_TRUE(world_.user().problems().isEmpty()) << world_.user().problems().join(QLatin1Char('\n')).toStdString();
}

// The words of one baseline are drawn together. Far more different words
// than the glyph cache holds, seven to a line, so that the cache starts
// afresh in the middle of lines: every word must come out once, in order,
// apart from its neighbours.
TEST_F(PrintPdfTest, WordsOfALineDrawnTogetherStayWordsInTheirPlaces)
{
    constexpr int kWords = 18000;
    constexpr int kPerLine = 7;
    constexpr int kLinesPerPage = 60;
    PageStream stream;
    QStringList words;
    for (int word = 0; word < kWords; ++word) {
        const int line = word / kPerLine;
        if (word % (kPerLine * kLinesPerPage) == 0) {
            stream.addPage(8.5, 11);
            stream.add(PageOp::Font, stream.internFont(ReportFont{QStringLiteral("Arial"), 8}), 0, 0, 0, 0);
        }
        words.append(QStringLiteral("w%1").arg(word));
        TextRun run;
        run.text = stream.internText(words.back());
        run.anchor = TextAnchor::Baseline;
        run.align = Justify::Left;
        run.x = 0.5 + (word % kPerLine) * 1.0;
        run.y = 0.5 + (line % kLinesPerPage) * 0.16;
        run.width = 0.5;
        stream.add(PageOp::Text, stream.addRun(run), 0, 0, 0, 0);
    }
    stream.finishRecording();

    const QString pdf = world_.path(QStringLiteral("words.pdf"));
    PdfOutput output(pdf, QStringLiteral("Words"), 1);
    QPainter painter;
    ASSERT_TRUE(output.begin(painter, QSizeF(8.5, 11)));
    for (int page = 0; page < stream.pageCount(); ++page) {
        if (page > 0) {
            ASSERT_TRUE(output.newPage(QSizeF(8.5, 11)));
        }
        PagePainter(stream, painter, PdfOutput::kResolution).paintPage(page);
    }
    ASSERT_TRUE(output.end(painter));
    EXPECT_EQ(pdfText(pdf).simplified().toStdString(), words.join(QLatin1Char(' ')).toStdString());
}

TEST_F(PrintPdfTest, PagePainterDrawsAtAnyResolution)
{
    // The same page on a 50-dpi and a 200-dpi image: a filled box lands on
    // the same inches, and a hairline pen still shows at the lower one.
    job_.setOutput(JobOutput::Stream);
    job_.setOnPrint([](PrintJob& job) {
        ReportCanvas& c = job.canvas();
        c.setPen(Qt::black, PenStyle::Clear, PenWidth::devicePixels(1));
        c.setBrush(Qt::black, BrushStyle::Solid);
        c.rectangle(1.0, 1.0, 2.0, 1.5);
        c.setPen(Qt::black, PenStyle::Solid, PenWidth::devicePixels(1));
        c.line(0.5, 4.0, 8.0, 4.0);
        c.setFontRotation(90);
        c.setFont(ReportFont{QStringLiteral("Arial"), 40, true, false, false, Qt::black, 90});
        c.textRect(QRectF(0, 0, 8.5, 11), 4.0, 9.0, QStringLiteral("UP"));
    });
    ASSERT_EQ(job_.execute(), JobOutcome::Completed);
    const auto stream = job_.takeStream();
    for (int dpi : {50, 200}) {
        QImage image(int(8.5 * dpi), 11 * dpi, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        PagePainter(*stream, painter, dpi).paintPage(0);
        painter.end();
        EXPECT_LT(qGray(image.pixel(int(1.5 * dpi), int(1.25 * dpi))), 64) << dpi;
        EXPECT_GT(qGray(image.pixel(int(2.1 * dpi), int(1.25 * dpi))), 192) << dpi;
        const int hairline = std::min(qGray(image.pixel(3 * dpi, 4 * dpi - 1)), qGray(image.pixel(3 * dpi, 4 * dpi)));
        EXPECT_LT(hairline, 192) << dpi;
        // Text turned 90 degrees runs upwards from (4, 9) with its top to the
        // left: ink right of x = 4 and above y = 9, none below y = 9.
        int inkAbove = 0, inkBelow = 0;
        for (int y = int(7.5 * dpi); y < int(9.5 * dpi); ++y) {
            for (int x = int(4.0 * dpi); x < int(4.6 * dpi); ++x) {
                if (qGray(image.pixel(x, y)) < 128)
                    ++(y < 9 * dpi ? inkAbove : inkBelow);
            }
        }
        EXPECT_GT(inkAbove, 10) << dpi;
        EXPECT_EQ(inkBelow, 0) << dpi;
    }
}

}  // namespace
