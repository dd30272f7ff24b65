// The window "Dial Phone Number": its controls, its settings, the dial it
// hands to the modem or the telephone application, and how it holds still
// while a dial runs. A scripted serial device plays the modem.
#include "dialer/qpdial.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "DialerSupport.h"
#include "dialer/TelephoneApplication.h"
#include "platform/TempDesktop.h"
#include "platform/help/HelpBrowser.h"
#include "platform/help/HelpWindow.h"
#include "platform/system/ScriptedSerialPorts.h"

using dialer::TQPDialer;
using platform::ScriptedSerialPorts;

// Takes the links the desktop would hand to the telephone application.
class TelLinks : public QObject {
    Q_OBJECT
public:
    // The links in the order they arrived. The tests count them to prove that one dial makes
    // exactly one link, and none when the dial is refused.
    QList<QUrl> received;
public slots:
    // QDesktopServices::setUrlHandler in TelephoneApplicationTest names this slot as "call" and
    // invokes it by that name, so renaming it breaks the handler.
    void call(const QUrl& link) { received << link; }
};

namespace {

// The tests check Port2 to reach this device. COM 4 is refused because no device is added for it.
const QString kModem = QStringLiteral("/dev/ttyS1");  // COM 2 by default

// In each test a fresh set of scripted ports holds only kModem until the test adds more devices.
class DialerWindowTest : public DialerTestBase {
protected:
    void SetUp() override
    {
        DialerTestBase::SetUp();
        ports_.addDevice(kModem);
    }
    // A window shown as the main window shows it, without its modal loop.
    std::unique_ptr<TQPDialer> open(const QString& number = QString())
    {
        // A new window on each call. The number is set before show(), because the settings are
        // loaded when the window is shown and the number must come through that load unchanged.
        auto window = std::make_unique<TQPDialer>();
        window->setNumber(number);
        window->show();
        return window;
    }
    // Looks a control up by object name. A missing one is a non-fatal failure that carries its
    // name, followed by a null return; EXPECT is used because ASSERT works only in functions that
    // return void.
    template <class T = QWidget>
    static T* control(const TQPDialer& window, const char* name)
    {
        T* found = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void check(const TQPDialer& window, const char* name)
    {
        // Checking one radio button unchecks the others in its exclusive group. Unlike a click,
        // setChecked emits toggled but not clicked.
        control<QRadioButton>(window, name)->setChecked(true);
    }
    static bool checked(const TQPDialer& window, const char* name)
    {
        return control<QRadioButton>(window, name)->isChecked();
    }
    static void setText(const TQPDialer& window, const char* name, const QString& text)
    {
        control<QLineEdit>(window, name)->setText(text);
    }
    // click() runs the dial synchronously, so the whole modem conversation has been written when
    // it returns.
    static void dial(const TQPDialer& window) { control<QPushButton>(window, "Dialbutton")->click(); }

    // Records each open as "open <path>" in log(), and everything sent to each path in written().
    ScriptedSerialPorts ports_;
};

TEST_F(DialerWindowTest, ControlsAndCaptions)
{
    const auto window = open();
    EXPECT_EQ(window->windowTitle(), "Dial Phone Number");
    const std::pair<const char*, const char*> texts[] = {
        {"PrefixLabel", "Prefix"}, {"NumberLabel", "Number to Dial"}, {"SetupLabel", "Modem Initialization String"},
    };
    for (const auto& [name, text] : texts)
        EXPECT_EQ(control<QLabel>(*window, name)->text(), QLatin1String(text)) << name;
    EXPECT_EQ(control<QGroupBox>(*window, "Port")->title(), "Port");
    EXPECT_EQ(control<QGroupBox>(*window, "ToneOrPulse")->title(), "Method");
    const std::pair<const char*, const char*> radios[] = {
        {"Port1", "COM 1"}, {"Port2", "COM 2"}, {"Port3", "COM 3"}, {"Port4", "COM 4"}, {"PortOther", "Other"},
        {"Tone", "Tone"},   {"Pulse", "Pulse"}, {"TelephoneApplication", "Telephone application"},
    };
    for (const auto& [name, text] : radios)
        EXPECT_EQ(control<QRadioButton>(*window, name)->text(), QLatin1String(text)) << name;
    const std::pair<const char*, const char*> buttons[] = {
        {"Dialbutton", "Dial"}, {"Cancelbutton", "Cancel"}, {"Helpbutton", "Help"}};
    for (const auto& [name, text] : buttons)
        EXPECT_EQ(control<QPushButton>(*window, name)->text(), QLatin1String(text)) << name;
    EXPECT_TRUE(control<QPushButton>(*window, "Dialbutton")->isDefault());
    EXPECT_NE(control<QLineEdit>(*window, "prefix"), nullptr);
    EXPECT_NE(control<QToolButton>(*window, "MouseHelpButton"), nullptr);

    // The ports in two columns, filled top to bottom.
    auto at = [&](const char* name) { return control<QRadioButton>(*window, name)->pos(); };
    EXPECT_EQ(at("Port1").x(), at("Port2").x());
    EXPECT_EQ(at("Port3").x(), at("Port4").x());
    EXPECT_LT(at("Port1").x(), at("Port3").x());
    EXPECT_LT(at("Port1").y(), at("Port2").y());
    EXPECT_EQ(at("Port1").y(), at("Port3").y());

    // Removes any help window left by an earlier test, so the check that follows proves that this
    // click made one.
    delete platform::HelpWindow::instance();
    control<QPushButton>(*window, "Helpbutton")->click();
    ASSERT_NE(platform::HelpWindow::instance(), nullptr);
    platform::HelpBrowser browser;
    // Compared with what a HelpBrowser gives for topic 1031, so the test does not depend on how
    // topic numbers become URLs.
    EXPECT_EQ(platform::HelpWindow::instance()->browser()->source(), browser.topicUrl(1031));
    delete platform::HelpWindow::instance();

    control<QPushButton>(*window, "Cancelbutton")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
}

TEST_F(DialerWindowTest, TheSettingsAreLoadedWhenShown)
{
    // port and method are the raw strings written to Dialing/Port and Dialing/Method, and nullptr
    // leaves the section empty. Both are 0-based: Port "3" is Port4, and Method 0, 1 and 2 are
    // Tone, Pulse and the telephone application.
    const struct {
        const char* port;
        const char* method;
        const char* portButton;
        const char* methodButton;
    } cases[] = {
        {nullptr, nullptr, "Port1", "Tone"},  // a fresh settings file
        {"3", "1", "Port4", "Pulse"},
        {"2", "2", "Port3", "TelephoneApplication"},
        // Out of range, or no number: the defaults.
        {"7", "5", "Port1", "Tone"},
        {"-1", "-1", "Port1", "Tone"},
        {"COM2", "Tone", "Port1", "Tone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.port ? c.port : "none") << " " << (c.method ? c.method : "none"));
        // The section is erased each round, so no case sees the keys of the one before.
        ASSERT_TRUE(settings().eraseSection(QStringLiteral("Dialing")));
        if (c.port) {
            settings().writeString(QStringLiteral("Dialing"), QStringLiteral("Port"), QLatin1String(c.port));
            settings().writeString(QStringLiteral("Dialing"), QStringLiteral("Method"), QLatin1String(c.method));
            // Prefix and Init are written only together with a port, so the cases without one
            // expect empty boxes.
            settings().writeString(QStringLiteral("Dialing"), QStringLiteral("Prefix"), QStringLiteral("9,"));
            settings().writeString(QStringLiteral("Dialing"), QStringLiteral("Init"), QStringLiteral("ATZ"));
        }
        const auto window = open(QStringLiteral("555-1234"));
        EXPECT_TRUE(checked(*window, c.portButton));
        EXPECT_TRUE(checked(*window, c.methodButton));
        EXPECT_EQ(control<QLineEdit>(*window, "prefix")->text(), c.port ? "9," : "");
        EXPECT_EQ(control<QLineEdit>(*window, "SetupString")->text(), c.port ? "ATZ" : "");
        EXPECT_EQ(control<QLineEdit>(*window, "Number")->text(), "555-1234") << "the caller's number stays";
        // The telephone application needs no modem.
        const bool modem = QLatin1String(c.methodButton) != QLatin1String("TelephoneApplication");
        EXPECT_EQ(control<QGroupBox>(*window, "Port")->isEnabled(), modem);
        EXPECT_EQ(control<QLineEdit>(*window, "SetupString")->isEnabled(), modem);
    }
}

TEST_F(DialerWindowTest, DialSavesTheChoicesAndDialsThePrefixThenTheNumber)
{
    const auto window = open(QStringLiteral("555-1234"));
    setText(*window, "prefix", QStringLiteral("9"));
    setText(*window, "SetupString", QStringLiteral("&F"));
    check(*window, "Port2");
    check(*window, "Pulse");
    dial(*window);

    // The init text "&F" gets "AT" in front of it. Pulse dials with ATDP, and the prefix "9" is
    // joined to the number with nothing between. The call ends with ATH, and every line ends in CR
    // LF.
    EXPECT_EQ(ports_.written(kModem), "AT&F\r\nATDP9555-1234\r\nATH\r\n");
    EXPECT_EQ(user_.messageTexts(), QStringList{QStringLiteral("Pick up phone")});
    EXPECT_EQ(control<QLineEdit>(*window, "SetupString")->text(), "&F") << "the box keeps what was typed";
    // Port2 is stored as "1", and Pulse as "1". Device stays empty because a COM port was chosen.
    const std::pair<const char*, const char*> keys[] = {
        {"Prefix", "9"}, {"Init", "&F"}, {"Port", "1"}, {"Method", "1"}, {"Device", ""}};
    for (const auto& [key, value] : keys)
        EXPECT_EQ(stored(key), QLatin1String(value)) << key;

    // The window stays for another dial, with its help back.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(control<QPushButton>(*window, "Helpbutton")->isVisible());
    EXPECT_TRUE(control<QToolButton>(*window, "MouseHelpButton")->isVisible());
    EXPECT_TRUE(control<QPushButton>(*window, "Dialbutton")->isEnabled());

    // The settings are saved even when the dial fails.
    check(*window, "Port4");
    dial(*window);
    EXPECT_EQ(user_.messageTexts().last(), "Unable to open COM4");
    EXPECT_EQ(stored("Port"), "3");

    // The second window reads back what the first one saved, while the first is still open.
    const auto again = open();
    EXPECT_TRUE(checked(*again, "Port4"));
    EXPECT_TRUE(checked(*again, "Pulse"));
    EXPECT_EQ(control<QLineEdit>(*again, "prefix")->text(), "9");
}

// While the dial waits on the modem, the window serves events but cannot
// be dialled again, cancelled or closed.
TEST_F(DialerWindowTest, WhileDialingTheWindowHoldsStill)
{
    const auto window = open(QStringLiteral("555-1234"));
    setText(*window, "SetupString", QStringLiteral("&F"));
    check(*window, "Port2");
    bool looked = false;
    // Posted before the dial, this can run only if the dial spins an event loop while it waits.
    // Inside it, every way out of the window is tried and must be ignored: close(), Escape,
    // reject() and a second Dial.
    QTimer::singleShot(0, window.get(), [&] {
        looked = true;
        EXPECT_TRUE(window->isDialing());
        EXPECT_FALSE(control<QPushButton>(*window, "Dialbutton")->isEnabled());
        EXPECT_FALSE(control<QPushButton>(*window, "Cancelbutton")->isEnabled());
        EXPECT_FALSE(control<QPushButton>(*window, "Helpbutton")->isVisible());
        EXPECT_FALSE(control<QToolButton>(*window, "MouseHelpButton")->isVisible());
        EXPECT_FALSE(window->close());
        QTest::keyClick(window.get(), Qt::Key_Escape);
        window->reject();
        // The Dial button is disabled, and click() on a disabled button does nothing. The single
        // open counted after the dial confirms it.
        dial(*window);
        EXPECT_TRUE(window->isVisible());
    });
    dial(*window);
    EXPECT_TRUE(looked) << "events are served during the dial";
    EXPECT_EQ(ports_.log().count(QStringLiteral("open ") + kModem), 1) << "one dial";
    // No prefix is typed and the method is the default, Tone, so the modem gets ATDT and the bare
    // number.
    EXPECT_EQ(ports_.written(kModem), "AT&F\r\nATDT555-1234\r\nATH\r\n");
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isDialing());
    EXPECT_TRUE(control<QPushButton>(*window, "Cancelbutton")->isEnabled());
    EXPECT_TRUE(window->close()) << "free to go afterwards";
}

TEST_F(DialerWindowTest, TheSerialDevicesOfTheSystemAreOfferedAndKeptByPath)
{
    // /dev/ttyS0 is COM 1 already; the USB modem is offered beside the COM ports.
    ports_.addDevice(QStringLiteral("/dev/ttyS0"));
    ports_.addDevice(QStringLiteral("/dev/ttyACM0"));
    {
        const auto window = open(QStringLiteral("555-1234"));
        auto* devices = control<QComboBox>(*window, "PortDevice");
        // COM 1 and COM 2 stand for ttyS0 and ttyS1, so neither appears in the list, which leaves
        // one item.
        ASSERT_EQ(devices->count(), 1);
        EXPECT_EQ(devices->itemText(0), "/dev/ttyACM0");
        check(*window, "PortOther");
        dial(*window);
        // No init string was typed, so no AT line comes before the dial.
        EXPECT_EQ(ports_.written(QStringLiteral("/dev/ttyACM0")), "ATDT555-1234\r\nATH\r\n");
        EXPECT_EQ(stored("Device"), "/dev/ttyACM0");
    }
    {
        const auto window = open();
        EXPECT_TRUE(checked(*window, "PortOther"));
        EXPECT_EQ(control<QComboBox>(*window, "PortDevice")->currentText(), "/dev/ttyACM0");
    }
    // A device kept from before that is unplugged now is still offered.
    settings().writeString(QStringLiteral("Dialing"), QStringLiteral("Device"), QStringLiteral("/dev/ttyUSB3"));
    {
        const auto window = open();
        EXPECT_TRUE(checked(*window, "PortOther"));
        EXPECT_EQ(control<QComboBox>(*window, "PortDevice")->currentText(), "/dev/ttyUSB3");
        // Two items: the present ttyACM0 and the kept ttyUSB3.
        EXPECT_EQ(control<QComboBox>(*window, "PortDevice")->count(), 2);
        dial(*window);
        // With PortOther, the error names the path, not a COM number.
        EXPECT_EQ(user_.messageTexts().last(), "Unable to open /dev/ttyUSB3");
    }
    // Choosing a COM port again forgets the device.
    {
        const auto window = open();
        check(*window, "Port3");
        dial(*window);
        EXPECT_EQ(stored("Device"), "");
        // Port3 is stored as "2", and Device is cleared.
        EXPECT_EQ(stored("Port"), "2");
    }
}

TEST_F(DialerWindowTest, WithoutOtherDevicesOnlyTheComPortsCanBeChosen)
{
    const auto window = open();
    // Only kModem exists, and it is COM 2, so there is nothing to offer under Other.
    EXPECT_EQ(control<QComboBox>(*window, "PortDevice")->count(), 0);
    EXPECT_FALSE(control<QRadioButton>(*window, "PortOther")->isEnabled());
    EXPECT_FALSE(control<QComboBox>(*window, "PortDevice")->isEnabled());
}

class TelephoneApplicationTest : public DialerWindowTest {
protected:
    void SetUp() override
    {
        DialerWindowTest::SetUp();
        // tel: links go to links_ instead of an external program.
        QDesktopServices::setUrlHandler(QStringLiteral("tel"), &links_, "call");
    }
    void TearDown() override
    {
        // The handler is unset before links_ is destroyed, so later tests cannot dispatch to a
        // dead object.
        QDesktopServices::unsetUrlHandler(QStringLiteral("tel"));
        DialerWindowTest::TearDown();
    }
    void installPhone()
    {
        // Registers, in the temporary desktop, an application that claims x-scheme-handler/tel.
        // Without one, the window refuses to dial, as the next test shows.
        desktop_.addApplication(QStringLiteral("phone.desktop"),
                                "[Desktop Entry]\nType=Application\nName=Phone\nExec=phone %u\n"
                                "MimeType=x-scheme-handler/tel;\n");
    }

    TempDesktop desktop_;
    TelLinks links_;
};

TEST_F(TelephoneApplicationTest, TheNumberIsHandedToTheDesktopsTelephone)
{
    installPhone();
    const auto window = open(QStringLiteral("(212) 555-1234"));
    setText(*window, "prefix", QStringLiteral("9,"));
    check(*window, "TelephoneApplication");
    dial(*window);
    ASSERT_EQ(links_.received.size(), 1);
    // The prefix "9," is joined in front of the number, the blanks are dropped, and the
    // parentheses and comma stay.
    EXPECT_EQ(links_.received.at(0).toString(), "tel:9,(212)555-1234");
    EXPECT_TRUE(ports_.log().isEmpty()) << "no modem";
    // No message is shown on success, unlike the "Pick up phone" of a modem dial.
    EXPECT_TRUE(user_.shown().empty());
    // The telephone application is stored as Method "2".
    EXPECT_EQ(stored("Method"), "2");
    EXPECT_TRUE(window->isVisible());
}

TEST_F(TelephoneApplicationTest, WithoutATelephoneApplicationTheUserIsTold)
{
    const auto window = open(QStringLiteral("555-1234"));
    check(*window, "TelephoneApplication");
    dial(*window);
    EXPECT_TRUE(links_.received.isEmpty());
    EXPECT_EQ(user_.messageTexts(), QStringList{QStringLiteral("There is no telephone application installed.\r\n"
                                                               "Unable to dial number")});

    // Control characters are refused here too.
    installPhone();
    // U+0007 is a control character. With an application now installed, the refusal comes from the
    // number alone, so the message lacks the first line about the missing application.
    setText(*window, "Number", QStringLiteral("555\u00071234"));
    dial(*window);
    EXPECT_TRUE(links_.received.isEmpty());
    EXPECT_EQ(user_.messageTexts().last(), "Unable to dial number");
}

TEST(TelephoneLinkTest, BlanksGoAndEverythingElseIsPartOfTheNumber)
{
    EXPECT_EQ(dialer::telephoneLink(QStringLiteral("+1 (212) 555-1234")).toString(), "tel:+1(212)555-1234");
    // '#' and '?' would start a fragment or a query.
    const QUrl link = dialer::telephoneLink(QStringLiteral("*67 #1?2"));
    EXPECT_EQ(link.scheme(), "tel");
    // Both characters stay in the path, so "*67 #1?2" becomes "*67#1?2", with no fragment and no
    // query.
    EXPECT_EQ(link.path(), "*67#1?2");
    EXPECT_FALSE(link.hasFragment());
    EXPECT_FALSE(link.hasQuery());
}

}  // namespace

#include "DialerWindowTest.moc"
