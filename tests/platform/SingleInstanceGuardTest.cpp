/*
 * Checks that one key lets only one process run as the first instance, with a helper program
 * playing the other processes: it prints FIRST when it claims the key, SECOND when another holds
 * it, and ACTIVATED when it is asked to come forward. A later start wakes the running one through
 * the guard's activationRequested signal and then ends with exit code 0. nextLine reads those
 * lines with a time limit, so a stuck helper fails the test instead of hanging it. Each test uses
 * a random key so that runs cannot meet each other's instances. Also covered are a socket file
 * left by a dead instance, two starts at once and the default key built from the program folder.
 */
#include "platform/system/SingleInstanceGuard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/ui/BringToFront.h"
#include "TempProgramDir.h"

using platform::SingleInstanceGuard;

namespace {

// Upper bound in milliseconds for each wait on a helper process.
constexpr int kWaitMs = 15000;

QString uniqueKey()
{
    // A fresh UUID cut to 12 hex digits gives every test its own short key; the key also becomes a
    // socket file name in the temp folder, which must fit into sun_path.
    return QStringLiteral("qp-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// Starts the helper program (tests/platform/helper) on `key`.
void startHelper(QProcess& process, const QString& key, int requests = 1)
{
    // The helper's errors go straight to the test's stderr, so only its stdout is read as answer
    // lines.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // QP_INSTANCE_HELPER is a macro holding the helper's path; the helper gets the key and the
    // request count as its two arguments.
    process.start(QStringLiteral(QP_INSTANCE_HELPER), {key, QString::number(requests)});
    ASSERT_TRUE(process.waitForStarted(kWaitMs)) << process.errorString().toStdString();
}

// The next line the helper writes, or empty after the time limit.
QString nextLine(QProcess& process)
{
    QElapsedTimer timer;
    timer.start();
    // Waits in 200 ms steps until a whole line is buffered or kWaitMs passes; it stops early when
    // a wait brought nothing, the process has ended and no line is left, because no more output
    // can come.
    while (!process.canReadLine() && timer.elapsed() < kWaitMs) {
        if (!process.waitForReadyRead(200) && process.state() == QProcess::NotRunning && !process.canReadLine())
            break;
    }
    // After a time-out readLine gives an empty array, so the caller's comparison fails with an
    // empty string.
    return QString::fromLatin1(process.readLine()).trimmed();
}

TEST(SingleInstanceGuardTest, SecondProcessWakesTheFirstAndEnds)
{
    const QString key = uniqueKey();
    QProcess first;
    startHelper(first, key);
    // The first helper must have claimed the key before the second starts; otherwise the two could
    // swap roles.
    ASSERT_EQ(nextLine(first), QStringLiteral("FIRST"));

    QProcess second;
    startHelper(second, key);
    EXPECT_EQ(nextLine(second), QStringLiteral("SECOND"));
    ASSERT_TRUE(second.waitForFinished(kWaitMs));
    EXPECT_EQ(second.exitCode(), 0);

    // The first one was minimised; it came back and quit after the request.
    EXPECT_EQ(nextLine(first), QStringLiteral("ACTIVATED"));
    ASSERT_TRUE(first.waitForFinished(kWaitMs));
    EXPECT_EQ(first.exitCode(), 0);
}

TEST(SingleInstanceGuardTest, RunningInstanceIsAskedToComeToTheFront)
{
    const QString key = uniqueKey();
    SingleInstanceGuard guard(key);
    ASSERT_TRUE(guard.claim());
    EXPECT_TRUE(guard.isFirst());
    EXPECT_TRUE(guard.claim()) << "a second call gives the first answer";

    QWidget window;
    window.showMinimized();
    QObject::connect(&guard, &SingleInstanceGuard::activationRequested, &window,
                     [&window] { platform::bringToFront(&window); });
    QSignalSpy requests(&guard, &SingleInstanceGuard::activationRequested);

    // Two later starts one after another; each must raise exactly one activation request in this
    // process.
    for (int start = 0; start < 2; ++start) {
        QProcess later;
        startHelper(later, key);
        // The count check passes when the request was already recorded before wait began, since
        // wait only reports signals that come during it.
        ASSERT_TRUE(requests.wait(kWaitMs) || requests.count() > start);
        EXPECT_EQ(nextLine(later), QStringLiteral("SECOND"));
        ASSERT_TRUE(later.waitForFinished(kWaitMs));
        EXPECT_EQ(later.exitCode(), 0);
    }
    // Exactly two requests, and the connected slot brought the minimised window back on screen.
    EXPECT_EQ(requests.count(), 2);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

TEST(SingleInstanceGuardTest, SocketLeftByACrashedInstanceIsTakenOver)
{
    const QString key = uniqueKey();
    // What a killed instance leaves behind: a bound socket file nobody listens on.
    const QByteArray socketPath = QDir::temp().filePath(key).toLocal8Bit();
    // Binds a Unix socket at the key's path in the temp folder and closes it without listening,
    // leaving only the file behind; claim must still succeed and later starts must still reach
    // this guard.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so the zero-initialised address keeps a terminating zero after the copied
    // path.
    ASSERT_LT(size_t(socketPath.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(QString::fromLocal8Bit(socketPath)));

    SingleInstanceGuard guard(key);
    ASSERT_TRUE(guard.claim());
    QSignalSpy requests(&guard, &SingleInstanceGuard::activationRequested);
    QProcess later;
    startHelper(later, key);
    EXPECT_TRUE(requests.wait(kWaitMs));
    EXPECT_EQ(nextLine(later), QStringLiteral("SECOND"));
    // The result is not checked; waiting only lets the helper end on its own before its QProcess
    // is destroyed.
    later.waitForFinished(kWaitMs);
}

TEST(SingleInstanceGuardTest, TwoSimultaneousStartsLeaveExactlyOneRunning)
{
    const QString key = uniqueKey();
    QProcess a;
    QProcess b;
    startHelper(a, key);
    startHelper(b, key);
    // Both start without waiting for each other, so which one wins is open; the check only needs
    // one FIRST and one SECOND.
    const QStringList answers = {nextLine(a), nextLine(b)};
    EXPECT_EQ(answers.count(QStringLiteral("FIRST")), 1) << answers.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(answers.count(QStringLiteral("SECOND")), 1) << answers.join(QLatin1Char(' ')).toStdString();
    // The winner then receives the loser's request and prints ACTIVATED.
    QProcess& first = answers.at(0) == QStringLiteral("FIRST") ? a : b;
    EXPECT_EQ(nextLine(first), QStringLiteral("ACTIVATED"));
    EXPECT_TRUE(a.waitForFinished(kWaitMs));
    EXPECT_TRUE(b.waitForFinished(kWaitMs));
}

TEST(SingleInstanceGuardTest, DefaultKeyDependsOnTheProgramFolder)
{
    QString one;
    QString two;
    {
        TempProgramDir home;
        // The same program folder gives the same key on each call; another temporary program
        // folder gives another key, and every key carries the fixed prefix.
        one = SingleInstanceGuard::defaultKey();
        EXPECT_EQ(one, SingleInstanceGuard::defaultKey());
    }
    {
        TempProgramDir home;
        two = SingleInstanceGuard::defaultKey();
    }
    EXPECT_NE(one, two);
    EXPECT_TRUE(one.startsWith(QStringLiteral("quillpost-")));
}

}  // namespace
