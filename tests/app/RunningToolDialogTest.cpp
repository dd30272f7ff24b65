// The running state of a tool dialog, set for a scope by its guard: on for
// the work, back to idle at the end, also when the work throws.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <functional>
#include <stdexcept>
#include <vector>

#include "app/RunningToolDialog.h"
#include "platform/ui/WhatsThis.h"

namespace {

// A tool dialog with one control of each kind, recording each state change
// as a subclass with its own set-up (a progress bar to empty) sees it.
class ProbeDialog : public app::RunningToolDialog {
public:
    ProbeDialog()
    {
        start = new QPushButton(QStringLiteral("Start"), this);
        idle = new QPushButton(QStringLiteral("Help"), this);
        progress = new QLabel(QStringLiteral("50%"), this);
        setRunningControls(start, {idle}, {progress});
    }
    void run(const std::function<void()>& work)
    {
        Running runningState(*this);
        work();
    }

    QPushButton* start;
    QPushButton* idle;
    QLabel* progress;
    std::vector<bool> changes;

protected:
    void setRunning(bool running) override
    {
        RunningToolDialog::setRunning(running);
        changes.push_back(running);
    }
};

TEST(RunningToolDialogTest, TheGuardRestoresTheIdleDialogWhenTheWorkThrows)
{
    ProbeDialog dialog;
    dialog.show();
    auto expectIdle = [&dialog] {
        EXPECT_FALSE(dialog.running());
        EXPECT_TRUE(dialog.start->isEnabled());
        EXPECT_TRUE(dialog.idle->isVisible());
        EXPECT_FALSE(dialog.progress->isVisible());
        EXPECT_FALSE(platform::isWhatsThisSuspended(dialog.idle));
    };
    expectIdle();

    EXPECT_THROW(dialog.run([&dialog] {
        EXPECT_TRUE(dialog.running());
        EXPECT_FALSE(dialog.start->isEnabled());
        EXPECT_FALSE(dialog.idle->isVisible());
        EXPECT_TRUE(dialog.progress->isVisible());
        EXPECT_TRUE(platform::isWhatsThisSuspended(dialog.idle));
        dialog.reject();
        EXPECT_TRUE(dialog.isVisible()) << "closed while running";
        throw std::runtime_error("the work failed");
    }),
                 std::runtime_error);
    expectIdle();
    EXPECT_EQ(dialog.changes, std::vector<bool>({true, false}));
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
