// The label window from the main window: the list of definitions and its
// fields, New from a template and by hand, the designer's hand-in and
// hand-back, Modify, Clone and Delete with their layout files on disk, and
// what happens when a file is missing, damaged, shared, or cannot be written.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "LabelTestSupport.h"
#include "app/AppTestSupport.h"
#include "app/MainWindowSupport.h"
#include "labels/SheetPicture.h"
#include "labels/TChooseLabelLayout.h"
#include "labels/TLabelDesignScreen.h"
#include "labels/TLabelEdit.h"
#include "labels/TLabelSetupScreen.h"
#include "labels/TSelectLabel.h"
#include "layout/Klpanel.h"
#include "labels/TSelectSpecificLabels.h"
#include "labels/TLabelPrinter.h"
#include "platform/print/PreviewView.h"
#include "reports/qpprevue.h"
#include "platform/PrintTestSupport.h"
#include "platform/dbcontrols/DbGrid.h"
#include "platform/print/ScriptedPrinterService.h"

using labels::LabelDesignRequest;
using labels::LabelSetup;
using labels::TChooseLabelLayout;
using labels::TLabelSetupScreen;
using labeltest::layoutFiles;
using labeltest::sysdata;

namespace {

// Looks up a descendant widget by object name. On a miss it records a non-fatal failure naming the
// widget and returns null, so the report says which name was not found.
template <class T>
T* child(QWidget* window, const char* name)
{
    // findChild searches recursively by default, so widgets inside panels and group boxes are
    // found as well as direct children.
    T* found = window->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The information boxes shown, leaving out the questions.
QStringList told(const platform::ScriptedUserInterface& user)
{
    // Only message boxes whose sole button is Ok are kept. Yes/No questions, text prompts and file
    // choices have another kind or other buttons and are skipped, so the list holds what the user
    // was told, in order.
    QStringList texts;
    for (const auto& shown : user.shown()) {
        if (shown.kind == platform::ScriptedUserInterface::Kind::Message
            && shown.message.buttons == platform::MessageButtons::Ok)
            texts << shown.message.text;
    }
    return texts;
}

// Text of the named QLabel; the label window shows a definition's fields this way.
QString text(QWidget* window, const char* name)
{
    return child<QLabel>(window, name)->text();
}

// Fixture for the label window. It runs on the main-window fixture, with a PDF printer as default,
// a two-record address file and an empty sysdata folder, and it can swap the label designer for a
// recording stub.
class LabelWindowTest : public MainWindowTest {
protected:
    // The base SetUp runs first, because the paths built below come from home_ and the address
    // file goes into its DATA folder.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        printers_.addPdfPrinter();
        printers_.setDefaultPrinter(platform::kPdfPrinterName);
        // The global printer service points at the fixture's own member; TearDown clears it before
        // printers_ is destroyed with the fixture.
        platform::PrinterService::setCurrent(&printers_);
        // Called here and again in TearDown, so each test begins and ends with the shared print
        // setup released.
        platform::PrintSetup::shared().release();
        QDir().mkpath(home_.path() + QStringLiteral("DATA"));
        // Two records, John Smith and Ann Jones; the print tests expect their last names on the
        // labels.
        makeAddressFile(dataPath("add0001.DBF"), {{{"FNAME", "John"}, {"LNAME", "Smith"}},
                                                  {{"FNAME", "Ann"}, {"LNAME", "Jones"}}});
        // Holds LABEL.DBF and the BINnnnnn.L layout files that the tests list and read.
        QDir().mkpath(sysdata());
    }
    void TearDown() override
    {
        // The main window closes first; the printer service and designer are reset only after it,
        // since they were installed for it.
        MainWindowTest::TearDown();
        platform::PrintSetup::shared().release();
        platform::PrinterService::setCurrent(nullptr);
        // An empty designer makes the label window use its own dialogs for New and Modify, which
        // is the state withoutDesigner sets; resetting it keeps a stub from one test out of the
        // next.
        TLabelSetupScreen::setLabelDesigner({});
    }

    // Opens the label window from the main window and runs `act` in it.
    void inLabelWindow(std::function<void(TLabelSetupScreen*)> act)
    {
        if (!window_)
            start();
        bool shown = false;
        whenModal<TLabelSetupScreen>([&, act](TLabelSetupScreen* window) {
            shown = true;
            act(window);
            // Every act ends with this click, so LabelsButtonClick returns and the test body goes
            // on after the window is gone.
            window->findChild<QPushButton*>(QStringLiteral("ReturnButton"))->click();
        });
        window_->LabelsButtonClick();
        EXPECT_TRUE(shown);
    }

    // A stored label with a layout file of text objects.
    void storeLabel(const QString& description, const QString& binary, const QStringList& captions)
    {
        // The row and its layout file go in together, so the label is complete for Modify, Clone,
        // Delete and printing.
        labeltest::addLabelRow(labeltest::labelNamed(description, binary));
        labeltest::writeFile(sysdata() + binary, labeltest::textLayout(captions));
    }

    // Installs a designer that records what it is given and answers with
    // `answer` (false: Cancel).
    void installDesigner(std::function<bool(LabelDesignRequest&)> answer)
    {
        // The main window installs the real designer as it starts.
        if (!window_)
            start();
        // The request is copied into given_ before answer edits it. given_ therefore shows what
        // the label window handed in, not what the stub sent back.
        TLabelSetupScreen::setLabelDesigner([this, answer](LabelDesignRequest& request) {
            given_.push_back(request);
            return answer(request);
        });
    }

    // The label window's own steps for a label without the designer.
    void withoutDesigner()
    {
        if (!window_)
            start();
        // Replaces the designer that start() installs, so New and Modify go through the layout
        // question, the edit dialog and the description prompt.
        TLabelSetupScreen::setLabelDesigner({});
    }

    // The address file holds these records instead.
    void replaceAddresses(const std::vector<Record>& records)
    {
        // Every add0001.* file is removed, not just the .DBF, so no file of the old table is left
        // beside the new one.
        QDir data(home_.path() + QStringLiteral("DATA"));
        for (const QString& name : data.entryList({QStringLiteral("add0001.*")}, QDir::Files))
            data.remove(name);
        makeAddressFile(dataPath("add0001.DBF"), records);
    }

    // qpbatch labels on a copy of the address file (the main window holds
    // the file open alone); the PDF it wrote.
    QString printWithQpbatch(const QStringList& options)
    {
        const QDir data(home_.path() + QStringLiteral("DATA"));
        // Each file is copied under a new stem: "add0001.DBF" has mid(3) = "0001.DBF", giving
        // "copy0001.DBF". The batch run then opens its own copy while the main window keeps the
        // original open.
        for (const QString& name : data.entryList({QStringLiteral("add0001.*")}, QDir::Files))
            QFile::copy(data.filePath(name), home_.path() + QStringLiteral("copy") + name.mid(3));
        const QString pdf = home_.path() + QStringLiteral("batch.pdf");
        QProcess batch;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child process gets the test's home folder, so it reads the same sysdata label table
        // and layout files.
        environment.insert(QStringLiteral("QUILLPOST_HOME"), home_.path());
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        batch.setProcessEnvironment(environment);
        // Merged channels put stderr and stdout in one stream, so the failure message below shows
        // everything the batch program printed.
        batch.setProcessChannelMode(QProcess::MergedChannels);
        // "Names" is the label that storeNamesLabel stores; `options` add the same job settings
        // the window test chose.
        batch.start(QStringLiteral(QP_QPBATCH), QStringList{"labels", "--file", home_.path() + "copy0001.DBF",
                                                            "--label", "Names", "--pdf", pdf} + options);
        // Waits up to 60 seconds. The PDF path is returned even if the run failed, and the caller
        // then compares its contents.
        EXPECT_TRUE(batch.waitForFinished(60'000));
        EXPECT_EQ(batch.exitCode(), 0) << batch.readAll().toStdString();
        return pdf;
    }

    // What the print leaves of the main window's table.
    struct TableView {
        uint32_t record;
        QString query;
        QString order;
        int engineOrder;
        bool operator==(const TableView&) const = default;
    };
    TableView tableView() const
    {
        platform::DataTable& table = window_->TableQPW();
        // The order is read twice, by name from the window and as the engine's number, so a change
        // in either one shows.
        return {table.recNo(), table.query(), window_->CurrentOrder(), table.engine()->order()};
    }

    // Made the current printer service in SetUp, with the PDF printer as its default.
    platform::ScriptedPrinterService printers_;
    // One entry per designer call, in call order; tests clear it between steps.
    std::vector<LabelDesignRequest> given_;
};

// Presses a named push button, so the wait for any modal it opens is kept.
void click(QWidget* window, const char* name)
{
    child<QPushButton>(window, name)->click();
}

// Plays the user at the status window of a print: with `cancel`, presses
// Cancel once the first page is being printed; when the job has ended,
// keeps its outcome text and presses "Ok".
void whenStatusWindow(QString& outcome, bool cancel = false)
{
    whenModal<labels::TLabelPrinter>([&outcome, cancel](labels::TLabelPrinter* status) {
        // The timer is parented to the status window, so it dies with it. An interval of 0 polls
        // on every pass of the window's event loop.
        auto* poll = new QTimer(status);
        // The lambda is mutable so that `cancel` can be set false after the first press; Cancel is
        // pressed only once even while "Printing Page" keeps showing.
        QObject::connect(poll, &QTimer::timeout, status, [&outcome, status, poll, cancel]() mutable {
            auto* button = status->findChild<QPushButton*>(QStringLiteral("CancelButton"));
            if (cancel && status->findChild<QLabel*>(QStringLiteral("RStatusLabel"))->text().contains("Printing Page")) {
                cancel = false;
                button->click();
            }
            // The button reads "Ok" only once the job has ended. Until then the poll does nothing,
            // so printing goes on undisturbed.
            if (button->text() != QLatin1String("Ok"))
                return;
            poll->stop();
            // The outcome is read before the click, because the click closes the window. `outcome`
            // is the caller's variable, which outlives the modal because the print call returns
            // only after it closes.
            outcome = status->statusText();
            button->click();
        });
        poll->start(0);
    });
}

// Accepts the position and copies dialog as it opens.
void acceptPositions()
{
    // The dialog opens with its own default positions and copies; OK takes them unchanged.
    whenModal<labels::TSelectSpecificLabels>(
        [](labels::TSelectSpecificLabels* dialog) { child<QPushButton>(dialog, "OKButton")->click(); });
}

QStringList words(const QString& text)
{
    // Runs of any whitespace split the text and empty pieces are dropped, so the line breaks and
    // spacing of PDF text do not matter: "  Jones\n Smith " gives {"Jones", "Smith"}.
    return text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

// Answers the layout question with the template list or manual entry.
void chooseLayout(TChooseLabelLayout::Choice choice)
{
    // Registered before the New or Modify click that asks the question; the radio button is set
    // and OK is pressed.
    whenModal<TChooseLabelLayout>([choice](TChooseLabelLayout* dialog) {
        const char* button = choice == TChooseLabelLayout::Choice::Template ? "SelectFromTemplate" : "EnterLayoutManually";
        child<QRadioButton>(dialog, button)->setChecked(true);
        click(dialog, "OKButton");
    });
}
}  // namespace

TEST_F(LabelWindowTest, PrintLabelsOpensTheWindowAndGivesTheTableBack)
{
    // Checks the menu item and the toolbar button that both lead to the label window, then that
    // the main table comes back unchanged.
    app::TAddressMain& main = start();
    QAction* item = main.findChild<QAction*>(QStringLiteral("mnuPrintLabels"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Print &Labels");
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_TRUE(item->isVisible());
    EXPECT_FALSE(control<QToolButton>("LabelsButton")->isHidden());
    // The record number is taken after RecordLastClick, so the comparison after the window closes
    // sees only what the label window did.
    main.RecordLastClick();
    const uint32_t record = main.TableQPW().recNo();

    inLabelWindow([](TLabelSetupScreen* window) {
        EXPECT_EQ(window->windowTitle(), "Print Labels");
        // An empty table: only New.
        EXPECT_TRUE(child<QPushButton>(window, "NewButton")->isEnabled());
        for (const char* name : {"ModifyButton", "DeleteButton", "CloneButton"})
            EXPECT_FALSE(child<QPushButton>(window, name)->isEnabled()) << name;
        EXPECT_FALSE(child<platform::DbGrid>(window, "LabelSetupGrid")->isEnabled());
        // With no rows, the window works on the empty-table defaults rather than on any stored
        // label.
        EXPECT_EQ(window->workingCopy(), labels::emptyTableDefaults());
        // With no label there is nothing to print.
        for (const char* name : {"PrintNow", "Previewbutton"})
            EXPECT_FALSE(child<QWidget>(window, name)->isEnabled()) << name;
        for (const char* name : {"DBWhatToPrintPanel", "PrinterSelectionPanel"})
            EXPECT_TRUE(child<QWidget>(window, name)->isHidden()) << name;
    });
    // Same record and table events back on: the window hands the table back as it found it.
    EXPECT_EQ(main.TableQPW().recNo(), record);
    EXPECT_TRUE(main.TableEventsEnabled());
    // Opening the window creates the label table when it is missing.
    EXPECT_TRUE(QFile::exists(sysdata() + QStringLiteral("LABEL.DBF")));
}

TEST_F(LabelWindowTest, TheListShowsLabelsInDescriptionOrderWithTheirSheets)
{
    // "Zeta" and "alpha" test the sort: in byte order 'Z' (0x5A) comes before 'a' (0x61), but the
    // grid lists alpha first, so descriptions sort without regard to case.
    LabelSetup zeta = labeltest::labelNamed(QStringLiteral("Zeta"), QStringLiteral("BIN00001.L"));
    LabelSetup alpha = labeltest::labelNamed(QStringLiteral("alpha"), QStringLiteral("BIN00002.L"));
    labels::markUserDefined(alpha);
    alpha.across = 2;
    alpha.paperSize = QStringLiteral("A4");
    labeltest::addLabelRow(zeta);
    labeltest::addLabelRow(alpha);
    // The row added with the extra `true` does not appear: the grid below counts two rows.
    labeltest::addLabelRow(labeltest::labelNamed(QStringLiteral("Gone"), QStringLiteral("BIN00003.L")), true);

    inLabelWindow([](TLabelSetupScreen* window) {
        auto* grid = child<platform::DbGrid>(window, "LabelSetupGrid");
        ASSERT_EQ(grid->model()->rowCount(), 2);
        EXPECT_EQ(grid->model()->index(0, 0).data().toString().trimmed(), "alpha");
        EXPECT_EQ(grid->model()->index(1, 0).data().toString().trimmed(), "Zeta");
        EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Description");
        // alpha was marked user-defined, so the sheet field shows "[User Defined]" instead of a
        // template name.
        EXPECT_EQ(text(window, "fsheetname"), "[User Defined]");
        EXPECT_EQ(text(window, "fnumberacross"), "2");
        EXPECT_EQ(text(window, "fpapersize"), "A4");
        EXPECT_EQ(window->workingCopy().descript, "alpha");
        for (const char* name : {"ModifyButton", "DeleteButton", "CloneButton", "NewButton"})
            EXPECT_TRUE(child<QPushButton>(window, name)->isEnabled()) << name;

        // Moving the label table moves the fields with it. Zeta keeps the sheet that labelNamed
        // gives, so its fields show that sheet's sizes.
        window->labelTable().next();
        EXPECT_EQ(text(window, "fsheetname"), "Avery 5160  Address");
        EXPECT_EQ(text(window, "flabelwidth"), "2.625");
        EXPECT_EQ(text(window, "fnumberdown"), "10");
        EXPECT_EQ(text(window, "fpaperheight"), "11.000");
        EXPECT_NE(window->findChild<labels::SheetPicture*>(QStringLiteral("SheetPicture")), nullptr);
    });
}

TEST_F(LabelWindowTest, SheetPictureDrawsTheGridToScale)
{
    // 30 rectangles means 3 across by 10 down: the last one, index 29, is on row 9.
    LabelSetup setup = labels::newLabelDefaults(QStringLiteral("Avery"));
    setup.midExtraX = 0.5;
    const std::vector<QRectF> drawn = labels::labelRectangles(setup);
    ASSERT_EQ(drawn.size(), 30u);
    // The left margin is stored as a float, so the expected value is the float 0.188 widened to
    // double, not the double 0.188.
    EXPECT_DOUBLE_EQ(drawn[0].x(), double(0.188f));
    EXPECT_DOUBLE_EQ(drawn[0].y(), 0.5);
    EXPECT_DOUBLE_EQ(drawn[0].width(), 2.625);
    // Second column: right of the middle of three, so the extra gap too.
    EXPECT_NEAR(drawn[1].x(), 0.188 + 2.765 + 0.5, 1e-6);
    // Row 9 starts at the 0.5 top margin plus nine vertical pitches of 1.01. The tolerance covers
    // float rounding.
    EXPECT_NEAR(drawn[29].y(), 0.5 + 9 * 1.01, 1e-5);
    // With 0 across there is nothing to draw; 15 by 15, that is 225 positions, also gives no
    // rectangles.
    setup.across = 0;
    EXPECT_TRUE(labels::labelRectangles(setup).empty());
    setup.across = 15;
    setup.down = 15;
    EXPECT_TRUE(labels::labelRectangles(setup).empty());
}

TEST_F(LabelWindowTest, NewFromATemplateStoresTheRowAndAnEmptyLayout)
{
    withoutDesigner();
    // The catalogue holds one Herma sheet: 3 across, 8 down, on A4.
    labeltest::makeCatalogue(
        {{{"DESCRIPT", "Herma 4360 Address"}, {"MANUFAC", "HERMA"}, {"PRODTYPE", "ADDRESS/SHIPPING LABELS"},
          {"PRINTER", "LJ"}, {"PAPERSIZE", "A4"}, {"NBRACROSS", "3"}, {"NBRDOWN", "8"}, {"LBLHEIGHT", "1.417"},
          {"LBLWIDTH", "2.756"}, {"HORIZPITCH", "2.756"}, {"VERTPITCH", "1.417"}, {"SHEETWIDTH", "8.268"},
          {"SHEETDEPTH", "11.693"}, {"TOPMARG", "0.197"}, {"LBLSHAPE", "SR"}}});
    // Answers the description prompt that follows the template choice. Its default text is checked
    // after the window closes.
    user_.answerText(QStringLiteral("Parcels"));
    inLabelWindow([](TLabelSetupScreen* window) {
        chooseLayout(TChooseLabelLayout::Choice::Template);
        whenModal<labels::TSelectLabel>([](labels::TSelectLabel* select) {
            // All manufacturers plus the search text "4360" leave the Herma row selected, and OK
            // takes it.
            child<QComboBox>(select, "eManuFac")->setCurrentText(QStringLiteral("All Manufacturers"));
            QTest::keyClicks(child<QLineEdit>(select, "eSearch"), QStringLiteral("4360"));
            click(select, "OKButton");
        });
        click(window, "NewButton");
        EXPECT_EQ(text(window, "fsheetname"), "Herma 4360 Address");
        EXPECT_EQ(text(window, "fnumberdown"), "8");
        EXPECT_TRUE(child<QPushButton>(window, "ModifyButton")->isEnabled());
    });
    // Only one prompt was shown, for the description, and it offered "<New Label>".
    ASSERT_EQ(user_.shown().size(), 1u);
    EXPECT_EQ(user_.shown()[0].textInput.prompt, "Description:");
    EXPECT_EQ(user_.shown()[0].textInput.text, "<New Label>");
    const std::optional<LabelSetup> stored = labeltest::labelDescribed(QStringLiteral("Parcels"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->templateDescription, "Herma 4360 Address");
    EXPECT_EQ(stored->maker, "HERMA");
    EXPECT_FLOAT_EQ(stored->sheetDepth, 11.693f);
    EXPECT_EQ(stored->shape, "SR");
    // BIN00001.L is the lowest layout name, and sysdata held no layout files, so the new label
    // gets it.
    EXPECT_EQ(stored->binary, "BIN00001.L");
    EXPECT_EQ(layoutFiles(), QStringList{"BIN00001.L"});
    // A new label from a template starts with an empty object list, written in the filer's own
    // format.
    EXPECT_TRUE(labeltest::captionsOf(sysdata() + QStringLiteral("BIN00001.L")).isEmpty());
    EXPECT_EQ(labeltest::readFile(sysdata() + QStringLiteral("BIN00001.L")),
              layout::TKLabelObjectFiler::objectListBytes({}));
}

TEST_F(LabelWindowTest, NewByHandInMillimetresTellsEachFaultFirst)
{
    withoutDesigner();
    user_.answerText(QStringLiteral("Own sheet"));
    inLabelWindow([](TLabelSetupScreen* window) {
        chooseLayout(TChooseLabelLayout::Choice::Manual);
        whenModal<labels::TLabelEdit>([](labels::TLabelEdit* edit) {
            EXPECT_EQ(edit->windowTitle(), "User Defined Label Layout");
            // Switching to millimetres makes the length fields take millimetre values.
            child<QRadioButton>(edit, "MMButton")->click();
            auto* height = child<labels::LengthEdit>(edit, "elblHeight");
            height->selectAll();
            QTest::keyClicks(height, QStringLiteral("6"));
            // 6 mm is below the 7 mm minimum, so OK shows the message checked below and the dialog
            // stays open for the next attempt.
            click(edit, "OKButton");  // refused: the dialog stays
            height->selectAll();
            QTest::keyClicks(height, QStringLiteral("38"));
            auto* pitch = child<labels::LengthEdit>(edit, "eVertPitch");
            pitch->selectAll();
            QTest::keyClicks(pitch, QStringLiteral("40"));
            child<QSpinBox>(edit, "enbrdown")->setValue(7);
            click(edit, "OKButton");
        });
        click(window, "NewButton");
    });
    // Only the first attempt was refused; after the height was fixed, no further message appeared.
    EXPECT_EQ(told(user_), QStringList{"Label Height must be at least .3 inches (or 7mm)"});
    const std::optional<LabelSetup> stored = labeltest::labelDescribed(QStringLiteral("Own sheet"));
    ASSERT_TRUE(stored);
    // Millimetres are stored as inches: 38 / 25.4 = 1.49606, which rounds to 1.496.
    EXPECT_FLOAT_EQ(stored->labelHeight, 1.496f);
    // 40 / 25.4 = 1.5748, which rounds to 1.575.
    EXPECT_FLOAT_EQ(stored->vertPitch, 1.575f);
    EXPECT_EQ(stored->down, 7);
    // A hand-made sheet is marked USER and carries no template, printer or product type.
    EXPECT_EQ(stored->maker, "USER");
    EXPECT_TRUE(stored->templateDescription.isEmpty());
    EXPECT_TRUE(stored->printer.isEmpty());
    EXPECT_TRUE(stored->productType.isEmpty());
    EXPECT_EQ(layoutFiles(), QStringList{stored->binary});
}

TEST_F(LabelWindowTest, NewCancelledAnywhereLeavesNoRowAndNoFile)
{
    withoutDesigner();
    // Three New attempts, each cancelled at a later step: at the layout question, at the edit
    // dialog, and at the description prompt after OK in the dialog.
    inLabelWindow([this](TLabelSetupScreen* window) {
        // Each handler is registered just before the click that opens its dialog, because the
        // click blocks until the dialog closes.
        whenModal<TChooseLabelLayout>([](TChooseLabelLayout* dialog) { click(dialog, "Cancelbutton"); });
        click(window, "NewButton");
        chooseLayout(TChooseLabelLayout::Choice::Manual);
        whenModal<labels::TLabelEdit>([](labels::TLabelEdit* edit) { click(edit, "Cancelbutton"); });
        click(window, "NewButton");
        chooseLayout(TChooseLabelLayout::Choice::Manual);
        whenModal<labels::TLabelEdit>([](labels::TLabelEdit* edit) { click(edit, "OKButton"); });
        // Answers the description prompt that follows the accepted edit dialog.
        user_.answerDialogCancelled();  // the description
        click(window, "NewButton");
        // No row was ever added, so Modify stays disabled.
        EXPECT_FALSE(child<QPushButton>(window, "ModifyButton")->isEnabled());
    });
    EXPECT_TRUE(labeltest::labelDescriptions().isEmpty());
    EXPECT_TRUE(layoutFiles().isEmpty());
}

TEST_F(LabelWindowTest, TheCatalogueMissingIsToldAndNothingIsAdded)
{
    withoutDesigner();
    inLabelWindow([](TLabelSetupScreen* window) {
        // No catalogue was made in this test, so choosing a template shows the message below and
        // New stops there.
        chooseLayout(TChooseLabelLayout::Choice::Template);
        click(window, "NewButton");
    });
    EXPECT_EQ(told(user_), QStringList{"Unable to Open LBLTPL.DBF"});
    EXPECT_TRUE(labeltest::labelDescriptions().isEmpty());
    EXPECT_TRUE(layoutFiles().isEmpty());
}

TEST_F(LabelWindowTest, TheDesignerIsGivenTheLabelAndItsLayoutAndWhatItSavesIsStored)
{
    // The stub lengthens the description, widens the label, points the layout at a file outside
    // sysdata and hands back one text object.
    installDesigner([](LabelDesignRequest& request) {
        request.description = QStringLiteral("Designed label with a description longer than fifty characters");
        request.setup.labelWidth = 4.0f;
        request.setup.binary = QStringLiteral("../stolen.L");  // the designer does not choose files
        request.layout = labeltest::textLayout({QStringLiteral("Hello")});
        return true;
    });
    inLabelWindow([](TLabelSetupScreen* window) { click(window, "NewButton"); });
    ASSERT_EQ(given_.size(), 1u);
    EXPECT_TRUE(given_[0].isNew);
    EXPECT_EQ(given_[0].description, "<New Label>");
    // The designer is given the address book and the label table as well as the label.
    EXPECT_NE(given_[0].book, nullptr);
    EXPECT_NE(given_[0].labelTable, nullptr);
    // The description is left as it was; the designer shows its own.
    LabelSetup expected = labels::newLabelDefaults(QStringLiteral("Default Label Setup"));
    expected.binary = QStringLiteral("BIN00001.L");
    // A new label arrives with the default setup under the lowest free layout name, and with an
    // empty layout.
    EXPECT_EQ(given_[0].setup, expected);
    EXPECT_EQ(given_[0].layout, layout::TKLabelObjectFiler::objectListBytes({}));

    // The stored description is the first 50 characters of the designer's answer.
    const QString stored = QStringLiteral("Designed label with a description longer than fift");
    ASSERT_EQ(labeltest::labelDescriptions(), QStringList{stored});
    EXPECT_FLOAT_EQ(labeltest::labelDescribed(stored)->labelWidth, 4.0f);
    // The "../stolen.L" name from the designer is ignored: the row keeps the name the window
    // chose, and no file was written outside sysdata.
    EXPECT_EQ(labeltest::labelDescribed(stored)->binary, "BIN00001.L");
    EXPECT_EQ(labeltest::captionsOf(sysdata() + QStringLiteral("BIN00001.L")), QStringList{"Hello"});
    EXPECT_FALSE(QFile::exists(home_.path() + QStringLiteral("stolen.L")));

    // Modify: the stored label and its layout go in; Cancel keeps both.
    given_.clear();
    // Cancel from the designer: what it is given is checked, and nothing is stored.
    installDesigner([](LabelDesignRequest&) { return false; });
    inLabelWindow([](TLabelSetupScreen* window) { click(window, "ModifyButton"); });
    ASSERT_EQ(given_.size(), 1u);
    EXPECT_FALSE(given_[0].isNew);
    EXPECT_EQ(given_[0].description, stored);
    // Modify hands in the stored row as it is, with its layout read from the file.
    EXPECT_EQ(given_[0].setup, *labeltest::labelDescribed(stored));
    EXPECT_EQ(given_[0].layout, labeltest::textLayout({QStringLiteral("Hello")}));
    EXPECT_EQ(labeltest::captionsOf(sysdata() + QStringLiteral("BIN00001.L")), QStringList{"Hello"});

    // Save: the row and the file change together.
    installDesigner([](LabelDesignRequest& request) {
        request.description = QStringLiteral("Renamed");
        request.setup.down = 5;
        request.layout = labeltest::textLayout({QStringLiteral("One"), QStringLiteral("Two")});
        return true;
    });
    inLabelWindow([](TLabelSetupScreen* window) { click(window, "ModifyButton"); });
    EXPECT_EQ(labeltest::labelDescriptions(), QStringList{"Renamed"});
    EXPECT_EQ(labeltest::labelDescribed(QStringLiteral("Renamed"))->down, 5);
    EXPECT_EQ(layoutFiles(), QStringList{"BIN00001.L"});
    EXPECT_EQ(labeltest::captionsOf(sysdata() + QStringLiteral("BIN00001.L")), (QStringList{"One", "Two"}));
    // A successful save shows no information box.
    EXPECT_TRUE(told(user_).isEmpty()) << told(user_).join(u'|').toStdString();
}

TEST_F(LabelWindowTest, ModifyWithoutADesignerChangesTheSheetAndKeepsTheLayout)
{
    withoutDesigner();
    // The row starts as labelNamed makes it, with one text object in BIN00004.L.
    storeLabel(QStringLiteral("Mailing"), QStringLiteral("BIN00004.L"), {QStringLiteral("Kept")});
    // Answers the description prompt; its default text must be the current description, "Mailing".
    user_.answerText(QStringLiteral("Mailing big"));
    inLabelWindow([](TLabelSetupScreen* window) {
        chooseLayout(TChooseLabelLayout::Choice::Manual);
        whenModal<labels::TLabelEdit>([](labels::TLabelEdit* edit) {
            // Only the across count changes in the edit dialog.
            child<QSpinBox>(edit, "enbracross")->setValue(2);
            click(edit, "OKButton");
        });
        click(window, "ModifyButton");
    });
    ASSERT_EQ(user_.shown().size(), 1u);
    EXPECT_EQ(user_.shown()[0].textInput.text, "Mailing");
    const std::optional<LabelSetup> stored = labeltest::labelDescribed(QStringLiteral("Mailing big"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->across, 2);
    // A sheet changed by hand becomes USER.
    EXPECT_EQ(stored->maker, "USER");
    EXPECT_EQ(stored->binary, "BIN00004.L");
    // Without a designer, Modify changes only the row; the layout file keeps its object.
    EXPECT_EQ(labeltest::captionsOf(sysdata() + QStringLiteral("BIN00004.L")), QStringList{"Kept"});
}

TEST_F(LabelWindowTest, ModifyStartsAnEmptyLayoutUnderANewNameWhenTheFileIsGone)
{
    // The row names BIN00009.L, but that file is never written.
    labeltest::addLabelRow(labeltest::labelNamed(QStringLiteral("Lost"), QStringLiteral("BIN00009.L")));
    installDesigner([](LabelDesignRequest& request) {
        request.layout = labeltest::textLayout({QStringLiteral("New start")});
        return true;
    });
    inLabelWindow([](TLabelSetupScreen* window) { click(window, "ModifyButton"); });
    ASSERT_EQ(given_.size(), 1u);
    // With its file gone, the label is given the lowest free name and an empty layout rather than
    // its old name.
    EXPECT_EQ(given_[0].setup.binary, "BIN00001.L");
    EXPECT_EQ(given_[0].layout, layout::TKLabelObjectFiler::objectListBytes({}));
    // After the save, the row points at the new file; the old name is not recreated.
    EXPECT_EQ(labeltest::labelDescribed(QStringLiteral("Lost"))->binary, "BIN00001.L");
    EXPECT_EQ(layoutFiles(), QStringList{"BIN00001.L"});
}

TEST_F(LabelWindowTest, ADamagedLayoutIsToldAndNeverSavedOver)
{
    labeltest::addLabelRow(labeltest::labelNamed(QStringLiteral("Damaged"), QStringLiteral("BIN00002.L")));
    // The first 30 bytes of a valid layout, so the file exists but cannot be read.
    const QByteArray damaged = labeltest::textLayout({QStringLiteral("Half")}).left(30);
    labeltest::writeFile(sysdata() + QStringLiteral("BIN00002.L"), damaged);
    installDesigner([](LabelDesignRequest&) { return true; });
    // Answers the Clone question, which comes before the file is read.
    user_.answerYes();
    inLabelWindow([](TLabelSetupScreen* window) {
        click(window, "ModifyButton");
        click(window, "CloneButton");
    });
    // Neither Modify nor Clone reached the designer.
    EXPECT_TRUE(given_.empty());
    const QStringList shown = told(user_);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(QLatin1String("The label layout file BIN00002.L cannot be read: Invalid stream format")))
        << shown[0].toStdString();
    // Modify and Clone report the same message.
    EXPECT_EQ(shown[1], shown[0]);
    // The damaged file is left byte for byte as it was.
    EXPECT_EQ(labeltest::readFile(sysdata() + QStringLiteral("BIN00002.L")), damaged);
    EXPECT_EQ(labeltest::labelDescriptions(), QStringList{"Damaged"});
}

TEST_F(LabelWindowTest, CloneCopiesTheRowAndItsLayoutUnderANewName)
{
    storeLabel(QStringLiteral("Mailing"), QStringLiteral("BIN00001.L"), {QStringLiteral("A"), QStringLiteral("B")});
    storeLabel(QString(48, QLatin1Char('L')), QStringLiteral("BIN00002.L"), {QStringLiteral("Long")});
    // Yes, No, Yes are used up in order by the three Clone questions below.
    user_.answerYes();
    user_.answerNo();
    user_.answerYes();
    inLabelWindow([](TLabelSetupScreen* window) {
        // The 48-character description sorts first: "LL…" is before "Ma…", since 'L' comes before
        // 'M'.
        click(window, "CloneButton");  // the first in order: LLL...
        click(window, "CloneButton");  // declined
        // After the first clone the order is "Clone of :LLL…", "LLL…", "Mailing", so two steps
        // from the first row reach Mailing.
        window->labelTable().first();
        window->labelTable().next();
        window->labelTable().next();
        click(window, "CloneButton");  // Mailing
    });
    EXPECT_EQ(user_.shown()[0].message.title, "CLONE");
    EXPECT_EQ(user_.shown()[0].message.text, QStringLiteral("Clone \"") + QString(48, QLatin1Char('L')) + "\"?");
    EXPECT_EQ(user_.shown()[2].message.text, "Clone \"Mailing\"?");
    // "Clone of :" plus 48 characters is 58, cut to the 50 a description can hold.
    const QString longClone = (QStringLiteral("Clone of :") + QString(48, QLatin1Char('L'))).left(50);
    EXPECT_EQ(labeltest::labelDescriptions(),
              (QStringList{longClone, "Clone of :Mailing", QString(48, QLatin1Char('L')), "Mailing"}));
    const std::optional<LabelSetup> clone = labeltest::labelDescribed(QStringLiteral("Clone of :Mailing"));
    ASSERT_TRUE(clone);
    // The first clone took BIN00003.L, the lowest free name after 1 and 2, so this one gets
    // BIN00004.L.
    EXPECT_EQ(clone->binary, "BIN00004.L");
    EXPECT_EQ(labeltest::captionsOf(sysdata() + clone->binary), (QStringList{"A", "B"}));
    EXPECT_EQ(labeltest::labelDescribed(longClone)->binary, "BIN00003.L");
    // Apart from its description and file name, the clone equals the original field for field.
    LabelSetup same = *clone;
    same.descript = QStringLiteral("Mailing");
    same.binary = QStringLiteral("BIN00001.L");
    EXPECT_EQ(same, *labeltest::labelDescribed(QStringLiteral("Mailing")));
}

TEST_F(LabelWindowTest, CloneOfALabelWhoseFileIsGoneAddsNothing)
{
    // The row names BIN00005.L, which does not exist, so the clone has no layout to copy.
    labeltest::addLabelRow(labeltest::labelNamed(QStringLiteral("Lost"), QStringLiteral("BIN00005.L")));
    user_.answerYes();
    inLabelWindow([](TLabelSetupScreen* window) { click(window, "CloneButton"); });
    EXPECT_EQ(told(user_), QStringList{"Label definition file has been removed from the sysdata directory"});
    EXPECT_EQ(labeltest::labelDescriptions(), QStringList{"Lost"});
    EXPECT_TRUE(layoutFiles().isEmpty());
}

// Delete asks first, removes both the row and its file, and leaves the buttons matching what is
// left.
TEST_F(LabelWindowTest, DeleteRemovesTheRowAndItsFile)
{
    storeLabel(QStringLiteral("First"), QStringLiteral("BIN00001.L"), {QStringLiteral("x")});
    storeLabel(QStringLiteral("Second"), QStringLiteral("BIN00002.L"), {QStringLiteral("y")});
    // No for the first Delete, then Yes twice.
    user_.answerNo();
    user_.answerYes();
    user_.answerYes();
    inLabelWindow([](TLabelSetupScreen* window) {
        click(window, "DeleteButton");
        click(window, "DeleteButton");
        // After First is gone, the cursor is on Second, whose sheet the fields now show.
        EXPECT_EQ(text(window, "fsheetname"), "Avery 5160  Address");
        EXPECT_TRUE(child<QPushButton>(window, "DeleteButton")->isEnabled());
        click(window, "DeleteButton");
        for (const char* name : {"ModifyButton", "DeleteButton", "CloneButton"})
            EXPECT_FALSE(child<QPushButton>(window, name)->isEnabled()) << name;
        // With no row left, Modify, Delete and Clone turn off and the sheet field is blank.
        EXPECT_TRUE(text(window, "fsheetname").isEmpty());
    });
    EXPECT_EQ(user_.shown()[0].message.title, "DELETE");
    EXPECT_EQ(user_.shown()[0].message.text, "Delete \"First\"?");
    EXPECT_EQ(user_.shown()[2].message.text, "Delete \"Second\"?");
    EXPECT_TRUE(labeltest::labelDescriptions().isEmpty());
    EXPECT_TRUE(layoutFiles().isEmpty());
}

TEST_F(LabelWindowTest, DeleteTouchesNoFileItShouldNot)
{
    // Names written by another tool: none, a path out of the folder, and a
    // file that another row also uses.
    labeltest::addLabelRow(labeltest::labelNamed(QStringLiteral("A no name"), QString()));
    // The raw row is written with only a description and a file name pointing one folder up.
    labeltest::addRawLabelRow({{"DESCRIPT", "B outside"}, {"BINARY", "../BIN1234.L"}});
    storeLabel(QStringLiteral("C shared"), QStringLiteral("BIN00003.L"), {QStringLiteral("z")});
    // The same name as C's file, in lower case.
    labeltest::addLabelRow(labeltest::labelNamed(QStringLiteral("D sharing"), QStringLiteral("bin00003.l")));
    labeltest::writeFile(home_.path() + QStringLiteral("BIN1234.L"), "keep");
    // Three Yes answers: A, B and C are deleted in description order, and D stays.
    for (int i = 0; i < 3; ++i)
        user_.answerYes();
    inLabelWindow([](TLabelSetupScreen* window) {
        for (int i = 0; i < 3; ++i)
            click(window, "DeleteButton");
    });
    EXPECT_EQ(labeltest::labelDescriptions(), QStringList{"D sharing"});
    // An empty file name did not remove the sysdata folder itself.
    EXPECT_TRUE(QFileInfo(sysdata()).isDir());
    EXPECT_EQ(labeltest::readFile(home_.path() + QStringLiteral("BIN1234.L")), "keep");
    // BIN00003.L stays because D still names it; the names match without regard to case.
    EXPECT_EQ(layoutFiles(), QStringList{"BIN00003.L"});
}

TEST_F(LabelWindowTest, AFailedSaveChangesNothing)
{
    storeLabel(QStringLiteral("Stays"), QStringLiteral("BIN00001.L"), {QStringLiteral("Old")});
    const QByteArray before = labeltest::readFile(sysdata() + QStringLiteral("BIN00001.L"));
    // The row cannot take the description: the file stays as it was.
    installDesigner([](LabelDesignRequest& request) {
        // The table cannot store the snowman character, so the row write fails before the layout
        // file is touched.
        request.description = QStringLiteral("Snow \u2603");
        request.layout = labeltest::textLayout({QStringLiteral("New")});
        return true;
    });
    inLabelWindow([](TLabelSetupScreen* window) { click(window, "ModifyButton"); });
    ASSERT_EQ(told(user_).size(), 1);
    EXPECT_TRUE(told(user_)[0].startsWith(QStringLiteral("The label \"Snow \u2603\" could not be saved:\r\n")));
    EXPECT_EQ(labeltest::labelDescriptions(), QStringList{"Stays"});
    EXPECT_EQ(labeltest::readFile(sysdata() + QStringLiteral("BIN00001.L")), before);

    // The layout cannot be written (its name was taken meanwhile): no row.
    user_.clear();
    installDesigner([](LabelDesignRequest& request) {
        // A folder with the layout's own name takes its place, so the file cannot be written; the
        // row is then not added.
        QDir().mkpath(sysdata() + request.setup.binary);
        request.description = QStringLiteral("Never");
        return true;
    });
    inLabelWindow([](TLabelSetupScreen* window) { click(window, "NewButton"); });
    ASSERT_EQ(told(user_).size(), 1);
    EXPECT_TRUE(told(user_)[0].startsWith(QStringLiteral("The label \"Never\" could not be saved:\r\n")));
    EXPECT_EQ(labeltest::labelDescriptions(), QStringList{"Stays"});
    // Only the first label's file exists; nothing is left of the new one.
    EXPECT_EQ(layoutFiles(), QStringList{"BIN00001.L"});
}

TEST_F(LabelWindowTest, ARowWithAbsurdNumbersIsShownButNotCopied)
{
    // 0 across and 99 down are written straight into the table, bypassing the checks that the
    // window applies.
    labeltest::addRawLabelRow({{"DESCRIPT", "Odd"}, {"NBRACROSS", "0"}, {"NBRDOWN", "99"}, {"BINARY", "BIN00001.L"}});
    labeltest::writeFile(sysdata() + QStringLiteral("BIN00001.L"), labeltest::textLayout({}));
    user_.answerYes();
    inLabelWindow([](TLabelSetupScreen* window) {
        EXPECT_EQ(text(window, "fnumberacross"), "0");
        // The raw row has no label width, so the field shows zero to three places.
        EXPECT_EQ(text(window, "flabelwidth"), "0.000");
        click(window, "CloneButton");
        // The refused clone leaves the label window open.
        EXPECT_TRUE(window->isVisible());
    });
    EXPECT_EQ(told(user_),
              QStringList{"The label \"Clone of :Odd\" could not be saved:\r\nA sheet must have at least one label "
                          "across and one label down"});
    EXPECT_EQ(labeltest::labelDescriptions(), QStringList{"Odd"});
    EXPECT_EQ(layoutFiles(), QStringList{"BIN00001.L"});
}

TEST_F(LabelWindowTest, NewAndCloneAreRefusedWhenNoLayoutNameIsLeft)
{
    storeLabel(QStringLiteral("Full"), QStringLiteral("BIN00001.L"), {QStringLiteral("x")});
    // With BIN00001.L from storeLabel, these empty files use up every name from BIN00002.L to
    // BIN99999.L.
    for (int n = 2; n <= 99999; ++n) {
        QFile file(sysdata() + QStringLiteral("BIN%1.L").arg(n, 5, 10, QLatin1Char('0')));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    installDesigner([](LabelDesignRequest&) { return true; });
    // Answers the Clone question; the refusal comes after it.
    user_.answerYes();
    inLabelWindow([](TLabelSetupScreen* window) {
        click(window, "NewButton");
        click(window, "CloneButton");
    });
    // New stops before the designer is asked.
    EXPECT_TRUE(given_.empty());
    const QString none = QStringLiteral(
        "There is no free name left for a label layout file in the sysdata directory (BIN00001.L to BIN99999.L are "
        "all in use)");
    // Both New and Clone show the same message.
    EXPECT_EQ(told(user_), (QStringList{none, none}));
    EXPECT_EQ(labeltest::labelDescriptions(), QStringList{"Full"});
}

TEST_F(LabelWindowTest, TheDesignerSavesTheRowAndItsLayoutTogether)
{
    // No stub: the designer that start() installed runs as a real modal window.
    inLabelWindow([](TLabelSetupScreen* window) {
        whenModal<labels::TLabelDesignScreen>([](labels::TLabelDesignScreen* designer) {
            EXPECT_EQ(designer->panel().size(), QSize(252, 96));
            // The description field is the designer's own, so its text replaces "<New Label>".
            auto* description = child<QLineEdit>(designer, "LabelSetupDescription");
            description->selectAll();
            QTest::keyClicks(description, QStringLiteral("Christmas cards"));
            click(designer, "SaveButton");
        });
        click(window, "NewButton");
        // Saving in the designer stores the row; the window's fields then show its sheet.
        EXPECT_EQ(text(window, "fsheetname"), "Avery 5160  Address");
    });
    const std::optional<LabelSetup> stored = labeltest::labelDescribed(QStringLiteral("Christmas cards"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->binary, "BIN00001.L");
    EXPECT_EQ(layoutFiles(), QStringList{"BIN00001.L"});
    // The address block the new label starts with.
    EXPECT_TRUE(labeltest::readFile(sysdata() + QStringLiteral("BIN00001.L")).contains("TKDMultiLineAddressLabel"));

    // Cancel keeps the label as it was.
    const QByteArray before = labeltest::readFile(sysdata() + QStringLiteral("BIN00001.L"));
    inLabelWindow([](TLabelSetupScreen* window) {
        whenModal<labels::TLabelDesignScreen>([](labels::TLabelDesignScreen* designer) {
            // The objects are cleared before Cancel, so an unchanged file proves that Cancel wrote
            // nothing.
            designer->panel().ClearObjects();
            click(designer, "CancelButton");
        });
        click(window, "ModifyButton");
    });
    EXPECT_EQ(labeltest::readFile(sysdata() + QStringLiteral("BIN00001.L")), before);
    EXPECT_EQ(labeltest::labelDescriptions(), QStringList{"Christmas cards"});
}

TEST_F(LabelWindowTest, AFailedSaveFromTheDesignerChangesNothing)
{
    storeLabel(QStringLiteral("Stays"), QStringLiteral("BIN00001.L"), {QStringLiteral("Old")});
    const QByteArray before = labeltest::readFile(sysdata() + QStringLiteral("BIN00001.L"));
    inLabelWindow([](TLabelSetupScreen* window) {
        whenModal<labels::TLabelDesignScreen>([](labels::TLabelDesignScreen* designer) {
            // Cleared objects would change the file if the save went through.
            designer->panel().ClearObjects();
            auto* description = child<QLineEdit>(designer, "LabelSetupDescription");
            description->selectAll();
            // A character the table cannot hold.
            QTest::keyClicks(description, QStringLiteral("Snow "));
            // The snowman goes in as a key event with text but no key code; the line edit takes it
            // from the event's text.
            QKeyEvent snowman(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("\u2603"));
            QCoreApplication::sendEvent(description, &snowman);
            click(designer, "SaveButton");
        });
        // Modify opens the designer on "Stays", the only row.
        click(window, "ModifyButton");
    });
    ASSERT_EQ(told(user_).size(), 1);
    EXPECT_TRUE(told(user_)[0].startsWith(QStringLiteral("The label \"Snow \u2603\" could not be saved:\r\n")));
    EXPECT_EQ(labeltest::labelDescriptions(), QStringList{"Stays"});
    // The failed save left both the row and its layout untouched.
    EXPECT_EQ(labeltest::readFile(sysdata() + QStringLiteral("BIN00001.L")), before);
    EXPECT_EQ(layoutFiles(), QStringList{"BIN00001.L"});
}

// Last: its question for the label window, never answered, stays a while.
// ---- Printing ----

TEST_F(LabelWindowTest, PreviewPutsEachRecordsLabelsOnTheChosenPositionsAndKeepsTheTable)
{
    // Stored before start(), so the label table is already in place when the window opens.
    storeLabel(QStringLiteral("Print me"), QStringLiteral("BIN00001.L"), {QStringLiteral("Hello")});
    start();
    app::TAddressMain& main = *window_;
    // The table is moved to its last record, so a print that leaves it elsewhere shows in the
    // record number checked below.
    main.TableQPW().last();
    const uint32_t record = main.TableQPW().recNo();
    const QString query = main.TableQPW().query();
    int pages = -1;
    inLabelWindow([&](TLabelSetupScreen* window) {
        // With a label present, the print controls and panels are shown.
        for (const char* name : {"PrintNow", "Previewbutton", "DBWhatToPrintPanel", "PrinterSelectionPanel"})
            EXPECT_FALSE(child<QWidget>(window, name)->isHidden()) << name;
        // All records, so both address records are printed.
        child<QRadioButton>(window, "rbQAll")->click();
        whenModal<labels::TSelectSpecificLabels>([](labels::TSelectSpecificLabels* dialog) {
            // One position a sheet, two labels a record: four pages.
            child<QPushButton>(dialog, "Selectnone")->click();
            // positionRect(1, 2) is the position that the window then reports as index 5 in
            // SelectedPositions.
            dialog->togglePositionAt(dialog->positionRect(1, 2).center());
            child<QSpinBox>(dialog, "NumberOfEach")->setValue(2);
            child<QPushButton>(dialog, "OKButton")->click();
        });
        whenModal<TPreviewForm>([&](TPreviewForm* preview) {
            pages = preview->preview()->pageCount();
            preview->close();
        });
        child<QPushButton>(window, "Previewbutton")->click();
        EXPECT_EQ(window->CopiesPerRecord(), 2);
        EXPECT_TRUE(window->SelectedPositions()[5]);
        EXPECT_FALSE(window->SelectedPositions()[0]);
    });
    // Two records, two labels each, one position a sheet: 2 × 2 = 4 pages.
    EXPECT_EQ(pages, 4);
    EXPECT_EQ(main.TableQPW().recNo(), record);
    EXPECT_EQ(main.TableQPW().query(), query);
    // No information box was shown during the preview.
    EXPECT_TRUE(told(user_).isEmpty()) << told(user_).join('\n').toStdString();
}

TEST_F(LabelWindowTest, PrintingIsRefusedForSheetsWithoutPositionsOrWithTooManyAndForMissingLayouts)
{
    LabelSetup huge = labeltest::labelNamed(QStringLiteral("Huge"), QStringLiteral("BIN00001.L"));
    // 10 × 30 = 300 positions, above the 200 that the message allows.
    huge.across = 10;
    huge.down = 30;
    labeltest::addLabelRow(huge);
    labeltest::writeFile(sysdata() + QStringLiteral("BIN00001.L"), labeltest::textLayout({QStringLiteral("x")}));
    // "Lost" has no layout file; "H" sorts before "L", so it is second.
    labeltest::addLabelRow(labeltest::labelNamed(QStringLiteral("Lost"), QStringLiteral("BIN00002.L")));
    inLabelWindow([&](TLabelSetupScreen* window) {
        // "Huge" first in description order: refused before the dialog opens.
        child<QPushButton>(window, "PrintNow")->click();
        // Moves to "Lost". Its position dialog is accepted before the missing file is reported.
        window->labelTable().next();
        acceptPositions();
        child<QPushButton>(window, "PrintNow")->click();
    });
    const QStringList texts = told(user_);
    ASSERT_EQ(texts.size(), 2);
    // "Huge" was refused before any dialog opened, which is why no handler was registered for the
    // first click.
    EXPECT_EQ(texts[0], "This label sheet has 300 labels; at most 200 labels a sheet can be printed.");
    EXPECT_EQ(texts[1], "Label definition file has been removed from the sysdata directory");
}

TEST_F(LabelWindowTest, TheWindowAndQpbatchPrintTheSamePages)
{
    // The Names label, so that qpbatch can print the same one.
    labeltest::storeNamesLabel();
    const QString fromWindow = home_.path() + QStringLiteral("window.pdf");
    // Answers the file choice for the PDF printer.
    user_.answerFile(fromWindow);
    QString outcome;
    inLabelWindow([&](TLabelSetupScreen* window) {
        child<QRadioButton>(window, "rbQAll")->click();
        whenModal<labels::TSelectSpecificLabels>([](labels::TSelectSpecificLabels* dialog) {
            // Turns off the first position, so the job starts on the second label: qpbatch gets
            // --start-position 2 for it.
            dialog->togglePositionAt(dialog->positionRect(0, 0).center());  // start at the second label
            child<QSpinBox>(dialog, "NumberOfEach")->setValue(2);
            child<QPushButton>(dialog, "OKButton")->click();
        });
        // The status window stays until "Ok" once the job has ended.
        whenStatusWindow(outcome);
        child<QPushButton>(window, "PrintNow")->click();
    });
    EXPECT_EQ(outcome, "Label Print Completed!");

    // The same job: the records in the main window's order.
    QStringList options = {"--start-position", "2", "--copies", "2"};
    // The main window's order is passed on only if it has one, so both runs go through the records
    // alike.
    if (!window_->CurrentOrder().isEmpty())
        options += {"--order", window_->CurrentOrder()};
    const QString fromBatch = printWithQpbatch(options);

    ASSERT_TRUE(QFile::exists(fromWindow));
    EXPECT_EQ(pdfPageCount(fromWindow), pdfPageCount(fromBatch));
    EXPECT_EQ(pdfPageSize(fromWindow), pdfPageSize(fromBatch));
    const QString text = pdfText(fromWindow);
    EXPECT_EQ(text, pdfText(fromBatch));
    // Two copies of each of the two records, with Jones ahead of Smith.
    EXPECT_EQ(words(text), (QStringList{"Jones", "Jones", "Smith", "Smith"}));
}

TEST_F(LabelWindowTest, APresortedPrintGoesGroupByGroupAfterSeparatorsAndGivesTheTableBack)
{
    // Ten records of 60601 (a 5-digit group), ten of 123xx (a 3-digit
    // group) and two of 60614 (the Chicago ADC), mixed in the file.
    std::vector<Record> records;
    // 22 records in all: 10 "Five" on 60601, 10 "Three" (five on 12345 and five on 12399-0001) and
    // two "Adc" on 60614.
    for (int i = 1; i <= 10; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        records.push_back({{"LNAME", "Three" + n}, {"ZIP", i <= 5 ? "12345" : "12399-0001"}, {"CITY", "Albany"}});
        records.push_back({{"LNAME", "Five" + n}, {"ZIP", "60601"}, {"CITY", "Chicago"}});
        if (i <= 2)
            records.push_back({{"LNAME", "Adc" + n}, {"ZIP", "60614"}, {"CITY", "Chicago"}});
    }
    replaceAddresses(records);
    // One label a row: the PDF's text reads in print order.
    labeltest::storeNamesLabel(1);
    start();
    // Order, Chicago filter and a record other than the first are set so that tableView has
    // something to lose. The Albany records still print below, so the All choice is not limited to
    // the filtered rows.
    window_->SetCurrentOrder(QStringLiteral("LNAME"));
    window_->filterState().QueryValues[data::qvCity] = QStringLiteral("Chicago");
    window_->ApplyFilter();
    window_->TableQPW().first();
    window_->TableQPW().next();
    // Taken after all the changes above; the print must give back exactly this.
    const TableView before = tableView();

    const QString fromWindow = home_.path() + QStringLiteral("window.pdf");
    user_.answerFile(fromWindow);
    QString outcome;
    inLabelWindow([&](TLabelSetupScreen* window) {
        child<QRadioButton>(window, "rbQAll")->click();
        child<QCheckBox>(window, "PresortCheck")->setChecked(true);
        // Registered before PrintNow; the presort message is shown before the position dialog.
        acceptPositions();
        whenStatusWindow(outcome);
        child<QPushButton>(window, "PrintNow")->click();
    });

    EXPECT_EQ(told(user_), QStringList{"Labels will print/preview in the following order:\r\n"
                                       "  1. 5-Digit presort\r\n  2. 3-Digit presort\r\n  3. ADC presort"});
    // The presort file lists each group header with its ZIPs; 12399-0001 appears as 12399, and
    // each ZIP appears once.
    EXPECT_EQ(labeltest::readFile(home_.path() + QStringLiteral("PRESORT.PSL")),
              "** 5-digit 60601\r\n60601\r\n** 3-digit 123\r\n12345\r\n12399\r\n** ADC CHICAGO IL 606\r\n60614\r\n");
    EXPECT_EQ(outcome, "Label Print Completed!");
    // A separator label with the group header comes before each group.
    QStringList expected = {"**", "5-digit", "60601"};
    for (int i = 1; i <= 10; ++i)
        expected << QStringLiteral("Five%1").arg(i, 2, 10, QLatin1Char('0'));
    expected += {"**", "3-digit", "123"};
    for (int i = 1; i <= 10; ++i)
        expected << QStringLiteral("Three%1").arg(i, 2, 10, QLatin1Char('0'));
    expected += {"**", "ADC", "CHICAGO", "IL", "606", "Adc01", "Adc02"};
    const QString text = pdfText(fromWindow);
    EXPECT_EQ(words(text), expected);
    // 22 records plus 3 separator labels are 25 labels; at 10 a sheet that makes 3 sheets.
    EXPECT_EQ(pdfPageCount(fromWindow), 3);  // 25 labels, 10 a sheet
    EXPECT_TRUE(tableView() == before);

    // qpbatch prints the same pages for the same job.
    const QString fromBatch = printWithQpbatch({"--presort"});
    EXPECT_EQ(pdfText(fromBatch), text);
    EXPECT_EQ(pdfPageCount(fromBatch), 3);
}

TEST_F(LabelWindowTest, CancellingAPrintLeavesNoPdfAndGivesTheTableBack)
{
    std::vector<Record> records;
    // 2000 records are enough for the print to still be running when Cancel is pressed.
    for (int i = 0; i < 2000; ++i)
        records.push_back({{"LNAME", QStringLiteral("Person%1").arg(i)}, {"ZIP", "60601"}});
    replaceAddresses(records);
    labeltest::storeNamesLabel();
    start();
    window_->SetCurrentOrder(QStringLiteral("LNAME"));
    window_->TableQPW().last();
    const TableView before = tableView();

    const QString pdf = home_.path() + QStringLiteral("labels.pdf");
    user_.answerFile(pdf);
    // Answers the question that Cancel asks, so the job stops.
    user_.answerYes();  // "Cancel Label Printing?"
    QString outcome;
    inLabelWindow([&](TLabelSetupScreen* window) {
        child<QRadioButton>(window, "rbQAll")->click();
        acceptPositions();
        // The status window presses Cancel on the first page and takes the outcome once the button
        // reads Ok.
        whenStatusWindow(outcome, true);
        child<QPushButton>(window, "PrintNow")->click();
    });

    EXPECT_EQ(outcome, "Label Print Canceled!");
    EXPECT_EQ(user_.messageTexts(), QStringList{"Cancel Label Printing?"});
    // The only Yes was used by the cancel question.
    EXPECT_EQ(user_.pendingAnswers(), 0);
    EXPECT_TRUE(user_.problems().isEmpty()) << user_.problems().join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
    // Neither the PDF nor any partial file (*.pdf*, *.part) is left in the home folder.
    EXPECT_EQ(QDir(home_.path()).entryList({QStringLiteral("*.pdf*"), QStringLiteral("*.part")}, QDir::Files),
              QStringList{});
    EXPECT_TRUE(tableView() == before);
}

// Last: its wait for a window that never opens outlives it.
TEST_F(LabelWindowTest, ALabelTableThatCannotBeOpenedIsToldAndKeptAsItIs)
{
    // The bytes are not a table, so LABEL.DBF can be neither opened nor created.
    const QByteArray damaged = "Not a table, but somebody's file.";
    labeltest::writeFile(sysdata() + QStringLiteral("LABEL.DBF"), damaged);
    app::TAddressMain& main = start();
    bool shown = false;
    // The window must not open; if it did, the handler would close it and mark shown.
    whenModal<TLabelSetupScreen>([&shown](TLabelSetupScreen* window) {
        shown = true;
        window->reject();
    });
    main.LabelsButtonClick();
    EXPECT_FALSE(shown);
    EXPECT_EQ(told(user_), QStringList{"Unable to Open or Create LABEL.DBF"});
    // The file that could not be opened is left as it was.
    EXPECT_EQ(labeltest::readFile(sysdata() + QStringLiteral("LABEL.DBF")), damaged);
    // The main table's events are back on even though the label window never opened.
    EXPECT_TRUE(main.TableEventsEnabled());
}
