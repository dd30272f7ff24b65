/*
 * Plays serial devices for tests. open() checks the scripted behaviour and the paths open now.
 * Each Connection writes into the owning instance's maps and log through a reference, so the
 * instance must outlive its connections.
 */
#include "platform/system/ScriptedSerialPorts.h"

#include "platform/system/EventWait.h"

namespace platform {

namespace {

QString visible(const QByteArray& bytes)
{
    // Latin-1 maps each byte to one character, so every byte reaches the log.
    QString text = QString::fromLatin1(bytes);
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text;
}

}  // namespace

class ScriptedSerialPorts::Connection : public SerialConnection {
public:
    Connection(ScriptedSerialPorts& ports, QString path) : ports_(ports), path_(std::move(path)) {}
    ~Connection() override { close(0); }

    bool write(const QByteArray& bytes, qint64 timeoutMilliseconds) override
    {
        if (closed_)
            return false;
        // Waits out the whole time-out, then fails without recording the bytes in written().
        if (ports_.devices_.value(path_) == Device::NeverTakesWrites) {
            waitServingEvents(timeoutMilliseconds);
            ports_.log_ << QStringLiteral("write %1 failed").arg(path_);
            return false;
        }
        ports_.written_[path_] += bytes;
        ports_.log_ << QStringLiteral("write %1 %2").arg(path_, visible(bytes));
        return true;
    }

    void close(qint64) override
    {
        if (closed_)
            return;
        // closed_ keeps a second close, or the destructor's, from logging again; removing the path
        // lets it be opened again.
        closed_ = true;
        ports_.open_.removeOne(path_);
        ports_.log_ << QStringLiteral("close %1").arg(path_);
    }

private:
    ScriptedSerialPorts& ports_;
    QString path_;
    bool closed_ = false;
};

// previous_ is nullptr while the real ports are current, so the destructor brings those back.
ScriptedSerialPorts::ScriptedSerialPorts() : previous_(SerialPorts::installed())
{
    SerialPorts::setCurrent(this);
}

ScriptedSerialPorts::~ScriptedSerialPorts()
{
    SerialPorts::setCurrent(previous_);
}

void ScriptedSerialPorts::addDevice(const QString& path, Device behaviour, bool listed)
{
    devices_.insert(path, behaviour);
    // Adding a path again replaces its behaviour; the list stays sorted and without duplicates.
    if (listed && !listed_.contains(path)) {
        listed_ << path;
        listed_.sort();
    }
}

std::unique_ptr<SerialConnection> ScriptedSerialPorts::open(const QString& path)
{
    if (!devices_.contains(path) || devices_.value(path) == Device::Busy || open_.contains(path)) {
        log_ << QStringLiteral("open %1 failed").arg(path);
        return nullptr;
    }
    open_ << path;
    log_ << QStringLiteral("open %1").arg(path);
    return std::make_unique<Connection>(*this, path);
}

QStringList ScriptedSerialPorts::availablePorts()
{
    return listed_;
}

}  // namespace platform
