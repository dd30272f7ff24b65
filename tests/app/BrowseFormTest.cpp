// The window "Address Browse": the grid over the open file, its buttons,
// tagging, its placement, and the column order kept in FIELDS.LST.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>

#include "AppTestSupport.h"
#include "app/Beep.h"
#include "app/TAddressBrowseForm.h"
#include "data/AddressCalcFields.h"
#include "data/AddressTestFile.h"
#include "data/FieldOrderFile.h"
#include "data/RecordEditing.h"
#include "platform/TempProgramDir.h"
#include "platform/db/DataSource.h"
#include "platform/db/DataTableModel.h"
#include "platform/dbcontrols/DbGrid.h"
#include "platform/system/IniFile.h"
#include "platform/system/SettingsFile.h"
#include "platform/ui/ScriptedUserInterface.h"

using app::TAddressBrowseForm;

namespace {

const QString kTagId = QStringLiteral("272WJBX");

class BrowseFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(home_.path() + QStringLiteral("sysdata")));
        for (const char* name : {"Adams", "Baker", "Clark"})
            file_.add({{"LNAME", QLatin1String(name)}, {"CITY", QStringLiteral("Boston")}});
        table().setCalcFieldsHandler([](platform::DataTable& t) { data::calculateAddressFields(t, kTagId); });
        table().first();
        source_.setDataSet(&table());
    }
    platform::DataTable& table() { return file_.table(); }
    static QPushButton* button(QWidget* form, const char* name)
    {
        return form->findChild<QPushButton*>(QLatin1String(name));
    }
    static platform::DbGrid* grid(QWidget* form)
    {
        return form->findChild<platform::DbGrid*>(QStringLiteral("BrowseGrid"));
    }
    std::function<void()> toggler()
    {
        return [this] {
            ++toggles_;
            data::toggleTag(table(), kTagId);
        };
    }
    QStringList fieldNames()
    {
        QStringList names;
        for (int i = 0; i < table().fieldCount(); ++i)
            names.append(table().field(i)->fieldName());
        return names;
    }

    TempProgramDir home_;
    platform::ScriptedUserInterface user_;
    AddressTestFile file_;
    platform::DataSource source_;
    int toggles_ = 0;
};

TEST_F(BrowseFormTest, TheGridShowsTheVisibleFieldsReadOnly)
{
    TAddressBrowseForm form(&source_, toggler());
    EXPECT_EQ(form.windowTitle(), "Address Browse");
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(button(&form, "TagButton")->text(), "&Tag");
    EXPECT_EQ(button(&form, "OkButton")->text(), "Ok");
    EXPECT_EQ(button(&form, "HelpButton")->text(), "Help");
    platform::DataTableModel* model = grid(&form)->tableModel();
    ASSERT_NE(model, nullptr);
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles.append(model->headerData(c, Qt::Horizontal).toString());
    QStringList visible;
    for (int i = 0; i < table().fieldCount(); ++i)
        if (table().field(i)->isVisible())
            visible.append(table().field(i)->displayLabel());
    EXPECT_EQ(titles, visible);
    EXPECT_EQ(titles.first(), "Tagged");
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(grid(&form)->editTriggers(), QAbstractItemView::NoEditTriggers);

    form.show();
    closeHelp();
    button(&form, "HelpButton")->click();
    EXPECT_EQ(helpSource(), helpTopicUrl(1034));
    closeHelp();
}

TEST_F(BrowseFormTest, NavigationBeepsAtTheEnds)
{
    TAddressBrowseForm form(&source_, toggler());
    form.show();
    const int beeps = app::beepCount();
    button(&form, "RecordPrev")->click();
    EXPECT_EQ(app::beepCount(), beeps + 1);
    button(&form, "RecordNext")->click();
    EXPECT_EQ(file_.value("LNAME"), "Baker");
    button(&form, "RecordLast")->click();
    EXPECT_EQ(file_.value("LNAME"), "Clark");
    EXPECT_EQ(app::beepCount(), beeps + 1);
    button(&form, "RecordNext")->click();
    EXPECT_EQ(app::beepCount(), beeps + 2);
    EXPECT_EQ(file_.value("LNAME"), "Clark");
    button(&form, "RecordFirst")->click();
    EXPECT_EQ(file_.value("LNAME"), "Adams");
    button(&form, "RecordNext")->click();
    button(&form, "RecordPrev")->click();
    button(&form, "RecordPrev")->click();  // at the first again
    EXPECT_EQ(file_.value("LNAME"), "Adams");
    EXPECT_EQ(app::beepCount(), beeps + 3);
    EXPECT_TRUE(data::hasCurrentRecord(table()));
}

TEST_F(BrowseFormTest, TagButtonAndDoubleClickToggleTheTag)
{
    TAddressBrowseForm form(&source_, toggler());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    button(&form, "TagButton")->click();
    EXPECT_EQ(toggles_, 1);
    EXPECT_EQ(file_.value("TAG"), kTagId);
    EXPECT_EQ(grid(&form)->tableModel()->index(0, 0).data().toString(), "Yes");

    // A double click on the second row makes it current and toggles its tag.
    platform::DbGrid* view = grid(&form);
    const QRect cell = view->visualRect(view->tableModel()->index(1, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(toggles_, 2);
    EXPECT_EQ(file_.value("LNAME"), "Baker");
    EXPECT_EQ(file_.value("TAG"), kTagId);
    button(&form, "TagButton")->click();
    EXPECT_EQ(file_.value("TAG"), "");
}

TEST_F(BrowseFormTest, ThePlacementIsSavedAndRestored)
{
    const QRect placed(40, 50, 600, 380);
    {
        TAddressBrowseForm form(&source_, toggler());
        form.show();
        form.setGeometry(placed);
        button(&form, "OkButton")->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    const platform::IniFile ini(platform::SettingsFile());
    const QString section = QStringLiteral("TAddressBrowseForm_Placement");
    EXPECT_EQ(ini.readInteger(section, QStringLiteral("Left"), -1), placed.left());
    EXPECT_EQ(ini.readInteger(section, QStringLiteral("Right"), -1), placed.right() + 1);

    TAddressBrowseForm again(&source_, toggler());
    again.show();
    EXPECT_EQ(again.geometry(), placed);
}

// Moving "City" first in the grid makes it first in the next browse, also
// after a restart of the program.
TEST_F(BrowseFormTest, TheColumnOrderIsKeptInFieldsLst)
{
    whenModal<TAddressBrowseForm>([](TAddressBrowseForm* form) {
        QHeaderView* header = grid(form)->horizontalHeader();
        platform::DataTableModel* model = grid(form)->tableModel();
        const int city = model->columnOf(model->table()->fieldByName(QStringLiteral("CITY")));
        header->moveSection(header->visualIndex(city), 0);
        button(form, "OkButton")->click();
    });
    app::browseAddresses(source_, toggler());
    EXPECT_EQ(table().field(0)->fieldName(), "CITY");
    const QStringList order = fieldNames();
    EXPECT_EQ(data::readFieldOrderFile(data::fieldOrderFilePath()), order);

    AddressTestFile nextRun;
    platform::DataSource nextSource;
    nextSource.setDataSet(&nextRun.table());
    QStringList titles;
    whenModal<TAddressBrowseForm>([&titles](TAddressBrowseForm* form) {
        platform::DataTableModel* model = grid(form)->tableModel();
        for (int c = 0; c < model->columnCount(); ++c)
            titles.append(model->headerData(c, Qt::Horizontal).toString());
        button(form, "OkButton")->click();
    });
    app::browseAddresses(nextSource, {});
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(titles.first(), "City");
    EXPECT_TRUE(user_.shown().empty());
}

TEST_F(BrowseFormTest, NoBrowseWhileEditingButTheOrderIsRead)
{
    QFile list(home_.path() + QStringLiteral("sysdata/FIELDS.LST"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("ZIP\r\n");
    list.close();
    table().edit();
    // Should the window come all the same, it is closed again (and noted).
    bool shown = false;
    QTimer::singleShot(200, [&shown] {
        if (auto* form = qobject_cast<TAddressBrowseForm*>(QApplication::activeModalWidget())) {
            shown = true;
            form->reject();
        }
    });
    const int beeps = app::beepCount();
    app::browseAddresses(source_, toggler());
    QTest::qWait(250);
    EXPECT_FALSE(shown);
    EXPECT_EQ(app::beepCount(), beeps + 1);
    EXPECT_EQ(table().field(0)->fieldName(), "ZIP");
    table().cancel();
}

}  // namespace
