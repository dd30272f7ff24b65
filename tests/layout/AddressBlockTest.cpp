// The address block: its lines for each combination of switches that
// matters, the fields an address file lacks (read as empty and told once
// when printing), and the two dialogs of this folder's objects, "Address
// Label Layout" and "Intelligent Mail Barcode", driven as a user would.
#include "LayoutTestSupport.h"
#include "app/AppTestSupport.h"

#include "layout/AddressBlock.h"
#include "layout/Kpmdalab.h"
#include "layout/TAddressLayout.h"
#include "layout/TIMbSettings.h"
#include "platform/db/DataTable.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "xbase/Table.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace layout;
using namespace layouttest;

namespace {

AddressValues publicRecord()
{
    // Every field is filled, so each switch shows its effect on the lines.
    AddressValues v;
    v.prefix = QStringLiteral("Mr.");
    v.first = QStringLiteral("John");
    v.middle = QStringLiteral("Q");
    v.last = QStringLiteral("Public");
    v.title = QStringLiteral("Director");
    v.organisation = QStringLiteral("Acme Inc");
    v.street = QStringLiteral("12 Main St");
    v.street2 = QStringLiteral("Suite 4");
    v.city = QStringLiteral("Springfield");
    v.state = QStringLiteral("IL");
    v.zip = QStringLiteral("62701");
    v.country = QStringLiteral("USA");
    v.phone = QStringLiteral("555-0100");
    return v;
}

TEST(AddressComposition, SwitchesAndZipPlaces)
{
    using Z = TZipFormatOptions;
    // The name line ends in a blank, and the middle initial gets a period.
    const QString name = QStringLiteral("Mr. John Q. Public ");
    const struct {
        const char* what;
        std::function<void(AddressSwitches&, AddressValues&)> change;
        QStringList lines;
    } cases[] = {
        {"new object", [](AddressSwitches&, AddressValues&) {},
         {name, "Director", "Acme Inc", "12 Main St", "Suite 4", "Springfield  IL 62701", "USA"}},
        {"zip before city", [](AddressSwitches& s, AddressValues&) { s.zipOptions = Z::zoBeforeCity; },
         {name, "Director", "Acme Inc", "12 Main St", "Suite 4", "62701 Springfield IL ", "USA"}},
        {"zip after country", [](AddressSwitches& s, AddressValues&) { s.zipOptions = Z::zoAfterCountry; },
         {name, "Director", "Acme Inc", "12 Main St", "Suite 4", "Springfield IL", "USA 62701"}},
        {"zip before country", [](AddressSwitches& s, AddressValues&) { s.zipOptions = Z::zoBeforeCountry; },
         {name, "Director", "Acme Inc", "12 Main St", "Suite 4", "Springfield IL", "62701 USA"}},
        {"no zip", [](AddressSwitches& s, AddressValues&) { s.useZip = false; },
         {name, "Director", "Acme Inc", "12 Main St", "Suite 4", "Springfield IL", "USA"}},
        {"zip with the city, no city line",
         [](AddressSwitches& s, AddressValues&) { s.useCityState = false; },
         {name, "Director", "Acme Inc", "12 Main St", "Suite 4", "62701", "USA"}},
        {"zip with the country, no country line",
         [](AddressSwitches& s, AddressValues&) {
             s.useCountry = false;
             s.zipOptions = Z::zoBeforeCountry;
         },
         {name, "Director", "Acme Inc", "12 Main St", "Suite 4", "Springfield IL", "62701"}},
        {"zip with the city, no city line and no country line",
         [](AddressSwitches& s, AddressValues&) {
             s.useCityState = false;
             s.useCountry = false;
             s.zipOptions = Z::zoBeforeCity;
         },
         {name, "Director", "Acme Inc", "12 Main St", "Suite 4", "62701"}},
        {"phone, no name, title or street 2",
         [](AddressSwitches& s, AddressValues&) {
             s.usePhone = true;
             s.useName = false;
             s.useTitle = false;
             s.useStreet2 = false;
         },
         {"Acme Inc", "12 Main St", "Springfield  IL 62701", "USA", "555-0100"}},
        {"empty name parts", [](AddressSwitches&, AddressValues& v) {
             v.prefix.clear();
             v.middle = QStringLiteral("   ");
             v.title.clear();
             v.street2.clear();
             v.country.clear();
         },
         {"John Public ", "Acme Inc", "12 Main St", "Springfield  IL 62701"}},
        {"middle name gets its period", [](AddressSwitches&, AddressValues& v) { v.middle = QStringLiteral("Quincy"); },
         {"Mr. John Quincy. Public ", "Director", "Acme Inc", "12 Main St", "Suite 4", "Springfield  IL 62701", "USA"}},
        {"city without state", [](AddressSwitches&, AddressValues& v) { v.state.clear(); },
         {name, "Director", "Acme Inc", "12 Main St", "Suite 4", "Springfield  62701", "USA"}},
        {"state without city", [](AddressSwitches&, AddressValues& v) { v.city.clear(); },
         {name, "Director", "Acme Inc", "12 Main St", "Suite 4", " IL 62701", "USA"}},
        {"no city, state or zip: no line", [](AddressSwitches&, AddressValues& v) {
             v.city.clear();
             v.state.clear();
             v.zip.clear();
         },
         {name, "Director", "Acme Inc", "12 Main St", "Suite 4", "USA"}},
        {"leading blanks kept on plain lines, taken off combined parts",
         [](AddressSwitches&, AddressValues& v) {
             v.organisation = QStringLiteral("  Acme Inc");
             v.city = QStringLiteral("  Springfield");
         },
         {name, "Director", "  Acme Inc", "12 Main St", "Suite 4", "Springfield  IL 62701", "USA"}},
        {"capitals: a to z only",
         [](AddressSwitches& s, AddressValues& v) {
             s.upperCase = true;
             v.street = QStringLiteral("Rue \u00c9lys\u00e9e");
         },
         {"MR. JOHN Q. PUBLIC ", "DIRECTOR", "ACME INC", "RUE \u00c9LYS\u00e9E", "SUITE 4", "SPRINGFIELD  IL 62701",
          "USA"}},
        {"nothing chosen",
         [](AddressSwitches& s, AddressValues&) {
             // This is positional aggregate initialisation, so it follows the member order of
             // AddressSwitches. With every switch off, no line is produced.
             s = {false, false, false, false, false, false, false, false, false, Z::zoAfterState, false};
         },
         {}},
    };
    // Each case starts from default switches and the full record before its change is applied.
    for (const auto& c : cases) {
        AddressSwitches switches;
        AddressValues values = publicRecord();
        c.change(switches, values);
        EXPECT_EQ(composeAddress(values, switches), c.lines) << c.what;
    }
}

// An address file without TITLE, STREET2, COUNTRY and PHONE.
class AddressFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        const std::string path = QFile::encodeName(dir_.filePath(QStringLiteral("ADDR.DBF"))).toStdString();
        // The file has nine fields and lacks TITLE, STREET2, COUNTRY and PHONE. Index 3 is LNAME
        // and index 6 is CITY, as used below.
        xbase::Table::create(path, {{"PREFIX", 'C', 5, 0}, {"FNAME", 'C', 15, 0}, {"MIDDLE", 'C', 10, 0},
                                    {"LNAME", 'C', 20, 0}, {"ORG", 'C', 20, 0}, {"STREET", 'C', 30, 0},
                                    {"CITY", 'C', 20, 0}, {"STATE", 'C', 10, 0}, {"ZIP", 'C', 10, 0}});
        {
            auto table = xbase::Table::open(path);
            // Only the last name and the city are set, so the block's other fields read empty.
            for (const char* last : {"Public", "Doe"}) {
                table->append();
                table->setString(3, last);
                table->setString(6, "Springfield");
                table->post();
            }
        }
        table_.open(QString::fromStdString(path));
        surface_.setDataSet(&table_);
    }

    QTemporaryDir dir_;
    platform::DataTable table_;
    LayoutSurface surface_;
};

TEST_F(AddressFile, MissingFieldsReadAsEmptyAndAreToldOncePerPrintRun)
{
    platform::ScriptedUserInterface user;
    auto* block = addObject<TKDMultiLineAddressLabel>(surface_);
    AddressSwitches switches;
    switches.usePhone = true;
    block->setSwitches(switches);
    // Because usePhone is on here, PHONE joins the three fields the defaults print. The list keeps
    // the order TITLE, STREET2, COUNTRY, PHONE.
    EXPECT_EQ(missingAddressFields(&table_, switches),
              (QStringList{QStringLiteral("TITLE"), QStringLiteral("STREET2"), QStringLiteral("COUNTRY"),
                           QStringLiteral("PHONE")}));
    // In the designer nothing is said.
    ASSERT_TRUE(table_.goTo(1));
    surface_.RefreshData();
    EXPECT_TRUE(user.shown().empty());

    surface_.setPrinting(true);
    // Two records are refreshed while printing, but the check after the loop expects exactly one
    // message for the whole run.
    for (uint32_t record : {1u, 2u}) {
        ASSERT_TRUE(table_.goTo(record));
        surface_.RefreshData();
        // The composition goes on past the missing fields to the city line.
        EXPECT_EQ(block->items().last(), QStringLiteral("Springfield  "));
    }
    ASSERT_EQ(user.shown().size(), 1u);
    EXPECT_EQ(user.shown()[0].message.text,
              QStringLiteral("The address file has no fields TITLE, STREET2, COUNTRY, PHONE.\r\n"
                             "The addresses are printed without them."));

    // Only the fields the switches print count.
    switches = AddressSwitches{};
    switches.useTitle = switches.useStreet2 = switches.useCountry = false;
    EXPECT_TRUE(missingAddressFields(&table_, switches).isEmpty());
    switches.useCountry = true;
    EXPECT_EQ(missingAddressFields(&table_, switches), QStringList{QStringLiteral("COUNTRY")});
}

TEST_F(AddressFile, TheMenuItemOpensTheLayoutDialog)
{
    ScriptedDialogs dialogs;
    surface_.setDialogs(&dialogs);
    int changes = 0;
    surface_.setChangeListener([&] { ++changes; });
    auto* block = addObject<TKDMultiLineAddressLabel>(surface_);
    ASSERT_TRUE(table_.goTo(1));
    surface_.RefreshData();
    AddressSwitches chosen;
    chosen.useName = false;
    chosen.upperCase = true;
    // The scripted answers are used in order. The first trigger gets nullopt, as if cancelled, and
    // changes nothing. The second applies the chosen switches and calls the change listener once.
    dialogs.addresses = {std::nullopt, chosen};
    // The last two captions of the block's menu are a separator and "Address Layout".
    EXPECT_EQ(block->menu().captions().mid(block->menu().captions().size() - 2),
              (QStringList{QStringLiteral("-"), QStringLiteral("Address Layout")}));
    ASSERT_TRUE(block->menu().trigger(u"Address Layout"));
    EXPECT_EQ(changes, 0);
    ASSERT_TRUE(block->menu().trigger(u"Address Layout"));
    EXPECT_EQ(block->switches(), chosen);
    EXPECT_EQ(changes, 1);
    // The surface refreshed the block with its new switches.
    EXPECT_EQ(block->items(), QStringList{QStringLiteral("SPRINGFIELD  ")});
}

// ---- The "Address Label Layout" dialog ----

QCheckBox* check(QWidget* dialog, const char* name)
{
    return dialog->findChild<QCheckBox*>(QLatin1String(name));
}
QRadioButton* radio(QWidget* dialog, const char* name)
{
    return dialog->findChild<QRadioButton*>(QLatin1String(name));
}

TEST(AddressLayoutDialog, ControlsShowTheSwitches)
{
    AddressSwitches switches;
    switches.useTitle = false;
    switches.usePhone = true;
    switches.zipOptions = TZipFormatOptions::zoAfterCountry;
    TAddressLayout dialog(switches);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Address Label Layout"));
    dialog.show();
    const struct {
        const char* name;
        const char* caption;
        bool checked;
    } checks[] = {
        {"Namecheck", "&Name", true},           {"TitleCheck", "&Title", false},
        {"CompanyCheck", "&Organization", true}, {"StreetCheck", "Address &1", true},
        {"Street2Check", "Address &2", true},    {"PhoneCheck", "&Phone #1", true},
        {"CityStateCheck", "City + &State", true}, {"CountryCheck", "&Country", true},
        {"ZipCheck", "&Zip/Postal code", true},  {"Uppercasecheck", "&Uppercase", false},
    };
    for (const auto& c : checks) {
        QCheckBox* box = check(&dialog, c.name);
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->text(), QLatin1String(c.caption));
        EXPECT_EQ(box->isChecked(), c.checked) << c.name;
    }
    const struct {
        const char* name;
        const char* caption;
    } radios[] = {{"rAfterState", "&After state"}, {"rBeforecity", "&Before city"},
                  {"rAftercountry", "A&fter country"}, {"rBeforecountry", "B&efore country"}};
    for (const auto& r : radios) {
        ASSERT_NE(radio(&dialog, r.name), nullptr) << r.name;
        EXPECT_EQ(radio(&dialog, r.name)->text(), QLatin1String(r.caption));
        EXPECT_TRUE(radio(&dialog, r.name)->isEnabled());
        // Only the radio for the chosen place, after the country, is checked. All four are enabled
        // because the zip is in use.
        EXPECT_EQ(radio(&dialog, r.name)->isChecked(), QLatin1String(r.name) == QLatin1String("rAftercountry"));
    }
    for (const char* name : {"OKButton", "Cancelbutton", "Helpbutton"})
        EXPECT_NE(dialog.findChild<QPushButton*>(QLatin1String(name)), nullptr) << name;
    // Before any click, the dialog hands back the switches it was given.
    EXPECT_EQ(dialog.chosenSwitches(), switches);
    // closeHelp runs before and after, so help left open by another test cannot affect what
    // helpSource reports.
    closeHelp();
    dialog.Helpbutton->click();
    EXPECT_EQ(helpSource(), helpTopicUrl(40009));
    closeHelp();
}

TEST(AddressLayoutDialog, ZipCheckEnablesThePlacesAndOkTakesTheControls)
{
    AddressSwitches switches;
    switches.useZip = false;
    std::optional<AddressSwitches> chosen;
    // The callback is set up before runAddressLayoutDialog opens the modal dialog it drives.
    whenModal<TAddressLayout>([](TAddressLayout* dialog) {
        // With useZip false, the place radios start disabled until the zip box is checked.
        EXPECT_FALSE(radio(dialog, "rBeforecity")->isEnabled());
        check(dialog, "ZipCheck")->click();
        EXPECT_TRUE(radio(dialog, "rBeforecity")->isEnabled());
        radio(dialog, "rBeforecity")->click();
        check(dialog, "Namecheck")->click();
        check(dialog, "Uppercasecheck")->click();
        dialog->OKButton->click();
    });
    chosen = runAddressLayoutDialog(nullptr, switches);
    // Clicking the zip box back on restores the default useZip. The expected switches therefore
    // differ from the defaults only in name, zip place and capitals.
    AddressSwitches expected;
    expected.useName = false;
    expected.zipOptions = TZipFormatOptions::zoBeforeCity;
    expected.upperCase = true;
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, expected);

    // Cancel throws away the Namecheck click, and the run returns no switches.
    whenModal<TAddressLayout>([](TAddressLayout* dialog) {
        check(dialog, "Namecheck")->click();
        dialog->Cancelbutton->click();
    });
    EXPECT_FALSE(runAddressLayoutDialog(nullptr, switches).has_value());
}

// ---- The "Intelligent Mail Barcode" dialog ----

QLineEdit* edit(QWidget* dialog, const char* name)
{
    return dialog->findChild<QLineEdit*>(QLatin1String(name));
}

TEST(IntelligentMailDialog, LimitsAndAnswers)
{
    platform::ScriptedUserInterface user;
    // The mailer identifier starts at 6 digits, which leaves 9 for the serial number. Together the
    // two always take 15 digits: 9 + 6 here, and 6 + 9 after three digits are typed.
    const ImbSettings start{QStringLiteral("ZIP"), QStringLiteral("STREET"), {"00", "700", "123456", "000000001"}};
    whenModal<TIMbSettings>([](TIMbSettings* dialog) {
        EXPECT_EQ(edit(dialog, "MailerIdEdit")->text(), QStringLiteral("123456"));
        EXPECT_EQ(dialog->SerialLabel->text(), QStringLiteral("Se&rial number (9 digits):"));
        // Letters are not taken; a 9-digit mailer identifier leaves 6 for the serial number.
        edit(dialog, "ServiceTypeEdit")->clear();
        QTest::keyClicks(edit(dialog, "ServiceTypeEdit"), QStringLiteral("3a01"));
        // The letter is refused as it is typed, so "3a01" becomes "301".
        EXPECT_EQ(edit(dialog, "ServiceTypeEdit")->text(), QStringLiteral("301"));
        QTest::keyClicks(edit(dialog, "MailerIdEdit"), QStringLiteral("789"));
        EXPECT_EQ(dialog->SerialLabel->text(), QStringLiteral("Se&rial number (6 digits):"));
        EXPECT_EQ(edit(dialog, "SerialEdit")->maxLength(), 6);
        // The second digit of the barcode identifier is 0 to 4.
        edit(dialog, "BarcodeIdEdit")->clear();
        QTest::keyClicks(edit(dialog, "BarcodeIdEdit"), QStringLiteral("17"));
        // The 7 is refused because the second digit must be 0 to 4, so only "1" remains.
        EXPECT_EQ(edit(dialog, "BarcodeIdEdit")->text(), QStringLiteral("1"));
        dialog->OKButton->click();  // refused: one digit
        EXPECT_TRUE(dialog->isVisible());
        QTest::keyClicks(edit(dialog, "BarcodeIdEdit"), QStringLiteral("4"));
        edit(dialog, "SerialEdit")->setText(QStringLiteral("42"));
        // This is the second Ok. With "14" and serial "42" it is accepted, and the serial comes
        // back zero-padded to 6 digits as "000042".
        dialog->OKButton->click();
    });
    const std::optional<ImbSettings> chosen = runIntelligentMailDialog(nullptr, start);
    // Exactly one message appears, from the Ok refused for the one-digit barcode identifier.
    ASSERT_EQ(user.shown().size(), 1u);
    EXPECT_EQ(user.shown()[0].message.text, QStringLiteral("The barcode identifier must be 2 digits."));
    ASSERT_TRUE(chosen.has_value());
    // The serial number is padded to its length.
    EXPECT_EQ(*chosen, (ImbSettings{QStringLiteral("ZIP"), QStringLiteral("STREET"),
                                    {"14", "301", "123456789", "000042"}}));

    whenModal<TIMbSettings>([](TIMbSettings* dialog) {
        closeHelp();
        dialog->HelpButton->click();
        EXPECT_EQ(helpSource(), helpTopicUrl(40020));
        closeHelp();
        dialog->CancelButton->click();
    });
    // Cancel, after the help check, returns no settings.
    EXPECT_FALSE(runIntelligentMailDialog(nullptr, start).has_value());
}

}  // namespace
