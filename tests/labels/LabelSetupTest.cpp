// The label definition in memory: the two sets of defaults, a row written
// and read back (three decimals, the description cut, blank numbers), the
// template taken and the user-defined marks, and what cannot be stored.
#include <gtest/gtest.h>

#include "LabelTestSupport.h"
#include "platform/TempProgramDir.h"

using labels::LabelSetup;

namespace {

// Tests that open LABEL.DBF use this fixture so a TempProgramDir lives as long as the test.
class LabelSetupTest : public ::testing::Test {
protected:
    TempProgramDir home_;
};

// EXPECT_TRUE is used rather than ASSERT_TRUE because gtest's ASSERT macros only work in functions
// returning void. The field is trimmed to drop its stored padding.
QString storedText(const QString& field)
{
    platform::DataTable table;
    EXPECT_TRUE(bool(data::OpenLabelTable(table)));
    return table.fieldByName(field)->asString().trimmed();
}

}  // namespace

// Only descript, the two pitches and the product type may differ between a new label and the set
// made for an empty table.
TEST(LabelDefaults, NewAndEmptyTableSetsDifferOnlyWhereTheyShould)
{
    const LabelSetup made = labels::newLabelDefaults(QStringLiteral("Kept"));
    const LabelSetup empty = labels::emptyTableDefaults();
    EXPECT_EQ(made.descript, "Kept");
    EXPECT_EQ(empty.descript, "Default Label Setup");
    EXPECT_FLOAT_EQ(made.horizPitch, 2.765f);
    EXPECT_FLOAT_EQ(made.vertPitch, 1.01f);
    EXPECT_EQ(made.productType, "ADDRESS/SHIPPING LABELS");
    EXPECT_FLOAT_EQ(empty.horizPitch, 2.75f);
    EXPECT_FLOAT_EQ(empty.vertPitch, 1.0f);
    EXPECT_EQ(empty.productType, "ADDRESS LABELS");
    for (const LabelSetup& each : {made, empty}) {
        EXPECT_EQ(each.templateDescription, "Avery 5160  Address");
        EXPECT_EQ(each.printer, "LJ");
        EXPECT_EQ(each.maker, "AVERY");
        EXPECT_EQ(each.shape, "RR");
        EXPECT_EQ(each.paperSize, "LTR");
        // The product is checked rather than across and down separately: the sheet holds 30
        // positions in both sets.
        EXPECT_EQ(each.across * each.down, 30);
        EXPECT_FLOAT_EQ(each.leftMargin, 0.188f);
        EXPECT_TRUE(each.binary.isEmpty());
    }
    // Apart from those, the two are the same values.
    LabelSetup aligned = empty;
    aligned.descript = made.descript;
    aligned.horizPitch = made.horizPitch;
    aligned.vertPitch = made.vertPitch;
    aligned.productType = made.productType;
    EXPECT_EQ(aligned, made);
}

TEST_F(LabelSetupTest, ARowIsWrittenWithThreeDecimalsAndReadBack)
{
    // A 55-character description is written, and the stored and read-back text has 50, so writing
    // cuts it.
    LabelSetup setup = labels::newLabelDefaults(QString(55, QLatin1Char('d')));
    setup.leftMargin = 0.188f;  // held as 0.18799999...
    // 0.1237 is written to three decimals as 0.124, and it reads back as that rounded value.
    setup.topMargin = 0.1237f;
    // 0.0625 is an exact tie at three decimals and is stored as 0.063.
    setup.midExtraX = 0.0625;
    setup.binary = QStringLiteral("BIN00042.L");
    labeltest::addLabelRow(setup);

    EXPECT_EQ(storedText(QStringLiteral("LEFTMARG")), "0.188");
    EXPECT_EQ(storedText(QStringLiteral("TOPMARG")), "0.124");
    EXPECT_EQ(storedText(QStringLiteral("MIDEXTRAX")), "0.063");
    EXPECT_EQ(storedText(QStringLiteral("DESCRIPT")), QString(50, QLatin1Char('d')));
    EXPECT_EQ(storedText(QStringLiteral("TPLDESCRIP")), "Avery 5160  Address");

    platform::DataTable table;
    ASSERT_TRUE(bool(data::OpenLabelTable(table)));
    const LabelSetup read = labels::readLabelRow(table);
    EXPECT_EQ(read.descript, QString(50, QLatin1Char('d')));
    EXPECT_FLOAT_EQ(read.leftMargin, 0.188f);
    EXPECT_FLOAT_EQ(read.topMargin, 0.124f);
    // 3 across and 10 down come from the new-label defaults.
    EXPECT_EQ(read.across, 3);
    EXPECT_EQ(read.down, 10);
    EXPECT_EQ(read.binary, "BIN00042.L");
    EXPECT_EQ(read.templateDescription, "Avery 5160  Address");
}

// Only DESCRIPT and NBRACROSS are filled. Blank numeric fields read as zero, while the negative
// across count is read back unchanged.
TEST_F(LabelSetupTest, BlankAndForeignNumbersReadAsZero)
{
    labeltest::addRawLabelRow({{"DESCRIPT", "Foreign"}, {"NBRACROSS", "-5"}});
    platform::DataTable table;
    ASSERT_TRUE(bool(data::OpenLabelTable(table)));
    const LabelSetup read = labels::readLabelRow(table);
    EXPECT_EQ(read.labelWidth, 0.0f);
    EXPECT_EQ(read.labelHeight, 0.0f);
    EXPECT_EQ(read.across, -5);
    EXPECT_EQ(read.down, 0);
    EXPECT_TRUE(read.binary.isEmpty());
    // The definition read back cannot be stored, because it has neither a positive across count
    // nor a positive down count.
    ASSERT_TRUE(labels::storageProblem(read).has_value());
}

// Marking a definition user-defined clears the template, printer, product and art, sets the maker
// to USER and zeroes the extra horizontal gap. The description and the sizes are kept.
TEST(LabelSetupMarks, UserDefinedLayoutDropsTheTemplate)
{
    LabelSetup setup = labels::newLabelDefaults(QStringLiteral("Mine"));
    setup.midExtraX = 0.5;
    setup.art = QStringLiteral("AV5160.BMP");
    labels::markUserDefined(setup);
    EXPECT_TRUE(setup.templateDescription.isEmpty());
    EXPECT_TRUE(setup.printer.isEmpty());
    EXPECT_TRUE(setup.productType.isEmpty());
    EXPECT_TRUE(setup.art.isEmpty());
    EXPECT_EQ(setup.maker, "USER");
    EXPECT_EQ(setup.midExtraX, 0.0);
    EXPECT_EQ(setup.descript, "Mine");
    EXPECT_FLOAT_EQ(setup.labelWidth, 2.625f);
}

TEST(LabelSetupChecks, WhatASheetAndTheTableCanHold)
{
    struct Case {
        const char* what;
        std::function<void(LabelSetup&)> change;
        const char* fault;  // nullptr: can be stored
    };
    // 10 x 20 = 200 positions passes and 3 x 67 = 201 fails. Each length must lie between 0 and
    // 99.999. 99.9996 rounds to 100.000 at three decimals and so fails, while NaN fails every
    // range test. The layout name must be a bare label layout file name.
    const Case cases[] = {
        {"the defaults", [](LabelSetup&) {}, nullptr},
        {"200 positions", [](LabelSetup& s) { s.across = 10; s.down = 20; }, nullptr},
        {"201 positions", [](LabelSetup& s) { s.across = 3; s.down = 67; },
         "A sheet can have at most 200 labels (# across times # down); this one has 201"},
        {"none across", [](LabelSetup& s) { s.across = 0; },
         "A sheet must have at least one label across and one label down"},
        {"negative down", [](LabelSetup& s) { s.down = -3; },
         "A sheet must have at least one label across and one label down"},
        {"largest length", [](LabelSetup& s) { s.sheetDepth = 99.999f; }, nullptr},
        {"too long", [](LabelSetup& s) { s.sheetWidth = 100.0f; }, "Paper Width must be between 0 and 99.999 inches"},
        {"rounds past the field", [](LabelSetup& s) { s.labelWidth = 99.9996f; },
         "Label Width must be between 0 and 99.999 inches"},
        {"negative margin", [](LabelSetup& s) { s.leftMargin = -0.01f; },
         "Left Margin must be between 0 and 99.999 inches"},
        {"negative extra gap", [](LabelSetup& s) { s.midExtraY = -1; },
         "Extra Vertical Gap must be between 0 and 99.999 inches"},
        {"not a number", [](LabelSetup& s) { s.topMargin = std::nanf(""); },
         "Top Margin must be between 0 and 99.999 inches"},
        {"a path as layout name", [](LabelSetup& s) { s.binary = QStringLiteral("../BIN00001.L"); },
         "\"../BIN00001.L\" is not the name of a label layout file"},
        {"another kind's layout", [](LabelSetup& s) { s.binary = QStringLiteral("BIN00001.E"); },
         "\"BIN00001.E\" is not the name of a label layout file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LabelSetup setup = labels::newLabelDefaults(QStringLiteral("Checked"));
        // A valid layout name is set first, so that only the case's change can cause a fault.
        setup.binary = QStringLiteral("BIN00001.L");
        c.change(setup);
        const std::optional<QString> fault = labels::storageProblem(setup);
        // gtest evaluates a streamed message only when the expectation fails, so fault-> in the
        // else branch is only reached when a fault is present. value_or gives an empty text to
        // compare against when none was reported.
        if (c.fault)
            EXPECT_EQ(fault.value_or(QString()), QLatin1String(c.fault));
        else
            EXPECT_FALSE(fault.has_value()) << fault->toStdString();
    }
}
