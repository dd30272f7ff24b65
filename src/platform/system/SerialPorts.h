#pragma once
// SerialPorts: the serial devices the program writes to — the modem of the
// phone dialer. The program only opens a device for writing, writes bytes
// and closes it; nothing is read back.
//
// The process has one current instance: the real one on Qt Serial Port
// (QtSerialPorts.h) until something else is installed with setCurrent(),
// typically a ScriptedSerialPorts in a test. The installer keeps its
// instance alive while it is current; setCurrent(nullptr) brings back the
// real one.
//
// No call may freeze the window: opening never waits for a carrier, writes
// and the drain before closing wait at most their time-out while events are
// served (EventWait.h), on the Clock.
//
// The ports "COM1" to "COM4" are device paths from the settings file,
// section "Serial Ports", keys "COM1" to "COM4" ("COM2=/dev/ttyUSB0"); the
// defaults are /dev/ttyS0 to /dev/ttyS3. A name without a folder is taken
// in /dev.
// Requires: a QCoreApplication exists.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// One serial device, open for writing. Closed when destroyed.
class SerialConnection {
public:
    virtual ~SerialConnection() = default;

    // Writes all of `bytes`. False when the device reports a failure or has
    // not taken them within `timeoutMilliseconds`; what was not taken is
    // discarded, so that closing cannot wait for it.
    virtual bool write(const QByteArray& bytes, qint64 timeoutMilliseconds) = 0;
    // Gives the device up to `drainMilliseconds` to send what it was given,
    // discards what is left and closes. Further calls do nothing.
    virtual void close(qint64 drainMilliseconds) = 0;
};

class SerialPorts {
public:
    virtual ~SerialPorts() = default;

    // Opens the existing serial device at `path` for writing, for this
    // process alone. Nothing when it cannot: it does not exist, is not a
    // serial device, is in use or may not be opened.
    virtual std::unique_ptr<SerialConnection> open(const QString& path) = 0;
    // The paths of the serial devices the system reports (USB modems as
    // /dev/ttyACM0 or /dev/ttyUSB0), sorted.
    virtual QStringList availablePorts() = 0;

    static SerialPorts& current();
    // Installs `ports` (not owned) as the current instance; nullptr: the real one.
    static void setCurrent(SerialPorts* ports);
    // The installed instance, nullptr while the real one is current.
    static SerialPorts* installed();
};

constexpr int kComPortCount = 4;

// The device path of "COM" + number (1 to 4) from the settings file, or its
// default /dev/ttyS<number - 1> when the key is missing or empty.
QString comPortDevice(int number);
// The name the user knows the port by: "COM" + number.
QString comPortName(int number);

}  // namespace platform
