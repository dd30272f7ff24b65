// qpbatch letters run as the program it is, on real files: one PDF, one PDF
// per record, its progress on a terminal, and the misuse and failures that
// end it with their message and leave every file as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "LetterTestSupport.h"
#include "app/MainWindowSupport.h"
#include "platform/PrintTestSupport.h"
#include "platform/PseudoTerminal.h"
#include "platform/richtext/Rtf.h"

namespace {

class QpbatchLettersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two of the three records share LNAME "Smith". The query test relies on this to get two
        // matches, and the per-record naming test relies on it to get a file name clash.
        addresses_ = world_.path("ADDR.DBF");
        makeAddressFile(addresses_, {{{"FNAME", "John"}, {"LNAME", "Smith"}, {"CITY", "Leeds"}},
                                     {{"FNAME", "Ann"}, {"LNAME", "Jones"}, {"CITY", "York"}},
                                     {{"FNAME", "Bob"}, {"LNAME", "Smith"}, {"CITY", "Hull"}}});
        platform::RichTextDocument letter;
        // The letter holds the placeholders [First], [Last] and [City]. The tests expect them to
        // be filled from the FNAME, LNAME and CITY of each record.
        makeLetter(letter, {QStringLiteral("Dear [First] [Last],"), QStringLiteral("We will be in [City] soon.")});
        // rtf_ keeps the path that write returns, not the RTF bytes themselves.
        rtf_ = write(QStringLiteral("letter.rtf"), platform::writeRtf(letter));
    }
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = world_.path(name);
        QFile file(path);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void. A failed open is reported, but the path is still returned.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        // A missing or unreadable file reads as an empty array, so a later comparison fails
        // instead of the test stopping.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList job(const QStringList& more) const
    {
        // Each run starts with the subcommand and the fixture's address file, and callers append
        // the rest. The missing-address-file case further down has to build its list by hand for
        // this reason.
        return QStringList{QStringLiteral("letters"), QStringLiteral("--file"), addresses_} + more;
    }

    PrintWorld world_;
    QString addresses_;
    QString rtf_;
};

}  // namespace

// Three records times two copies gives the six pages, and each greeting should appear exactly
// twice.
TEST_F(QpbatchLettersTest, OnePdfOfEveryRecordWithItsCopies)
{
    const QString pdf = world_.path("letters.pdf");
    // No terminal is passed, so stderr must not carry the progress line.
    const QpbatchRun run = runQpbatch(job({"--rtf", rtf_, "--copies", "2", "--pdf", pdf}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("3 letter(s), 6 page(s) written to %1.\n").arg(pdf));
    EXPECT_FALSE(run.err.contains("Printing letters"));  // no terminal: no progress line
    EXPECT_EQ(pdfPageCount(pdf), 6);
    EXPECT_EQ(pdfPageSize(pdf), "612 x 792");
    const QString text = pdfText(pdf);
    // "We will be in York soon." occurs only in Ann's letter, so a count of 2 shows that her
    // letter in particular was printed twice.
    for (const char* line : {"Dear John Smith,", "Dear Ann Jones,", "Dear Bob Smith,", "We will be in York soon."})
        EXPECT_EQ(text.count(QLatin1String(line)), 2) << line;
    // No placeholder is left unmerged anywhere in the output.
    EXPECT_FALSE(text.contains("[First]"));
}

TEST_F(QpbatchLettersTest, OnePdfPerRecordNamedFromAFieldOfTheChosenRecords)
{
    const QString folder = world_.path("each");
    const QpbatchRun run = runQpbatch(
        job({"--rtf", rtf_, "--query", "LNAME = \"Smith\"", "--pdf-each", folder, "--name-field", "lname"}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // entryList sorts by name, and a space sorts before a dot, so "Smith (2).pdf" is listed first.
    // The second Smith gets " (2)" added instead of overwriting the first file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"Smith (2).pdf", "Smith.pdf"}));
    EXPECT_TRUE(pdfText(folder + "/Smith.pdf").contains("Dear John Smith,"));
    EXPECT_TRUE(pdfText(folder + "/Smith (2).pdf").contains("Dear Bob Smith,"));
    // Without --copies, each record's file holds a single page.
    EXPECT_EQ(pdfPageCount(folder + "/Smith (2).pdf"), 1);
}

TEST_F(QpbatchLettersTest, ShowsItsProgressOnATerminalAndClearsIt)
{
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.isValid());
    // The terminal's path is handed to runQpbatch, so the progress written there can be read back
    // below.
    const QpbatchRun run = runQpbatch(job({"--rtf", rtf_, "--pdf", world_.path("out.pdf")}), terminal.path());
    ASSERT_EQ(run.exitCode, 0);
    const QByteArray shown = terminal.readAll();
    // With three records, the first step is 33%. The percentage is padded to three places, which
    // is why two spaces come before it.
    EXPECT_TRUE(shown.contains("\rPrinting letters  33%")) << shown.toStdString();
    // After 100%, a carriage return and the ANSI erase-to-end-of-line sequence leave the terminal
    // line blank.
    EXPECT_TRUE(shown.contains("\rPrinting letters 100%\r\033[K")) << shown.toStdString();
}

TEST_F(QpbatchLettersTest, MisuseAndFailuresEndWithTheirMessageAndChangeNoFile)
{
    // old.pdf is the output in most cases. Its bytes are compared at the end to show that no
    // failing run replaced it.
    const QString old = write(QStringLiteral("old.pdf"), "an older PDF");
    // The RTF stops inside an unclosed group, and this case expects the "open group" message.
    const QString damaged = write(QStringLiteral("damaged.rtf"), "{\\rtf1 cut off {\\b");
    const QByteArray addressBytes = contents(addresses_);
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* message;
    };
    // Code 2 marks argument misuse, including a --pdf that names the address file or the RTF. Code
    // 1 marks a failure with a file, letter, query, order, filter, field or printer. Messages are
    // matched as substrings, so some cases give only the start of a longer message.
    const std::vector<Case> cases = {
        {{"--rtf", rtf_}, 2, "give --file, one of --letter and --rtf"},
        {{"--rtf", rtf_, "--pdf", old, "--printer", "Any"}, 2, "one of --pdf, --pdf-each and --printer"},
        {{"--rtf", rtf_, "--letter", "Welcome", "--pdf", old}, 2, "one of --letter and --rtf"},
        {{"--rtf", rtf_, "--query", "1=1", "--filter", "x.FLT", "--pdf", old}, 2, "at most one of --filter and --query"},
        {{"--rtf", rtf_, "--copies", "0", "--pdf", old}, 2, "--copies takes a number from 1 to 999"},
        {{"--rtf", rtf_, "--copies", "two", "--pdf", old}, 2, "--copies takes a number"},
        {{"--rtf", rtf_, "--name-field", "LNAME", "--pdf", old}, 2, "--name-field goes with --pdf-each"},
        {{"--rtf", rtf_, "--pdf", old, "--bogus"}, 2, "unknown argument --bogus"},
        {{"--rtf", rtf_, "--pdf", addresses_}, 2, "The PDF file cannot replace a file the letters are made from."},
        {{"--rtf", rtf_, "--pdf", rtf_}, 2, "The PDF file cannot replace a file the letters are made from."},
        {{"--rtf", damaged, "--pdf", old}, 1, "open group"},
        {{"--rtf", world_.path("missing.rtf"), "--pdf", old}, 1, "The RTF file"},
        {{"--letter", "Nothing like it", "--pdf", old}, 1, "There is no letter \"Nothing like it\" in LETTER.DBF."},
        {{"--rtf", rtf_, "--query", "LNAME = ", "--pdf", old}, 1, "The query cannot be used: "},
        {{"--rtf", rtf_, "--query", "LNAME = \"Nobody\"", "--pdf", old}, 1, "There are no records to print."},
        {{"--rtf", rtf_, "--order", "Shoe Size", "--pdf", old}, 1, "There is no sort order \"Shoe Size\"."},
        {{"--rtf", rtf_, "--filter", world_.path("missing.FLT"), "--pdf", old}, 1, "The filter file"},
        {{"--rtf", rtf_, "--pdf-each", world_.path("each"), "--name-field", "NOPE"}, 1,
         "The address file has no field NOPE."},
        {{"--rtf", rtf_, "--printer", "PDF file"}, 1, "asks for its file in a window"},
        {{"--rtf", rtf_, "--printer", "No such printer"}, 1, "There is no printer \"No such printer\"."},
    };
    // Every case must also leave stdout empty, so the success summary is never printed on failure.
    for (const Case& each : cases) {
        const QpbatchRun run = runQpbatch(job(each.arguments));
        EXPECT_EQ(run.exitCode, each.exitCode) << each.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(each.message))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    const QpbatchRun missing = runQpbatch({"letters", "--file", world_.path("NONE.DBF"), "--rtf", rtf_, "--pdf", old});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("The address file")) << missing.err.toStdString();

    EXPECT_EQ(contents(old), "an older PDF");
    EXPECT_EQ(contents(addresses_), addressBytes);
    // The failing --pdf-each case must not leave its folder behind.
    EXPECT_FALSE(QFileInfo::exists(world_.path("each")));
    // world_.path("") is the world folder itself. Only the old.pdf written at the start may be
    // found there.
    EXPECT_EQ(QDir(world_.path("")).entryList({"*.pdf"}, QDir::Files), QStringList{"old.pdf"});
}
