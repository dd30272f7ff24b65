#pragma once
// ScriptedSerialPorts: serial devices played by a test. Devices exist only
// when added; each records what was written to it, and the whole log of
// opens, writes and closes is kept in order.
//
//     ScriptedSerialPorts ports;                       // installed until destroyed
//     ports.addDevice("/dev/ttyS0");
//     ports.addDevice("/dev/ttyUSB0", Device::NeverTakesWrites);
//     ... dial ...
//     EXPECT_EQ(ports.written("/dev/ttyS0"), "ATDT555-1234\r\n...");
//
// A device that never takes writes holds each write until its time-out has
// passed on the Clock (serving events meanwhile, EventWait.h) and then
// fails it. A busy device refuses to be opened; so does a device opened
// already and not yet closed, as a real exclusive device would.
//
// The constructor installs the instance as SerialPorts::current(); the
// destructor puts back whatever was installed before. The connections it
// opens must not outlive it.
#include <QMap>

#include "platform/system/SerialPorts.h"

namespace platform {

class ScriptedSerialPorts : public SerialPorts {
public:
    enum class Device { Works, NeverTakesWrites, Busy };

    ScriptedSerialPorts();
    ~ScriptedSerialPorts() override;
    ScriptedSerialPorts(const ScriptedSerialPorts&) = delete;
    ScriptedSerialPorts& operator=(const ScriptedSerialPorts&) = delete;

    // `listed`: whether availablePorts() reports it.
    void addDevice(const QString& path, Device behaviour = Device::Works, bool listed = true);

    // The bytes each device took, all its writes in order.
    QByteArray written(const QString& path) const { return written_.value(path); }
    // One line per call, in order: "open PATH", "open PATH failed",
    // "write PATH BYTES" (CR and LF written as \r and \n), "write PATH
    // failed", "close PATH".
    const QStringList& log() const { return log_; }
    // Whether a device is open now.
    bool isOpen(const QString& path) const { return open_.contains(path); }

    std::unique_ptr<SerialConnection> open(const QString& path) override;
    QStringList availablePorts() override;

private:
    class Connection;
    friend class Connection;

    QMap<QString, Device> devices_;
    QStringList listed_;
    QMap<QString, QByteArray> written_;
    QStringList open_;
    QStringList log_;
    SerialPorts* previous_ = nullptr;
};

}  // namespace platform
