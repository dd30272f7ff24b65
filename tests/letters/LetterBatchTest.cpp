// Letters without a window, as qpbatch letters prints them: one PDF, one PDF
// per record with unique names, the record choices, the failures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "LetterTestSupport.h"
#include "app/MainWindowSupport.h"
#include "data/FilterQuery.h"
#include "data/SystemTables.h"
#include "letters/LetterBatch.h"
#include "letters/LetterMemo.h"
#include "platform/PrintTestSupport.h"
#include "platform/richtext/Rtf.h"

namespace {

// Four address records: two identical John Smith records, Ann Jones, and Bob Smith marked deleted
// through ISDEL. The letter is one paragraph with the [First] and [Last] fields, written to
// letter.rtf.
class LetterBatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        request_.addressFile = world_.path("ADDR.DBF");
        makeAddressFile(request_.addressFile, {{{"FNAME", "John"}, {"LNAME", "Smith"}},
                                               {{"FNAME", "Ann"}, {"LNAME", "Jones"}},
                                               {{"FNAME", "John"}, {"LNAME", "Smith"}},
                                               {{"FNAME", "Bob"}, {"LNAME", "Smith"}, {"ISDEL", "T"}}});
        platform::RichTextDocument letter;
        makeLetter(letter, {QStringLiteral("Dear [First] [Last],")});
        request_.rtfFile = world_.path("letter.rtf");
        QFile file(request_.rtfFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The RTF is written through the same writer the application uses. The file is closed when
        // QFile goes out of scope at the end of SetUp.
        file.write(platform::writeRtf(letter));
    }

    PrintWorld world_;
    letters::LetterBatchRequest request_;
};

}  // namespace

// Bob is deleted, so three records remain. Two copies of each give 6 pages, and "Dear John Smith,"
// appears 2 records x 2 copies = 4 times.
TEST_F(LetterBatchTest, OnePdfOfEveryUndeletedRecordWithCopies)
{
    request_.pdfFile = world_.path("all.pdf");
    request_.copies = 2;
    const letters::LetterBatchResult result = letters::runLetterBatch(request_);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.records, 3);
    EXPECT_EQ(result.pages, 6);
    EXPECT_EQ(pdfPageCount(request_.pdfFile), 6);
    const QString text = pdfText(request_.pdfFile);
    EXPECT_EQ(text.count("Dear John Smith,"), 4);
    EXPECT_FALSE(text.contains("Bob"));
}

// "Ann Jones.pdf" already exists, so Ann's letter becomes "Ann Jones (2).pdf" and the old file
// keeps its bytes. The second John Smith record takes "(2)" because the first took the plain name.
TEST_F(LetterBatchTest, OnePdfPerRecordNamedUniquelyWithoutOverwriting)
{
    request_.pdfFolder = world_.path("each");
    QDir().mkpath(request_.pdfFolder);
    QFile existing(request_.pdfFolder + QStringLiteral("/Ann Jones.pdf"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    const letters::LetterBatchResult result = letters::runLetterBatch(request_);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    QStringList names;
    for (const QString& path : result.files)
        names.append(QFileInfo(path).fileName());
    EXPECT_EQ(names, (QStringList{"John Smith.pdf", "Ann Jones (2).pdf", "John Smith (2).pdf"}));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "keep me");
    EXPECT_TRUE(pdfText(result.files.at(1)).contains("Dear Ann Jones,"));
    // Without copies set, each per-record PDF holds one page.
    EXPECT_EQ(pdfPageCount(result.files.at(2)), 1);
}

TEST_F(LetterBatchTest, NamesFromAFieldAreMadeSafe)
{
    // `taken` collects the names handed out, and the duplicate check ignores case: after
    // "letter.pdf" and "letter (2).pdf", "LETTER" gets "(3)".
    QSet<QString> taken;
    const QString folder = world_.path("");
    EXPECT_EQ(letters::perRecordPdfName(folder, QStringLiteral("a/b\\c:d*?\"<>|e"), taken), "a_b_c_d______e.pdf");
    EXPECT_EQ(letters::perRecordPdfName(folder, QStringLiteral("../x"), taken), "_x.pdf");
    EXPECT_EQ(letters::perRecordPdfName(folder, QStringLiteral("   "), taken), "letter.pdf");
    EXPECT_EQ(letters::perRecordPdfName(folder, QString(), taken), "letter (2).pdf");
    EXPECT_EQ(letters::perRecordPdfName(folder, QStringLiteral("LETTER"), taken), "LETTER (3).pdf");
    request_.pdfFolder = world_.path("byname");
    // The query keeps the two John records, and the LNAME field names both "Smith", so the second
    // is "Smith (2).pdf".
    request_.nameField = QStringLiteral("LNAME");
    request_.query = QStringLiteral("FNAME = \"John\"");
    const letters::LetterBatchResult result = letters::runLetterBatch(request_);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    ASSERT_EQ(result.files.size(), 2);
    EXPECT_EQ(QFileInfo(result.files.at(1)).fileName(), "Smith (2).pdf");
}

// The records come from a saved filter (last name Jones) and the letter from LETTER.DBF, found by
// its description. "greeting" finds the stored "Greeting", so the lookup ignores case. rtfFile is
// cleared so that only the stored letter can be used.
TEST_F(LetterBatchTest, ASavedFilterAndAStoredLetter)
{
    data::FilterState filter;
    filter.QueryValues[data::qvLastName] = QStringLiteral("Jones");
    data::SaveFilterTo(filter, world_.path("jones.FLT"));
    platform::DataTable letters;
    ASSERT_TRUE(bool(data::OpenLetterTable(letters)));
    platform::RichTextDocument letter;
    makeLetter(letter, {QStringLiteral("Hello [Full Name]")});
    letters.append();
    letters.fieldByName("DESCRIPT")->setAsString(QStringLiteral("Greeting"));
    letters.fieldByName("RTF")->setAsString(letters::storedLetterText(letter));
    letters.post();
    letters.close();

    request_.rtfFile.clear();
    request_.letterDescription = QStringLiteral("greeting");
    request_.filterFile = world_.path("jones.FLT");
    request_.pdfFile = world_.path("jones.pdf");
    const letters::LetterBatchResult result = letters::runLetterBatch(request_);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.pages, 1);
    EXPECT_TRUE(pdfText(request_.pdfFile).contains("Hello Ann Jones"));

    request_.letterDescription = QStringLiteral("Nothing like it");
    // An unknown description fails with this exact message.
    EXPECT_EQ(letters::runLetterBatch(request_).message, "There is no letter \"Nothing like it\" in LETTER.DBF.");
}

// A missing RTF file and an RTF cut off inside a group both fail, and no PDF is written.
TEST_F(LetterBatchTest, FailuresAreToldAndNothingIsWritten)
{
    request_.pdfFile = world_.path("out.pdf");
    request_.rtfFile = world_.path("missing.rtf");
    EXPECT_TRUE(letters::runLetterBatch(request_).message.startsWith("The RTF file"));
    QFile damaged(world_.path("damaged.rtf"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\\rtf1 cut off {\\b");
    damaged.close();
    request_.rtfFile = damaged.fileName();
    const letters::LetterBatchResult result = letters::runLetterBatch(request_);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains("open group")) << result.message.toStdString();
    EXPECT_FALSE(QFile::exists(request_.pdfFile));
}

// A stop after the second letter: one PDF is not made at all and an older
// file of its name stays; with one PDF per record the two finished stay.
TEST_F(LetterBatchTest, AStopLeavesNoHalfMadePdf)
{
    const QString older = world_.path("all.pdf");
    QFile file(older);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("an older PDF");
    file.close();
    std::vector<std::pair<int, int>> seen;
    // afterRecord is called with (records done, total) after each record, and its result says
    // whether to go on. Returning false at done == 2 stops the batch after the second of three
    // letters.
    request_.afterRecord = [&](int done, int total) {
        seen.emplace_back(done, total);
        return done < 2;
    };
    request_.pdfFile = older;
    letters::LetterBatchResult result = letters::runLetterBatch(request_);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.message, "Letter Print Canceled!");
    // With one PDF, a stop reports no files and leaves the older file of the same name as it was.
    EXPECT_TRUE(result.files.isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "an older PDF");
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}}));

    request_.pdfFile.clear();
    request_.pdfFolder = world_.path("each");
    result = letters::runLetterBatch(request_);
    EXPECT_TRUE(result.cancelled);
    // With one PDF per record, the two finished files remain. entryList sorts by name, hence Ann
    // before John.
    EXPECT_EQ(QDir(request_.pdfFolder).entryList(QDir::Files), (QStringList{"Ann Jones.pdf", "John Smith.pdf"}));
    EXPECT_TRUE(result.message.endsWith("The 2 PDF file(s) finished before stay in " + request_.pdfFolder + "."))
        << result.message.toStdString();
    // files holds the two finished PDFs, so index 1 exists.
    EXPECT_EQ(pdfPageCount(result.files.at(1)), 1);
}
