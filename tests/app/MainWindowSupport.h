#pragma once
// The main window under test: a fresh program folder, a scripted user, and
// address files made from a few records.
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>
#include <vector>

#include "app/Qpmain.h"
#include "data/AddressFile.h"
#include "platform/TempProgramDir.h"
#include "platform/db/DataTable.h"
#include "platform/system/IniFile.h"
#include "platform/system/SettingsFile.h"
#include "platform/ui/ScriptedUserInterface.h"

using Record = std::map<QString, QString>;

// Creates an address file at path holding the records (field name -> value).
inline void makeAddressFile(const QString& path, const std::vector<Record>& records)
{
    ASSERT_TRUE(data::CreateAddressFile(path, data::NewFieldLengths()));
    platform::DataTable table;
    data::configureAddressFields(table);
    table.open(path);
    for (const Record& record : records) {
        table.append();
        for (const auto& [field, value] : record)
            table.fieldByName(field)->setAsString(value);
        table.post();
    }
    table.close();
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings().writeBool(QStringLiteral("Misc"), QStringLiteral("GettingStarted"), true);
    }
    void TearDown() override { window_.reset(); }

    platform::IniFile settings() const { return platform::IniFile(platform::SettingsFile()); }
    QString dataPath(const QString& name) const { return home_.path() + QStringLiteral("DATA/") + name; }

    // Makes the window, shows it and waits until its start-up has run.
    app::TAddressMain& start()
    {
        window_ = std::make_unique<app::TAddressMain>();
        QSignalSpy started(window_.get(), &app::TAddressMain::startedUp);
        window_->show();
        window_->activateWindow();
        EXPECT_TRUE(started.wait(5000));
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        return *window_;
    }
    template <class T = QWidget>
    T* control(const char* name) const
    {
        T* found = window_->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString statusText() const;
    QString lastName() const { return window_->TableQPW().fieldByName(QStringLiteral("LNAME"))->asString(); }

    TempProgramDir home_;
    platform::ScriptedUserInterface user_;
    std::unique_ptr<app::TAddressMain> window_;
};
