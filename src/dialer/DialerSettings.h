#pragma once
// The choices of the "Dial Phone Number" window as the settings file keeps
// them, section "Dialing" (FORMAT.md): the four keys every copy of the
// program knows (data::readDialing) and what this one adds — the
// telephone application as a third method, and a serial device chosen by
// its path instead of a COM port.
#include <QString>

namespace dialer {

enum class DialMethod { Tone, Pulse, TelephoneApplication };

struct DialerChoices {
    QString prefix;
    QString init;  // the modem initialization string
    int port = 0;  // 0 = COM 1 ... 3 = COM 4
    // A serial device by path, chosen instead of the COM port; empty for none.
    QString device;
    DialMethod method = DialMethod::Tone;
};

// A port or method outside its range reads as its default.
DialerChoices readDialerChoices();
// False when the settings file could not be written.
bool writeDialerChoices(const DialerChoices& choices);

}  // namespace dialer
