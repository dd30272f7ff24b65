// vCard import: samples of each version onto the address record, and the
// damaged files read as far as they are sound.
#include "TransferTestSupport.h"
#include "transfer/core/VCardReader.h"

using namespace transfer;

namespace {

// Each import writes the given bytes to cards.vcf in the fixture's temporary folder and reads them
// into the address file through a VCardFeed. The lambda gives the feed the engine's column index
// for each field name it asks about.
class VCardTest : public TransferTest {
protected:
    ImportResult import(const QByteArray& text)
    {
        // Every call writes to the same cards.vcf, and a write-only open truncates it, so a later
        // import in one test reads only its own text.
        VCardFeed feed(write(QStringLiteral("cards.vcf"), text),
                       [this](const char* name) { return table_.engine()->fieldIndex(name); });
        // The feed must be open before run reads from it; a failed open is only reported, and the
        // import still runs.
        EXPECT_TRUE(feed.open(nullptr));
        return run(feed);
    }
};

// Tracing the 2.1 card: the ISO-8859-1 quoted-printable N gives Müller and Jörg, and the middle
// name Karl keeps only its first letter. Of the two addresses, only the home one is stored. The
// soft break joins its next line, and =0D=0A splits it into STREET and STREET2. Work voice goes to
// PHONE, cell to PHONE2 and fax to FAX; the home number is not stored. 1965-04-12 becomes
// 19650412.
TEST_F(VCardTest, VersionTwoOneWithQuotedPrintableAndCharsets)
{
    const ImportResult result = import(
        "BEGIN:VCARD\r\n"
        "VERSION:2.1\r\n"
        "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=F6rg;Karl;Dr.\r\n"
        "ORG:Acme GmbH;Sales\r\n"
        "TITLE:Manager\r\n"
        "ADR;WORK:;;Work Street 1;Berlin;;10115;Germany\r\n"
        "ADR;HOME;ENCODING=QUOTED-PRINTABLE:;;Home Street 2=0D=0A=\r\n"
        "Flat 3;Munich;BY;80331;Germany\r\n"
        "TEL;WORK;VOICE:+49 30 1234\r\n"
        "TEL;FAX:+49 30 9999\r\n"
        "TEL;CELL:+49 170 5555\r\n"
        "TEL;HOME:+49 89 7777\r\n"
        "EMAIL;INTERNET:joerg@example.de\r\n"
        "NOTE;ENCODING=QUOTED-PRINTABLE:Met at the fair=0D=0ACall in May\r\n"
        "BDAY:1965-04-12\r\n"
        "END:VCARD\r\n");
    EXPECT_EQ(result.end, ImportEnd::Complete) << result.failure.toStdString();
    EXPECT_EQ(result.imported, 1);
    const std::vector<TestRecord> expected = {
        {{"LNAME", "Müller"}, {"FNAME", "Jörg"}, {"MIDDLE", "K"}, {"PREFIX", "Dr."}, {"ORG", "Acme GmbH"},
         {"TITLE", "Manager"}, {"STREET", "Home Street 2"}, {"STREET2", "Flat 3"}, {"CITY", "Munich"},
         {"STATE", "BY"}, {"ZIP", "80331"}, {"COUNTRY", "Germany"}, {"PHONE", "+49 30 1234"},
         {"PHONE2", "+49 170 5555"}, {"FAX", "+49 30 9999"}, {"EMAIL", "joerg@example.de"},
         {"MEMO", "Met at the fair\r\nCall in May"}, {"DATE", "19650412"}},
    };
    EXPECT_EQ(records(), expected);
}

// Both cards use bare LF endings. In the first, N is used over FN, the folded home address still
// yields COUNTRY UK, and backslash-comma and backslash-n in NOTE become a comma and CRLF. The
// second card has no N, so FN's Zoë Quinn is split into FNAME and LNAME. The tel: URI is stored
// whole in PHONE, the item1. group prefix does not stop ORG, and the yearless BDAY leaves DATE
// empty.
TEST_F(VCardTest, VersionsThreeAndFourWithFoldsEscapesAndSeveralCards)
{
    const ImportResult result = import(
        "BEGIN:VCARD\n"
        "VERSION:3.0\n"
        "N:Lee;Ann;;;\n"
        "FN:Ann Lee\n"
        "ADR;TYPE=work:;;1 Long Road\\, Unit 5;Leeds;;LS1 1AA;UK\n"
        "ADR;TYPE=home,pref:;;2 Short Lane;York;;YO1 7HH;\n"
        "  UK\n"
        "NOTE:Line one\\nLine two\\, with comma\n"
        "END:VCARD\n"
        "BEGIN:VCARD\n"
        "VERSION:4.0\n"
        "FN:Zoë Quinn\n"
        "EMAIL;PREF=1:zoe@example.org\n"
        "TEL;VALUE=uri;TYPE=\"voice,home\":tel:+1-555-0100\n"
        "item1.ORG:Quinn & Co\n"
        "BDAY:--0412\n"
        "END:VCARD\n");
    EXPECT_EQ(result.imported, 2) << result.failure.toStdString();
    const std::vector<TestRecord> expected = {
        {{"LNAME", "Lee"}, {"FNAME", "Ann"}, {"STREET", "2 Short Lane"}, {"CITY", "York"}, {"ZIP", "YO1 7HH"},
         {"COUNTRY", "UK"}, {"MEMO", "Line one\r\nLine two, with comma"}},
        {{"LNAME", "Quinn"}, {"FNAME", "Zoë"}, {"EMAIL", "zoe@example.org"}, {"PHONE", "tel:+1-555-0100"},
         {"ORG", "Quinn & Co"}},
    };
    EXPECT_EQ(records(), expected);
}

TEST_F(VCardTest, DamagedCardsStopAtTheirLine)
{
    struct Damage {
        QByteArray text;
        QString failure;
        int imported;
    };
    const Damage damages[] = {
        {"BEGIN:VCARD\nN:Good;One\nEND:VCARD\nBEGIN:VCARD\nN:Bad;Fold\nthis line lost its blank\nEND:VCARD\n",
         QStringLiteral("Line 6: \"this line lost its blank\" is not a vCard line (a broken fold?)"), 1},
        {"BEGIN:VCARD\nN;CHARSET=X-UNKNOWN-9:Odd\nEND:VCARD\n",
         QStringLiteral("Line 2: the character set \"X-UNKNOWN-9\" is not known"), 0},
        {"BEGIN:VCARD\nN:No;End\n", QStringLiteral("Line 1: the card that begins here has no END:VCARD"), 0},
    };
    for (const Damage& damage : damages) {
        const int before = static_cast<int>(records().size());
        const ImportResult result = import(damage.text);
        EXPECT_EQ(result.end, ImportEnd::ReadError);
        EXPECT_EQ(result.failure, damage.failure);
        EXPECT_EQ(result.imported, damage.imported);
        EXPECT_EQ(static_cast<int>(records().size()) - before, damage.imported);
    }
}

// The refused card's name has ł and ę, which are outside Cp1252. The first card is still stored,
// and the refused card is copied byte for byte, with its VERSION line and CRLF endings, to a file
// named after the source with -rejects before the extension.
TEST_F(VCardTest, ACardThatCannotBeStoredGoesToTheRejectsFileWhole)
{
    const QByteArray refused = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Wałęsa;Lech\r\nEND:VCARD\r\n";
    const ImportResult result = import("BEGIN:VCARD\r\nN:Kept;One\r\nEND:VCARD\r\n" + refused);
    EXPECT_EQ(result.imported, 1);
    EXPECT_EQ(result.rejected, 1);
    // read returns an empty array when the file cannot be opened, so a missing rejects file fails
    // this comparison rather than throwing.
    EXPECT_EQ(read(result.rejectsPath), refused);
    EXPECT_TRUE(result.rejectsPath.endsWith(QStringLiteral("cards-rejects.vcf")));
}

}  // namespace
