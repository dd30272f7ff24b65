// Two starts of the real program over one program folder: the second hands
// over to the first and ends; the first keeps running.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "platform/TempProgramDir.h"
#include "platform/system/IniFile.h"

namespace {

constexpr int kWaitMs = 20000;

void startProgram(QProcess& process, const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLPOST_HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral(QP_PROGRAM), {});
    ASSERT_TRUE(process.waitForStarted(kWaitMs)) << process.errorString().toStdString();
}

TEST(SingleInstanceTest, ASecondStartEndsAndLeavesTheFirstRunning)
{
    TempProgramDir home;
    platform::IniFile(home.path() + QStringLiteral("QUILLP.ini"))
        .writeBool(QStringLiteral("Misc"), QStringLiteral("GettingStarted"), true);
    QProcess first;
    startProgram(first, home.path());
    // The first start has run once it made the first address file.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.path() + QStringLiteral("DATA/add0001.DBF")), kWaitMs);

    QProcess second;
    startProgram(second, home.path());
    ASSERT_TRUE(second.waitForFinished(kWaitMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    if (!first.waitForFinished(kWaitMs))
        first.kill();
}

}  // namespace
