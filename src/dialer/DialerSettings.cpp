/*
 * Reads and writes the dialer choices. Prefix, initialization string, port and tone or pulse go
 * through data::readDialing and data::writeDialing, while the device path is kept under its own
 * "Device" key in the "Dialing" section. The telephone application is recognized by reading the
 * raw Method key and finding 2, and it is written back as 2.
 */
#include "dialer/DialerSettings.h"

#include "data/Preferences.h"
#include "platform/system/IniFile.h"
#include "platform/system/SettingsFile.h"

namespace dialer {

namespace {

const QString kSection = QStringLiteral("Dialing");
const QString kMethodKey = QStringLiteral("Method");
const QString kDeviceKey = QStringLiteral("Device");

// "Method" as stored: 0 tone, 1 pulse (the values every copy reads), 2 the
// telephone application (read back as tone by a copy that lacks it).
constexpr int kTelephoneApplicationMethod = 2;

}  // namespace

DialerChoices readDialerChoices()
{
    const data::DialingPreference dialing = data::readDialing();
    const platform::IniFile settings(platform::SettingsFile());
    DialerChoices choices;
    choices.prefix = dialing.prefix;
    choices.init = dialing.init;
    choices.port = dialing.port;
    // Trimmed, so a value of blanks only counts as no device, and the COM port is used.
    choices.device = settings.readString(kSection, kDeviceKey).trimmed();
    // The raw key is checked first: a stored 2 means the telephone application; otherwise a
    // dialing.method of 1 means pulse and any other value tone.
    if (settings.readInteger(kSection, kMethodKey, 0) == kTelephoneApplicationMethod)
        choices.method = DialMethod::TelephoneApplication;
    else
        choices.method = dialing.method == 1 ? DialMethod::Pulse : DialMethod::Tone;
    return choices;
}

bool writeDialerChoices(const DialerChoices& choices)
{
    data::DialingPreference dialing;
    dialing.prefix = choices.prefix;
    dialing.init = choices.init;
    dialing.port = choices.port;
    // Tone is stored as 0, pulse as 1 and the telephone application as 2.
    dialing.method = choices.method == DialMethod::Pulse                  ? 1
                     : choices.method == DialMethod::TelephoneApplication ? kTelephoneApplicationMethod
                                                                          : 0;
    // The Device key is written even when this write failed; the result is false when either write
    // failed.
    const bool written = data::writeDialing(dialing);
    platform::IniFile settings(platform::SettingsFile());
    return settings.writeString(kSection, kDeviceKey, choices.device) && written;
}

}  // namespace dialer
