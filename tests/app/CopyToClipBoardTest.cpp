// "Copy To Clipboard": the dialog "Copy Record To Clipboard" and the menu
// command that puts the current record of a real address file on the
// system clipboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "AppTestSupport.h"
#include "app/TCopyToClipBoard.h"
#include "data/AddressFile.h"
#include "data/NewFieldLengths.h"
#include "platform/TempProgramDir.h"
#include "platform/db/DataTable.h"
#include "platform/ui/ScriptedUserInterface.h"

using app::TCopyToClipBoard;

namespace {

const char* const kGroupBoxes[] = {"name", "address", "phonenumbers", "codes", "comments"};
const QString kUntouched = QStringLiteral("left on the clipboard before");

class CopyToClipBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = home_.path() + "ADD0001.DBF";
        ASSERT_TRUE(data::CreateAddressFile(path_, data::NewFieldLengths()));
        ASSERT_TRUE(data::OpenDBFTable(path_, table_));
        QApplication::clipboard()->setText(kUntouched);
    }

    void addRecord()
    {
        table_.append();
        const std::pair<const char*, const char*> values[] = {
            {"FNAME", "Mary"}, {"MIDDLE", "Q"},      {"LNAME", "Jones"},  {"ORG", "Acme"},
            {"STREET", "1 Elm"}, {"CITY", "Troy"},   {"STATE", "NY"},     {"ZIP", "12180"},
            {"PHONE", "555-1"}, {"CODES", "XY"},     {"USER1", "note"},
        };
        for (const auto& [field, value] : values)
            table_.fieldByName(QLatin1String(field))->setAsString(QLatin1String(value));
        table_.post();
    }

    static QCheckBox* box(const QWidget& dialog, const char* name)
    {
        return dialog.findChild<QCheckBox*>(QLatin1String(name));
    }

    TempProgramDir home_;
    platform::ScriptedUserInterface user_;
    QString path_;
    platform::DataTable table_;
};

TEST_F(CopyToClipBoardTest, OpensWithEveryGroupTicked)
{
    TCopyToClipBoard dialog;
    EXPECT_EQ(dialog.windowTitle(), "Copy Record To Clipboard");
    const char* const captions[] = {"Name, Organization, Title", "Address", "Phone Numbers", "Codes",
                                    "Comments 1 && 2"};  // shown "Comments 1 & 2"
    for (size_t i = 0; i < std::size(kGroupBoxes); ++i) {
        SCOPED_TRACE(kGroupBoxes[i]);
        QCheckBox* group = box(dialog, kGroupBoxes[i]);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->text(), captions[i]);
        EXPECT_TRUE(group->isChecked());
    }
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("OkButton"))->text(), "Ok");
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("CancelButton"))->text(), "Cancel");
    const data::RecordTextGroups groups = dialog.groups();
    EXPECT_TRUE(groups.name && groups.address && groups.phones && groups.codes && groups.comments);
}

TEST_F(CopyToClipBoardTest, PutsTheTickedGroupsOnTheClipboard)
{
    addRecord();
    const QString copied = QStringLiteral("Record copied to Windows Clipboard");
    const struct {
        const char* what;
        std::function<void(TCopyToClipBoard*)> user;
        QString clipboard;
        QStringList messages;
    } cases[] = {
        {"all groups",
         [](TCopyToClipBoard* d) { d->findChild<QPushButton*>(QStringLiteral("OkButton"))->click(); },
         "Mary Q. Jones \nAcme\n1 Elm\nTroy  NY 12180\nPhone  :555-1\nCodes :XY\nComment 1 :note\n", {copied}},
        {"codes and comments unticked",
         [](TCopyToClipBoard* d) {
             box(*d, "codes")->click();
             box(*d, "comments")->click();
             d->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
         },
         "Mary Q. Jones \nAcme\n1 Elm\nTroy  NY 12180\nPhone  :555-1\n", {copied}},
        {"nothing ticked",
         [](TCopyToClipBoard* d) {
             for (const char* name : kGroupBoxes)
                 box(*d, name)->setChecked(false);
             d->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
         },
         "", {copied}},
        {"cancelled", [](TCopyToClipBoard* d) { d->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click(); },
         kUntouched, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QApplication::clipboard()->setText(kUntouched);
        user_.clear();
        bool shown = false;
        whenModal<TCopyToClipBoard>([&](TCopyToClipBoard* dialog) {
            shown = true;
            c.user(dialog);
        });
        app::ToClipboard1Click(nullptr, table_);
        EXPECT_TRUE(shown);
        EXPECT_EQ(QApplication::clipboard()->text(), c.clipboard);
        EXPECT_EQ(user_.messageTexts(), c.messages);
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(user_.shown()[0].message.title, "Information");
        }
    }
}

TEST_F(CopyToClipBoardTest, WithoutACurrentRecordNothingIsAskedOrCopied)
{
    // A dialog that comes anyway is closed, so that the test fails instead of waiting.
    bool shown = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&shown] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->reject();
        }
    });
    guard.start(10);
    app::ToClipboard1Click(nullptr, table_);  // an empty file
    table_.close();
    app::ToClipboard1Click(nullptr, table_);  // no file
    EXPECT_FALSE(shown);
    EXPECT_TRUE(user_.shown().empty());
    EXPECT_EQ(QApplication::clipboard()->text(), kUntouched);
}

}  // namespace
