// The print job around its canvas: status, abort and Cancel, failing
// handlers, paper, and a second job started while one runs.
#include "platform/print/PrintJob.h"

#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "PrintTestSupport.h"
#include "xbase/Error.h"

using namespace platform;

namespace {

class PrintJobTest : public ::testing::Test {
protected:
    // Each test gets its own PrintWorld and a PrintJob built on world_.setup(). Stream output
    // records the pages instead of sending them, so tests read them back through takeStream().
    PrintJobTest() : job_(world_.setup()) { job_.setOutput(JobOutput::Stream); }

    // Installs the print handler and runs the job. A run that does not complete still fails the
    // test, with the job's error text attached. The stream is returned so callers can inspect the
    // recorded pages.
    std::shared_ptr<PageStream> runJob(PrintJob::Handler print)
    {
        job_.setOnPrint(std::move(print));
        EXPECT_EQ(job_.execute(), JobOutcome::Completed) << job_.errorText().toStdString();
        return job_.takeStream();
    }

    // world_ must stay declared before job_: members are built in declaration order, and job_'s
    // initializer calls world_.setup().
    PrintWorld world_;
    PrintJob job_;
};

TEST_F(PrintJobTest, StatusExpandsPageNumberAndTwoLinesIntoItsLabel)
{
    QLabel label;
    job_.setStatusLabel(&label);
    job_.setBeforePrint([](PrintJob& job) {
        job.setStatusFormat(QStringLiteral("Printing Page %p\r%0\r%1"));
        job.clearStatusLines();
    });
    QStringList seen;
    runJob([&](PrintJob& job) {
        job.canvas().print(QStringLiteral("x"));
        job.setStatusLine(0, QStringLiteral("Smith"));
        job.setStatusLine(1, QStringLiteral("100% of %p"));  // shown as written
        seen.append(label.text());
        job.canvas().newPage();
        seen.append(label.text());
    });
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Printing Page 1\nSmith\n100% of %p"),
                                 QStringLiteral("Printing Page 2\nSmith\n100% of %p")}));
    // Set after the run, the format is expanded at once with the last page reached, 2. Here
    // statusText() keeps the \r as written, unlike the label.
    job_.setStatusFormat(QStringLiteral("\rPreview Stopped at page %p!"));
    EXPECT_EQ(job_.statusText(), QStringLiteral("\rPreview Stopped at page 2!"));
}

TEST_F(PrintJobTest, AbortStopsRecordingAndKeepsNoPages)
{
    int pagesSeen = 0;
    job_.setOnPrint([&](PrintJob& job) {
        ReportCanvas& c = job.canvas();
        // The loop tests aborted() before each page, so the abort at page 3 ends it with pagesSeen
        // at 3.
        for (int page = 1; page <= 10 && !job.aborted(); ++page) {
            if (page > 1)
                c.newPage();
            c.print(QStringLiteral("page"));
            pagesSeen = page;
            if (page == 3)
                job.abort();
        }
        c.print(QStringLiteral("after abort"));  // ignored
        c.newPage();                               // ignored
    });
    EXPECT_EQ(job_.execute(), JobOutcome::Aborted);
    EXPECT_TRUE(job_.aborted());
    EXPECT_EQ(pagesSeen, 3);
    // The newPage after the abort was ignored, so the canvas still stands at page 3 rather than 4.
    EXPECT_EQ(job_.canvas().currentPage(), 3);
    EXPECT_EQ(job_.takeStream(), nullptr);

    // The next job starts afresh.
    job_.setOnPrint([](PrintJob& job) { job.canvas().print(QStringLiteral("again")); });
    // aborted() is cleared by the next execute, and its stream holds only the new page.
    EXPECT_EQ(job_.execute(), JobOutcome::Completed);
    EXPECT_FALSE(job_.aborted());
    EXPECT_EQ(job_.takeStream()->pageCount(), 1);
}

// Cancel is seen when the canvas starts a new page: the job is aborted
// before its new-page handler runs, and what follows is not recorded.
TEST_F(PrintJobTest, CancelSeenAtANewPageStopsTheJobBeforeItsNewPageHandler)
{
    QLabel label;
    job_.setStatusLabel(&label);
    job_.setStatusFormat(QStringLiteral("Page %p"));
    QString statusAtCancel;
    int headers = 0;
    job_.setOnNewPage([&](PrintJob&) { ++headers; });
    job_.setOnPrint([&](PrintJob& job) {
        job.canvas().print(QStringLiteral("one"));
        // The zero timer fires only once events are handled. That first happens inside the newPage
        // below, after the status already reads page 2.
        QTimer::singleShot(0, [&] {
            statusAtCancel = label.text();
            job_.abort();  // the Cancel button
        });
        job.canvas().newPage();
        job.canvas().print(QStringLiteral("two"));
        job.canvas().newPage();
    });
    EXPECT_EQ(job_.execute(), JobOutcome::Aborted);
    EXPECT_EQ(statusAtCancel, QStringLiteral("Page 2"));
    // No header ran, even for page 2, so the abort took effect before the new-page handler. The
    // second newPage is then ignored, which leaves the page at 2.
    EXPECT_EQ(headers, 0);
    EXPECT_EQ(job_.canvas().currentPage(), 2);
    EXPECT_FALSE(job_.canvas().recording());
    EXPECT_EQ(job_.takeStream(), nullptr);
}

TEST_F(PrintJobTest, AHandlerThatThrowsFailsTheJob)
{
    // Three kinds of throw are covered: an xbase::Error, a std::exception, and a non-exception
    // value. Each must end the job Failed with matching error text.
    struct Case {
        const char* what;
        PrintJob::Handler before;
        PrintJob::Handler print;
        QString message;
    } cases[] = {
        {"engine error in the print handler", nullptr,
         [](PrintJob& job) {
             job.canvas().print(QStringLiteral("half a page"));
             throw xbase::Error(xbase::ErrorKind::Io, "read failed", "ADD0001.DBF", 5);
         },
         QStringLiteral("read failed")},
        {"runtime error before printing",
         [](PrintJob&) { throw std::runtime_error("no layout"); },
         [](PrintJob& job) { job.canvas().print(QStringLiteral("never")); }, QStringLiteral("no layout")},
        {"anything else", nullptr, [](PrintJob&) { throw 42; }, QStringLiteral("unexpected")},
    };
    for (Case& c : cases) {
        // Setting a null before handler clears the one left by the previous case. Without that,
        // the third case would fail in case two's handler instead of its own.
        job_.setBeforePrint(c.before);
        job_.setOnPrint(c.print);
        EXPECT_EQ(job_.execute(), JobOutcome::Failed) << c.what;
        EXPECT_TRUE(job_.errorText().contains(c.message)) << c.what << ": " << job_.errorText().toStdString();
        EXPECT_EQ(job_.takeStream(), nullptr) << c.what;
        // Every case reuses job_, so each failure must also leave the job not running for the next
        // execute.
        EXPECT_FALSE(job_.running());
    }
}

TEST_F(PrintJobTest, PaperAndOrientationGiveThePageSize)
{
    struct Case {
        const char* what;
        int code;
        Orientation orientation;
        double width;
        double height;
    } cases[] = {
        {"Letter", 1, Orientation::Portrait, 8.5, 11},
        {"Letter landscape", 1, Orientation::Landscape, 11, 8.5},
        {"A4", 9, Orientation::Portrait, 210 / 25.4, 297 / 25.4},
        {"A5 landscape", 11, Orientation::Landscape, 210 / 25.4, 148 / 25.4},
        {"#10 envelope landscape", 20, Orientation::Landscape, 9.5, 4.125},
    };
    const ReportCanvas& canvas = job_.canvas();
    for (const Case& c : cases) {
        ASSERT_TRUE(job_.setPaper(c.code)) << c.what;
        job_.setOrientation(c.orientation);
        EXPECT_DOUBLE_EQ(canvas.pageWidth(), c.width) << c.what;
        EXPECT_DOUBLE_EQ(canvas.pageHeight(), c.height) << c.what;
    }
    job_.setOrientation(Orientation::Portrait);
    ASSERT_TRUE(job_.setCustomPaper(4, 6));
    auto stream = runJob([](PrintJob& job) {
        ReportCanvas& c = job.canvas();
        c.reset();
        // After reset the section edges sit 0.5 inch inside the 4 by 6 paper: 4 - 0.5 = 3.5 and 6
        // - 0.5 = 5.5.
        EXPECT_DOUBLE_EQ(c.sectionRight(), 3.5);
        EXPECT_DOUBLE_EQ(c.sectionBottom(), 5.5);
        c.print(QStringLiteral("card"));
    });
    EXPECT_EQ(stream->page(0).width(), 4.0);
    EXPECT_EQ(stream->page(0).height(), 6.0);
    // The 4 by 6 paper survives the failed call, as the next check shows.
    EXPECT_FALSE(job_.setPaper(4242));  // unknown code: the paper stays
    EXPECT_EQ(canvas.pageWidth(), 4.0);
}

// A job started from an event handled while this one runs — from a handler,
// or while the pages are sent — is refused, and this one goes on unharmed.
TEST_F(PrintJobTest, AJobStartedWhileOneRunsIsRefused)
{
    struct Case {
        const char* what;
        JobOutput output;
        bool whileSending;  // else from the print handler
    } cases[] = {
        {"from the print handler", JobOutput::Stream, false},
        {"while the pages are sent", JobOutput::Printer, true},
    };
    for (const Case& c : cases) {
        const QString pdf = world_.path(QStringLiteral("nested.pdf"));
        // Printer output asks the user for a file, so the scripted user is given the PDF path
        // beforehand.
        if (c.output == JobOutput::Printer)
            world_.user().answerFile(pdf);
        job_.setOutput(c.output);
        // Left empty if the nested call never happens, which the ASSERT below detects.
        std::optional<JobOutcome> nested;
        QString nestedError;
        auto startAnother = [&] {
            nested = job_.execute();
            // The error text is read right away, while the outer job is still running.
            nestedError = job_.errorText();
        };
        job_.setOnPrint([&](PrintJob& job) {
            for (int page = 1; page <= 3; ++page) {
                if (page > 1)
                    job.canvas().newPage();
                job.canvas().print(QStringLiteral("Numbered page %1").arg(page));
            }
            if (c.whileSending)
                QTimer::singleShot(0, startAnother);  // seen only while the pages are sent
            else
                startAnother();
        });
        // The outer job completes even though a second execute was attempted inside it.
        EXPECT_EQ(job_.execute(), JobOutcome::Completed) << c.what;
        ASSERT_TRUE(nested) << c.what;
        EXPECT_EQ(*nested, JobOutcome::Failed) << c.what;
        EXPECT_EQ(nestedError, QStringLiteral("A print job is already running.")) << c.what;
        EXPECT_FALSE(job_.running()) << c.what;
        if (c.output == JobOutput::Printer) {
            EXPECT_EQ(pdfPageCount(pdf), 3) << c.what;
            EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Numbered page 3"))) << c.what;
        } else {
            const std::shared_ptr<PageStream> stream = job_.takeStream();
            ASSERT_TRUE(stream) << c.what;
            EXPECT_EQ(stream->pageCount(), 3) << c.what;
        }
    }
    // Neither case may leave a problem reported to the user.
    EXPECT_TRUE(world_.user().problems().isEmpty()) << world_.user().problems().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
