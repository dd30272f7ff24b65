// TDialer on a real serial line: a pseudo-terminal stands in for the modem
// and the test reads every byte the dialer wrote, in order. A scripted
// device plays the modem that never takes a command.
#include "dialer/Dialer.h"

#include <gtest/gtest.h>

#include "DialerSupport.h"
#include "platform/PseudoTerminal.h"
#include "platform/system/QtSerialPorts.h"
#include "platform/system/ScriptedSerialPorts.h"

using dialer::TComPort;
using dialer::TDialer;
using dialer::TMethod;
using platform::ScriptedSerialPorts;

namespace {

// Each test maps its pseudo-terminal to COM3 in the settings and points the dialer at COM3, so
// everything Dial writes can be read back from line_.
class DialerTest : public DialerTestBase {
protected:
    void SetUp() override
    {
        DialerTestBase::SetUp();
        ASSERT_TRUE(line_.isValid());
        mapComPort(3, line_.path());
        dialer_.setComPort(TComPort::dpCOM3);
    }
    // Dials, and returns what the line had received when "Pick up phone" came.
    QByteArray dialSeenAtPickUp()
    {
        QByteArray seen;
        // Reading the line when the message comes up, before the scripted OK, captures only the
        // bytes sent before "Pick up phone"; the hang-up comes later.
        user_.onMessage = [this, &seen] { seen += line_.readAll(); };
        EXPECT_TRUE(dialer_.Dial());
        // It is cleared before returning because the lambda refers to the local `seen`.
        user_.onMessage = nullptr;
        return seen;
    }
    // Messages are indexed in the order they were shown.
    const platform::MessageRequest& message(size_t i) const { return user_.shown().at(i).message; }

    PseudoTerminal line_;
    TDialer dialer_;
};

// An initialization without a leading "at" in any letter case gets "AT" put in front ("&F" becomes
// "AT&F", "A" becomes "ATA"), is sent before the dial command, and adds a wait of 1500 ticks; with
// no initialization there is no wait.
TEST_F(DialerTest, TheModemGetsTheCommandsInOrder)
{
    const struct {
        const char* name;
        const char* number;
        const char* init;
        TMethod method;
        QByteArray beforePickUp;
        qint64 wait;
        const char* initAfter;
    } cases[] = {
        {"prefix and number, tone", "9555-1234", "", TMethod::dmTone, "ATDT9555-1234\r\n", 0, ""},
        {"AT put in front", "555-1234", "&F", TMethod::dmTone, "AT&F\r\nATDT555-1234\r\n", 1500, "AT&F"},
        {"at in small letters kept", "555-1234", "at&f", TMethod::dmTone, "at&f\r\nATDT555-1234\r\n", 1500, "at&f"},
        {"mixed case kept", "555-1234", "aTZ", TMethod::dmTone, "aTZ\r\nATDT555-1234\r\n", 1500, "aTZ"},
        {"a lone A", "555-1234", "A", TMethod::dmTone, "ATA\r\nATDT555-1234\r\n", 1500, "ATA"},
        {"pulse", "(212) 555-1234", "", TMethod::dmPulse, "ATDP(212) 555-1234\r\n", 0, ""},
        {"an empty number dials the prefix alone", "9", "", TMethod::dmTone, "ATDT9\r\n", 0, ""},
        {"nothing to dial at all", "", "", TMethod::dmTone, "ATDT\r\n", 0, ""},
        {"dial modifiers pass", "9,W1-800-555-0199;@!", "", TMethod::dmTone, "ATDT9,W1-800-555-0199;@!\r\n", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        user_.clear();
        dialer_.setNumberToDial(QLatin1String(c.number));
        dialer_.setInitStr(QLatin1String(c.init));
        dialer_.setMethod(c.method);
        // The clock is fixed, so ticks advance only by the waits the dialer itself makes, and the
        // difference can be compared exactly.
        const qint64 before = platform::Clock::tickCount();

        EXPECT_EQ(dialSeenAtPickUp(), c.beforePickUp);
        // What is left on the line after dialSeenAtPickUp returns is the hang-up sent after the
        // user's OK.
        EXPECT_EQ(line_.readAll(), "ATH\r\n") << "the hang-up follows the user's OK";
        EXPECT_EQ(platform::Clock::tickCount() - before, c.wait) << "the wait after the initialization";
        EXPECT_EQ(dialer_.InitStr(), QLatin1String(c.initAfter)) << "the property keeps the AT";
        ASSERT_EQ(user_.shown().size(), 1u);
        EXPECT_EQ(message(0).text, "Pick up phone");
        EXPECT_EQ(message(0).title, "Information");
        EXPECT_EQ(message(0).buttons, platform::MessageButtons::Ok);
    }
    EXPECT_TRUE(user_.problems().isEmpty());
}

TEST_F(DialerTest, APortThatCannotBeOpenedIsNamed)
{
    // A path in the program folder that no device sits on, so opening COM2 fails.
    mapComPort(2, home_.path() + QStringLiteral("ttyNONE"));
    dialer_.setComPort(TComPort::dpCOM2);
    dialer_.setNumberToDial(QStringLiteral("555-1234"));
    EXPECT_FALSE(dialer_.Dial());

    // Busy: held open by another connection.
    platform::QtSerialPorts ports;
    std::unique_ptr<platform::SerialConnection> holder = ports.open(line_.path());
    ASSERT_NE(holder, nullptr);
    dialer_.setComPort(TComPort::dpCOM3);
    EXPECT_FALSE(dialer_.Dial());
    holder->close(0);

    // A device path that does not exist is tried in place of the COM port and named in its own
    // message.
    dialer_.setDevicePath(home_.path() + QStringLiteral("ttyUSB9"));
    EXPECT_FALSE(dialer_.Dial());

    EXPECT_EQ(user_.messageTexts(), QStringList({QStringLiteral("Unable to open COM2"), QStringLiteral("Unable to open COM3"),
                                                 QStringLiteral("Unable to open ") + home_.path() + "ttyUSB9"}));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(message(i).title, "Error");
        EXPECT_EQ(message(i).icon, platform::MessageIcon::Error);
    }
    // None of the three failures wrote a byte to COM3's line.
    EXPECT_EQ(line_.readAll(), QByteArray());
}

TEST_F(DialerTest, ADevicePathIsDialledInsteadOfTheComPort)
{
    PseudoTerminal usbModem;
    ASSERT_TRUE(usbModem.isValid());
    // With a device path set, the dialer writes there and sends nothing to COM3.
    dialer_.setDevicePath(usbModem.path());
    dialer_.setNumberToDial(QStringLiteral("555-1234"));
    dialSeenAtPickUp();
    EXPECT_EQ(usbModem.readAll(), "ATDT555-1234\r\nATH\r\n");
    EXPECT_EQ(line_.readAll(), QByteArray());
}

// A CR or LF in a stored number would end the dial command and make the
// rest a command of its own; such texts are refused before the port opens.
TEST_F(DialerTest, ControlCharactersNeverReachTheModem)
{
    const struct {
        const char* name;
        QString number;
        QString init;
    } cases[] = {
        {"CR LF and a command in the number", QStringLiteral("555\r\nATZ"), QString()},
        {"LF in the number", QStringLiteral("555-1234\n"), QString()},
        {"a tab", QStringLiteral("555\t1234"), QString()},
        {"escape", QStringLiteral("555\x1b""1234"), QString()},
        {"delete", QStringLiteral("555\x7f""1234"), QString()},
        {"a dash from a word processor", QStringLiteral("555\u20131234"), QString()},
        {"a letter no modem dials", QStringLiteral("555-1234 \u00e9"), QString()},
        {"CR in the initialization", QStringLiteral("555-1234"), QStringLiteral("&F\rATD911")},
        {"NUL in the initialization", QStringLiteral("555-1234"), QString(QChar(0)) + QStringLiteral("Z")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        user_.clear();
        dialer_.setNumberToDial(c.number);
        dialer_.setInitStr(c.init);
        EXPECT_FALSE(dialer_.Dial());
        EXPECT_EQ(user_.messageTexts(), QStringList{QStringLiteral("Unable to dial number")});
        EXPECT_EQ(line_.readAll(), QByteArray());
    }
    // Space and tilde, digits, letters and the dial modifiers used above all pass the check.
    EXPECT_TRUE(dialer::isDialable(QStringLiteral(" !~09AZaz,;@()-#*")));
}

TEST_F(DialerTest, AskingFirstWhenToldTo)
{
    dialer_.setConfirm(true);
    dialer_.setNumberToDial(QStringLiteral("9555-1234"));
    user_.answerNo();
    // Answering No ends the dial before anything is written to the line.
    EXPECT_FALSE(dialer_.Dial());
    EXPECT_EQ(line_.readAll(), QByteArray());
    ASSERT_EQ(user_.shown().size(), 1u);
    EXPECT_EQ(message(0).text, "About to dial the number 9555-1234. Are you sure?");
    EXPECT_EQ(message(0).title, "Confirm");
    EXPECT_EQ(message(0).buttons, platform::MessageButtons::YesNo);

    user_.answerYes();
    EXPECT_TRUE(dialer_.Dial());
    // Answering Yes dials, and the hang-up follows once "Pick up phone" is acknowledged.
    EXPECT_EQ(line_.readAll(), "ATDT9555-1234\r\nATH\r\n");
    EXPECT_EQ(user_.messageTexts().last(), "Pick up phone");
}

// No pseudo-terminal here: the scripted ports log each open, write and close for the test to
// check.
class UntakenWriteTest : public DialerTestBase {
protected:
    ScriptedSerialPorts ports_;
    TDialer dialer_;
};

// A modem that never takes a command: each write gives up after its
// time-out on the Clock, the user is told, and the port is closed.
TEST_F(UntakenWriteTest, EndsInTimeAndClosesThePort)
{
    ports_.addDevice(QStringLiteral("/dev/ttyS0"), ScriptedSerialPorts::Device::NeverTakesWrites);
    for (const char* init : {"&F", ""}) {
        SCOPED_TRACE(init);
        user_.clear();
        dialer_.setInitStr(QLatin1String(init));
        dialer_.setNumberToDial(QStringLiteral("555-1234"));
        const qint64 before = platform::Clock::tickCount();
        EXPECT_FALSE(dialer_.Dial());
        // The first write fails: no wait after it, no dial command after a
        // failed initialization, no "Pick up phone".
        EXPECT_EQ(platform::Clock::tickCount() - before, TDialer::kWriteTimeoutMilliseconds);
        EXPECT_EQ(user_.messageTexts(), QStringList{QStringLiteral("Unable to dial number")});
        // Only the last three log entries are compared: the open, the failed write and the close.
        EXPECT_EQ(ports_.log().mid(ports_.log().size() - 3),
                  QStringList({QStringLiteral("open /dev/ttyS0"), QStringLiteral("write /dev/ttyS0 failed"),
                               QStringLiteral("close /dev/ttyS0")}));
    }
}

TEST_F(DialerTest, ALineThatTakesNothingEndsWithAMessage)
{
    // fill() leaves the line unable to take more bytes, so the dialer's write must time out.
    ASSERT_GT(line_.fill(), 0);
    dialer_.setNumberToDial(QStringLiteral("555-1234"));
    const qint64 before = platform::Clock::tickCount();
    EXPECT_FALSE(dialer_.Dial());
    // Only an upper bound is checked here: at most two write time-outs may pass.
    EXPECT_LE(platform::Clock::tickCount() - before, 2 * TDialer::kWriteTimeoutMilliseconds);
    EXPECT_EQ(user_.messageTexts(), QStringList{QStringLiteral("Unable to dial number")});
    platform::QtSerialPorts ports;
    // Another connection can open the line afterwards, which shows the dialer closed the port
    // after failing.
    EXPECT_NE(ports.open(line_.path()), nullptr) << "the port was closed";
}

}  // namespace
