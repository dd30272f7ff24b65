// The serial devices on Qt Serial Port, with a pseudo-terminal standing in
// for the modem's line, and the COM ports' device paths.
#include "platform/system/SerialPorts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/PseudoTerminal.h"
#include "platform/TempProgramDir.h"
#include "platform/system/Clock.h"
#include "platform/system/IniFile.h"
#include "platform/system/QtSerialPorts.h"
#include "platform/system/SettingsFile.h"

using platform::QtSerialPorts;
using platform::SerialConnection;

namespace {

// Time limit in milliseconds for every write and close below; the time-out test also bounds
// elapsed ticks by it and by twice it.
constexpr qint64 kTimeout = 2000;

// Each test gets a fresh port factory and its own pseudo-terminal line, and TearDown puts the
// clock back on system time so a fixed time set by one test cannot reach the next.
class SerialPortsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(line_.isValid()); }
    void TearDown() override { platform::Clock::useSystemTime(); }

    QtSerialPorts ports_;
    PseudoTerminal line_;
};

TEST_F(SerialPortsTest, WritesReachTheLineByteForByte)
{
    std::unique_ptr<SerialConnection> device = ports_.open(line_.path());
    ASSERT_NE(device, nullptr);
    // Raw bytes: no CR added before LF, no control character eaten.
    const QByteArray command("ATDT9,555-1234\r\n");
    EXPECT_TRUE(device->write(command, kTimeout));
    // The control bytes 0x01 and 0x7f must reach the line unchanged, so the check after closing
    // expects exactly these seven bytes after the first command.
    EXPECT_TRUE(device->write(QByteArray("ATH\r\n\x01\x7f", 7), kTimeout));
    device->close(kTimeout);
    EXPECT_EQ(line_.readAll(), command + QByteArray("ATH\r\n\x01\x7f", 7));
    // A write on a closed connection is refused instead of reopening the device.
    EXPECT_FALSE(device->write("AT\r\n", kTimeout)) << "closed";
}

TEST_F(SerialPortsTest, ADeviceIsOpenedForThisConnectionAlone)
{
    std::unique_ptr<SerialConnection> first = ports_.open(line_.path());
    ASSERT_NE(first, nullptr);
    // A second open of a path that is already held returns null, so two connections never share
    // one device; after close the same path opens again.
    EXPECT_EQ(ports_.open(line_.path()), nullptr) << "in use";
    first->close(kTimeout);
    EXPECT_NE(ports_.open(line_.path()), nullptr) << "free again once closed";
}

TEST_F(SerialPortsTest, OnlyExistingSerialDevicesOpen)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile notes(file);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("keep me");
    }
    // Four paths that must not open: a device name that does not exist, a regular file, a
    // directory and the empty string.
    for (const QString& path : {dir.filePath(QStringLiteral("ttyS9")), file, dir.path(), QString()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(ports_.open(path), nullptr);
    }
    // A failed open neither creates the missing path nor truncates or overwrites the regular file.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("ttyS9")))) << "nothing created";
    QFile notes(file);
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), "keep me") << "a file is no serial device";
}

// A line nobody reads fills up; a write on it fails after its time-out
// instead of holding the window, and closing does not wait for it.
TEST_F(SerialPortsTest, AWriteTheDeviceNeverTakesFailsInTime)
{
    platform::Clock::setFixed(QDateTime(QDate(1997, 4, 28), QTime(14, 5, 9)));
    std::unique_ptr<SerialConnection> device = ports_.open(line_.path());
    ASSERT_NE(device, nullptr);
    // fill() writes into the line until it takes no more, so a positive result means the next
    // write cannot be taken by the device.
    ASSERT_GT(line_.fill(), 0);
    const qint64 before = platform::Clock::tickCount();
    EXPECT_FALSE(device->write("ATDT5551234\r\n", kTimeout));
    // The refused write must return within kTimeout ticks, and the close after it within another
    // kTimeout, so the whole ends by 2 * kTimeout.
    EXPECT_LE(platform::Clock::tickCount() - before, kTimeout);
    device->close(kTimeout);
    EXPECT_LE(platform::Clock::tickCount() - before, 2 * kTimeout);
    // Reopening succeeds only if close released the device even though data was left unwritten.
    EXPECT_NE(ports_.open(line_.path()), nullptr) << "closed";
}

TEST(ComPortTest, DevicePathsComeFromTheSettingsElseTtyS)
{
    TempProgramDir home;
    // Without settings, COMn maps to /dev/ttyS(n-1), for example COM2 to /dev/ttyS1, for each
    // number up to kComPortCount.
    for (int number = 1; number <= platform::kComPortCount; ++number) {
        EXPECT_EQ(platform::comPortName(number), QStringLiteral("COM") + QString::number(number));
        EXPECT_EQ(platform::comPortDevice(number), QStringLiteral("/dev/ttyS") + QString::number(number - 1));
    }
    platform::IniFile settings(platform::SettingsFile());
    // The key is written in lower case and the value with spaces around it, yet comPortDevice(2)
    // gives the bare path, so the lookup finds the key whatever its case and trims the value.
    ASSERT_TRUE(settings.writeString(QStringLiteral("Serial Ports"), QStringLiteral("com2"), QStringLiteral(" /dev/ttyUSB0 ")));
    // An empty value for COM3 falls back to /dev/ttyS2 rather than giving an empty path.
    ASSERT_TRUE(settings.writeString(QStringLiteral("Serial Ports"), QStringLiteral("COM3"), QString()));
    EXPECT_EQ(platform::comPortDevice(2), "/dev/ttyUSB0");
    EXPECT_EQ(platform::comPortDevice(3), "/dev/ttyS2") << "an empty value is no path";
    EXPECT_EQ(platform::comPortDevice(1), "/dev/ttyS0");
}

}  // namespace
