// The template chooser over a catalogue: where it starts for a label, the
// lists and the search box narrowing the grid, Ok only while a template is
// left, Insert adding nothing, and a sheet too large to print refused.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "LabelTestSupport.h"
#include "labels/TSelectLabel.h"
#include "platform/TempProgramDir.h"
#include "platform/db/DataTableModel.h"
#include "platform/dbcontrols/DbGrid.h"
#include "platform/ui/ScriptedUserInterface.h"

using labels::LabelSetup;
using labels::TSelectLabel;
using labeltest::Row;

namespace {

// Only the description, maker, product, paper and label counts vary between rows. The sizes and
// the LJ printer are the same for every sheet.
Row sheet(const char* description, const char* maker, const char* product, const char* paper, const char* across,
          const char* down)
{
    return {{"DESCRIPT", description}, {"MANUFAC", maker}, {"PRODTYPE", product}, {"PAPERSIZE", paper},
            {"PRINTER", "LJ"},         {"NBRACROSS", across}, {"NBRDOWN", down}, {"LBLHEIGHT", "1.000"},
            {"LBLWIDTH", "2.000"},     {"HORIZPITCH", "2.100"}, {"VERTPITCH", "1.000"}, {"SHEETWIDTH", "8.500"},
            {"SHEETDEPTH", "11.000"},  {"LBLSHAPE", "RR"}};
}

class SelectLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // There are three AVERY address rows on LTR, LTR and A4L paper, and two HERMA rows on A4.
        // TINY's 10 across by 27 down makes 270 labels, which is above the 200 the dialog accepts.
        labeltest::makeCatalogue({sheet("Avery 5160 Address", "AVERY", "ADDRESS/SHIPPING LABELS", "LTR", "3", "10"),
                                  sheet("Avery 5163 Shipping", "AVERY", "ADDRESS/SHIPPING LABELS", "LTR", "2", "5"),
                                  sheet("Avery L7160 Address", "AVERY", "ADDRESS/SHIPPING LABELS", "A4L", "3", "7"),
                                  sheet("Herma 4360 Address", "HERMA", "ADDRESS/SHIPPING LABELS", "A4", "3", "8"),
                                  sheet("Herma 5051 Folder", "HERMA", "FILE FOLDER LABELS", "A4", "1", "12"),
                                  sheet("Tiny 9999 Mini", "TINY", "MISCELLANEOUS", "A4", "10", "27")});
        // The dialog works on this same table, so currentTemplate and readLabelRow see the record
        // the dialog is on.
        ASSERT_TRUE(bool(data::OpenLabelTemplateTable(templates_, xbase::OpenMode::ReadOnly)));
    }
    // Each call replaces dialog_, destroying the previous dialog. The table's position carries
    // over, however, which the "no longer in the catalogue" case relies on.
    void open(const LabelSetup& label)
    {
        dialog_ = std::make_unique<TSelectLabel>(templates_, label);
        dialog_->show();
    }
    template <class T>
    T* child(const char* name)
    {
        // Looks a widget up by object name. The result is null if no child has that name and type.
        return dialog_->findChild<T*>(QLatin1String(name));
    }
    // Trimmed because DBF character fields are padded with blanks to their width.
    QString currentTemplate() const { return templates_.fieldByName(QStringLiteral("DESCRIPT"))->asString().trimmed(); }
    // Reads the row count of the grid's model, which is the number of templates left after the
    // lists and the search box have filtered them.
    int gridRows() { return child<platform::DbGrid>("LabelGrid")->model()->rowCount(); }

    TempProgramDir home_;
    platform::ScriptedUserInterface user_;
    platform::DataTable templates_;
    // Declared last, so the dialog is destroyed before the templates_ table it uses.
    std::unique_ptr<TSelectLabel> dialog_;
};

LabelSetup labelOf(const char* maker, const char* printer, const char* product, const char* tpl)
{
    // Starts from the defaults for a new label named "Mine" and overrides only maker, printer,
    // product type and template.
    LabelSetup label = labels::newLabelDefaults(QStringLiteral("Mine"));
    label.maker = QLatin1String(maker);
    label.printer = QLatin1String(printer);
    label.productType = QLatin1String(product);
    label.templateDescription = QLatin1String(tpl);
    return label;
}

}  // namespace

TEST_F(SelectLabelTest, StartsOnTheLabelsMakerProductAndTemplate)
{
    struct Case {
        LabelSetup label;
        const char* maker;
        const char* product;
        const char* current;
    };
    // The stored maker and printer "AVERY"/"LJ" show as "Avery Laserjet", and the product type
    // shows in title case.
    const Case cases[] = {
        {labelOf("AVERY", "LJ", "ADDRESS/SHIPPING LABELS", "Avery 5163 Shipping"), "Avery Laserjet",
         "Address/Shipping Labels", "Avery 5163 Shipping"},
        // Made by hand: the classic start, and no template looked for.
        {labelOf("USER", "", "", "Avery 5163 Shipping"), "Avery Laserjet", "Address/Shipping Labels",
         "Avery 5160 Address"},
        {labelOf("HERMA", "LJ", "FILE FOLDER LABELS", "Herma 5051 Folder"), "HERMA", "File Folder Labels",
         "Herma 5051 Folder"},
        // A template no longer in the catalogue: the last one stays.
        {labelOf("HERMA", "LJ", "NO SUCH TYPE", "Herma 0000 Gone"), "HERMA", "All", "Herma 5051 Folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        open(c.label);
        EXPECT_EQ(child<QComboBox>("eManuFac")->currentText(), c.maker);
        EXPECT_EQ(child<QComboBox>("eProdType")->currentText(), c.product);
        EXPECT_EQ(currentTemplate(), c.current);
        // The across count shown must match the across count of whichever row is current.
        EXPECT_EQ(child<QLabel>("fnumberacross")->text(), QString::number(labels::readLabelRow(templates_).across));
    }
}

TEST_F(SelectLabelTest, TheMakerListHoldsEveryMakerAndTheSearchBoxNarrows)
{
    open(labelOf("AVERY", "LJ", "ADDRESS/SHIPPING LABELS", "Avery 5160 Address"));
    auto* makers = child<QComboBox>("eManuFac");
    QStringList listed;
    for (int i = 0; i < makers->count(); ++i)
        listed << makers->itemText(i);
    // "Costar LabelPrinter" and the Avery printer variants have no rows in the catalogue, so they
    // come from the dialog itself. HERMA and TINY come from the catalogue, and "All Manufacturers"
    // closes the list.
    EXPECT_EQ(listed, (QStringList{"Avery Laserjet", "Avery Inkjet", "Avery Dot Matrix", "Costar LabelPrinter", "HERMA",
                                   "TINY", "All Manufacturers"}));
    // Three rows remain: the AVERY address/shipping rows 5160, 5163 and L7160.
    EXPECT_EQ(gridRows(), 3);

    child<QCheckBox>("EuropeanPaper")->setChecked(true);
    EXPECT_EQ(gridRows(), 1);  // A4L counts as A4
    EXPECT_EQ(currentTemplate(), "Avery L7160 Address");
    child<QCheckBox>("EuropeanPaper")->setChecked(false);

    makers->setCurrentText(QStringLiteral("All Manufacturers"));
    child<QComboBox>("eProdType")->setCurrentText(QStringLiteral("All"));
    // Choosing all makers and all product types shows all six rows.
    EXPECT_EQ(gridRows(), 6);
    auto* search = child<QLineEdit>("eSearch");
    QTest::keyClicks(search, QStringLiteral("addr"));
    // "addr" matches, regardless of case, the three descriptions containing "Address": 5160, L7160
    // and 4360.
    EXPECT_EQ(gridRows(), 3);
    QTest::keyClicks(search, QStringLiteral("ess 4360"));
    // The box now reads "address 4360" and still matches "Herma 4360 Address", so each word is
    // matched on its own, in any order.
    EXPECT_EQ(gridRows(), 1);
    EXPECT_EQ(currentTemplate(), "Herma 4360 Address");
    // "8" is the down count of Herma 4360.
    EXPECT_EQ(child<QLabel>("fnumberdown")->text(), "8");
    EXPECT_TRUE(child<QPushButton>("OKButton")->isEnabled());

    // Nothing left: Ok and the grid are off, the fields empty.
    QTest::keyClicks(search, QStringLiteral("x"));
    // The box now reads "address 4360x", which matches no row.
    EXPECT_EQ(gridRows(), 0);
    EXPECT_FALSE(child<QPushButton>("OKButton")->isEnabled());
    EXPECT_FALSE(child<platform::DbGrid>("LabelGrid")->isEnabled());
    EXPECT_TRUE(child<QLabel>("fnumberdown")->text().isEmpty());
    search->clear();
    // Clearing the search brings back all six rows, because the lists are still on all makers and
    // all types.
    EXPECT_EQ(gridRows(), 6);
    EXPECT_TRUE(child<QPushButton>("OKButton")->isEnabled());
}

TEST_F(SelectLabelTest, InsertAddsNoTemplate)
{
    open(labelOf("AVERY", "LJ", "ADDRESS/SHIPPING LABELS", "Avery 5160 Address"));
    QTest::keyClick(child<platform::DbGrid>("LabelGrid"), Qt::Key_Insert);
    EXPECT_FALSE(templates_.isEditing());
    // The count stays at the six catalogue rows, and the table is not put into editing.
    EXPECT_EQ(templates_.recordCount(), 6u);
}

TEST_F(SelectLabelTest, ASheetOfMoreThanTwoHundredLabelsIsRefused)
{
    open(labelOf("TINY", "LJ", "MISCELLANEOUS", "Tiny 9999 Mini"));
    ASSERT_EQ(currentTemplate(), "Tiny 9999 Mini");
    child<QPushButton>("OKButton")->click();
    EXPECT_EQ(user_.messageTexts(),
              QStringList{"A sheet can have at most 200 labels (# across times # down); this one has 270"});
    EXPECT_TRUE(dialog_->isVisible());
    // The dialog stays open with result 0, so Ok did not accept the sheet.
    EXPECT_EQ(dialog_->result(), 0);
}
