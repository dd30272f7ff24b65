// Add on a real address file: the New Record dialog, the city/state fill,
// the duplicate question, the values and the focus, as a table of settings;
// and the tab stops of the skipped fields.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "AppTestSupport.h"
#include "app/AddRecord.h"
#include "app/Beep.h"
#include "app/TGetFirstLastZip.h"
#include "data/AddressTestFile.h"
#include "platform/TempProgramDir.h"
#include "platform/system/Clock.h"
#include "platform/ui/ScriptedUserInterface.h"

namespace {

using P = data::AddingPreferences;
using V = QMap<QString, QString>;

const char* const kValueFields[] = {"LNAME", "FNAME", "ORG", "STREET", "STREET2", "CITY",
                                    "STATE", "ZIP",   "COUNTRY", "DATE", "TAG"};

P with(std::initializer_list<bool P::*> flags, const char* country = "")
{
    P preferences;
    for (auto flag : flags)
        preferences.*flag = true;
    preferences.defaultCountry = QLatin1String(country);
    return preferences;
}

class AddRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Clock::setFixed(QDateTime(QDate(1997, 4, 28), QTime(14, 5, 9)));
        file_.add({{"LNAME", "JONES"}, {"FNAME", "MARY"}, {"ORG", "Acme"}, {"STREET", "1 Elm St"},
                   {"CITY", "Boston"}, {"STATE", "MA"}, {"ZIP", "02134"}, {"COUNTRY", "USA"}});
        shown_ = file_.add({{"LNAME", "Tremblay"}, {"ORG", "Parliament"}, {"STREET", "24 Sussex Dr"},
                            {"STREET2", "Suite 1"}, {"CITY", "Ottawa"}, {"STATE", "ON"}, {"ZIP", "K1A 0B1"},
                            {"TAG", "272WJBX"}});
    }
    void TearDown() override { platform::Clock::useSystemTime(); }

    // Types into the New Record dialog when it comes and presses Ok (or Cancel).
    void answerDialog(const QString& last, const QString& first, const QString& zip, bool ok = true)
    {
        whenModal<app::TGetFirstLastZip>([=, this](app::TGetFirstLastZip* dialog) {
            dialogShown_ = true;
            for (const auto& [name, text] : {std::pair{"LastName", last}, {"FirstName", first}, {"ZipCode", zip}})
                if (auto* box = dialog->findChild<QLineEdit*>(QLatin1String(name)); box && box->isVisible())
                    box->setText(text);
            dialog->findChild<QPushButton*>(ok ? QStringLiteral("OkButton") : QStringLiteral("CancelButton"))->click();
        });
    }
    V newValues()
    {
        V values;
        for (const char* field : kValueFields)
            if (!file_.value(field).isEmpty())
                values.insert(QLatin1String(field), file_.value(field));
        return values;
    }

    TempProgramDir home_;
    platform::ScriptedUserInterface user_;
    AddressTestFile file_;
    uint32_t shown_ = 0;
    bool dialogShown_ = false;
};

struct AddCase {
    const char* name;
    P preferences;
    std::array<const char*, 3> typed;  // last, first, zip; nullptr: no dialog
    V values;
    const char* focus;
};

TEST_F(AddRecordTest, ValuesAndFocusForEachSetting)
{
    const AddCase cases[] = {
        {"no options", P(), {}, V(), "Last"},
        {"duplicate check only", with({&P::autoDupCheck}), {"Smith", "Ann", ""},
         V{{"LNAME", "Smith"}, {"FNAME", "Ann"}}, "Middle"},
        {"fill only, from a ZIP prefix", with({&P::plugCityState}), {"", "", "021"},
         V{{"ZIP", "021"}, {"CITY", "Boston"}, {"STATE", "MA"}}, "Last"},
        {"fill finds nothing, carry takes over", with({&P::plugCityState, &P::carryCity, &P::carryState, &P::carryZip}),
         {"", "", "99999"}, V{{"ZIP", "99999"}, {"CITY", "Ottawa"}, {"STATE", "ON"}}, "Last"},
        {"both, a new name", with({&P::plugCityState, &P::autoDupCheck}), {"Jones", "Ma", "k1a"},
         V{{"LNAME", "Jones"}, {"FNAME", "Ma"}, {"ZIP", "k1a"}, {"CITY", "Ottawa"}, {"STATE", "ON"}}, "Middle"},
        {"carry all", with({&P::carryOrg, &P::carrySA1, &P::carrySA2, &P::carryCity, &P::carryState, &P::carryZip,
                            &P::carryCountry}, "USA"),
         {}, V{{"ORG", "Parliament"}, {"STREET", "24 Sussex Dr"}, {"STREET2", "Suite 1"}, {"CITY", "Ottawa"},
               {"STATE", "ON"}, {"ZIP", "K1A 0B1"}, {"COUNTRY", "USA"}}, "Last"},
        {"default country and date", with({&P::plugDate}, "Canada"), {},
         V{{"COUNTRY", "Canada"}, {"DATE", "19970428"}}, "Last"},
        {"skips", with({&P::skipLastName, &P::skipFirstName, &P::skipMiddleInitial}), {}, V(), "Prefix"},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        file_.table().goTo(shown_);
        const uint32_t before = file_.table().recordCount();
        dialogShown_ = false;
        if (c.typed[0])
            answerDialog(QLatin1String(c.typed[0]), QLatin1String(c.typed[1]), QLatin1String(c.typed[2]));
        bool memoCleared = false;
        const std::optional<QString> focus =
            app::addNewRecord(file_.table(), c.preferences, [&memoCleared] { memoCleared = true; });
        ASSERT_TRUE(focus.has_value());
        EXPECT_EQ(*focus, QLatin1String(c.focus));
        EXPECT_EQ(dialogShown_, c.typed[0] != nullptr);
        EXPECT_TRUE(memoCleared);
        EXPECT_EQ(file_.table().state(), platform::DataState::Insert);
        EXPECT_EQ(newValues(), c.values);
        file_.table().post();
        EXPECT_EQ(file_.table().recordCount(), before + 1);
    }
    EXPECT_TRUE(user_.shown().empty());
}

TEST_F(AddRecordTest, DecliningTheDuplicateShowsItAndAddsNothing)
{
    file_.table().goTo(shown_);
    answerDialog(QStringLiteral("jones"), QStringLiteral("mary"), QString());
    user_.answerNo();
    const int beeps = app::beepCount();
    EXPECT_FALSE(app::addNewRecord(file_.table(), with({&P::autoDupCheck}), {}));
    EXPECT_EQ(app::beepCount(), beeps + 1);
    ASSERT_EQ(user_.shown().size(), 1u);
    const platform::MessageRequest& question = user_.shown().front().message;
    EXPECT_EQ(question.title, "Possible Duplicate");
    EXPECT_EQ(question.text,
              "Possible duplicate: \r\n\r\nMARY JONES\r\n1 Elm St\r\nBoston,MA 02134\r\n\r\nContinue adding?");
    EXPECT_EQ(question.defaultAnswer, platform::MessageAnswer::No);
    EXPECT_EQ(question.icon, platform::MessageIcon::Question);
    EXPECT_EQ(file_.table().state(), platform::DataState::Browse);
    EXPECT_EQ(file_.table().recordCount(), 2u);
    EXPECT_EQ(file_.value("LNAME"), "JONES");
}

TEST_F(AddRecordTest, AcceptingTheDuplicateAddsTheRecord)
{
    file_.table().goTo(shown_);
    answerDialog(QStringLiteral("Jones"), QStringLiteral("Mary"), QString());
    user_.answerYes();
    EXPECT_EQ(app::addNewRecord(file_.table(), with({&P::autoDupCheck}), {}), "Middle");
    EXPECT_EQ(file_.value("LNAME"), "Jones");
    file_.table().post();
    EXPECT_EQ(file_.table().recordCount(), 3u);
    EXPECT_TRUE(user_.problems().isEmpty());
}

// The check looks past the filter; declining a duplicate the filter hides
// keeps the record that was shown.
TEST_F(AddRecordTest, ADuplicateOutsideTheFilterIsStillFound)
{
    file_.table().setQuery(QStringLiteral("UPPER(STATE)=\"ON\" .and. !ISDEL"));
    user_.answerNo();
    EXPECT_FALSE(app::CheckDupName(file_.table(), QStringLiteral("Mary"), QStringLiteral("Jones")));
    EXPECT_EQ(file_.value("LNAME"), "Tremblay");
    EXPECT_EQ(user_.shown().size(), 1u);
    EXPECT_TRUE(app::CheckDupName(file_.table(), QStringLiteral("Ma"), QStringLiteral("Jones")));
    EXPECT_EQ(user_.shown().size(), 1u);
}

TEST_F(AddRecordTest, CancellingTheDialogLeavesTheTable)
{
    file_.table().goTo(shown_);
    answerDialog(QStringLiteral("Smith"), QString(), QStringLiteral("021"), false);
    bool memoCleared = false;
    EXPECT_FALSE(app::addNewRecord(file_.table(), with({&P::plugCityState, &P::autoDupCheck}),
                                   [&memoCleared] { memoCleared = true; }));
    EXPECT_TRUE(dialogShown_);
    EXPECT_FALSE(memoCleared);
    EXPECT_EQ(file_.table().state(), platform::DataState::Browse);
    EXPECT_EQ(file_.table().recNo(), shown_);
    EXPECT_EQ(file_.table().recordCount(), 2u);
}

TEST_F(AddRecordTest, SkippedFieldsLoseTheirTabStopUntilOff)
{
    QWidget card;
    for (const data::SkipControl& skip : data::kSkipControls)
        (new QLineEdit(&card))->setObjectName(QLatin1String(skip.control));
    (new QLineEdit(&card))->setObjectName(QStringLiteral("Street"));
    const P preferences = with({&P::skipLastName, &P::skipEmail, &P::skipComments2});

    app::SetSkipFields(&card, preferences, true);
    for (const data::SkipControl& skip : data::kSkipControls) {
        SCOPED_TRACE(skip.control);
        const bool skipped = preferences.*skip.flag;
        EXPECT_EQ(card.findChild<QWidget*>(QLatin1String(skip.control))->focusPolicy(),
                  skipped ? Qt::ClickFocus : Qt::StrongFocus);
    }
    EXPECT_EQ(card.findChild<QWidget*>(QStringLiteral("Street"))->focusPolicy(), Qt::StrongFocus);
    app::SetSkipFields(&card, preferences, false);
    for (const data::SkipControl& skip : data::kSkipControls)
        EXPECT_EQ(card.findChild<QWidget*>(QLatin1String(skip.control))->focusPolicy(), Qt::StrongFocus);
}

}  // namespace
