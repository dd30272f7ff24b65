#include "platform/system/QtSerialPorts.h"

#include <QSerialPort>
#include <QSerialPortInfo>

#include <sys/ioctl.h>

#include "platform/system/EventWait.h"

namespace platform {

namespace {

class QtSerialConnection : public SerialConnection {
public:
    explicit QtSerialConnection(const QString& path) { port_.setPortName(path); }
    ~QtSerialConnection() override { close(0); }

    bool open()
    {
        if (!port_.open(QIODevice::WriteOnly))
            return false;
        port_.clearError();
        return true;
    }

    bool write(const QByteArray& bytes, qint64 timeoutMilliseconds) override
    {
        if (!port_.isOpen())
            return false;
        // Qt keeps the bytes and hands them to the device as it takes them,
        // from the event loop.
        const bool taken = port_.write(bytes) == bytes.size()
                           && waitServingEventsUntil(timeoutMilliseconds,
                                                     [this] { return failed() || port_.bytesToWrite() == 0; });
        if (taken && !failed())
            return true;
        port_.clear(QSerialPort::Output);
        return false;
    }

    void close(qint64 drainMilliseconds) override
    {
        if (!port_.isOpen())
            return;
        // Closing a device that still has output waits for it in the
        // system; what is not sent within the drain time is discarded.
        // What was sent is left alone: discarding it could still lose it on
        // its way (a pseudo-terminal's reader has not taken it yet).
        waitServingEventsUntil(drainMilliseconds, [this] { return failed() || pendingOutput() == 0; });
        if (pendingOutput() > 0)
            port_.clear(QSerialPort::Output);
        port_.close();
    }

private:
    bool failed() const { return port_.error() != QSerialPort::NoError; }

    // Bytes not yet sent: Qt's and the device driver's.
    qint64 pendingOutput() const
    {
        qint64 pending = port_.bytesToWrite();
#ifdef TIOCOUTQ
        int queued = 0;
        if (::ioctl(port_.handle(), TIOCOUTQ, &queued) == 0 && queued > 0)
            pending += queued;
#endif
        return pending;
    }

    QSerialPort port_;
};

}  // namespace

std::unique_ptr<SerialConnection> QtSerialPorts::open(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    auto connection = std::make_unique<QtSerialConnection>(path);
    if (!connection->open())
        return nullptr;
    return connection;
}

QStringList QtSerialPorts::availablePorts()
{
    QStringList paths;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        paths << info.systemLocation();
    paths.sort();
    paths.removeDuplicates();
    return paths;
}

}  // namespace platform
