#pragma once
// What the dialer's tests share: a fresh program folder, a fixed clock, a
// scripted user that can look at the modem's line whenever a message is
// shown, and the COM ports mapped to test devices in the settings.
#include <QDateTime>

#include <functional>

#include "platform/TempProgramDir.h"
#include "platform/system/Clock.h"
#include "platform/system/IniFile.h"
#include "platform/system/SettingsFile.h"
#include "platform/ui/ScriptedUserInterface.h"

// The user, who runs `onMessage` as each message box comes up (before
// answering it): the moment to see what the modem was sent so far.
class WatchingUser : public platform::ScriptedUserInterface {
public:
    std::function<void()> onMessage;

    platform::MessageAnswer showMessage(const platform::MessageRequest& request) override
    {
        if (onMessage)
            onMessage();
        return ScriptedUserInterface::showMessage(request);
    }
};

class DialerTestBase : public ::testing::Test {
protected:
    void SetUp() override { platform::Clock::setFixed(QDateTime(QDate(1997, 4, 28), QTime(14, 5, 9))); }
    void TearDown() override { platform::Clock::useSystemTime(); }

    platform::IniFile settings() const { return platform::IniFile(platform::SettingsFile()); }
    // "COM" + number is the device at `path`.
    void mapComPort(int number, const QString& path)
    {
        ASSERT_TRUE(settings().writeString(QStringLiteral("Serial Ports"), QStringLiteral("COM") + QString::number(number),
                                           path));
    }
    QString stored(const char* key) const
    {
        return settings().readString(QStringLiteral("Dialing"), QLatin1String(key), QStringLiteral("<missing>"));
    }

    TempProgramDir home_;
    WatchingUser user_;
};
