// The bulk-mail windows as a user meets them: Count Zip Codes from the main
// window's "&Utilities" menu over a real address file, with its report
// printed to the "PDF file" printer and previewed; the presort window over
// a real address file. The user's answers and the printers are scripted.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include "BulkMailTestSupport.h"
#include "cleanup/CleanupWindowSupport.h"
#include "bulkmail/Countzip.h"
#include "bulkmail/Sortbm.h"
#include "bulkmail/Ziprep.h"
#include "bulkmail/core/PresortFile.h"
#include "platform/print/PreviewView.h"
#include "platform/print/ScriptedPrinterService.h"
#include "platform/system/ProgramDir.h"
#include "reports/qpprevue.h"

namespace {

// Runs `act` once, the first time a label named `name` is seen showing a
// text that starts with `text` while events are handled — that is, while
// the window's loop lets its events through.
class WhenLabelShows : public QObject {
public:
    // The filter is installed on the application, so it sees events for every object and catches
    // the label whatever window holds it, on any event, not only a repaint.
    WhenLabelShows(const char* name, const QString& text, std::function<void(QWidget& window)> act)
        : name_(QLatin1String(name)), text_(text), act_(std::move(act))
    {
        qApp->installEventFilter(this);
    }
    // Removing the filter here keeps act_ from running after the test locals it captured are gone.
    ~WhenLabelShows() override { qApp->removeEventFilter(this); }
    bool acted() const { return acted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* label = qobject_cast<QLabel*>(watched);
        // acted_ is set before act_ runs, so an event handled inside act_ cannot run it a second
        // time. An example is the message box that a Cancel click opens.
        if (!acted_ && label && label->objectName() == name_ && label->text().startsWith(text_)) {
            acted_ = true;
            act_(*label->window());
        }
        // The event is passed on unchanged; the filter only watches.
        return QObject::eventFilter(watched, event);
    }

private:
    QString name_;
    QString text_;
    std::function<void(QWidget&)> act_;
    bool acted_ = false;
};

// Runs `act` once the modal window is a T and `ready` says so, from the
// window's own event loop: never from inside a loop the window runs, which
// a wait there would hold up. A window that is not ready in time is closed
// and the test fails, rather than hang.
template <class T>
void whenReady(std::function<bool(T&)> ready, std::function<void(T&)> act)
{
    // The timer has no parent and is deleted with deleteLater once stopped. It outlives this call
    // and fires from whatever loop is running, including a modal window's exec.
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // Every 10 ms the timer polls the active modal widget. ready and act are copied into the
    // lambda, so they outlive the caller's frame.
    QObject::connect(timer, &QTimer::timeout, [timer, clock, ready, act] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (window && ready(*window)) {
            // The timer is stopped before act runs, because act may start a nested loop in which
            // further ticks would otherwise call act again.
            timer->stop();
            timer->deleteLater();
            act(*window);
        } else if (clock->elapsed() > 30'000) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the window was not ready in time";
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->done(QDialog::Rejected);
        }
    });
    timer->start();
}

class CountZipCodesWindow : public CleanupWindowTest {
protected:
    void SetUp() override
    {
        // The base is set up first. A PDF printer is then made the default and installed as the
        // current service, so the windows see only this printer.
        CleanupWindowTest::SetUp();
        printers_.addPdfPrinter();
        printers_.setDefaultPrinter(platform::kPdfPrinterName);
        platform::PrinterService::setCurrent(&printers_);
    }
    void TearDown() override
    {
        CleanupWindowTest::TearDown();
        // Reset to null after the base teardown, because printers_ is destroyed with the fixture.
        platform::PrinterService::setCurrent(nullptr);
    }

    // Once the report's job has ended: checks its status and presses "Ok".
    static void closeReportWhenDone(std::function<void(const QString& status)> check)
    {
        whenReady<bulkmail::TZipReport>(
            [](bulkmail::TZipReport& report) {
                // Ready only once the job has stopped and the Cancel button reads "Ok"; while the
                // job runs, the same button cancels.
                return !report.running() && child<QAbstractButton>(report, "CancelButton")->text() == "Ok";
            },
            [check](bulkmail::TZipReport& report) {
                // Label1 holds the status. The overload below expects it to be a newline followed
                // by the status, as in "\nPreview Ready!".
                check(child<QLabel>(report, "Label1")->text());
                click(report, "CancelButton");
            });
    }
    static void closeReportWhenDone(const QString& status)
    {
        closeReportWhenDone([status](const QString& shown) { EXPECT_EQ(shown, "\n" + status); });
    }

    // Opens Count Zip Codes from the menu and runs `act` once it has counted;
    // `act` must close it.
    void countZipCodes(std::function<void(bulkmail::TCountZipCodes&)> act)
    {
        bool acted = false;
        // Armed before the menu item fires, because trigger runs the window modally and returns
        // only once it closes. The timer then acts from inside that window's loop.
        whenReady<bulkmail::TCountZipCodes>([](bulkmail::TCountZipCodes& window) { return window.counted(); },
                                            [&](bulkmail::TCountZipCodes& window) {
                                                acted = true;
                                                act(window);
                                            });
        QAction* item = control<QAction>("CountZipCodes1");
        EXPECT_TRUE(item->isVisible() && item->isEnabled());
        item->trigger();
        // acted is true only if the window finished counting and act ran before trigger returned.
        // The null modal widget then shows that act closed it.
        EXPECT_TRUE(acted);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    platform::ScriptedPrinterService printers_;
};

std::vector<Record> fiveRecords()
{
    // One record for each kind of ZIP: plain, ZIP+4, empty, a postal code with letters and a
    // blank, and one with a leading zero.
    return {{{"LNAME", "Evans"}, {"ZIP", "12345"}},
            {{"LNAME", "Adams"}, {"ZIP", "12345-6789"}},
            {{"LNAME", "Clark"}, {"ZIP", ""}},
            {{"LNAME", "Baker"}, {"ZIP", "K1A 0B1"}},
            {{"LNAME", "Davis"}, {"ZIP", "02101"}}};
}

}  // namespace

TEST_F(CountZipCodesWindow, CountsOnOpeningThenPreviewsAndPutsTheTableBack)
{
    app::TAddressMain& main = startWith(fiveRecords());
    main.SetCurrentOrder(QStringLiteral("LNAME"));
    // In LNAME order the names run Adams, Baker, Clark, so first and then two nexts land on Clark.
    // The test checks that the window leaves this record current.
    main.TableQPW().first();
    main.TableQPW().next();
    main.TableQPW().next();
    ASSERT_EQ(lastName(), "Clark");

    bool previewed = false;
    countZipCodes([&](bulkmail::TCountZipCodes& window) {
        EXPECT_EQ(child<QLabel>(window, "WhatDoing")->text(), "Finished counting. Press Print or Preview for the report");
        EXPECT_TRUE(child(window, "LivePanel")->isVisible());
        EXPECT_FALSE(child(window, "CancelButton")->isVisible());
        // The ZIP+4 is counted under its five digits, giving 12345 a count of 2. "K1A 0B1" shows
        // its first five characters, and the empty ZIP is counted as BLANK. Two empty lines
        // separate the numeric codes from the rest.
        EXPECT_EQ(window.reportLines(),
                  (QStringList{"02101     1", "12345     2", "", "", "K1A 0     1", "BLANK     1"}));
        // Both waits are armed before the clicks, because Previewbutton returns only after the
        // report and preview windows it leads to are closed.
        closeReportWhenDone(QStringLiteral("Preview Ready!"));
        whenReady<TPreviewForm>([](TPreviewForm& preview) { return preview.windowTitle().startsWith("Preview Page"); },
                                [&](TPreviewForm& preview) {
                                    previewed = true;
                                    EXPECT_EQ(preview.preview()->pageCount(), 1);
                                    EXPECT_DOUBLE_EQ(preview.preview()->zoom(), 100.0);
                                    EXPECT_EQ(preview.windowTitle(), "Preview Page 1 of 1 ( 100% )");
                                    click(preview, "ReturnButton");
                                });
        click(window, "Previewbutton");
        // Closes Count Zip Codes, as countZipCodes requires of act.
        click(window, "Returnbutton");
    });
    EXPECT_TRUE(previewed);
    // The window must leave the table's order and current record as they were before it opened.
    EXPECT_EQ(main.CurrentOrder(), "LNAME");
    EXPECT_EQ(lastName(), "Clark");
    EXPECT_TRUE(user_.problems().isEmpty()) << user_.problems().join('\n').toStdString();
}

TEST_F(CountZipCodesWindow, PrintsTheReportToThePdfPrinter)
{
    startWith(fiveRecords());
    const QString pdf = home_.path() + QStringLiteral("counts.pdf");
    // The scripted user answers the PDF printer's file prompt with this path. A pendingAnswers of
    // 0 afterwards shows the prompt was asked.
    user_.answerFile(pdf);
    countZipCodes([&](bulkmail::TCountZipCodes& window) {
        closeReportWhenDone(QStringLiteral("Print Completed!"));
        click(window, "PrintButton");
        click(window, "Returnbutton");
    });
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(user_.pendingAnswers(), 0);
}

TEST_F(CountZipCodesWindow, CancelledPrintingLeavesNoPdf)
{
    // Enough codes for a second page, where the job lets Cancel be seen.
    std::vector<Record> records;
    // 300 distinct ZIPs give 300 report lines, more than one page holds.
    for (int zip = 10000; zip < 10300; ++zip)
        records.push_back({{"LNAME", "Smith"}, {"ZIP", QString::number(zip)}});
    startWith(records);
    const QString pdf = home_.path() + QStringLiteral("counts.pdf");
    user_.answerFile(pdf);
    // Answers the "Cancel Printing?" question that the Cancel click raises.
    user_.answerYes();
    // Declared before the run and alive through it, so it catches Label1 as page 2 starts
    // printing.
    WhenLabelShows cancelOnPageTwo("Label1", QStringLiteral("Printing Page 2"),
                                   [](QWidget& report) { click(report, "CancelButton"); });
    countZipCodes([&](bulkmail::TCountZipCodes& window) {
        closeReportWhenDone(QStringLiteral("Print Canceled!"));
        click(window, "PrintButton");
        click(window, "Returnbutton");
    });
    EXPECT_TRUE(cancelOnPageTwo.acted());
    EXPECT_TRUE(user_.messageTexts().contains(QStringLiteral("Cancel Printing?")));
    // A cancelled job must leave no PDF at the answered path.
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(CountZipCodesWindow, APrinterThatCannotBeOpenedIsReportedAsAFailure)
{
    startWith(fiveRecords());
    printers_.setOpenFails(true);
    bool told = false;
    countZipCodes([&](bulkmail::TCountZipCodes& window) {
        closeReportWhenDone([&](const QString& status) {
            // The 15-character prefix is a newline, "Print Failed!" and a newline. A size above 16
            // needs at least two more characters, so a reason must follow.
            told = status.startsWith("\nPrint Failed!\n") && status.size() > 16;
        });
        click(window, "PrintButton");
        click(window, "Returnbutton");
    });
    EXPECT_TRUE(told);
}

TEST_F(CountZipCodesWindow, CancelWhileCountingClosesTheWindowAtOnce)
{
    app::TAddressMain& main = startWith(fiveRecords());
    main.SetCurrentOrder(QStringLiteral("ZIP"));
    // Confirms the "Cancel Count?" question.
    user_.answerYes();
    // Fires on the first status, so Cancel is pressed before counting can finish.
    WhenLabelShows cancelAtStart("StatusLabel", QStringLiteral("Reading database records..."),
                                 [](QWidget& window) { click(window, "CancelButton"); });
    // Triggered directly, not through countZipCodes, because the window closes without counting
    // and there is nothing for whenReady to wait on.
    control<QAction>("CountZipCodes1")->trigger();
    EXPECT_TRUE(cancelAtStart.acted());
    EXPECT_EQ(user_.messageTexts(), QStringList{"Cancel Count?"});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Cancelling must still leave the ZIP order the table had.
    EXPECT_EQ(main.CurrentOrder(), "ZIP");
}

TEST_F(CountZipCodesWindow, NoPrinterMeansNoWindow)
{
    startWith(fiveRecords());
    // An empty service with no printers replaces the fixture's. TearDown still resets the current
    // service to null.
    platform::ScriptedPrinterService none;
    platform::PrinterService::setCurrent(&none);
    control<QAction>("CountZipCodes1")->trigger();
    // Only this message is shown, and the window never opens.
    EXPECT_EQ(user_.messageTexts(),
              QStringList{"There are no installed printers.\r\nUnable to perform printer related operations"});
}

class SortBulkMailWindow : public ZipFileTest {
protected:
    static void clickCancel(QWidget& window)
    {
        // Used as a WhenLabelShows action, which passes the label's window.
        window.findChild<QAbstractButton*>(QStringLiteral("CancelButton"))->click();
    }

    TempProgramDir home_;
    platform::ScriptedUserInterface user_;
};

TEST_F(SortBulkMailWindow, WritesThePresortListAndClosesItself)
{
    // The ten 12345 records make a 5-digit group. The nine 12346 records fall to the ALBANY NY 120
    // centre, as the list check below shows.
    xbase::Table& table = makeFile({{"12345", 10}, {"12346", 9}});
    table.setOrder("LNAME");
    bulkmail::TSortBulkMail window(table);
    // Accepted with no user action: the window presorts, writes the list and closes itself.
    EXPECT_EQ(window.exec(), QDialog::Accepted);
    EXPECT_TRUE(window.listWritten());
    EXPECT_TRUE(window.findChild<QCheckBox*>(QStringLiteral("DoneCheck"))->isChecked());
    // With no list path given, the list goes to PRESORT.PSL in the program folder.
    QFile list(platform::ProgramDir() + QStringLiteral("PRESORT.PSL"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), "** 5-digit 12345\r\n12345\r\n** ADC ALBANY NY 120\r\n12346\r\n");
    EXPECT_EQ(window.groups().size(), 2u);
    // The run leaves the table in order 0, not in the LNAME order set above.
    EXPECT_EQ(table.order(), 0);
    EXPECT_TRUE(user_.shown().empty());
}

TEST_F(SortBulkMailWindow, CancelThenNoStillWritesTheList)
{
    xbase::Table& table = makeFile({{"12345", 3}});
    // Declining "Cancel PRESORT?" lets the run continue, so the list is still written.
    user_.answerNo();
    WhenLabelShows askAtStart("Label1", QStringLiteral("Reading database records..."), clickCancel);
    bulkmail::TSortBulkMail window(table);
    EXPECT_EQ(window.exec(), QDialog::Accepted);
    EXPECT_EQ(user_.messageTexts(), QStringList{"Cancel PRESORT?"});
    EXPECT_TRUE(window.listWritten());
}

TEST_F(SortBulkMailWindow, CancelThenYesWritesNothingAndLeavesNoOldList)
{
    const QString path = platform::ProgramDir() + QStringLiteral("PRESORT.PSL");
    xbase::Table& table = makeFile({{"12345", 3}});
    user_.answerYes();
    WhenLabelShows cancelAtStart("Label1", QStringLiteral("Reading database records..."), clickCancel);
    bulkmail::TSortBulkMail window(table);
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    EXPECT_FALSE(window.listWritten());
    // After a confirmed cancel, no file may be at the list path.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SortBulkMailWindow, AListThatCannotBeWrittenStopsTheRunWithAMessage)
{
    xbase::Table& table = makeFile({{"12345", 3}});
    // The second argument overrides the list path. A folder that does not exist makes the write
    // fail.
    bulkmail::TSortBulkMail window(table, filePath(QStringLiteral("no such folder/PRESORT.PSL")));
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    EXPECT_FALSE(window.listWritten());
    ASSERT_EQ(user_.messageTexts().size(), 1);
    EXPECT_TRUE(user_.messageTexts().first().startsWith("Unable to write the presort list"));
}
