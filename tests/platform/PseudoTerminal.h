#pragma once
// PseudoTerminal: a serial line for tests. The program opens the terminal
// side (path()) as it would a modem's serial device; the test reads what was
// written from the other side, byte for byte. Closed when destroyed.
//
// The test keeps a terminal side open too, so that what the program wrote
// stays readable after the program has closed its own.
#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

class PseudoTerminal {
public:
    PseudoTerminal()
    {
        char name[256] = {};
        termios raw{};
        cfmakeraw(&raw);
        if (::openpty(&master_, &terminal_, name, &raw, nullptr) != 0)
            return;
        path_ = QString::fromLocal8Bit(name);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        ::fcntl(terminal_, F_SETFL, ::fcntl(terminal_, F_GETFL) | O_NONBLOCK);
    }
    ~PseudoTerminal()
    {
        if (master_ >= 0)
            ::close(master_);
        if (terminal_ >= 0)
            ::close(terminal_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isValid() const { return !path_.isEmpty(); }
    // The terminal side's device path (/dev/pts/N).
    const QString& path() const { return path_; }

    // Everything written to the terminal side since the last read. The
    // system hands written bytes over to this side a moment later, so the
    // read goes on until nothing more has come for a little while.
    QByteArray readAll()
    {
        QByteArray bytes;
        char buffer[4096];
        pollfd readable{master_, POLLIN, 0};
        while (::poll(&readable, 1, kQuietMilliseconds) > 0) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.append(buffer, n);
        }
        return bytes;
    }

    // Fills the line until it takes no more: nobody reads the other side,
    // as with a modem that never takes its input. Returns the bytes written.
    qint64 fill()
    {
        const QByteArray junk(1024, 'x');
        qint64 total = 0;
        for (;;) {
            const ssize_t n = ::write(terminal_, junk.constData(), size_t(junk.size()));
            if (n <= 0)
                break;
            total += n;
        }
        return total;
    }

private:
    static constexpr int kQuietMilliseconds = 100;

    int master_ = -1;
    int terminal_ = -1;
    QString path_;
};
