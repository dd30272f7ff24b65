#pragma once
// TDialer: dials a telephone number through a Hayes-compatible modem on a
// serial port, so that the user can pick up the telephone and talk. It
// writes AT commands to the device (platform::SerialPorts) and reads
// nothing back; it holds the device only during one dial operation.
//
// Dial():
//  1. Refuses a number or initialization string that holds anything but
//     printable ASCII: a control character (a CR or LF taken over from an
//     imported record) would end the command early and send the rest as
//     commands of its own. Dial modifiers (, ; W @ ! P T and the like),
//     blanks, hyphens and parentheses pass as typed.
//  2. With Confirm: asks "About to dial the number ...". No stops.
//  3. Opens the device: ComPort's ("COM1" to "COM4", platform::comPortDevice)
//     or DevicePath when that is set.
//  4. With an initialization string: "AT" is put in front unless it starts
//     with "AT" in any letter case (the property keeps the change); writes it
//     with CR LF and waits 1500 ms on the Clock, serving events.
//  5. Writes "ATDT" (tone) or "ATDP" (pulse) + NumberToDial + CR LF.
//  6. Tells the user "Pick up phone", then writes "ATH" + CR LF: the modem
//     hangs up and leaves the call to the telephone.
//  7. Closes the device.
// Every write that fails or is not taken within its time-out shows "Unable
// to dial number" and skips the rest; a device that cannot be opened shows
// "Unable to open " + the device name.
//
// Dial serves events while it waits; the caller keeps the user from
// starting another dial (or closing its window) until it returns.
// Requires: a QApplication exists (messages go through platform::UserInterface).
#include <QString>

namespace platform {
class SerialConnection;
}

namespace dialer {

enum class TComPort { dpCOM1, dpCOM2, dpCOM3, dpCOM4 };
enum class TMethod { dmTone, dmPulse };

// True when the text holds only printable ASCII characters (an empty text too).
bool isDialable(const QString& text);

class TDialer {
public:
    static constexpr qint64 kInitWaitMilliseconds = 1500;
    // How long the device may take to accept one command, and to send it.
    static constexpr qint64 kWriteTimeoutMilliseconds = 2000;

    TComPort ComPort() const { return ComPort_; }
    void setComPort(TComPort port) { ComPort_ = port; }
    bool Confirm() const { return Confirm_; }
    void setConfirm(bool confirm) { Confirm_ = confirm; }
    TMethod Method() const { return Method_; }
    void setMethod(TMethod method) { Method_ = method; }
    const QString& NumberToDial() const { return NumberToDial_; }
    void setNumberToDial(const QString& number) { NumberToDial_ = number; }
    const QString& InitStr() const { return InitStr_; }
    void setInitStr(const QString& init) { InitStr_ = init; }
    // A serial device by its path (a USB modem), dialled instead of ComPort
    // when not empty.
    const QString& DevicePath() const { return DevicePath_; }
    void setDevicePath(const QString& path) { DevicePath_ = path; }

    // The name the messages give the device: "COM2", or the path.
    QString deviceName() const;
    QString devicePath() const;

    // The dial operation. True when the number was dialled and the modem
    // told to hang up.
    bool Dial();

private:
    bool sendCommands(platform::SerialConnection& device);

    TComPort ComPort_ = TComPort::dpCOM1;
    bool Confirm_ = false;
    TMethod Method_ = TMethod::dmTone;
    QString NumberToDial_;
    QString InitStr_;
    QString DevicePath_;
};

// The message of every dialing failure other than a device that cannot be opened.
extern const QString kUnableToDial;  // "Unable to dial number"

}  // namespace dialer
