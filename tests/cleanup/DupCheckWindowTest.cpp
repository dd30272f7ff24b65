// "Check && Repair &Duplicates": the window TDupCheck over a real address
// file — the check by name and by street, the grid of the possible
// duplicates, deleting one of a pair with both marks, and the table, its
// filter and its columns given back without the index.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include "CleanupWindowSupport.h"
#include "cleanup/qpdups.h"
#include "data/FilterQuery.h"
#include "platform/system/ProgramDir.h"

using cleanup::TDupCheck;

namespace {

const std::vector<Record> kRecords = {
    {{"LNAME", "Jones"}, {"FNAME", "Ann"}, {"STREET", "123 Main St"}},
    {{"LNAME", "Smith"}, {"FNAME", "Bob"}, {"STREET", "9 Oak Rd"}},
    {{"LNAME", "JONES"}, {"FNAME", "ann"}, {"STREET", "123 Maple Ave"}},
    {{"LNAME", "Jones"}, {"FNAME", "Amy"}, {"STREET", "77 Elm St"}},
    {{"LNAME", "Brown"}, {"FNAME", "Cy"}, {"STREET", "5 Pine Rd"}},
};

class DupCheckWindow : public CleanupWindowTest {
protected:
    // Path of the index the window builds to show the possible duplicates: it must exist while the
    // grid is shown and be gone once the window has been left by Return.
    QString indexPath() const { return platform::ProgramDir() + QStringLiteral("_chkdup.idx"); }

    // Picks the kind of check by its radio button and starts it. The street length is set even for
    // kinds 0 and 1, where the spin box is hidden, so the default of 30 is simply written again.
    static void check(TDupCheck& window, int kind, int streetChars = 30)
    {
        // The QByteArray made by toLatin1() lives until the end of this full expression, so the
        // pointer child() receives stays valid while it searches.
        child<QRadioButton>(window, QStringLiteral("KindofCheck%1").arg(kind).toLatin1().constData())->click();
        child<QSpinBox>(window, "AddressChars")->setValue(streetChars);
        click(window, "CheckitButton");
    }
    // The fields of the visible columns, in the grid's order.
    static QStringList columnFields(const platform::DbGrid& grid)
    {
        QStringList fields;
        // Reads the model's columns in their display order, so moved columns show where the grid
        // puts them.
        for (int c = 0; c < grid.tableModel()->columnCount(); ++c)
            fields << grid.tableModel()->fieldAt(c)->fieldName();
        return fields;
    }
};

TEST_F(DupCheckWindow, TheStreetCharactersAreAskedForTheStreetCheckOnly)
{
    startWith(kRecords);
    runTool<TDupCheck>("DuplicatesReport1", [&](TDupCheck& window) {
        EXPECT_EQ(window.windowTitle(), "Check and Repair Duplicates");
        auto* chars = child<QSpinBox>(window, "AddressChars");
        EXPECT_EQ(chars->value(), 30);
        EXPECT_EQ(chars->maximum(), 30);
        EXPECT_EQ(chars->minimum(), 1);
        EXPECT_TRUE(child<QRadioButton>(window, "KindofCheck0")->isChecked());
        // Hidden at first because kind 0 starts checked; only kind 2, the street check, shows the
        // spin box and its label.
        EXPECT_FALSE(chars->isVisible());
        child<QRadioButton>(window, "KindofCheck2")->click();
        EXPECT_TRUE(chars->isVisible());
        EXPECT_TRUE(child(window, "AddressCharsLabel")->isVisible());
        child<QRadioButton>(window, "KindofCheck1")->click();
        EXPECT_FALSE(chars->isVisible());
        // runTool requires the window to be closed by the callback; Return does that in every test
        // here.
        click(window, "ReturnButton");
    });
}

// The pair of Ann Jones is found, letter case aside; deleting one of them
// after the question marks it deleted both ways; closing gives the filter,
// the order and the file back without the index.
TEST_F(DupCheckWindow, ThePairIsShownAndDeletingOneMarksItBothWays)
{
    app::TAddressMain& main = startWith(kRecords);
    // A last-name filter is set before the tool opens, so the test can see the window swap it for
    // "!ISDEL" and then give it back.
    main.filterState().QueryValues[data::qvLastName] = QStringLiteral("J");
    main.ApplyFilter();
    const QString query = table().query();
    const QString order = main.CurrentOrder();

    runTool<TDupCheck>("DuplicatesReport1", [&](TDupCheck& window) {
        EXPECT_EQ(table().query(), "!ISDEL");
        check(window, 0);
        // The count is one less than the records in the group: the two Ann Jones records (1 and 3)
        // count 1.
        EXPECT_EQ(window.foundCount(), 1);
        EXPECT_EQ(child<QLabel>(window, "LabelCount")->text(), "Found 1 possible duplicates");
        EXPECT_TRUE(child(window, "GridPanel")->isVisible());
        EXPECT_FALSE(child(window, "SetupPanel")->isVisible());
        EXPECT_FALSE(child(window, "Cancelbutton")->isVisible());
        EXPECT_TRUE(QFileInfo::exists(indexPath()));
        auto* grid = child<platform::DbGrid>(window, "ChkDupsGrid");
        EXPECT_EQ(gridColumn(*grid, "FNAME"), (QStringList{"Ann", "ann"}));

        // No keeps the record; Yes deletes the current one (the first).
        user_.answerNo();
        // The first answer is No, so the record stays and the grid keeps both rows.
        click(window, "DeleteButton");
        EXPECT_EQ(user_.shown().back().message.text, "Delete this record?");
        EXPECT_EQ(user_.shown().back().message.icon, platform::MessageIcon::Information);
        EXPECT_EQ(gridColumn(*grid, "FNAME").size(), 2);
        user_.answerYes();
        // Yes deletes the current row, the first one, record 1 "Ann", leaving "ann" alone in the
        // grid.
        click(window, "DeleteButton");
        EXPECT_EQ(gridColumn(*grid, "FNAME"), QStringList{"ann"});
        click(window, "ReturnButton");
    });
    EXPECT_FALSE(QFileInfo::exists(indexPath()));
    EXPECT_EQ(table().query(), query);
    EXPECT_EQ(main.CurrentOrder(), order);
    EXPECT_EQ(table().engine()->order(), table().engine()->tagOrdinal("LNAME"));
    expectIndexesSound();
    // Record 1 carries both marks, ISDEL true and the engine's delete mark, and no other record
    // has either.
    EXPECT_EQ(column("ISDEL"), (QStringList{"T", "F", "F", "F", "F"}));
    EXPECT_EQ(marks(), (QStringList{"*", "", "", "", ""}));
    EXPECT_TRUE(user_.problems().isEmpty()) << user_.problems().join('\n').toStdString();
}

// Ctrl+Del in the grid deletes as the Delete button does, never with one mark only.
TEST_F(DupCheckWindow, CtrlDelInTheGridAsksAndDeletesBothWays)
{
    startWith(kRecords);
    runTool<TDupCheck>("DuplicatesReport1", [&](TDupCheck& window) {
        check(window, 1);  // the three Joneses with an A
        // Records 1, 3 and 4 share "Jones" and the initial A (three records, count 2); Smith and
        // Brown stand apart.
        EXPECT_EQ(window.foundCount(), 2);
        auto* grid = child<platform::DbGrid>(window, "ChkDupsGrid");
        EXPECT_EQ(gridColumn(*grid, "FNAME"), (QStringList{"Amy", "Ann", "ann"}));
        user_.answerYes();
        // The Yes was scripted before the key press, so the question is answered at once and the
        // current row, Amy, record 4, goes.
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(user_.shown().back().message.text, "Delete this record?");
        EXPECT_EQ(gridColumn(*grid, "FNAME"), (QStringList{"Ann", "ann"}));
        click(window, "ReturnButton");
    });
    EXPECT_EQ(column("ISDEL"), (QStringList{"F", "F", "F", "T", "F"}));
    EXPECT_EQ(marks(), (QStringList{"", "", "", "*", ""}));
    expectIndexesSound();
}

// A street check puts STREET beside the tag while the window is open, and
// back where it was afterwards.
TEST_F(DupCheckWindow, TheStreetCheckShowsTheStreetSecondAndPutsItBack)
{
    startWith(kRecords);
    // The table's field order is captured before the street check moves STREET, so it can be
    // compared afterwards.
    const QStringList before = [&] {
        QStringList names;
        for (int i = 0; i < table().fieldCount(); ++i)
            names << table().field(i)->fieldName();
        return names;
    }();
    runTool<TDupCheck>("DuplicatesReport1", [&](TDupCheck& window) {
        // Five characters give "123 M" for records 1 and 3 only, one pair; the other streets
        // differ within that length.
        check(window, 2, 5);
        EXPECT_EQ(window.foundCount(), 1);
        auto* grid = child<platform::DbGrid>(window, "ChkDupsGrid");
        EXPECT_EQ(columnFields(*grid).mid(0, 2), (QStringList{"Tagged", "STREET"}));
        EXPECT_EQ(gridColumn(*grid, "STREET"), (QStringList{"123 Main St", "123 Maple Ave"}));
        click(window, "ReturnButton");
    });
    QStringList after;
    for (int i = 0; i < table().fieldCount(); ++i)
        after << table().field(i)->fieldName();
    EXPECT_EQ(after, before);
}

TEST_F(DupCheckWindow, NoDuplicatesShowTheCountAndNoGrid)
{
    // Jones Ann and Smith Bob share nothing, so the check ends with a count of 0.
    startWith({kRecords[0], kRecords[1]});
    runTool<TDupCheck>("DuplicatesReport1", [&](TDupCheck& window) {
        check(window, 0);
        EXPECT_TRUE(window.checkDone());
        EXPECT_EQ(child<QLabel>(window, "LabelCount")->text(), "Found 0 possible duplicates");
        EXPECT_FALSE(child(window, "GridPanel")->isVisible());
        EXPECT_TRUE(child(window, "ReturnButton")->isVisible());
        click(window, "ReturnButton");
    });
    EXPECT_FALSE(QFileInfo::exists(indexPath()));
    expectIndexesSound();
}

TEST_F(DupCheckWindow, AnIndexThatCannotBeCreatedIsToldAndTheWindowCloses)
{
    startWith(kRecords);
    // A folder is created at the index's path, so the index file cannot be made there.
    ASSERT_TRUE(QDir().mkpath(indexPath()));
    runTool<TDupCheck>("DuplicatesReport1", [&](TDupCheck& window) {
        check(window, 0);
        EXPECT_EQ(user_.messageTexts(), QStringList{"Unable to create " + QDir::toNativeSeparators(indexPath())});
        EXPECT_FALSE(window.busy());
        EXPECT_TRUE(child(window, "ReturnButton")->isVisible());
        click(window, "ReturnButton");
    });
    // The folder is taken away before the open file's indexes are checked.
    QDir().rmdir(indexPath());
    expectIndexesSound();
}

TEST_F(DupCheckWindow, CancelStopsTheCheck)
{
    startWith(kRecords);
    runTool<TDupCheck>("DuplicatesReport1", [&](TDupCheck& window) {
        // The click is queued with a zero timer, so it cannot fire until events are processed
        // during the check started below; the scripted Yes answers "Cancel operation?".
        QTimer::singleShot(0, &window, [&window] { click(window, "Cancelbutton"); });
        user_.answerYes();
        check(window, 1);
        EXPECT_EQ(user_.messageTexts(), QStringList{"Cancel operation?"});
        EXPECT_TRUE(window.checkDone());
        EXPECT_EQ(window.foundCount(), 0);  // stopped after the first record
        click(window, "ReturnButton");
    });
    // A cancelled check leaves no index behind either.
    EXPECT_FALSE(QFileInfo::exists(indexPath()));
}

}  // namespace
