// The dialog "Search" and the search it starts.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "AppTestSupport.h"
#include "app/TSearchBox.h"
#include "data/AddressTestFile.h"
#include "data/SortOrders.h"
#include "platform/TempProgramDir.h"
#include "platform/ui/ScriptedUserInterface.h"

using app::TSearchBox;

namespace {

// Tests TSearchBox, the search dialog built with the name of a sort order, and app::searchWithBox.
// That function runs the dialog modally over a table, has the chosen order applied through a
// callback, and then finds the typed text. The helpers find the order list, the search text and
// its label by object name; the fixture supplies the scripted user interface and the temporary
// program folder.
class SearchBoxTest : public ::testing::Test {
protected:
    static QComboBox* orders(QDialog* dialog) { return dialog->findChild<QComboBox*>(QStringLiteral("SearchOrder")); }
    static QLineEdit* text(QDialog* dialog) { return dialog->findChild<QLineEdit*>(QStringLiteral("SearchFor")); }
    static QLabel* label(QDialog* dialog) { return dialog->findChild<QLabel*>(QStringLiteral("SearchForLabel")); }

    TempProgramDir home_;
    platform::ScriptedUserInterface user_;
};

TEST_F(SearchBoxTest, TheOrdersAndTheChangingLabel)
{
    // The given name is matched against the order names: "CITY" selects City, and an unknown name
    // falls back to Last Name.
    TSearchBox box(QStringLiteral("CITY"));
    box.show();
    QApplication::setActiveWindow(&box);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    EXPECT_EQ(box.windowTitle(), "Search");
    EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("SearchOrderLabel"))->text(), "Search &Order");
    // There is one entry per sort order, in the order of kSortOrders.
    ASSERT_EQ(orders(&box)->count(), int(data::kSortOrders.size()));
    for (int i = 0; i < orders(&box)->count(); ++i)
        EXPECT_EQ(orders(&box)->itemText(i), QLatin1String(data::kSortOrders[size_t(i)].name));
    EXPECT_EQ(box.orderName(), "City");
    EXPECT_EQ(label(&box)->text(), "Search City starting with...");
    EXPECT_TRUE(text(&box)->hasFocus());

    // Choosing an order, even from the list itself, gives the focus back to the search text and
    // renames the label.
    orders(&box)->setFocus();
    orders(&box)->setCurrentIndex(orders(&box)->findText(QStringLiteral("E-mail")));
    EXPECT_EQ(label(&box)->text(), "Search E-mail starting with...");
    EXPECT_TRUE(text(&box)->hasFocus());

    const std::pair<const char*, const char*> buttons[] = {
        {"OkButton", "Ok"}, {"HelpButton", "Help"}, {"CancelButton", "Cancel"}};
    for (const auto& [name, caption] : buttons)
        EXPECT_EQ(box.findChild<QPushButton*>(QLatin1String(name))->text(), QLatin1String(caption));
    closeHelp();
    box.findChild<QPushButton*>(QStringLiteral("HelpButton"))->click();
    EXPECT_EQ(helpSource(), helpTopicUrl(1026));
    closeHelp();

    TSearchBox unknown(QStringLiteral("Nothing"));
    EXPECT_EQ(unknown.orderName(), "Last Name");
}

TEST_F(SearchBoxTest, OkSwitchesTheOrderAndFindsTheText)
{
    AddressTestFile file;
    file.add({{"LNAME", "Smith"}, {"CITY", "Los Angeles"}, {"STATE", "CA"}});
    file.add({{"LNAME", "Jones"}, {"CITY", "Boston"}, {"STATE", "MA"}});
    const uint32_t shown = file.add({{"LNAME", "Adams"}, {"CITY", "Austin"}, {"STATE", "TX"}});
    QStringList ordersSet;
    auto setOrderTo = [&](const QString& name) {
        ordersSet.append(name);
        // The order is recorded and also set on the table by its tag, so the search runs in that
        // order.
        data::setTableOrder(file.table(), QLatin1String(data::sortOrderNamed(name)->tag));
    };
    auto search = [&](const char* order, const char* typed, const char* button = "OkButton") {
        // The script acts on the TSearchBox that searchWithBox shows: it picks the order, types
        // the text and presses a button.
        whenModal<TSearchBox>([=](TSearchBox* box) {
            orders(box)->setCurrentIndex(orders(box)->findText(QLatin1String(order)));
            QTest::keyClicks(text(box), QLatin1String(typed));
            box->findChild<QPushButton*>(QLatin1String(button))->click();
        });
        return app::searchWithBox(file.table(), QStringLiteral("Last Name"), setOrderTo);
    };

    // "los ang" finds "Los Angeles", so the text is matched regardless of case.
    EXPECT_TRUE(search("City", "los ang"));
    EXPECT_EQ(file.value("LNAME"), "Smith");
    EXPECT_EQ(ordersSet, QStringList{"City"});

    // A miss switches the order all the same and keeps the record.
    file.table().goTo(shown);
    EXPECT_FALSE(search("Last Name", "zz"));
    EXPECT_EQ(file.table().recNo(), shown);
    EXPECT_EQ(ordersSet.size(), 2);

    // Cancel, or Ok without a text: nothing happens.
    EXPECT_FALSE(search("City", "bos", "CancelButton"));
    // An empty text with Ok neither sets the order nor moves the record.
    EXPECT_FALSE(search("City", ""));
    EXPECT_EQ(ordersSet.size(), 2);
    EXPECT_EQ(file.table().recNo(), shown);
}

}  // namespace
