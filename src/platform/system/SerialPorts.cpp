/*
 * Keeps the process-wide current SerialPorts in a plain pointer, falling back to a QtSerialPorts
 * built on first use, and maps COM numbers to device paths from the settings file.
 */
#include "platform/system/SerialPorts.h"

#include "platform/system/IniFile.h"
#include "platform/system/QtSerialPorts.h"
#include "platform/system/SettingsFile.h"

namespace platform {

namespace {

SerialPorts* g_installed = nullptr;

const QString kSerialPortsSection = QStringLiteral("Serial Ports");

}  // namespace

SerialPorts& SerialPorts::current()
{
    if (g_installed)
        return *g_installed;
    static QtSerialPorts real;
    return real;
}

void SerialPorts::setCurrent(SerialPorts* ports)
{
    g_installed = ports;
}

SerialPorts* SerialPorts::installed()
{
    return g_installed;
}

QString comPortName(int number)
{
    return QStringLiteral("COM") + QString::number(number);
}

QString comPortDevice(int number)
{
    const QString path = IniFile(SettingsFile()).readString(kSerialPortsSection, comPortName(number)).trimmed();
    // A missing or blank key gives the default, so COM2 maps to /dev/ttyS1.
    return path.isEmpty() ? QStringLiteral("/dev/ttyS") + QString::number(number - 1) : path;
}

}  // namespace platform
