// The print run through the real print path: pages recorded in the print
// rectangle, sent to a real PDF file, counted and read back.
#include <gtest/gtest.h>

#include <QFile>

#include "LetterTestSupport.h"
#include "app/MainWindowSupport.h"
#include "data/AddressFile.h"
#include "letters/LetterMemo.h"
#include "letters/LetterPrintRun.h"
#include "platform/PrintTestSupport.h"
#include "platform/print/PageItems.h"
#include "platform/print/PdfOutput.h"
#include "platform/richtext/PageRecorder.h"
#include "platform/richtext/Rtf.h"

namespace {

// Each test gets an address table of three records, walked through the query !ISDEL, and the
// two-page letter with [First] on page one and [Last] on page two.
class LetterPrintRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Record 1 is John Smith, 2 is Ann Jones, 3 is Bob Brown; the tests go to them by these
        // numbers.
        makeAddressFile(world_.path("ADDR.DBF"), {{{"FNAME", "John"}, {"LNAME", "Smith"}},
                                                  {{"FNAME", "Ann"}, {"LNAME", "Jones"}},
                                                  {{"FNAME", "Bob"}, {"LNAME", "Brown"}}});
        // The address fields are set up on the table before it is opened.
        data::configureAddressFields(table_);
        table_.open(world_.path("ADDR.DBF"));
        table_.setQuery(QStringLiteral("!ISDEL"));
        makeTwoPageLetter(letter_);
    }

    // Each page the run sends is decoded to its drawing items and kept in pages_, in print order,
    // as the run goes on.
    letters::RunOutcome print(letters::LetterPrintRun& run)
    {
        run.setPageObserver([this](const platform::PageStream& stream) {
            pages_.push_back(platform::PageItems(stream, 0));
        });
        return run.run();
    }
    // The text of a page's first text drawing, or an empty string when the page has none;
    // pages_.at throws for a page that was never printed.
    QString firstText(size_t page) const
    {
        for (const platform::PageItem& item : pages_.at(page))
            if (item.op == platform::PageOp::Text)
                return item.text;
        return {};
    }

    PrintWorld world_;
    platform::DataTable table_;
    platform::RichTextDocument letter_;
    std::vector<std::vector<platform::PageItem>> pages_;
};

}  // namespace

// At 600 dots an inch the new letter's one-inch margins are 600 dots; the physical offsets 100 and
// 120 come off the left and top, and the page's 5100 by 6600 dots lose both of their margins.
TEST(PrintRectangle, MarginsLessThePhysicalOffsets)
{
    const letters::PrintRectangle bounds = letters::determinePrinterBounds(platform::newLetterLayout(), 600, 600, 100, 120);
    EXPECT_EQ(bounds.left, 500);
    EXPECT_EQ(bounds.top, 480);
    EXPECT_EQ(bounds.width, 5100 - (600 + 500));
    EXPECT_EQ(bounds.height, 6600 - (600 + 480));
    // Each product is cut on its own: 1000 twips at 300 dpi are 208 pixels.
    platform::PageLayoutTwips odd = platform::newLetterLayout();
    odd.marginLeft = 1000;
    odd.marginRight = 1000;
    // 2550 dots are 8.5 inches at 300 dpi; less 208 for each side leaves 2134.
    EXPECT_EQ(letters::determinePrinterBounds(odd, 300, 300, 0, 0).width, 2550 - (208 + 208));
}

// Record 2 is Ann Jones; printing only it, three copies of a two-page letter, makes 6 sheets, and
// the table must be back on record 2 after the run.
TEST_F(LetterPrintRunTest, OnlyTheCurrentRecordWithThreeCopiesOfATwoPageLetterGivesSixSheets)
{
    table_.goTo(2);
    platform::PdfOutput pdf(world_.path("out.pdf"), QStringLiteral("Letters"), 1);
    letters::LetterPrintRun run(letter_, table_, pdf, QSizeF(8.5, 11));
    run.setCopies(3);
    run.setOnlyCurrentRecord(true);
    ASSERT_EQ(print(run), letters::RunOutcome::Completed) << run.errorText().toStdString();
    EXPECT_EQ(run.pagesPrinted(), 6);
    EXPECT_EQ(pdfPageCount(world_.path("out.pdf")), 6);
    ASSERT_EQ(pages_.size(), 6u);
    // Copies come as whole letters: pages 0 and 1, then 2 and 3, then 4 and 5, each pair page one
    // then page two.
    for (size_t copy = 0; copy < 3; ++copy) {
        EXPECT_EQ(firstText(copy * 2), "Dear Ann,");
        EXPECT_EQ(firstText(copy * 2 + 1), "Page two for Jones.");
    }
    // The text starts at the margins: one inch from the left, its first
    // baseline one inch plus the font's ascent from the top.
    const platform::PageItem& dear = pages_[0].front().op == platform::PageOp::Text ? pages_[0].front() : pages_[0][1];
    EXPECT_NEAR(dear.x, 1.0, 1e-3);
    // Between 1.1 and 1.2 inches: the one-inch top margin plus the 12-point font's ascent.
    EXPECT_GT(dear.y, 1.1);
    EXPECT_LT(dear.y, 1.2);
    EXPECT_EQ(dear.font.name, "Times New Roman");
    EXPECT_NEAR(dear.font.size, 12.0, 0.02);
    // The PDF file itself holds the greeting once per copy.
    EXPECT_EQ(pdfText(world_.path("out.pdf")).count(QStringLiteral("Dear Ann,")), 3);
    EXPECT_EQ(table_.recNo(), 2u);
}

// The after-record callback runs once per record and returns true to go on; three records of two
// pages make 6 PDF pages.
TEST_F(LetterPrintRunTest, EveryRecordFromTheFirstInOrder)
{
    table_.first();
    platform::PdfOutput pdf(world_.path("all.pdf"), QStringLiteral("Letters"), 1);
    letters::LetterPrintRun run(letter_, table_, pdf, QSizeF(8.5, 11));
    int records = 0;
    run.setAfterRecord([&](int) {
        ++records;
        return true;
    });
    ASSERT_EQ(print(run), letters::RunOutcome::Completed);
    EXPECT_EQ(records, 3);
    EXPECT_EQ(pdfPageCount(world_.path("all.pdf")), 6);
    const QString text = pdfText(world_.path("all.pdf"));
    // The positions of the greetings show the records print in table order: John, Ann, Bob.
    EXPECT_LT(text.indexOf("Dear John,"), text.indexOf("Dear Ann,"));
    EXPECT_LT(text.indexOf("Dear Ann,"), text.indexOf("Dear Bob,"));
    EXPECT_TRUE(text.contains("Page two for Brown."));
}

TEST_F(LetterPrintRunTest, AnEmptyRecordSetPrintsNothingAndCompletes)
{
    // No record matches, so the run completes with no page and never writes the PDF file.
    table_.setQuery(QStringLiteral("LNAME = \"Nobody\""));
    platform::PdfOutput pdf(world_.path("none.pdf"), QStringLiteral("Letters"), 1);
    letters::LetterPrintRun run(letter_, table_, pdf, QSizeF(8.5, 11));
    EXPECT_EQ(print(run), letters::RunOutcome::Completed);
    EXPECT_EQ(run.pagesPrinted(), 0);
    EXPECT_FALSE(QFile::exists(world_.path("none.pdf")));
}

TEST_F(LetterPrintRunTest, ACancelDiscardsTheJobAndAFailureIsReported)
{
    table_.first();
    {
        // The braces end the run and the PDF output before the file is looked for: a cancel after
        // the first record leaves its two pages counted but no file behind.
        platform::PdfOutput pdf(world_.path("cancel.pdf"), QStringLiteral("Letters"), 1);
        letters::LetterPrintRun run(letter_, table_, pdf, QSizeF(8.5, 11));
        run.setAfterRecord([](int) { return false; });
        EXPECT_EQ(print(run), letters::RunOutcome::Canceled);
        EXPECT_EQ(run.pagesPrinted(), 2);
    }
    EXPECT_FALSE(QFile::exists(world_.path("cancel.pdf")));

    table_.first();
    // The folder does not exist, so writing fails and the run reports Failed with text saying so.
    platform::PdfOutput pdf(world_.path("no/such/folder/out.pdf"), QStringLiteral("Letters"), 1);
    letters::LetterPrintRun run(letter_, table_, pdf, QSizeF(8.5, 11));
    EXPECT_EQ(run.run(), letters::RunOutcome::Failed);
    EXPECT_TRUE(run.errorText().contains("could not be written")) << run.errorText().toStdString();
}

namespace {

// The run keeps one letter and changes only the paragraphs that hold merge
// fields from record to record; each record's pages must be those of the
// letter merged afresh. Prints `records` from `letter` to `pdfPath` and
// compares; returns the printed pages.
std::vector<QStringList> expectPrintedAsMergedAfresh(const platform::RichTextDocument& letter,
                                                     const std::vector<Record>& records, PrintWorld& world,
                                                     const QString& pdfPath)
{
    // Writes the records to MANY.DBF and prints them all from the first record, keeping each
    // printed page as lines.
    makeAddressFile(world.path("MANY.DBF"), records);
    platform::DataTable table;
    data::configureAddressFields(table);
    table.open(world.path("MANY.DBF"));
    table.setQuery(QStringLiteral("!ISDEL"));
    table.first();

    platform::PdfOutput pdf(pdfPath, QStringLiteral("Letters"), 1);
    letters::LetterPrintRun run(letter, table, pdf, QSizeF(8.5, 11));
    std::vector<QStringList> printed;
    run.setPageObserver([&](const platform::PageStream& page) { printed.push_back(pageLines(page)); });
    EXPECT_EQ(run.run(), letters::RunOutcome::Completed) << run.errorText().toStdString();

    // The print rectangle of a PDF file, which is drawn at 1200 units to the inch.
    const letters::PrintRectangle bounds = letters::determinePrinterBounds(letter.pageLayout(), 1200, 1200, 0, 0);
    // Dots to inches: a one-inch margin at 1200 dots gives 1200 / 1200 = 1.0.
    const QRectF box(double(bounds.left) / 1200, double(bounds.top) / 1200, double(bounds.width) / 1200,
                     double(bounds.height) / 1200);
    std::vector<QStringList> afresh;
    for (const Record& values : records) {
        platform::RichTextDocument merged;
        // Each record merges a fresh copy, so the letter passed in stays unmerged and no value of
        // an earlier record can show.
        platform::copyRichText(letter, merged);
        // The same lookup as valuesOf, over a Record: an absent field gives an empty value.
        letters::ReplaceTokens(merged, [&](const char* field) {
            const auto found = values.find(QLatin1String(field));
            return found == values.end() ? QString() : found->second;
        });
        for (int page = 0; page < merged.pageCount(); ++page) {
            platform::PageStream stream;
            // Each reference page is recorded alone on an 8.5 by 11 inch page, inside the print
            // rectangle, as the run draws it.
            stream.addPage(8.5, 11);
            platform::recordPage(merged, page, box, stream);
            stream.finishRecording();
            afresh.push_back(pageLines(stream));
        }
    }
    // Page counts are compared first, then each page up to the shorter count, so a differing count
    // still reports which pages differ.
    EXPECT_EQ(printed.size(), afresh.size());
    for (size_t page = 0; page < std::min(printed.size(), afresh.size()); ++page)
        EXPECT_EQ(printed[page].join('\n').toStdString(), afresh[page].join('\n').toStdString()) << "page " << page + 1;
    return printed;
}

}  // namespace

// The records' values differ in length and in their line breaks, and the
// letter's long paragraphs run over the page ends, so that a page ending in
// another place than for the record before shows.
TEST_F(LetterPrintRunTest, EachRecordPrintsAsTheLetterMergedAfresh)
{
    // Record 1 fills most fields and has a comment holding [First] and [Last]; record 2 has only a
    // first name; record 3 has long names, a title and a state.
    const std::vector<Record> records = {
        {{"FNAME", "Ann"}, {"LNAME", "Jones"}, {"ORG", "Jones and Daughters Ltd"}, {"STREET", "1 High Street"},
         {"STREET2", "Unit 4"}, {"CITY", "York"}, {"COUNTRY", "England"}, {"USER1", "[First] sees [Last]"}},
        {{"FNAME", "Bob"}},
        {{"FNAME", "Cyrus Alexander"}, {"LNAME", "Brown-Whitfield"}, {"TITLE", "Director"}, {"ORG", "Acme"},
         {"STREET", "22 Long Lane"}, {"CITY", "Hull"}, {"STATE", "EY"}, {"ZIP", "HU1 1AA"}},
    };
    QString body;
    // Forty numbered sentences, so each body paragraph runs over a page end.
    for (int i = 0; i < 40; ++i)
        body += QStringLiteral("Thank you for the help you gave us this year, %1 times over. ").arg(i);
    platform::RichTextDocument letter;
    makeLetter(letter, {QStringLiteral("[Name and Address]"), QStringLiteral("Dear [Full Name],"), body, body,
                        QStringLiteral("[Comment 1]"), body, QStringLiteral("Yours, [fIrSt]")});
    // Every paragraph is justified and the letter laid out again, so the page ends follow the
    // justified lines.
    QTextCursor justify(&letter.document());
    justify.select(QTextCursor::Document);
    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    justify.mergeBlockFormat(justified);
    letter.relayout();

    const std::vector<QStringList> printed = expectPrintedAsMergedAfresh(letter, records, world_, world_.path("many.pdf"));
    ASSERT_GE(printed.size(), 4u);
    EXPECT_NE(printed[0].size(), printed[2].size());  // the first two records' first pages end apart
}

// Fields inside formatted text and in a table cell, paragraphs without fields
// between them (kept as laid out for the record before), and a record of
// empty values after one of long values: nothing of one record may show in
// the next letter. The PDF keeps the justified lines as text.
TEST_F(LetterPrintRunTest, FieldsInFormattedTextAndTablesMergeAfreshForEachRecord)
{
    // Bold and italic groups inside each sentence, "{\\b [Pre}fix]" splitting a field's name over
    // two groups, and [Full Name] in italic in the second cell of a table row.
    const QByteArray sentence = "We thank you for your {\\b continued} support of our {\\i community} programs. ";
    const QByteArray body = sentence + sentence + sentence + sentence + sentence;
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times New Roman;}}"
                           "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440"
                           "\\pard\\f0\\fs22 [Name and Address]\\par Dear {\\b [Pre}fix] [Last],\\par"
                           "\\pard\\qj " + body + "\\par\\pard\\qj " + body + " Yours at [City] and [Organization].\\par"
                           "\\trowd\\cellx3000\\cellx6000\\pard\\intbl Member\\cell {\\i [Full Name]}\\cell\\row"
                           "\\pard " + body + "\\par Sincerely, [First]\\par}";
    platform::RichTextDocument letter;
    // readRtf gives no error for this text.
    ASSERT_FALSE(platform::readRtf(rtf, letter));
    // Long values, then no values at all, then short ones: the empty record must show nothing of
    // the first, the third nothing of either.
    const std::vector<Record> records = {
        {{"PREFIX", "Dr"}, {"FNAME", "Maximiliane Theodora"}, {"LNAME", "Featherstonehaugh-Cholmondeley"},
         {"TITLE", "Chair of the Board of Trustees"}, {"ORG", "The Long Name Foundation"},
         {"STREET", "1234 Extraordinary Boulevard"}, {"STREET2", "Suite 5600"}, {"CITY", "Bloomington"},
         {"STATE", "IN"}, {"ZIP", "47401"}, {"COUNTRY", "United States"}},
        {},
        {{"PREFIX", "Ms"}, {"FNAME", "Ann"}, {"LNAME", "Lee"}, {"CITY", "York"}},
    };
    const QString pdfPath = world_.path("formatted.pdf");
    const std::vector<QStringList> printed = expectPrintedAsMergedAfresh(letter, records, world_, pdfPath);
    // One page per record.
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_FALSE(printed[1].join('\n').contains("Featherstonehaugh"));
    EXPECT_FALSE(printed[2].join('\n').contains("Bloomington"));
    const QString text = pdfText(pdfPath).simplified();
    // simplified() folds the justified line breaks into single blanks so whole sentences match:
    // five sentences a body, three bodies a letter, three letters make 45.
    EXPECT_EQ(text.count(QStringLiteral("We thank you for your continued support of our community programs.")), 3 * 15);
    EXPECT_TRUE(text.contains(QStringLiteral("Dear Dr Featherstonehaugh-Cholmondeley,")));
    // The third record has no organization, so its value is empty and the period follows the
    // blank.
    EXPECT_TRUE(text.contains(QStringLiteral("Yours at York and .")));
    // Ann Lee has no middle part, so no period shows in her full name.
    EXPECT_TRUE(text.contains(QStringLiteral("Member Ms Ann Lee")));
}

TEST(LetterMemo, TheStoringRuleAddsABlankToTextsOfAMultipleOfFourCharacters)
{
    // 4094 bytes plus CR LF make 4096, a multiple of four, so a blank goes in before the CR LF and
    // 4097 bytes are stored; 4097 bytes stay as they are, and so does empty text.
    QByteArray text(4094, 'x');
    text += "\r\n";
    ASSERT_EQ(text.size(), 4096);
    const QByteArray stored = letters::applyStoringRule(text);
    EXPECT_EQ(stored.size(), 4097);
    EXPECT_TRUE(stored.endsWith("x \r\n"));
    const QByteArray odd = text + "y";
    EXPECT_EQ(letters::applyStoringRule(odd), odd);
    EXPECT_EQ(letters::applyStoringRule(QByteArray()), QByteArray());
}

TEST(LetterMemo, AStoredLetterReadsBackWhateverItsLength)
{
    // Letters of growing length: every fourth one meets the rule.
    int padded = 0;
    // Each '!' lengthens the written RTF, so two of the eight sizes are multiples of four.
    for (int length = 0; length < 8; ++length) {
        platform::RichTextDocument letter;
        makeLetter(letter, {QStringLiteral("Dear [First]") + QString(length, QLatin1Char('!'))});
        const QByteArray written = platform::writeRtf(letter);
        const QString memo = letters::storedLetterText(letter);
        if (written.size() % 4 == 0) {
            ++padded;
            EXPECT_EQ(memo.size(), written.size() + 1);
            EXPECT_TRUE(memo.endsWith(QStringLiteral("} \r\n")));
        } else {
            EXPECT_EQ(memo, QString::fromLatin1(written));
        }
        platform::RichTextDocument back;
        // loadLetterText gives no error, and writing the loaded letter again gives the same bytes,
        // padded or not.
        ASSERT_EQ(letters::loadLetterText(memo, back), std::nullopt);
        EXPECT_EQ(platform::writeRtf(back), written);
    }
    EXPECT_EQ(padded, 2);
}
