// The one decoding of exceptions into the user's words, the helpers that
// catch for a caller, and the guard that shows a failure in the error box.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "DbTestSupport.h"
#include "platform/system/ExceptionText.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "platform/ui/ShowingErrors.h"
#include "xbase/Error.h"
#include "xbase/Table.h"

using platform::exceptionText;
using platform::failureOf;
using platform::ScriptedUserInterface;

namespace {

const QString kUnexpected = QStringLiteral("An unexpected error occurred");

// A folder and a file whose names are not ASCII, as users name them.
class ExceptionTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path() + QStringLiteral("/Größe Ærø");
        ASSERT_TRUE(QDir().mkpath(folder_));
    }
    QString pathOf(const QString& name) const { return folder_ + QLatin1Char('/') + name; }

    // The engine's own failure on `path`.
    static xbase::Error engineFailure(const QString& path)
    {
        try {
            xbase::Table::open(QFile::encodeName(path).toStdString());
        } catch (const xbase::Error& error) {
            return error;
        }
        ADD_FAILURE() << "the table opened";
        return xbase::Error(xbase::ErrorKind::Io, "none");
    }

    QTemporaryDir dir_;
    QString folder_;
};

// A real failure of the engine on a file in that folder: the text names the
// file as the user named it, with the engine's words and the OS error.
TEST_F(ExceptionTextTest, AnEngineErrorNamesItsFileAsTheUserNamedIt)
{
    QFile damaged(pathOf(QStringLiteral("Ärger.DBF")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a table");
    damaged.close();

    const struct {
        const char* what;
        QString path;
        xbase::ErrorKind kind;
        bool withOsError;
    } cases[] = {
        {"missing", pathOf(QStringLiteral("Müller.DBF")), xbase::ErrorKind::Io, true},
        {"damaged", damaged.fileName(), xbase::ErrorKind::Corrupt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const xbase::Error error = engineFailure(c.path);
        ASSERT_EQ(error.kind(), c.kind) << error.what();
        ASSERT_EQ(error.osError() != 0, c.withOsError) << error.what();
        const QString text = exceptionText(error);
        const QString messageAndFile =
            QString::fromUtf8(error.message()) + QStringLiteral(" (") + c.path + QLatin1Char(')');
        EXPECT_TRUE(text.startsWith(messageAndFile)) << text.toStdString();
        EXPECT_FALSE(text.contains(QChar::ReplacementCharacter)) << text.toStdString();
        // The same words as what(), which the engine wrote in the file
        // system's (UTF-8) encoding.
        EXPECT_EQ(text, QString::fromUtf8(error.what()));
    }
}

TEST_F(ExceptionTextTest, AnEngineErrorWithAnOsErrorEndsWithItsDescription)
{
    const QString path = pathOf(QStringLiteral("Société.CDX"));
    const xbase::Error error(xbase::ErrorKind::Io, "Cannot remove file", QFile::encodeName(path).toStdString(), ENOENT);
    EXPECT_EQ(exceptionText(error), QStringLiteral("Cannot remove file (") + path + QStringLiteral("): ") +
                                        QString::fromLocal8Bit(std::strerror(ENOENT)));
    const xbase::Error noFile(xbase::ErrorKind::InvalidArgument, "The file is open read-only");
    EXPECT_EQ(exceptionText(noFile), QStringLiteral("The file is open read-only"));
}

TEST_F(ExceptionTextTest, OtherExceptionsShowTheirTextOrTheCallersWordsForTheUnknown)
{
    const QString path = pathOf(QStringLiteral("Zürich.FLT"));
    const struct {
        const char* what;
        std::function<void()> work;
        QString unknownText;
        QString expected;
    } cases[] = {
        {"std::runtime_error", [&] { throw std::runtime_error("Cannot write " + path.toStdString()); }, kUnexpected,
         QStringLiteral("Cannot write ") + path},
        {"std::bad_alloc", [] { throw std::bad_alloc(); }, kUnexpected, QString::fromUtf8(std::bad_alloc().what())},
        {"xbase::Error as std::exception",
         [] { throw xbase::Error(xbase::ErrorKind::Locked, "File is in use by another program", "ADD0001.DBF"); },
         kUnexpected, QStringLiteral("File is in use by another program (ADD0001.DBF)")},
        {"an int", [] { throw 42; }, kUnexpected, kUnexpected},
        {"a string literal, the caller's words", [] { throw "oops"; },
         QStringLiteral("The print job stopped on an unexpected error."),
         QStringLiteral("The print job stopped on an unexpected error.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QString> failure = failureOf(c.work, c.unknownText);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(*failure, c.expected);
    }
}

TEST_F(ExceptionTextTest, FailureOfAndValueOrPassThroughWhenNothingFails)
{
    int runs = 0;
    EXPECT_EQ(failureOf([&] { ++runs; }), std::nullopt);
    EXPECT_EQ(runs, 1);
    // What the work did before it threw stays done.
    EXPECT_TRUE(failureOf([&] {
        ++runs;
        throw std::runtime_error("half-way");
    }));
    EXPECT_EQ(runs, 2);

    EXPECT_EQ(platform::valueOr([] { return QStringLiteral("value"); }, QString()), QStringLiteral("value"));
    EXPECT_EQ(platform::valueOr([]() -> int { throw std::runtime_error("unreadable"); }, -1), -1);
    EXPECT_EQ(platform::valueOr([]() -> QString { throw 42; }, QStringLiteral("empty")), QStringLiteral("empty"));
}

// The guard at Qt's edge: a failure, of whatever type, is shown in the error
// box and the handler goes on; nothing is shown when the work succeeds.
TEST_F(ExceptionTextTest, RunShowingErrorShowsAnyFailureInTheErrorBox)
{
    const QString path = pathOf(QStringLiteral("Müller.DBF"));
    const xbase::Error missing = engineFailure(path);
    const struct {
        const char* what;
        std::function<void()> work;
        QString shown;  // empty: nothing shown
    } cases[] = {
        {"nothing fails", [] {}, QString()},
        {"an engine error", [&] { throw missing; }, QString::fromUtf8(missing.what())},
        {"a std::exception", [] { throw std::invalid_argument("Post or cancel the edit first"); },
         QStringLiteral("Post or cancel the edit first")},
        {"an unknown exception", [] { throw 42; }, kUnexpected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUserInterface user;
        const bool done = platform::runShowingError(c.work);
        EXPECT_EQ(done, c.shown.isEmpty());
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(user.shown().empty());
            continue;
        }
        ASSERT_EQ(user.shown().size(), 1u);
        const auto& box = user.shown().front().message;
        EXPECT_EQ(box.text, c.shown);
        EXPECT_EQ(box.title, QStringLiteral("Error"));
        EXPECT_EQ(box.icon, platform::MessageIcon::Error);
        EXPECT_TRUE(user.problems().isEmpty());
    }
}

// A real click through the event loop: the slot's unknown exception ends at
// the guard, the user is told, and the loop carries on.
TEST_F(ExceptionTextTest, NoExceptionCrossesTheEventLoopFromAGuardedSlot)
{
    ScriptedUserInterface user;
    QPushButton button(QStringLiteral("Go"));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, &button, [&clicks] {
        platform::runShowingError([&clicks] {
            ++clicks;
            throw 42;
        });
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(user.messageTexts(), QStringList({kUnexpected, kUnexpected}));
}

}  // namespace
