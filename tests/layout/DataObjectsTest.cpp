// Objects that show record data — field text, memo text, the address block —
// and the counters and dates, on a surface bound to a real address table.
#include "LayoutTestSupport.h"

#include "layout/AddressBlock.h"
#include "layout/Kdtlabel.h"
#include "layout/Kpclabel.h"
#include "layout/Kpdlabel.h"
#include "layout/Kpmdalab.h"
#include "layout/Kpmdlab.h"
#include "platform/db/DataTable.h"
#include "platform/system/Clock.h"
#include "xbase/Table.h"

#include <QTemporaryDir>

#include <climits>

using namespace layout;
using namespace layouttest;

namespace {

// A small address table: record 1 filled in, record 2 with blank names and
// no memo. Display labels as the address window gives them.
class RecordData : public ::testing::Test {
protected:
    // Builds ADDR.DBF with ten columns. Record 1 fills all nine character fields and a two-line
    // memo; record 2 sets only CITY. It then opens the file as the surface's data set and gives
    // three fields the labels the data objects look them up by.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // encodeName gives the path in the file system's own encoding, so the std::string path
        // that xbase::Table gets names the same file that QTemporaryDir made.
        const std::string path = QFile::encodeName(dir_.filePath(QStringLiteral("ADDR.DBF"))).toStdString();
        xbase::Table::create(path, {{"PREFIX", 'C', 5, 0}, {"FNAME", 'C', 15, 0}, {"MIDDLE", 'C', 10, 0},
                                    {"LNAME", 'C', 20, 0}, {"ORG", 'C', 20, 0}, {"STREET", 'C', 30, 0},
                                    {"CITY", 'C', 20, 0}, {"STATE", 'C', 10, 0}, {"ZIP", 'C', 10, 0},
                                    {"MEMO", 'M', 10, 0}});
        {
            auto table = xbase::Table::open(path);
            table->append();
            // The nine values go to field indexes 0 to 8 in the order the columns were declared;
            // MEMO is index 9.
            const char* values[] = {"Mr.", "John", "Q", "Public", "Acme Inc", "12 Main St", "Springfield", "IL", "62701"};
            for (int i = 0; i < 9; ++i)
                table->setString(i, values[i]);
            // The CR LF pair splits the memo into the two lines that MemoLines expects.
            table->setMemo(9, "First line of the memo\r\nsecond");
            table->post();
            table->append();
            // Index 6 is CITY. Every other field of record 2 stays blank and it has no memo, which
            // the blank-value and address-block cases rely on.
            table->setString(6, "Ottawa");
            table->post();
        }
        table_.open(QString::fromStdString(path));
        table_.fieldByName(QStringLiteral("LNAME"))->setDisplayLabel(QStringLiteral("Last name"));
        table_.fieldByName(QStringLiteral("FNAME"))->setDisplayLabel(QStringLiteral("First name"));
        table_.fieldByName(QStringLiteral("MEMO"))->setDisplayLabel(QStringLiteral("Notes"));
        // Once bound, RefreshData reads whichever record the table is on.
        surface_.setDataSet(&table_);
    }

    // Moves to the given record number (1 or 2 here) and lets every data object on the surface
    // take its values from that record.
    void showRecord(uint32_t recno)
    {
        ASSERT_TRUE(table_.goTo(recno));
        surface_.RefreshData();
    }

    // Members are destroyed in reverse order: surface_ first, then table_, which surface_ points
    // to, and last dir_, which holds the table file.
    QTemporaryDir dir_;
    platform::DataTable table_;
    LayoutSurface surface_;
};

// One field object is checked under each combination of record, field-names mode, printing and
// label. A blank value shows a marker in the designer and nothing when printed, field-names mode
// shows the label in brackets unless printing, and the label must match exactly, case included.
TEST_F(RecordData, FieldTextByDisplayLabel)
{
    TKPDLabel* field = addObject<TKPDLabel>(surface_);
    field->setDataFieldDescript(QStringLiteral("Last name"));
    const struct {
        const char* what;
        uint32_t record;
        bool values;
        bool printing;
        const char* descript;
        const char* caption;
    } cases[] = {
        {"value", 1, true, false, "Last name", "Public"},
        {"blank value in the designer", 2, true, false, "Last name", "<blank field>"},
        {"blank value printed", 2, true, true, "Last name", ""},
        {"field names", 1, false, false, "Last name", "[Last name]"},
        {"field names while printing show values", 1, false, true, "Last name", "Public"},
        {"unknown field", 1, true, false, "Surname", "<undefined field>"},
        {"unknown field printed", 1, true, true, "Surname", ""},
        {"no field chosen", 1, true, false, "", "<undefined field>"},
        {"labels are exact", 1, true, false, "last name", "<undefined field>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        surface_.setDisplayDataValues(c.values);
        surface_.setPrinting(c.printing);
        field->setDataFieldDescript(QString::fromLatin1(c.descript));
        // A stale caption is set before each refresh, so the expected text, an empty one included,
        // proves that RefreshData overwrote the caption.
        field->setCaption(QStringLiteral("stale text of an earlier record"));
        showRecord(c.record);
        EXPECT_EQ(field->caption(), QString::fromLatin1(c.caption));
    }
}

// A field that cannot be found prints nothing, not the text an earlier
// record or a new object left in it.
TEST_F(RecordData, AnUnresolvedFieldPrintsNothing)
{
    TKPDLabel* field = addObject<TKPDLabel>(surface_);
    field->setDataFieldDescript(QStringLiteral("Surname"));
    surface_.setPrinting(true);
    PrintRecorder recorder;
    // The recorder collects the page operations drawn inside the callback; the record is shown
    // inside it, so the refresh happens with printing already on.
    const auto items = recorder.print([&](platform::ReportCanvas& canvas) {
        showRecord(1);
        surface_.PrintObjects(canvas, 0, 0);
    });
    // The unresolved field must add no Text operation at all, not even an empty one.
    EXPECT_TRUE(itemsOf(items, platform::PageOp::Text).empty());
}

TEST_F(RecordData, TheLastFieldOfALabelWins)
{
    // FNAME and LNAME now share one label. Lookup ends on LNAME, the later column, so the caption
    // is "Public" and not "John".
    table_.fieldByName(QStringLiteral("FNAME"))->setDisplayLabel(QStringLiteral("Name"));
    table_.fieldByName(QStringLiteral("LNAME"))->setDisplayLabel(QStringLiteral("Name"));
    TKPDLabel* field = addObject<TKPDLabel>(surface_);
    field->setDataFieldDescript(QStringLiteral("Name"));
    showRecord(1);
    EXPECT_EQ(field->caption(), QStringLiteral("Public"));
}

// Record values are never stored: ClearData runs before a layout is written.
TEST_F(RecordData, SavedLayoutsHoldNoRecordValues)
{
    TKPDLabel* field = addObject<TKPDLabel>(surface_);
    field->setDataFieldDescript(QStringLiteral("Last name"));
    TKDMultiLineLabel* memo = addObject<TKDMultiLineLabel>(surface_);
    memo->setDataFieldDescript(QStringLiteral("Notes"));
    addObject<TKDMultiLineAddressLabel>(surface_);
    showRecord(1);
    const QString path = dir_.filePath(QStringLiteral("BIN00001.L"));
    // The bytes are checked for the record value, the caption and item-list property names, and
    // the memo text.
    surface_.SaveObjectsToFile(path);
    const QByteArray bytes = readBytes(path);
    EXPECT_FALSE(bytes.contains("Public"));
    EXPECT_FALSE(bytes.contains("Caption"));
    EXPECT_FALSE(bytes.contains("Items.Strings"));
    EXPECT_FALSE(bytes.contains("memo"));
    // ... and they are shown again afterwards.
    EXPECT_EQ(field->caption(), QStringLiteral("Public"));
    // After the save the memo again holds its two lines, so the values are cleared only while the
    // layout is written.
    EXPECT_EQ(memo->items().size(), 2);
}

TEST_F(RecordData, MemoLines)
{
    TKDMultiLineLabel* memo = addObject<TKDMultiLineLabel>(surface_);
    memo->setDataFieldDescript(QStringLiteral("Notes"));
    showRecord(1);
    EXPECT_EQ(memo->items(), (QStringList{QStringLiteral("First line of the memo"), QStringLiteral("second")}));
    // At 90 pixels wide the first memo line no longer fits, so word wrap yields more than the two
    // stored lines.
    memo->setBounds(0, 0, 90, 60);
    memo->setWordWrap(true);
    EXPECT_EQ(memo->items(), memo->wrappedLines());
    EXPECT_GT(memo->items().size(), 2);
    // Joined with spaces dropped, the wrapped lines still spell the whole memo, so wrapping only
    // splits lines and loses no words.
    EXPECT_EQ(memo->items().join(QString()).remove(QLatin1Char(' ')),
              QStringLiteral("Firstlineofthememosecond"));

    showRecord(2);
    // Record 2 has no memo, so the refresh leaves no lines at all rather than the lines of record
    // 1.
    EXPECT_TRUE(memo->items().isEmpty());
    surface_.setDisplayDataValues(false);
    surface_.RefreshData();
    // shownLines is what the designer shows; in field-names mode it is the label in brackets.
    EXPECT_EQ(memo->shownLines(), QStringList{QStringLiteral("[Notes]")});
    memo->setDataFieldDescript(QStringLiteral("Remarks"));
    surface_.RefreshData();
    EXPECT_EQ(memo->shownLines(), QStringList{QStringLiteral("<undefined memo>")});
    surface_.setPrinting(true);
    surface_.RefreshData();
    EXPECT_TRUE(memo->shownLines().isEmpty());
}

TEST_F(RecordData, TheAddressBlockComposesTheRecord)
{
    TKDMultiLineAddressLabel* block = addObject<TKDMultiLineAddressLabel>(surface_);
    showRecord(1);
    // The table has no TITLE, STREET2, COUNTRY or PHONE: they read as empty
    // and the block goes on to the city line.
    EXPECT_EQ(block->items(), (QStringList{QStringLiteral("Mr. John Q. Public "), QStringLiteral("Acme Inc"),
                                           QStringLiteral("12 Main St"), QStringLiteral("Springfield  IL 62701")}));
    surface_.setDisplayDataValues(false);
    surface_.RefreshData();
    // In field-names mode the whole block is one placeholder line, whatever the record holds.
    EXPECT_EQ(block->items(), QStringList{QStringLiteral("[Address Label]")});
}

// A word-wrapped block shows this record's lines, not an earlier record's.
TEST_F(RecordData, AWrappedAddressBlockFollowsTheRecord)
{
    TKDMultiLineAddressLabel* block = addObject<TKDMultiLineAddressLabel>(surface_);
    block->setWordWrap(true);
    showRecord(1);
    EXPECT_TRUE(block->wrappedLines().join(QLatin1Char(' ')).contains(QStringLiteral("Springfield")));
    showRecord(2);
    // Record 2 holds only "Ottawa", so its wrapped lines are just the city line and nothing of
    // record 1's name or street remains.
    EXPECT_EQ(block->wrappedLines(), QStringList{QStringLiteral("Ottawa  ")});
}

// composeAddress builds the lines from plain values and switches with no table; each block checks
// one switch against the same address.
TEST(AddressBlock, ZipPlacesAndCapitals)
{
    AddressValues v;
    v.prefix = QStringLiteral("Mr.");
    v.first = QStringLiteral("John");
    v.middle = QStringLiteral("Q");
    v.last = QStringLiteral("Public");
    v.organisation = QStringLiteral("Acme Inc");
    v.street = QStringLiteral("12 Main St");
    v.city = QStringLiteral("Springfield");
    v.state = QStringLiteral("IL");
    v.zip = QStringLiteral("62701");
    AddressSwitches s;
    // With default switches the zip follows the state on the city line.
    EXPECT_EQ(composeAddress(v, s).last(), QStringLiteral("Springfield  IL 62701"));
    s.zipOptions = TZipFormatOptions::zoBeforeCity;
    EXPECT_EQ(composeAddress(v, s).last(), QStringLiteral("62701 Springfield IL "));

    AddressValues canada = v;
    canada.country = QStringLiteral("CANADA");
    canada.zip = QStringLiteral("K1A 0B1");
    s.zipOptions = TZipFormatOptions::zoAfterCountry;
    const QStringList lines = composeAddress(canada, s);
    // With zoAfterCountry the country line carries the zip and the city line has none.
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{QStringLiteral("Springfield IL"), QStringLiteral("CANADA K1A 0B1")}));
    s.useCountry = false;
    s.zipOptions = TZipFormatOptions::zoBeforeCountry;
    // With the country turned off and zoBeforeCountry, the last line is the zip alone.
    EXPECT_EQ(composeAddress(canada, s).last(), QStringLiteral("K1A 0B1"));

    AddressValues noCity = v;
    noCity.city.clear();
    // An empty city still leaves the leading separator before the state.
    EXPECT_EQ(composeAddress(noCity, AddressSwitches{}).last(), QStringLiteral(" IL 62701"));
    AddressValues blanks = v;
    blanks.middle = QStringLiteral("   ");
    // A middle name of spaces only counts as empty: it gets no full stop and adds no word.
    EXPECT_EQ(composeAddress(blanks, AddressSwitches{}).first(), QStringLiteral("Mr. John Public "));

    AddressValues french = v;
    french.street = QStringLiteral("Rue \u00c9lys\u00e9e");
    AddressSwitches upper;
    upper.upperCase = true;
    // Index 2 is the street line, after the name and the organisation. In the expected text the
    // capital É is kept and the lower-case é stays lower case.
    EXPECT_EQ(composeAddress(french, upper).at(2), QStringLiteral("RUE \u00c9LYS\u00e9E"));
}

// ---- Counters ----

QStringList printedNumbers(TKCounterLabel& counter, int labels)
{
    // Prints the counter once per label and records the text of the first item drawn, or an empty
    // string when nothing was drawn, then advances as after a printed label.
    QStringList numbers;
    PrintRecorder recorder;
    for (int i = 0; i < labels; ++i) {
        const auto items = recorder.print([&](platform::ReportCanvas& canvas) { counter.PrintObject(canvas, 0, 0); });
        numbers.append(items.empty() ? QString() : items.front().text);
        counter.AdvanceCounter();
    }
    return numbers;
}

TEST(Counter, RepeatsEachNumberAndAdvances)
{
    TKCounterLabel counter;
    counter.setRepeatEach(3);
    // With RepeatEach 3 each number appears on three labels in a row before the next:
    // 1,1,1,2,2,2,3.
    EXPECT_EQ(printedNumbers(counter, 7), (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                                                       QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2"),
                                                       QStringLiteral("3")}));
    counter.ResetCounter();
    // ResetCounter goes back to the starting number (1 by default) and starts the repeat count
    // again at 0.
    EXPECT_EQ(counter.currentValue(), 1);
    EXPECT_EQ(counter.repeatCount(), 0);
}

TEST(Counter, Texts)
{
    // Leading zeros pad the digits only; a minus sign goes before them (-42 with 4 gives -0042). A
    // count of 0 or below pads nothing, and numbers longer than the count are not cut.
    const struct {
        qint32 start;
        int zeros;
        const char* text;
    } cases[] = {
        {42, 5, "No. 00042 th"},  {42, 0, "No. 42 th"},  {42, -3, "No. 42 th"}, {123456, 3, "No. 123456 th"},
        {-42, 4, "No. -0042 th"}, {INT_MIN, 12, "No. -002147483648 th"},
        {7, 2000000000, "No. 00000000000000000000000000000007 th"},  // at most 32 digits, whatever is stored
    };
    for (const auto& c : cases) {
        TKCounterLabel counter;
        counter.setTextBefore(QStringLiteral("No. "));
        counter.setTextAfter(QStringLiteral(" th"));
        counter.setStartingnumber(c.start);
        counter.setLeadingZeros(c.zeros);
        // On failure, the start and zero count are printed with the message.
        EXPECT_EQ(counter.counterText(), QString::fromLatin1(c.text)) << c.start << " " << c.zeros;
    }
}

// A RepeatEach of 0 or below (only a foreign layout has one) still counts,
// and the largest number wraps instead of overflowing.
TEST(Counter, StrangeStoredValues)
{
    for (const int repeat : {0, -5}) {
        TKCounterLabel counter;
        counter.setRepeatEach(repeat);
        // With RepeatEach 0 or -5 each label still gets the next number: 1, 2, 3.
        EXPECT_EQ(printedNumbers(counter, 3), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    }
    TKCounterLabel counter;
    counter.setStartingnumber(INT_MAX);
    counter.AdvanceCounter();
    // Advancing from INT_MAX gives INT_MIN.
    EXPECT_EQ(counter.currentValue(), INT_MIN);
}

// ---- Dates ----

TEST(DateTime, FormatsOfTheClock)
{
    platform::Clock::setFixed(QDateTime(QDate(1997, 4, 28), QTime(14, 5, 9)));
    const struct {
        TKDateFormat date;
        TKTimeFormat time;
        const char* text;
    } cases[] = {
        {TKDateFormat::dtfDateShort, TKTimeFormat::dtfTimeNone, "04/28/1997"},
        {TKDateFormat::dtfDateLong, TKTimeFormat::dtfTimeNone, "Monday, April 28, 1997"},
        {TKDateFormat::dtfDateNone, TKTimeFormat::dtfTimeShort, " 2:05 PM"},
        {TKDateFormat::dtfDateShort, TKTimeFormat::dtfTimeLong, "04/28/1997 2:05:09 PM"},
        {TKDateFormat::dtfDateNone, TKTimeFormat::dtfTimeNone, ""},
    };
    for (const auto& c : cases) {
        TKDateTimeLabel label;
        label.setDateFormat(c.date);
        label.setTimeFormat(c.time);
        EXPECT_EQ(label.dateTimeText(), QString::fromLatin1(c.text));
        PrintRecorder recorder;
        const auto items = recorder.print([&](platform::ReportCanvas& canvas) { label.PrintObject(canvas, 0, 0); });
        // Each format is checked both as text and as printed. With no date and no time nothing is
        // printed, and the empty string compares equal to "".
        EXPECT_EQ(items.empty() ? QString() : items.front().text, QString::fromLatin1(c.text));
    }
    platform::Clock::useSystemTime();
}

}  // namespace
