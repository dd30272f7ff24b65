// The letters window from the main window: its controls, the record
// choices of a print run (to a real PDF file), the table put back, the
// store of an edited letter, the preview's zoom, pages and records, and the
// same job printed by qpbatch.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "LetterTestSupport.h"
#include "app/AppTestSupport.h"
#include "app/MainWindowSupport.h"
#include "data/SystemTables.h"
#include "letters/LetterBatch.h"
#include "letters/LetterMemo.h"
#include "letters/Qpletr.h"
#include "letters/Qpletrpv.h"
#include "letters/Qpltprnt.h"
#include "platform/PrintTestSupport.h"
#include "platform/db/DataTable.h"
#include "platform/print/ScriptedPrinterService.h"

using letters::TqPLetters;

namespace {

// Before each test the PDF printer is the default printer of a scripted printer service, the
// shared print setup is released, and DATA/add0001.DBF holds four records, two with the last name
// Smith.
class LettersWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        printers_.addPdfPrinter();
        printers_.setDefaultPrinter(platform::kPdfPrinterName);
        // TearDown clears this before printers_ is destroyed.
        platform::PrinterService::setCurrent(&printers_);
        // Released in both SetUp and TearDown so no test starts with another test's print setup.
        platform::PrintSetup::shared().release();
        QDir().mkpath(home_.path() + QStringLiteral("DATA"));
        makeAddressFile(dataPath("add0001.DBF"), {{{"FNAME", "John"}, {"LNAME", "Smith"}},
                                                  {{"FNAME", "Ann"}, {"LNAME", "Jones"}},
                                                  {{"FNAME", "Bob"}, {"LNAME", "Smith"}},
                                                  {{"FNAME", "Cy"}, {"LNAME", "Young"}}});
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        platform::PrintSetup::shared().release();
        platform::PrinterService::setCurrent(nullptr);
        // Some tests install their own letter editor; this puts the default back.
        TqPLetters::setLetterEditor({});
    }

    // A stored letter in LETTER.DBF.
    void storeLetter(const QString& description, const platform::RichTextDocument& letter)
    {
        // Appends one letter to LETTER.DBF with its description and its text after the storing
        // rule, then closes the table so the letters window opens it afresh.
        platform::DataTable table;
        ASSERT_TRUE(bool(data::OpenLetterTable(table)));
        table.append();
        table.fieldByName(QStringLiteral("DESCRIPT"))->setAsString(description);
        table.fieldByName(QStringLiteral("RTF"))->setAsString(letters::storedLetterText(letter));
        table.post();
        table.close();
    }

    // Opens the letters window from the main window and runs `act` in it.
    void inLettersWindow(std::function<void(TqPLetters*)> act)
    {
        // whenModal runs the callback once the letters window shows modally; act runs there and
        // Return closes the window, so LettersButtonClick returns, and shown fails the test when
        // the window never appeared.
        bool shown = false;
        whenModal<TqPLetters>([&, act](TqPLetters* window) {
            shown = true;
            act(window);
            window->findChild<QPushButton*>(QStringLiteral("ReturnButton"))->click();
        });
        window_->LettersButtonClick();
        EXPECT_TRUE(shown);
    }

    platform::ScriptedPrinterService printers_;
};

template <class T>
T* child(QWidget* window, const char* name)
{
    // A missing child is reported by name as a failure; null is still returned.
    T* found = window->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Runs `act` on the print status window once it is shown, and clicks its OK
// once the run has ended. Both poll, so that neither waits inside the run.
void onPrintStatus(std::function<void(letters::TLetterPrint*)> act)
{
    // The callback runs when the status window shows; the timer, every 10 ms, clicks CancelButton
    // once it reads OK, which ends the status window's modal run.
    whenModal<letters::TLetterPrint>(std::move(act));
    auto* timer = new QTimer;
    timer->setInterval(10);
    // Shared so the count lives on in the timer's lambda after this function returns; after 3000
    // tries, about 30 seconds, the timer stops without a click.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries] {
        auto* status = qobject_cast<letters::TLetterPrint*>(QApplication::activeModalWidget());
        QPushButton* button = status ? status->findChild<QPushButton*>(QStringLiteral("CancelButton")) : nullptr;
        if ((button && button->text() == QLatin1String("OK")) || ++*tries > 3000) {
            timer->stop();
            // The timer deletes itself once it is done.
            timer->deleteLater();
            if (button && button->text() == QLatin1String("OK"))
                button->click();
        }
    });
    timer->start();
}

}  // namespace

TEST_F(LettersWindowTest, TheMainWindowOffersPrintLetters)
{
    app::TAddressMain& main = start();
    QAction* item = main.findChild<QAction*>(QStringLiteral("mnuPrintLetters"));
    ASSERT_NE(item, nullptr);
    // The menu text carries the accelerator &t, and the shortcut is Ctrl+T.
    EXPECT_EQ(item->text(), "Print Le&tters");
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    EXPECT_TRUE(control<QMenu>("PrintMenu")->menuAction()->isVisible());
    EXPECT_TRUE(control<QToolButton>("LettersButton")->isVisible());
}

TEST_F(LettersWindowTest, AnEmptyLetterTableLeavesOnlyTheWindowsOwnButtons)
{
    start();
    // With no stored letter, only the buttons that need no letter are enabled; the defaults are
    // only this record, no start at the current record, one copy and the PDF printer.
    inLettersWindow([](TqPLetters* window) {
        for (const char* name : {"ModifyLetter", "CloneButton", "PrintNow", "Previewbutton", "DeleteLetter", "LetterGrid"})
            EXPECT_FALSE(child<QWidget>(window, name)->isEnabled()) << name;
        for (const char* name : {"NewLetter", "ReturnButton", "PrinterSetup", "Helpbutton"})
            EXPECT_TRUE(child<QWidget>(window, name)->isEnabled()) << name;
        // The main window installs the letter editor: New and Modify are offered.
        EXPECT_TRUE(child<QWidget>(window, "NewLetter")->isVisible());
        EXPECT_TRUE(child<QWidget>(window, "ModifyLetter")->isVisible());
        EXPECT_TRUE(child<QRadioButton>(window, "rbOnlyThis")->isChecked());
        // Without a filter in the main window the filter choice is off; the next test turns it on
        // by applying one.
        EXPECT_FALSE(child<QRadioButton>(window, "rbQFilter")->isEnabled());
        EXPECT_FALSE(child<QCheckBox>(window, "StartCurrentCheck")->isChecked());
        EXPECT_EQ(child<QSpinBox>(window, "NumberofEachLabel")->value(), 1);
        EXPECT_EQ(child<QLabel>(window, "PrinterLabel")->text(), platform::kPdfPrinterName);
    });
    // Opening the window left LETTER.DBF in the system data folder.
    EXPECT_TRUE(QFile::exists(data::sysdataDir() + QStringLiteral("LETTER.DBF")));
}

TEST_F(LettersWindowTest, AllRecordsPrintsEveryUndeletedRecordAndPutsFilterAndRecordBack)
{
    platform::RichTextDocument letter;
    makeLetter(letter, {QStringLiteral("Dear [First] [Last],")});
    storeLetter(QStringLiteral("Welcome"), letter);
    app::TAddressMain& main = start();
    // Filtering on Smith leaves two records; the table is moved to the last and its record and
    // query saved to check that they come back.
    main.filterState().QueryValues[data::qvLastName] = QStringLiteral("Smith");
    ASSERT_EQ(main.ApplyFilter(), 2);
    main.TableQPW().last();
    const uint32_t record = main.TableQPW().recNo();
    const QString query = main.TableQPW().query();
    const QString pdf = home_.path() + QStringLiteral("letters.pdf");
    // Queued as the user's answer when the print asks for a file name.
    user_.answerFile(pdf);
    inLettersWindow([&](TqPLetters* window) {
        EXPECT_TRUE(child<QRadioButton>(window, "rbQFilter")->isEnabled());
        // All records rather than the filter: 4 records × 1 page × 2 copies = 8 pages, each
        // greeting twice.
        child<QRadioButton>(window, "rbQAll")->setChecked(true);
        child<QSpinBox>(window, "NumberofEachLabel")->setValue(2);
        letters::RunOutcome outcome = letters::RunOutcome::Failed;
        int pages = 0;
        QString label;
        // Reads the outcome, the page count and the status label when the status dialog finishes,
        // while it still exists.
        window->setBeforePrintRun([&](letters::TLetterPrint& status) {
            QObject::connect(&status, &QDialog::finished, [&] {
                outcome = status.outcome();
                pages = status.pagesPrinted();
                label = child<QLabel>(&status, "StatusLabel")->text();
            });
        });
        // Set before the click, as the click does not return until the modal status window closes.
        onPrintStatus([](letters::TLetterPrint*) {});
        child<QPushButton>(window, "PrintNow")->click();
        EXPECT_EQ(outcome, letters::RunOutcome::Completed);
        EXPECT_EQ(label, "Letter Print Completed!");
        EXPECT_EQ(pages, 8);
    });
    EXPECT_EQ(pdfPageCount(pdf), 8);
    const QString text = pdfText(pdf);
    for (const char* name : {"Dear John Smith,", "Dear Ann Jones,", "Dear Bob Smith,", "Dear Cy Young,"})
        EXPECT_EQ(text.count(QLatin1String(name)), 2) << name;
    // The run puts the filter's query and the current record back.
    EXPECT_EQ(main.TableQPW().query(), query);
    EXPECT_EQ(main.TableQPW().recNo(), record);
    EXPECT_TRUE(user_.problems().isEmpty()) << user_.problems().join("\n").toStdString();
}

TEST_F(LettersWindowTest, StartFromTheCurrentRecordPrintsItAndTheRecordsAfterIt)
{
    platform::RichTextDocument letter;
    makeLetter(letter, {QStringLiteral("To [First]")});
    storeLetter(QStringLiteral("Note"), letter);
    app::TAddressMain& main = start();
    // The records from the third on, in the main window's order.
    platform::DataTable& table = main.TableQPW();
    QStringList expected;
    // goTo and next report whether they moved; the list stops at the end of the table.
    for (bool on = table.goTo(3); on && !table.eof(); on = table.next())
        expected.append(QStringLiteral("To ") + table.fieldByName("FNAME")->asString());
    ASSERT_GE(expected.size(), 1);
    // The loop moved the table, so it goes back to record 3 as the current record.
    table.goTo(3);
    const QString pdf = home_.path() + QStringLiteral("from3.pdf");
    user_.answerFile(pdf);
    inLettersWindow([&](TqPLetters* window) {
        child<QRadioButton>(window, "rbQAll")->setChecked(true);
        child<QCheckBox>(window, "StartCurrentCheck")->setChecked(true);
        onPrintStatus([](letters::TLetterPrint*) {});
        child<QPushButton>(window, "PrintNow")->click();
    });
    QStringList printed;
    for (const QString& line : pdfText(pdf).split(QLatin1Char('\n')))
        if (line.trimmed().startsWith(QStringLiteral("To ")))
            printed.append(line.trimmed());
    // Only the third record and those after it print, in order, and the table is back on record 3.
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(main.TableQPW().recNo(), 3u);
}

TEST_F(LettersWindowTest, CloneAndDeleteAskFirst)
{
    platform::RichTextDocument letter;
    makeLetter(letter, {QStringLiteral("Hello")});
    // 45 characters: "Clone of " adds 9, making 54, and the stored description is cut to 50.
    const QString description = QString(45, QLatin1Char('D'));
    storeLetter(description, letter);
    start();
    // The answers are used in order: No for the first clone, Yes for the second, Yes for the
    // delete.
    user_.answerNo();
    user_.answerYes();
    user_.answerYes();
    inLettersWindow([&](TqPLetters* window) {
        platform::DataTable& table = window->letterTable();
        child<QPushButton>(window, "CloneButton")->click();  // No
        EXPECT_EQ(table.queryCount(), 1u);
        child<QPushButton>(window, "CloneButton")->click();  // Yes
        EXPECT_EQ(table.queryCount(), 2u);
        EXPECT_EQ(table.fieldByName("DESCRIPT")->asString(), (QStringLiteral("Clone of ") + description).left(50));
        platform::RichTextDocument clone;
        ASSERT_EQ(letters::loadLetterText(table.fieldByName("RTF")->asString(), clone), std::nullopt);
        EXPECT_EQ(clone.document().toPlainText(), "Hello");
        child<QPushButton>(window, "DeleteLetter")->click();  // Yes
        EXPECT_EQ(table.queryCount(), 1u);
    });
    const QStringList texts = user_.messageTexts();
    // One question each for clone, clone and delete; the delete asks under the title DELETE.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], QStringLiteral("Clone \"") + description + QStringLiteral("\"?"));
    EXPECT_EQ(texts[2].left(8), "Delete \"");
    EXPECT_EQ(user_.shown().at(2).message.title, "DELETE");
}

TEST_F(LettersWindowTest, AnEditedLetterIsStoredOnlyWhenTheEditorSaysOk)
{
    start();
    int calls = 0;
    // Called for each New: it gets an untitled new letter, writes text into the document and a
    // 60-character description, and returns false the first time.
    TqPLetters::setLetterEditor([&](letters::LetterEditorRequest& request) {
        ++calls;
        EXPECT_TRUE(request.isNew);
        EXPECT_EQ(request.description, "{untitled}");
        makeLetter(*request.document, {QStringLiteral("Written in the editor")});
        request.description = QString(60, QLatin1Char('L'));
        return calls == 2;  // the first time the editor is cancelled
    });
    inLettersWindow([&](TqPLetters* window) {
        QPushButton* newLetter = child<QPushButton>(window, "NewLetter");
        EXPECT_TRUE(newLetter->isVisible());
        newLetter->click();
        // The edit that returned false stored nothing.
        EXPECT_TRUE(window->letterTable().isEmpty());
        newLetter->click();
        ASSERT_EQ(window->letterTable().queryCount(), 1u);
        // The 60-character description is cut to 50.
        EXPECT_EQ(window->letterTable().fieldByName("DESCRIPT")->asString(), QString(50, QLatin1Char('L')));
        EXPECT_TRUE(child<QPushButton>(window, "PrintNow")->isEnabled());
        platform::RichTextDocument stored;
        // LoadRichText reads the current stored letter back.
        ASSERT_TRUE(window->LoadRichText(stored));
        EXPECT_EQ(stored.document().toPlainText(), "Written in the editor");
    });
}

TEST_F(LettersWindowTest, PreviewZoomsPagesAndMovesThroughTheRecords)
{
    app::TAddressMain& main = start();
    main.TableQPW().first();
    platform::RichTextDocument letter;
    makeTwoPageLetter(letter);
    letters::TRTFPreviewForm preview(main, letter, &main);
    // Page width at opening: 608 / 816 pixels.
    EXPECT_EQ(preview.zoom(), 74);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    EXPECT_TRUE(preview.ready());
    EXPECT_EQ(preview.windowTitle(), "Preview Letters");
    // 816 and 1056 are 8.5 and 11 inches at 96 pixels an inch; at 74% they become 603.84 and
    // 781.44, cut to 603 and 781.
    EXPECT_EQ(preview.panel()->width(), 603);   // 816 x 0.74
    EXPECT_EQ(preview.panel()->height(), 781);  // 1056 x 0.74
    // The drawing area is inset by one inch at 74%: 96 × 0.74 = 71.04, kept as 71 on each side.
    EXPECT_EQ(preview.drawingArea()->geometry(), QRect(71, 71, 603 - 142, 781 - 142));
    const auto merged = [&] {
        return QStringLiteral("Dear ") + main.TableQPW().fieldByName("FNAME")->asString() + QLatin1Char(',');
    };
    const QString first = merged();
    // The preview shows the letter merged with the table's current record.
    EXPECT_TRUE(preview.RTFFinal().document().toPlainText().startsWith(first));

    std::vector<int> zooms;
    for (int i = 0; i < 5; ++i) {
        preview.SBZoomInClick();
        zooms.push_back(preview.zoom());
    }
    for (int i = 0; i < 6; ++i) {
        preview.SBZoomOutClick();
        zooms.push_back(preview.zoom());
    }
    // Each step in multiplies by 1.25 and drops the fraction (74, 92, 115, 143, 178), each step
    // out by 0.75 (178, 133, 99, 74, 55, 41); a step past the largest or smallest zoom leaves it
    // unchanged.
    EXPECT_EQ(zooms, (std::vector<int>{92, 115, 143, 178, 178, 133, 99, 74, 55, 41, 41}));

    preview.SBPrevPageClick();  // on the first page: nothing
    EXPECT_EQ(preview.pageNumber(), 1);
    preview.SBNextPageClick();
    EXPECT_EQ(preview.pageNumber(), 2);
    // Page 2 starts at 1, the second paragraph that makeTwoPageLetter breaks onto page 2, and page
    // 1's start is kept on the stack for the way back.
    EXPECT_EQ(preview.pageStart(), 1);
    EXPECT_EQ(preview.pageStack(), QList<int>{0});
    EXPECT_EQ(preview.windowTitle(), "Preview Letters Page 2");
    preview.SBNextPageClick();  // the last page: nothing
    EXPECT_EQ(preview.pageNumber(), 2);
    preview.SBPrevPageClick();
    // Going back pops the stack.
    EXPECT_EQ(preview.pageStart(), 0);
    EXPECT_TRUE(preview.pageStack().isEmpty());

    preview.SBNextPageClick();
    // Moving to the next record merges it afresh and returns to page 1.
    child<QToolButton>(&preview, "bNext")->click();
    EXPECT_NE(merged(), first);
    EXPECT_EQ(preview.pageNumber(), 1);
    EXPECT_EQ(preview.pageStart(), 0);
    EXPECT_TRUE(preview.RTFFinal().document().toPlainText().startsWith(merged()));
    child<QToolButton>(&preview, "bLast")->click();
    const QString last = merged();
    EXPECT_TRUE(preview.RTFFinal().document().toPlainText().startsWith(last));
    // Accept leaves the main table on the record the preview last showed.
    preview.accept();
    EXPECT_EQ(merged(), last);
}

// Cancel is seen after the current record's letter; No goes on, Yes
// discards what was not printed.
TEST_F(LettersWindowTest, CancelAsksAndYesDiscardsTheRest)
{
    app::TAddressMain& main = start();
    // Run twice: No to the cancel question goes on, Yes cancels.
    for (const bool yes : {false, true}) {
        main.TableQPW().first();
        const QString pdf = home_.path() + (yes ? QStringLiteral("yes.pdf") : QStringLiteral("no.pdf"));
        user_.answerFile(pdf);
        if (yes)
            user_.answerYes();
        else
            user_.answerNo();
        letters::TLetterPrint status(main, &main);
        // The status window is built directly, with a one-paragraph template.
        makeLetter(status.Template(), {QStringLiteral("Dear [First],")});
        // Cancel while the first record's letter prints: seen after it.
        bool clicked = false;
        status.setPageObserver([&](const platform::PageStream&) {
            // std::exchange returns the old false only once, so Cancel is clicked only on the
            // first page.
            if (!std::exchange(clicked, true))
                child<QPushButton>(&status, "CancelButton")->click();
        });
        onPrintStatus([](letters::TLetterPrint*) {});
        status.exec();
        EXPECT_EQ(user_.messageTexts().last(), "Cancel print job?");
        if (yes) {
            EXPECT_EQ(status.outcome(), letters::RunOutcome::Canceled);
            EXPECT_EQ(child<QLabel>(&status, "StatusLabel")->text(), "Letter Print Canceled!");
            // Yes: what was not printed is discarded and no file is left.
            EXPECT_FALSE(QFile::exists(pdf));
        } else {
            EXPECT_EQ(status.outcome(), letters::RunOutcome::Completed);
            // No: all four records print, one page each.
            EXPECT_EQ(status.pagesPrinted(), 4);
            EXPECT_EQ(pdfPageCount(pdf), 4);
        }
    }
    EXPECT_TRUE(user_.problems().isEmpty()) << user_.problems().join("\n").toStdString();
}

// The same letter job from the window and from qpbatch: the same pages,
// drawing for drawing, and the same PDF pages with the same text.
TEST_F(LettersWindowTest, QpbatchPrintsTheSamePagesAsTheWindow)
{
    platform::RichTextDocument letter;
    makeTwoPageLetter(letter);
    QTextCursor bold(&letter.document());
    bold.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    bold.mergeCharFormat(format);
    letter.relayout();
    storeLetter(QStringLiteral("Welcome"), letter);
    app::TAddressMain& main = start();
    // Sorted by last name: Ann Jones, then the two Smiths, then Cy Young.
    main.SetOrderTo(QStringLiteral("Last Name"));
    const QString windowPdf = home_.path() + QStringLiteral("window.pdf");
    user_.answerFile(windowPdf);
    std::vector<QStringList> windowPages;
    inLettersWindow([&](TqPLetters* window) {
        child<QRadioButton>(window, "rbQAll")->setChecked(true);
        // 2 copies of a two-page letter for 4 records make 16 pages.
        child<QSpinBox>(window, "NumberofEachLabel")->setValue(2);
        window->setBeforePrintRun([&](letters::TLetterPrint& status) {
            status.setPageObserver([&](const platform::PageStream& page) { windowPages.push_back(pageLines(page)); });
        });
        onPrintStatus([](letters::TLetterPrint*) {});
        child<QPushButton>(window, "PrintNow")->click();
    });
    ASSERT_EQ(windowPages.size(), 16u);  // 4 records x 2 pages x 2 copies
    main.close();

    // The batch run the tool makes, page by page.
    letters::LetterBatchRequest request;
    request.addressFile = dataPath("add0001.DBF");
    request.letterDescription = QStringLiteral("Welcome");
    request.order = QStringLiteral("Last Name");
    request.copies = 2;
    request.pdfFile = home_.path() + QStringLiteral("batch.pdf");
    std::vector<QStringList> batchPages;
    request.pageObserver = [&](const platform::PageStream& page) { batchPages.push_back(pageLines(page)); };
    const letters::LetterBatchResult result = letters::runLetterBatch(request);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    ASSERT_EQ(batchPages.size(), windowPages.size());
    for (size_t page = 0; page < windowPages.size(); ++page)
        EXPECT_EQ(batchPages[page].join('\n').toStdString(), windowPages[page].join('\n').toStdString())
            << "page " << page + 1;

    // The tool itself: its PDF shows the window's pages, pixel for pixel.
    const QString toolPdf = home_.path() + QStringLiteral("tool.pdf");
    // The order is given in lower case here, "last name".
    const QpbatchRun run = runQpbatch({"letters", "--file", request.addressFile, "--letter", "Welcome", "--order",
                                       "last name", "--copies", "2", "--pdf", toolPdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(pdfPageCount(toolPdf), 16);
    // Both PDF files hold the same text.
    EXPECT_EQ(pdfText(toolPdf), pdfText(windowPdf));
    const QString text = pdfText(toolPdf);
    // Ann Jones comes before the Smiths, and among them Bob before John.
    EXPECT_LT(text.indexOf("Dear Ann,"), text.indexOf("Dear Bob,"));
    EXPECT_LT(text.indexOf("Dear Bob,"), text.indexOf("Dear John,"));
    EXPECT_EQ(text.count("Dear John,"), 2);
    EXPECT_EQ(text.count("Page two for Young."), 2);
    QDir pictures(home_.path());
    pictures.mkdir(QStringLiteral("pictures"));
    pictures.cd(QStringLiteral("pictures"));
    // pdftoppm renders each page at 30 dots an inch in gray to files named after the PDF, such as
    // tool-01.pgm; with 16 pages the numbers have two digits.
    for (const QString& pdf : {windowPdf, toolPdf})
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-gray"), pdf,
                                             pictures.filePath(QFileInfo(pdf).baseName())});
    for (int page = 1; page <= 16; ++page) {
        const auto picture = [&](const char* name) {
            const QString number = QStringLiteral("%1").arg(page, 2, 10, QLatin1Char('0'));
            QFile file(pictures.filePath(QLatin1String(name) + QLatin1Char('-') + number + QStringLiteral(".pgm")));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // The window's picture must exist, or the comparison below would pass on two missing
        // files.
        EXPECT_FALSE(picture("window").isEmpty());
        EXPECT_EQ(picture("tool"), picture("window")) << "page " << page;
    }
}
