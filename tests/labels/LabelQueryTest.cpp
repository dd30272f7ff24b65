// The template chooser's filter: the query built from the lists, the check
// box and the search words; the maker list over the delivered catalogue,
// through which every template can be reached; the entry chosen for a
// label's maker.
#include <gtest/gtest.h>

#include <set>

#include "LabelTestSupport.h"
#include "labels/LabelQuery.h"
#include "platform/TempProgramDir.h"

using labels::BuildLabelQuery;
using labels::MakerEntry;

// The expected strings are compared whole, so the leading space, the doubled spaces around "and"
// and the trailing space are all fixed by this table. The cases show how each part maps. A product
// of "All" adds no PRODTYPE test. The check box adds the A4/A5 PAPERSIZE test. An entry with a
// code ("HERMA") filters on that code alone, with no printer test. An empty result means no filter
// at all.
TEST(BuildLabelQuery, JoinsThePartsOfTheChosenEntries)
{
    // Each case pairs a maker entry (shown text, code), the product list's choice, the check box,
    // the typed words and the exact query expected.
    struct Case {
        MakerEntry maker;
        const char* product;
        bool european;
        const char* search;
        const char* query;
    };
    // The search cases show the words trimmed, upper-cased and each tested with $ against
    // DESCRIPT. A word is quoted with double quotes, or with single quotes if it holds a double
    // quote, or with brackets if it holds both. A word holding all three delimiters is dropped, so
    // "a\"'] b" leaves only B.
    const Case cases[] = {
        {{"Avery Laserjet", ""}, "Address/Shipping Labels", false, "",
         " UPPER(manufac)=\"AVERY\"  and  UPPER(printer)=\"LJ\"  and  UPPER(PRODTYPE)=\"ADDRESS/SHIPPING LABELS\" "},
        {{"Avery Inkjet", ""}, "All", true, "",
         " UPPER(manufac)=\"AVERY\"  and  UPPER(printer)=\"IJ\"  and  (\"A4\"$UPPER(PAPERSIZE) OR \"A5\"$UPPER(PAPERSIZE))"},
        {{"Avery Dot Matrix", ""}, "Card Products", false, "",
         " UPPER(manufac)=\"AVERY\"  and  UPPER(printer)=\"DM\"  and  UPPER(PRODTYPE)=\"CARD PRODUCTS\" "},
        {{"Costar LabelPrinter", ""}, "All", false, "",
         " UPPER(manufac)=\"COSTAR\"  and  UPPER(printer)=\"LP\" "},
        {{"All Manufacturers", ""}, "All", false, "", ""},
        {{"All Manufacturers", ""}, "All", true, "",
         " (\"A4\"$UPPER(PAPERSIZE) OR \"A5\"$UPPER(PAPERSIZE))"},
        {{"HERMA", "HERMA"}, "Miscellaneous", false, "",
         " UPPER(manufac)=\"HERMA\"  and  UPPER(PRODTYPE)=\"MISCELLANEOUS\" "},
        {{"All Manufacturers", ""}, "All", false, "  5160 addr ",
         " \"5160\"$UPPER(DESCRIPT)  and  \"ADDR\"$UPPER(DESCRIPT) "},
        // Quotes in what is typed never break out of the literal.
        {{"All Manufacturers", ""}, "All", false, "2\" x\"'",
         " '2\"'$UPPER(DESCRIPT)  and  [X\"']$UPPER(DESCRIPT) "},
        {{"All Manufacturers", ""}, "All", false, "a\"'] b", " \"B\"$UPPER(DESCRIPT) "},
    };
    for (const Case& c : cases) {
        // Tracing by the expected query names the failing case, since several cases share a maker
        // and product.
        SCOPED_TRACE(c.query);
        EXPECT_EQ(BuildLabelQuery(c.maker, QLatin1String(c.product), c.european, QString::fromUtf8(c.search)),
                  QString::fromUtf8(c.query));
    }
}

// Matching ignores case: "avery"/"ij" picks the inkjet entry. AVERY with the unlisted printer LP
// falls to entry 0. "Herma" matches the coded entry. An unknown maker with printer LJ picks the
// all-makers entry (5), while "ACME" with no printer is expected to give 0.
TEST(MakerEntryFor, TheLabelsMakerAndPrinterChooseTheEntry)
{
    const std::vector<MakerEntry> entries = {
        {"Avery Laserjet", ""}, {"Avery Inkjet", ""}, {"Avery Dot Matrix", ""}, {"Costar LabelPrinter", ""},
        {"HERMA", "HERMA"},     {"All Manufacturers", ""}};
    struct Case {
        const char* maker;
        const char* printer;
        int entry;
    };
    const Case cases[] = {{"AVERY", "LJ", 0}, {"avery", "ij", 1}, {"AVERY", "DM", 2}, {"AVERY", "LP", 0},
                          {"COSTAR", "LP", 3}, {"Herma", "LJ", 4}, {"NEBS", "LJ", 5}, {"ACME", "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maker);
        EXPECT_EQ(labels::makerEntryFor(entries, QLatin1String(c.maker), QLatin1String(c.printer)), c.entry);
    }
}

// The catalogue is copied into the temporary program folder before the read-only open. home_ is
// declared before templates_, so the table is destroyed before the folder.
class DeliveredCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        labeltest::copyDeliveredCatalogue();
        ASSERT_TRUE(bool(data::OpenLabelTemplateTable(templates_, xbase::OpenMode::ReadOnly)));
    }
    // The check box is always passed as false here, so paper size never narrows these counts.
    uint32_t countFor(const MakerEntry& maker, const QString& product = QStringLiteral("All"),
                      const QString& search = QString())
    {
        templates_.setQuery(BuildLabelQuery(maker, product, false, search));
        return templates_.queryCount();
    }

    TempProgramDir home_;
    platform::DataTable templates_;
};

TEST_F(DeliveredCatalogueTest, EveryTemplateCanBeReachedThroughTheMakerList)
{
    const std::vector<MakerEntry> makers = labels::makerEntries(*templates_.engine());
    ASSERT_GE(makers.size(), 6u);
    EXPECT_EQ(makers.front().text, "Avery Laserjet");
    EXPECT_EQ(makers[3].text, "Costar LabelPrinter");
    EXPECT_EQ(makers.back().text, labels::kAllMakers);

    // recordCount is the whole table, while countFor gives queryCount under the filter; the empty
    // all-makers query must match it.
    const uint32_t all = templates_.recordCount();
    EXPECT_EQ(countFor(makers.back()), all);
    // The makers' entries split the catalogue between them: the Avery
    // entries by printer, every other maker by its own entry.
    uint32_t reached = 0;
    std::set<QString> codes;
    // Stopping one short of the end skips the all-makers entry, which would count every record a
    // second time.
    for (size_t i = 0; i + 1 < makers.size(); ++i) {
        reached += countFor(makers[i]);
        // Only coded entries are checked for duplicates; the Avery entries split by printer have
        // an empty code.
        if (!makers[i].code.isEmpty()) {
            EXPECT_TRUE(codes.insert(makers[i].code).second) << makers[i].code.toStdString();
        }
    }
    // The sum equals the total only if no two entries share a record and none is left out.
    EXPECT_EQ(reached, all);
    EXPECT_GT(codes.size(), 40u);
}

TEST_F(DeliveredCatalogueTest, SearchWordsNarrowTheList)
{
    const MakerEntry everyMaker{labels::kAllMakers, QString()};
    const uint32_t avery = countFor(everyMaker, QStringLiteral("All"), QStringLiteral("avery"));
    const uint32_t part = countFor(everyMaker, QStringLiteral("All"), QStringLiteral("avery 5160"));
    EXPECT_GT(avery, part);
    EXPECT_GE(part, 1u);
    // Words in the reverse order must still find a row; the record read next must contain "5160".
    templates_.setQuery(BuildLabelQuery(everyMaker, QStringLiteral("All"), false, QStringLiteral("5160 avery")));
    EXPECT_TRUE(templates_.fieldByName(QStringLiteral("DESCRIPT"))->asString().contains(QLatin1String("5160")));
    EXPECT_EQ(countFor(everyMaker, QStringLiteral("All"), QStringLiteral("no-such-sheet-anywhere")), 0u);
}

TEST_F(DeliveredCatalogueTest, TakingATemplateCopiesItsSheet)
{
    // These words pick exactly one template, so takeTemplate reads a known row.
    templates_.setQuery(BuildLabelQuery({labels::kAllMakers, QString()}, QStringLiteral("All"), false,
                                        QStringLiteral("Agipa 119488")));
    ASSERT_EQ(templates_.queryCount(), 1u);
    labels::LabelSetup setup = labels::newLabelDefaults(QStringLiteral("Cards"));
    setup.binary = QStringLiteral("BIN00003.L");
    // takeTemplate keeps the definition's own description and layout file name and replaces the
    // sheet and template fields with the row's values.
    labels::takeTemplate(setup, templates_);
    EXPECT_EQ(setup.descript, "Cards");
    EXPECT_EQ(setup.binary, "BIN00003.L");
    EXPECT_EQ(setup.templateDescription, "Agipa 119488 - Business Cards");
    EXPECT_FLOAT_EQ(setup.labelHeight, 1.972f);
    EXPECT_FLOAT_EQ(setup.labelWidth, 3.542f);
    EXPECT_EQ(setup.across, 2);
    EXPECT_EQ(setup.down, 5);
    EXPECT_FLOAT_EQ(setup.sheetDepth, 11.693f);
    EXPECT_EQ(setup.paperSize, "A4");
    EXPECT_EQ(setup.shape, "SR");
    EXPECT_EQ(setup.maker, "AGIPA");
    EXPECT_EQ(setup.productType, "CARD PRODUCTS");
}
