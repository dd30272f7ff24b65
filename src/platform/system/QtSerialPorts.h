#pragma once
// QtSerialPorts: the real serial devices, on Qt Serial Port (see
// SerialPorts.h for the contract).
//
// Qt Serial Port opens a device without blocking, marks it exclusive and
// takes a lock file, and sets the line while it is open: raw bytes at 9600
// baud, 8 data bits, no parity, one stop bit, no flow control, and the
// modem-control lines ignored, so that neither a missing carrier nor a
// flow-control line that never rises can hold up an open or a write. Hayes
// modems take their speed from the "AT" that starts each command. The
// settings the device had are put back when it is closed.
#include "platform/system/SerialPorts.h"

namespace platform {

class QtSerialPorts : public SerialPorts {
public:
    std::unique_ptr<SerialConnection> open(const QString& path) override;
    QStringList availablePorts() override;
};

}  // namespace platform
