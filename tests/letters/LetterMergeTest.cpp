// The merge as a table of letters, records and the text they give.
#include <gtest/gtest.h>

#include <QLocale>
#include <QTextBlock>

#include "LetterTestSupport.h"
#include "platform/system/Clock.h"

namespace {

// One row of the table: the name streamed on failure, a letter of one paragraph, the record's
// values by field name, and the raw text the merge must give.
struct MergeCase {
    const char* name;
    QString letter;
    Fields record;
    QString expected;
};

// Every field holds a different value, so each merge field's output shows which field it came
// from; the cases change single values of it with with().
const Fields kSmith = {{"PREFIX", "Mr"}, {"FNAME", "John"}, {"MIDDLE", "Q"},        {"LNAME", "Smith"},
                       {"TITLE", "Director"}, {"ORG", "Acme"}, {"STREET", "1 Main St"}, {"STREET2", "Suite 5"},
                       {"CITY", "Boston"}, {"STATE", "MA"},    {"ZIP", "02134"},       {"COUNTRY", "USA"},
                       {"PHONE", "555-1234"}, {"PHONE2", "555-9999"}, {"FAX", "555-0000"},
                       {"EMAIL", "js@acme.com"}, {"USER1", "one"}, {"USER2", "two"}};

// Lines joined by the line break (\line) a value's CR LF becomes.
QString lines(const QStringList& parts)
{
    return parts.join(QChar::LineSeparator);
}

// The text with its line breaks as they are; paragraphs end in '\n'.
QString rawText(const platform::RichTextDocument& letter)
{
    // toPlainText would turn both a value's line break and a paragraph end into '\n'; toRawText
    // keeps QChar::LineSeparator, so the cases can tell the two apart.
    return letter.document().toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// The map is taken by value, so kSmith stays as it is and nested calls clear several fields of one
// copy.
Fields with(Fields fields, const QString& name, const QString& value)
{
    fields[name] = value;
    return fields;
}

// Fixes the locale and the clock for each test so the date fields give 03/07/1998 and Mar 7, 1998;
// TearDown puts the system clock and locale back for the tests after.
class LetterMerge : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        platform::Clock::setFixed(QDateTime(QDate(1998, 3, 7), QTime(9, 30)));
    }
    void TearDown() override
    {
        platform::Clock::useSystemTime();
        QLocale::setDefault(QLocale::system());
    }
};

}  // namespace

TEST_F(LetterMerge, FieldsAndValues)
{
    // Worked results: [Province] and [Postal Code] repeat the STATE and ZIP values; the full name
    // puts a period after the middle part and drops the parts' leading blanks; an empty state
    // leaves two blanks, "Boston  02134"; title and organization are joined by a comma and two
    // blanks, and a blank title drops both; the block ends in a line break. A field inside a value
    // is merged only when that field comes later in the merge order, and no value is merged twice.
    const std::vector<MergeCase> cases = {
        {"every simple field",
         "[First]|[Last]|[Middle]|[Prefix]|[Title]|[Organization]|[Street]|[Street 2]|[City]|[State]|[Province]|"
         "[Zip]|[Postal Code]|[Country]|[Phone]|[Phone 2]|[Fax]|[E-Mail]|[Comment 1]|[Comment 2]",
         kSmith,
         "John|Smith|Q|Mr|Director|Acme|1 Main St|Suite 5|Boston|MA|MA|02134|02134|USA|555-1234|555-9999|555-0000|"
         "js@acme.com|one|two"},
        {"full name", "[Full Name]", kSmith, "Mr John Q. Smith"},
        {"full name without prefix and middle", "[Full Name]", with(with(kSmith, "PREFIX", ""), "MIDDLE", ""),
         "John Smith"},
        {"leading blanks of the parts", "[Full Name]", with(with(kSmith, "FNAME", "  John"), "MIDDLE", "Quincy"),
         "Mr John Quincy. Smith"},
        {"city line", "[City+State+Zip]", kSmith, "Boston MA 02134"},
        {"city line without state keeps two blanks", "[City+State+Zip]", with(kSmith, "STATE", ""), "Boston  02134"},
        {"name and address block", "[Name and Address]end", kSmith,
         lines({"Mr John Q. Smith", "Director,  Acme", "1 Main St", "Suite 5", "Boston MA 02134", "USA", "end"})},
        {"block without state, title or second street", "[Name and Address]",
         with(with(with(kSmith, "STATE", ""), "TITLE", ""), "STREET2", ""),
         lines({"Mr John Q. Smith", "Acme", "1 Main St", "Boston 02134", "USA", ""})},
        {"everything empty", "<[Full Name]><[Name and Address]>", Fields{}, "<><>"},
        {"letter case does not count", "[first] [FIRST] [fIRST]", kSmith, "John John John"},
        {"blanks count and unknown fields stay", "[ First] [Salutation] [First ] [First", kSmith,
         "[ First] [Salutation] [First ] [First"},
        {"a later field in a value is merged", "[Organization]", with(kSmith, "ORG", "[Phone]"), "555-1234"},
        {"an earlier field in a value stays", "[First]", with(kSmith, "FNAME", "[Full Name]"), "[Full Name]"},
        {"a value holding its own field is not merged again", "[First] and [First]", with(kSmith, "FNAME", "[First]"),
         "[First] and [First]"},
        {"dates", "[Today's Date] / [Long Date]", kSmith, "03/07/1998 / Mar 7, 1998"},
        {"line breaks in a value", "[Comment 1]", with(kSmith, "USER1", "a\r\nb\nc"), lines({"a", "b", "c"})},
        {"a paragraph mark in a value is a line break, frame marks are dropped", "[Comment 1]",
         with(kSmith, "USER1", QStringLiteral("a\u2029b\ufdd0\ufdd1c")), lines({"a", "bc"})},
        {"an empty value removes only the field", "x[Fax]y", with(kSmith, "FAX", ""), "xy"},
    };
    for (const MergeCase& c : cases) {
        platform::RichTextDocument letter;
        // makeLetter clears the document first, and a fresh letter per case keeps one case's
        // merged text out of the next.
        makeLetter(letter, {c.letter});
        letters::ReplaceTokens(letter, valuesOf(c.record));
        EXPECT_EQ(rawText(letter), c.expected) << c.name;
    }
}

// The field's name runs over two formats, bold Arial 14 for "[fi" and italic Courier New for
// "RST]"; the merged value takes the bold of the '[' and the comma keeps its italic.
TEST_F(LetterMerge, TheValueTakesTheFormatOfTheFieldsFirstCharacterEvenWhenTheNameIsSplit)
{
    platform::RichTextDocument letter;
    makeLetter(letter, {QString()});
    QTextCursor cursor(&letter.document());
    QTextCharFormat bold;
    bold.setFontFamilies({QStringLiteral("Arial")});
    bold.setFontPointSize(14);
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic;
    italic.setFontFamilies({QStringLiteral("Courier New")});
    italic.setFontItalic(true);
    cursor.insertText(QStringLiteral("Dear "), italic);
    cursor.insertText(QStringLiteral("[fi"), bold);
    cursor.insertText(QStringLiteral("RST]"), italic);
    cursor.insertText(QStringLiteral(","), italic);
    letters::ReplaceTokens(letter, valuesOf(kSmith));
    EXPECT_EQ(letter.document().toPlainText(), "Dear John,");
    QTextCursor at(&letter.document());
    // A cursor's char format is that of the character before it: "Dear " fills positions 0 to 4,
    // so position 6 reads 'J' at 5 and position 10 reads ',' at 9.
    at.setPosition(6);  // inside "John"
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(at.charFormat().fontPointSize(), 14);
    at.setPosition(10);  // the comma after it
    EXPECT_TRUE(at.charFormat().fontItalic());
}

TEST_F(LetterMerge, AnEmptyValueLeavesItsParagraph)
{
    platform::RichTextDocument letter;
    makeLetter(letter, {QStringLiteral("Hello"), QStringLiteral("[Street 2]"), QStringLiteral("Bye")});
    letters::ReplaceTokens(letter, valuesOf(with(kSmith, "STREET2", "")));
    // The emptied field leaves its paragraph as an empty block, so the plain text is "Hello", an
    // empty line, then "Bye".
    EXPECT_EQ(letter.document().blockCount(), 3);
    EXPECT_EQ(letter.document().toPlainText(), QStringLiteral("Hello\n\nBye"));
}

TEST_F(LetterMerge, EditorOffersTheTwentyFiveNamesInItsOrder)
{
    // Full Name and Name and Address lead the list and Comment 2 ends it.
    const QStringList names = letters::MergeFieldNames();
    ASSERT_EQ(names.size(), 25);
    EXPECT_EQ(names.first(), "Full Name");
    EXPECT_EQ(names.at(1), "Name and Address");
    EXPECT_EQ(names.last(), "Comment 2");
}
