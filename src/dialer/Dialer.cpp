/*
 * Carries out TDialer's dial operation: Dial checks the number and the initialization string with
 * isDialable, optionally asks for confirmation, opens the serial device and hands it to
 * sendCommands, then closes it whatever the outcome. sendCommands writes the initialization, dial
 * and hang-up commands in that order and stops at the first write that fails. The device name and
 * path fall back to the COM port whenever DevicePath_ is empty.
 */
#include "dialer/Dialer.h"

#include <QByteArray>

#include <algorithm>

#include "platform/system/EventWait.h"
#include "platform/system/SerialPorts.h"
#include "platform/ui/Messages.h"

namespace dialer {

const QString kUnableToDial = QStringLiteral("Unable to dial number");

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// Only called on texts isDialable accepted: plain ASCII.
QByteArray commandBytes(const QString& text)
{
    return text.toLatin1();
}

}  // namespace

bool isDialable(const QString& text)
{
    // Printable ASCII is 0x20 to 0x7E; an empty text passes because all_of over an empty range is
    // true.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

QString TDialer::deviceName() const
{
    // ComPort_ counts from 0 (dpCOM1) while the platform helpers take 1 to 4: dpCOM2 gives
    // comPortName(2).
    return DevicePath_.isEmpty() ? platform::comPortName(int(ComPort_) + 1) : DevicePath_;
}

QString TDialer::devicePath() const
{
    return DevicePath_.isEmpty() ? platform::comPortDevice(int(ComPort_) + 1) : DevicePath_;
}

bool TDialer::Dial()
{
    if (!isDialable(NumberToDial_) || !isDialable(InitStr_)) {
        platform::showError(kUnableToDial);
        return false;
    }
    if (Confirm_
        && !platform::AskYesNo(QStringLiteral("About to dial the number ") + NumberToDial_
                                   + QStringLiteral(". Are you sure?"),
                               QStringLiteral("Confirm")))
        return false;

    std::unique_ptr<platform::SerialConnection> device = platform::SerialPorts::current().open(devicePath());
    if (!device) {
        platform::showError(QStringLiteral("Unable to open ") + deviceName());
        return false;
    }
    const bool dialled = sendCommands(*device);
    if (!dialled)
        platform::showError(kUnableToDial);
    // Closed on success and failure alike, with the write time-out as its limit.
    device->close(kWriteTimeoutMilliseconds);
    return dialled;
}

bool TDialer::sendCommands(platform::SerialConnection& device)
{
    if (!InitStr_.isEmpty()) {
        // Compared without regard to case: "at&F" stays as it is, "&F" becomes "AT&F", and
        // InitStr_ keeps the change.
        if (InitStr_.left(2).toUpper() != QLatin1String("AT"))
            InitStr_ = QStringLiteral("AT") + InitStr_;
        if (!device.write(commandBytes(InitStr_) + kLineEnd, kWriteTimeoutMilliseconds))
            return false;
        // Nothing is read back from the modem; the fixed wait gives it time to take the
        // initialization before the dial command.
        platform::waitServingEvents(kInitWaitMilliseconds);
    }

    QByteArray dial = QByteArrayLiteral("ATDT") + commandBytes(NumberToDial_) + kLineEnd;
    // Index 3 is the 'T' of "ATDT", so pulse dialing sends "ATDP".
    if (Method_ == TMethod::dmPulse)
        dial[3] = 'P';
    if (!device.write(dial, kWriteTimeoutMilliseconds))
        return false;

    platform::ShowInformation(QStringLiteral("Pick up phone"));
    // The hang-up write's result is the result of the whole sequence.
    return device.write(QByteArrayLiteral("ATH") + kLineEnd, kWriteTimeoutMilliseconds);
}

}  // namespace dialer
