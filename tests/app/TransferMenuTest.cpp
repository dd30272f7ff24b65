// Import and export from the main window: the menu items, the hand-offs
// (the file closed for the import windows and opened again; the table lent
// for the older files and the export) and what the card shows afterwards.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "AppTestSupport.h"
#include "MainWindowSupport.h"
#include "data/RecentFiles.h"
#include "transfer/TAsciiImport.h"
#include "transfer/TAsciiMatch.h"
#include "transfer/TCopyOut.h"
#include "transfer/TImportOlder.h"
#include "transfer/MatchGrid.h"

namespace {

class TransferMenuTest : public MainWindowTest {
protected:
    // Writes the given records to add0001.DBF and lists it as the only recent file before the main
    // window is started.
    app::TAddressMain& startWith(const std::vector<Record>& records)
    {
        const QString path = dataPath(QStringLiteral("add0001.DBF"));
        // The DATA folder is made before the file is written.
        QDir().mkpath(home_.path() + QStringLiteral("DATA"));
        makeAddressFile(path, records);
        data::PutMRUList({path});
        return start();
    }
    QAction* action(const char* name) const
    {
        QAction* found = window_->findChild<QAction*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

TEST_F(TransferMenuTest, TheImportAndExportItemsAreShown)
{
    startWith({{{"LNAME", "Jones"}}});
    // All six import and export items must be visible; a missing one is named in the failure.
    for (const char* name : {"mnuImportDbf", "mnuImportAscii", "mnuImport1x", "mnuImport2x", "mnuImportVCard", "mnuExport"})
        EXPECT_TRUE(action(name)->isVisible()) << name;
    EXPECT_TRUE(window_->findChild<QMenu*>(QStringLiteral("ImportMenu"))->menuAction()->isVisible());
    // The & marks the keyboard mnemonic of the item.
    EXPECT_EQ(action("mnuImportVCard")->text(), QStringLiteral("Import from v&Card"));
    EXPECT_TRUE(action("mnuExport")->isEnabled());
}

TEST_F(TransferMenuTest, AsciiImportReopensTheFileWithTheNewRecordsInItsOrder)
{
    app::TAddressMain& window = startWith({{{"LNAME", "Jones"}}});
    const QString csv = home_.path() + QStringLiteral("in.csv");
    {
        QFile out(csv);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Two lines, so two records are imported.
        out.write("Adams\r\nZimmer\r\n");
    }
    whenModal<transfer::TAsciiImport>([this, csv](transfer::TAsciiImport* dialog) {
        // The file answer is scripted before Select is clicked, so the file prompt returns the CSV
        // path.
        user_.answerFile(csv);
        dialog->findChild<QPushButton*>(QStringLiteral("SelectButton"))->click();
        // Registered before Match is clicked, so it handles the matching dialog that click opens:
        // the first grid row is matched to "Field 1" and OK is clicked.
        whenModal<transfer::TAsciiMatch>([](transfer::TAsciiMatch* match) {
            match->ImportGrid->setMatched(0, QStringLiteral("Field 1"));
            match->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        });
        dialog->findChild<QPushButton*>(QStringLiteral("MatchButton"))->click();
        dialog->findChild<QPushButton*>(QStringLiteral("ImportButton"))->click();
    });
    action("mnuImportAscii")->trigger();
    EXPECT_EQ(user_.messageTexts(), QStringList{QStringLiteral("Import complete. Imported 2 records.")});
    ASSERT_TRUE(window.TableQPW().isActive());
    // Jones plus the two imported records gives 3.
    EXPECT_EQ(window.TableQPW().queryCount(), 3u);
    EXPECT_EQ(lastName(), QStringLiteral("Adams"));  // the first record of the Last Name order
    EXPECT_EQ(statusText(), QStringLiteral("3 records (no filter)"));
}

TEST_F(TransferMenuTest, ExportNeedsRecordsAndPutsTheRecordBack)
{
    app::TAddressMain& window = startWith({{{"LNAME", "Adams"}}, {{"LNAME", "Baker"}}});
    // Moves to the last record, Baker, so the check after the export shows the current record was
    // put back.
    window.RecordLastClick();
    ASSERT_EQ(lastName(), QStringLiteral("Baker"));
    const QString target = home_.path() + QStringLiteral("out.txt");
    whenModal<transfer::TCopyOut>([this, target](transfer::TCopyOut* dialog) {
        dialog->ToAscii->click();
        user_.answerFile(target);
        dialog->SaveAsButton->click();
    });
    action("mnuExport")->trigger();
    EXPECT_EQ(lastName(), QStringLiteral("Baker"));
    QFile out(target);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // Two records exported give two newline characters.
    EXPECT_EQ(out.readAll().count('\n'), 2);
    EXPECT_TRUE(user_.problems().isEmpty()) << user_.problems().join('\n').toStdString();
}

TEST_F(TransferMenuTest, ImportOfAnOlderFileRefusesTheOpenFile)
{
    app::TAddressMain& window = startWith({{{"LNAME", "Adams"}}});
    whenModal<transfer::TImportOlder>([this, &window](transfer::TImportOlder* dialog) {
        // The file of the open table is chosen, which the import must refuse.
        user_.answerFile(window.CurrentFileName());
        dialog->findChild<QPushButton*>(QStringLiteral("SelectButton"))->click();
        dialog->reject();
    });
    action("mnuImport2x")->trigger();
    EXPECT_EQ(user_.messageTexts(), QStringList{QStringLiteral("Cannot import a file to itself")});
    EXPECT_TRUE(window.TableQPW().isActive());
    // The refusal leaves the file open with its single record.
    EXPECT_EQ(statusText(), QStringLiteral("1 records (no filter)"));
}

}  // namespace
