// The test programs above the engine need a QApplication (widgets, screens,
// clipboard, messages). It is made once, before the first test, by a
// GoogleTest environment registered while the program starts; CTest runs the
// tests on the offscreen platform. After each test, the waits for a modal
// window that never came (whenModal) are ended.
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class QtTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = new QApplication(argc_, argv_);
    }
    void TearDown() override
    {
        delete app_;
        app_ = nullptr;
    }

private:
    int argc_ = 1;
    char name_[16] = "quillpost_test";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};

class PendingWaitsEnder : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (qApp == nullptr)
            return;
        const auto waits = qApp->findChildren<QTimer*>(QStringLiteral("qp-when-modal"), Qt::FindDirectChildrenOnly);
        for (QTimer* wait : waits)
            delete wait;
    }
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new QtTestEnvironment);

[[maybe_unused]] const bool g_waitsEnded = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new PendingWaitsEnder);
    return true;
}();

}  // namespace
