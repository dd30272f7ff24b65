// The tools that change records, as a user opens them from the
// "&Utilities" menu: "Con&vert Case", "&Search && Replace Field Values" and
// "Delete &Records" — their questions and messages word for word, the
// records they change, and the main window's filter, order and record
// afterwards.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>

#include "CleanupWindowSupport.h"
#include "cleanup/Qpdelr.h"
#include "cleanup/Qpsnr.h"
#include "cleanup/qpcvtupp.h"
#include "data/FilterQuery.h"

using cleanup::TConvertToUpper;
using cleanup::TDeleteRecords;
using cleanup::TSearchAndReplace;

namespace {

// Records 3 and 4 both have LNAME "x", so the last-name filter "x" matches them. Record 4 holds
// "T" in its ISDEL field, which is a field value and not the deletion mark that marks() reports.
const std::vector<Record> kRecords = {
    {{"LNAME", "smith"}, {"FNAME", "ann"}, {"CITY", "new  york"}},
    {{"LNAME", "JONES"}, {"FNAME", "BOB"}, {"CITY", "SALEM"}},
    {{"LNAME", "x"}, {"FNAME", "cy"}, {"CITY", "boston"}},
    {{"LNAME", "x"}, {"FNAME", "gone"}, {"CITY", "lowell"}, {"ISDEL", "T"}},
    {{"LNAME", "adams"}, {"FNAME", "di"}, {"CITY", "quincy"}},
};

class ChangeTools : public CleanupWindowTest {
protected:
    // Sets the main window's filter to LNAME = value.
    void filterLastName(const QString& value)
    {
        // Applying the filter state sets the table's query, which the tools later read back and
        // must leave unchanged.
        window_->filterState().QueryValues[data::qvLastName] = value;
        window_->ApplyFilter();
    }
    // cAll is checked first so that the click always unchecks it, and unchecking it clears every
    // field box. Only the named boxes are then checked.
    static void setOnly(TConvertToUpper& window, std::initializer_list<const char*> boxes)
    {
        auto* all = child<QCheckBox>(window, "cAll");
        all->setChecked(true);
        all->click();  // clears every field box
        for (const char* box : boxes)
            child<QCheckBox>(window, box)->setChecked(true);
    }
};

TEST_F(ChangeTools, TheUtilitiesMenuOffersTheToolsInOrder)
{
    startWith(kRecords);
    auto* menu = control<QMenu>("UtilitiesMenu");
    EXPECT_TRUE(menu->menuAction()->isVisible());
    EXPECT_TRUE(menu->isEnabled());
    QStringList shown;
    for (QAction* action : menu->actions())
        if (action->isVisible())
            shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(shown, (QStringList{"Count &Zip Codes", "-", "Check && Repair &State and Zip Codes",
                                  "Check && Repair &Duplicates", "-", "Con&vert Case", "Delete &Records", "-",
                                  "&Search && Replace Field Values"}));
}

// ---------------------------------------------------------------------------
// Convert Case

TEST_F(ChangeTools, ConvertCaseAsksAndConvertsTheCurrentRecordOnly)
{
    startWith(kRecords);
    ASSERT_TRUE(table().goTo(1));
    const uint32_t smith = table().recNo();
    runTool<TConvertToUpper>("CaseConversion1", [&](TConvertToUpper& window) {
        EXPECT_EQ(window.windowTitle(), "Convert Case");
        // With no filter applied, the filter choice is disabled, and the current record and upper
        // case are chosen from the start.
        EXPECT_FALSE(child(window, "rFilterRecords")->isEnabled());
        EXPECT_TRUE(child<QRadioButton>(window, "rCurrentRecord")->isChecked());
        EXPECT_TRUE(child<QRadioButton>(window, "ToUpperCase")->isChecked());
        // No field: told, and the window stays.
        child<QCheckBox>(window, "cAll")->click();
        click(window, "ConvertButton");
        EXPECT_EQ(user_.messageTexts(), QStringList{"No fields checked for conversion"});
        EXPECT_TRUE(window.isVisible());
        // No to the question: nothing happens.
        setOnly(window, {"cLast", "cCity"});
        child<QRadioButton>(window, "ToProperCase")->click();
        // The scripted user gives each queued answer to the next question, so it is queued before
        // the click that asks.
        user_.answerNo();
        click(window, "ConvertButton");
        EXPECT_EQ(user_.shown().back().message.text, "Convert now? This process cannot be undone..");
        EXPECT_EQ(user_.shown().back().message.title, "Convert");
        EXPECT_EQ(user_.shown().back().message.defaultAnswer, platform::MessageAnswer::No);
        EXPECT_TRUE(window.isVisible());
        user_.answerYes();
        click(window, "ConvertButton");
        EXPECT_EQ(window.convertedCount(), 1);
    });
    EXPECT_EQ(table().recNo(), smith);
    // Only record 1 changes. Its two spaces keep the start of a word set, so "new  york" becomes
    // "New  York".
    EXPECT_EQ(column("LNAME"), (QStringList{"Smith", "JONES", "x", "x", "adams"}));
    EXPECT_EQ(column("CITY"), (QStringList{"New  York", "SALEM", "boston", "lowell", "quincy"}));
    EXPECT_EQ(column("FNAME").at(0), "ann");
    expectIndexesSound();
}

// "All Records" converts every record not deleted, whatever the filter,
// and the filter and record are back afterwards.
TEST_F(ChangeTools, ConvertCaseOfAllRecordsIgnoresTheFilter)
{
    // The filter picks records 3 and 4, and the first-record button moves to one of them; query
    // and record are saved to compare afterwards.
    app::TAddressMain& main = startWith(kRecords);
    filterLastName(QStringLiteral("x"));
    main.RecordFirstClick();
    const QString query = table().query();
    const uint32_t record = table().recNo();
    runTool<TConvertToUpper>("CaseConversion1", [&](TConvertToUpper& window) {
        EXPECT_TRUE(child(window, "rFilterRecords")->isEnabled());
        child<QRadioButton>(window, "rAllRecords")->click();
        setOnly(window, {"cLast"});
        user_.answerYes();
        click(window, "ConvertButton");
        // Record 4, whose ISDEL field is "T", is left out; records 1, 3 and 5 change. The query,
        // record and LNAME order are restored afterwards.
        EXPECT_EQ(window.convertedCount(), 3);  // JONES is upper case already
    });
    EXPECT_EQ(column("LNAME"), (QStringList{"SMITH", "JONES", "X", "x", "ADAMS"}));
    EXPECT_EQ(table().query(), query);
    EXPECT_EQ(table().recNo(), record);
    EXPECT_EQ(main.CurrentOrder(), QStringLiteral("LNAME"));
    expectIndexesSound();
}

TEST_F(ChangeTools, ConvertCaseOfTheFilterRecordsOnly)
{
    startWith(kRecords);
    filterLastName(QStringLiteral("x"));
    runTool<TConvertToUpper>("CaseConversion1", [&](TConvertToUpper& window) {
        child<QRadioButton>(window, "rFilterRecords")->click();
        child<QRadioButton>(window, "ToUpperCase")->click();
        setOnly(window, {"cFirst", "cCity"});
        user_.answerYes();
        click(window, "ConvertButton");
    });
    // Only record 3 changes: record 4 matches the filter too but keeps "gone" and "lowell".
    EXPECT_EQ(column("FNAME"), (QStringList{"ann", "BOB", "CY", "gone", "di"}));
    EXPECT_EQ(column("CITY"), (QStringList{"new  york", "SALEM", "BOSTON", "lowell", "quincy"}));
}

TEST_F(ChangeTools, ConvertCaseCanBeCancelledWhileItRuns)
{
    startWith(kRecords);
    runTool<TConvertToUpper>("CaseConversion1", [&](TConvertToUpper& window) {
        child<QRadioButton>(window, "rAllRecords")->click();
        child<QRadioButton>(window, "ToUpperCase")->click();
        // The zero timer fires only when events are processed during the conversion. It checks
        // that the window is busy with Help hidden, then clicks Cancel.
        QTimer::singleShot(0, &window, [&window] {
            EXPECT_TRUE(window.busy());
            EXPECT_FALSE(child(window, "Helpbutton")->isVisible());
            click(window, "Cancelbutton");
        });
        // The first Yes confirms the conversion; the second confirms the cancel, which takes
        // effect after one converted record.
        user_.answerYes();  // Convert now?
        user_.answerYes();  // Cancel case conversion?
        click(window, "ConvertButton");
        EXPECT_EQ(user_.shown().back().message.text, "Cancel case conversion?");
        EXPECT_EQ(user_.shown().back().message.icon, platform::MessageIcon::Information);
        EXPECT_EQ(window.convertedCount(), 1);
    });
    // Records are converted in the order of the file.
    EXPECT_EQ(column("LNAME"), (QStringList{"SMITH", "JONES", "x", "x", "adams"}));
}

// ---------------------------------------------------------------------------
// Search and Replace

TEST_F(ChangeTools, SearchAndReplaceAsksTellsAndReplaces)
{
    app::TAddressMain& main = startWith(kRecords);
    runTool<TSearchAndReplace>("SearchReplaceFieldValues1", [&](TSearchAndReplace& window) {
        EXPECT_EQ(window.windowTitle(), "Search and Replace");
        EXPECT_FALSE(child(window, "ReplaceFilter")->isEnabled());
        EXPECT_EQ(child<QLineEdit>(window, "FindValue")->maxLength(), 30);
        auto* field = child<QComboBox>(window, "TargetField");
        field->setCurrentText(QStringLiteral("City"));
        child<QLineEdit>(window, "FindValue")->setText(QStringLiteral("o"));
        child<QRadioButton>(window, "FindPartial")->click();
        child<QCheckBox>(window, "CaseSensitive")->setChecked(false);
        child<QRadioButton>(window, "ReplacePartial")->click();
        child<QLineEdit>(window, "ReplaceValue")->setText(QStringLiteral("0"));
        user_.answerYes();
        click(window, "Doit");
        // Three cities contain "o": "new  york", "boston" and "lowell". SALEM and quincy have
        // none.
        EXPECT_EQ(window.replacedCount(), 3);
    });
    EXPECT_EQ(user_.shown().at(0).message.title, "Replace");
    // The question separates its lines with \r, and the later messages give the count, then
    // "Replacement done".
    EXPECT_EQ(user_.messageTexts(),
              (QStringList{"Find records where field City\rcontains: \"o\" (not case sensitive)\r"
                           "and replace only the matching text with \"0\"",
                           "Replaced 3 records", "Replacement done"}));
    // ISDEL alone does not keep a record out of "All Records".
    EXPECT_EQ(column("CITY"), (QStringList{"new  y0rk", "SALEM", "b0st0n", "l0well", "quincy"}));
    EXPECT_TRUE(main.filterState().FilterExpression.isEmpty());
    expectIndexesSound();
}

// The value typed with xBase quotes and operators is searched for as typed;
// a result too long for the field leaves the record and is told; text the
// file cannot hold is refused before anything is asked.
TEST_F(ChangeTools, SearchAndReplaceTakesValuesAsTypedAndNeverCutsAResult)
{
    startWith(kRecords);
    runTool<TSearchAndReplace>("SearchReplaceFieldValues1", [&](TSearchAndReplace& window) {
        // The quotes and .or. .t. are matched as literal text, and no record contains that text,
        // so nothing is replaced.
        child<QLineEdit>(window, "FindValue")->setText(QStringLiteral("\" .or. .t. .or. \""));
        child<QRadioButton>(window, "FindPartial")->click();
        child<QLineEdit>(window, "ReplaceValue")->setText(QStringLiteral("Hacked"));
        user_.answerYes();
        click(window, "Doit");
    });
    EXPECT_EQ(user_.messageTexts().mid(1), (QStringList{"Replaced 0 records", "Replacement done"}));
    EXPECT_EQ(column("LNAME"), (QStringList{"smith", "JONES", "x", "x", "adams"}));

    user_.clear();
    runTool<TSearchAndReplace>("SearchReplaceFieldValues1", [&](TSearchAndReplace& window) {
        child<QComboBox>(window, "TargetField")->setCurrentText(QStringLiteral("State"));
        // The find box's maximum length follows the chosen field: 30 for the first field, 20 for
        // State.
        EXPECT_EQ(child<QLineEdit>(window, "FindValue")->maxLength(), 20);
        child<QComboBox>(window, "TargetField")->setCurrentText(QStringLiteral("City"));
        child<QLineEdit>(window, "FindValue")->setText(QStringLiteral("o"));
        child<QRadioButton>(window, "FindPartial")->click();
        child<QRadioButton>(window, "ReplacePartial")->click();
        // Each "o" becomes 21 of them. "new  york" grows from 9 to 29 characters and "lowell" to
        // 26, but "boston" has two and would need 46. That result does not fit the field, so
        // boston is left whole and reported.
        child<QLineEdit>(window, "ReplaceValue")->setText(QString(21, QLatin1Char('o')));
        user_.answerYes();
        click(window, "Doit");
    });
    EXPECT_EQ(user_.messageTexts().mid(1),
              (QStringList{"Replaced 2 records\r\n1 records were not changed: the new text would not fit the field",
                           "Replacement done"}));
    EXPECT_EQ(column("CITY").at(2), "boston");
    EXPECT_EQ(column("CITY").at(0), "new  y" + QString(21, QLatin1Char('o')) + "rk");

    user_.clear();
    runTool<TSearchAndReplace>("SearchReplaceFieldValues1", [&](TSearchAndReplace& window) {
        child<QLineEdit>(window, "FindValue")->setText(QStringLiteral("smith"));
        // These letters are outside Windows-1252. An error is shown before any question, the
        // window stays, and Cancel closes it with nothing changed.
        child<QLineEdit>(window, "ReplaceValue")->setText(QStringLiteral("\u0141\u00f3d\u017a"));
        click(window, "Doit");
        EXPECT_TRUE(window.isVisible());
        click(window, "Cancelbutton");
    });
    ASSERT_EQ(user_.shown().size(), 1u);
    EXPECT_EQ(user_.shown().at(0).message.icon, platform::MessageIcon::Error);
    EXPECT_TRUE(user_.shown().at(0).message.text.contains(QStringLiteral("Windows-1252")));
    EXPECT_EQ(column("LNAME").at(0), "smith");
}

// A record that cannot be written stops the run, and the user is told how
// many records were changed before; "Replacement done" is not said.
TEST_F(ChangeTools, SearchAndReplaceThatFailsTellsWhatItChanged)
{
    startWith(kRecords);
    // A directory put at the index's .pending path stands where the run needs to write, so the
    // first change cannot be written.
    const QString marker = home_.path() + QStringLiteral("DATA/ADD0001.CDX.pending");
    table().engine()->flush();
    ASSERT_TRUE(QDir().mkpath(marker));
    runTool<TSearchAndReplace>("SearchReplaceFieldValues1", [&](TSearchAndReplace& window) {
        child<QLineEdit>(window, "FindValue")->setText(QStringLiteral("x"));
        child<QLineEdit>(window, "ReplaceValue")->setText(QStringLiteral("y"));
        user_.answerYes();
        click(window, "Doit");
    });
    // The directory is removed before the records and indexes are checked.
    QDir().rmdir(marker);
    // There are just two messages, the question and the failure report that says 0 records;
    // "Replacement done" is absent.
    ASSERT_EQ(user_.messageTexts().size(), 2);
    EXPECT_TRUE(user_.messageTexts().at(1).startsWith(
        "Replaced 0 records\r\n\r\nThe replacement stopped before the end of the file:\r\n"))
        << user_.messageTexts().at(1).toStdString();
    EXPECT_EQ(column("LNAME"), (QStringList{"smith", "JONES", "x", "x", "adams"}));
    expectIndexesSound();
}

TEST_F(ChangeTools, SearchAndReplaceOverTheFilterKeepsTheFilter)
{
    startWith(kRecords);
    filterLastName(QStringLiteral("x"));
    const QString query = table().query();
    runTool<TSearchAndReplace>("SearchReplaceFieldValues1", [&](TSearchAndReplace& window) {
        child<QComboBox>(window, "TargetField")->setCurrentText(QStringLiteral("First Name"));
        child<QRadioButton>(window, "FindPartial")->click();
        child<QLineEdit>(window, "FindValue")->setText(QStringLiteral("y"));
        child<QLineEdit>(window, "ReplaceValue")->setText(QStringLiteral("Cyrus"));
        child<QRadioButton>(window, "ReplaceFilter")->click();
        // The No answer leaves the window open with nothing changed, and the Yes then runs the
        // replacement.
        user_.answerNo();
        click(window, "Doit");
        EXPECT_TRUE(window.isVisible());
        user_.answerYes();
        click(window, "Doit");
    });
    // Only record 3's "cy" contains "y". Replacement is whole-field here, so the field becomes
    // "Cyrus", and record 3 stays current.
    EXPECT_EQ(column("FNAME"), (QStringList{"ann", "BOB", "Cyrus", "gone", "di"}));
    EXPECT_EQ(table().query(), query);
    EXPECT_EQ(table().recNo(), 3u);
}

// ---------------------------------------------------------------------------
// Delete Records

TEST_F(ChangeTools, DeleteAllEmptiesTheFileWhateverTheFilter)
{
    startWith(kRecords);
    filterLastName(QStringLiteral("x"));
    runTool<TDeleteRecords>("DeleteRecords1", [&](TDeleteRecords& window) {
        EXPECT_EQ(window.windowTitle(), "Delete Records");
        EXPECT_TRUE(child<QRadioButton>(window, "DeleteAll")->isChecked());
        user_.answerNo();
        click(window, "Doit");
        EXPECT_TRUE(window.isVisible());
        user_.answerYes();
        click(window, "Doit");
    });
    // "Are you sure?" is asked once for the No and once for the Yes. All five records go whatever
    // the filter, and then a hint to rebuild indexes is shown.
    EXPECT_EQ(user_.messageTexts(),
              (QStringList{"Are you sure?", "Are you sure?", "Deleted 5 records",
                           "For optimum space usage, please select\r\n[Rebuild Indexes] from the File menu"}));
    EXPECT_EQ(user_.shown().at(0).message.title, "DELETE");
    EXPECT_EQ(table().recordCount(), 0u);
    expectIndexesSound();
}

// Each choice deletes through the filter on LNAME "x". Record 4's ISDEL field already reads "T"
// without a deletion mark, so it is not deleted again. The filter choice deletes only record 3,
// and the other choice deletes records 1, 2 and 5, each getting "T" and "*".
TEST_F(ChangeTools, DeletingTheFilterRecordsOrTheOthersMarksThemBothWays)
{
    const struct {
        const char* choice;
        QStringList isdel;
        QStringList marks;
        const char* message;
    } cases[] = {
        {"DeleteFilter", {"F", "F", "T", "T", "F"}, {"", "", "*", "", ""}, "Deleted 1 records"},
        {"DeleteNotFilter", {"T", "T", "F", "T", "T"}, {"*", "*", "", "", "*"}, "Deleted 3 records"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        // TearDown and SetUp give each case a fresh file and window.
        TearDown();
        SetUp();
        startWith(kRecords);
        filterLastName(QStringLiteral("x"));
        runTool<TDeleteRecords>("DeleteRecords1", [&](TDeleteRecords& window) {
            EXPECT_TRUE(child(window, c.choice)->isEnabled());
            child<QRadioButton>(window, c.choice)->click();
            user_.answerYes();
            click(window, "Doit");
        });
        // The message after the question gives the count deleted.
        EXPECT_EQ(user_.messageTexts().mid(1, 1), QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(column("ISDEL"), c.isdel);
        EXPECT_EQ(marks(), c.marks);
        expectIndexesSound();
        user_.clear();
    }
}

// With no filter applied, both filter choices are disabled, and Cancel leaves all five records.
TEST_F(ChangeTools, WithoutAFilterOnlyDeleteAllCanBeChosen)
{
    startWith(kRecords);
    runTool<TDeleteRecords>("DeleteRecords1", [&](TDeleteRecords& window) {
        EXPECT_FALSE(child(window, "DeleteFilter")->isEnabled());
        EXPECT_FALSE(child(window, "DeleteNotFilter")->isEnabled());
        click(window, "Cancelbutton");
    });
    EXPECT_EQ(table().recordCount(), 5u);
}

}  // namespace
