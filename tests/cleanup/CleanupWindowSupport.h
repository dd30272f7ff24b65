#pragma once
// The clean-up windows under test, opened as a user opens them: from the
// main window's "&Utilities" menu over a real address file in a fresh
// program folder, with the user's answers scripted.
#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <functional>
#include <ostream>

#include "app/AppTestSupport.h"
#include "app/MainWindowSupport.h"
#include "app/TTagAllRecords.h"
#include "data/RecentFiles.h"
#include "platform/db/DataTableModel.h"
#include "platform/dbcontrols/DbGrid.h"

// Failure messages show texts, not their bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{';
    for (const QString& text : texts) {
        PrintTo(text, out);
        *out << ' ';
    }
    *out << '}';
}

class CleanupWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QDir().mkpath(home_.path() + QStringLiteral("DATA"));
        path_ = dataPath(QStringLiteral("ADD0001.DBF"));
    }

    // Makes the address file, starts the main window on it.
    app::TAddressMain& startWith(const std::vector<Record>& records)
    {
        makeAddressFile(path_, records);
        data::PutMRUList({path_});
        return start();
    }

    // Opens a tool from the menu item `action` and runs `act` on its window
    // once it is shown; the window must be closed by `act`.
    template <class T>
    void runTool(const char* action, std::function<void(T&)> act)
    {
        bool acted = false;
        whenModal<T>([&](T* window) {
            acted = true;
            act(*window);
        });
        control<QAction>(action)->trigger();
        EXPECT_TRUE(acted) << action;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    // Closes the Tag All dialog that comes next once it has tagged.
    static void closeTagAllWhenDone()
    {
        whenModal<app::TTagAllRecords>([](app::TTagAllRecords* dialog) {
            auto close = [dialog] { dialog->findChild<QAbstractButton*>(QStringLiteral("OkButton"))->click(); };
            if (dialog->running() || !dialog->findChild<QWidget*>(QStringLiteral("OkButton"))->isVisible())
                QObject::connect(dialog, &app::TTagAllRecords::taggingFinished, dialog, close, Qt::QueuedConnection);
            else
                close();
        });
    }

    template <class T = QWidget>
    static T* child(const QWidget& window, const char* name)
    {
        T* found = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void click(const QWidget& window, const char* button) { child<QAbstractButton>(window, button)->click(); }

    platform::DataTable& table() { return window_->TableQPW(); }
    QString value(const char* field) { return table().fieldByName(QLatin1String(field))->asString(); }
    // A field of every record of the file (index: record number - 1),
    // deleted ones too; "*" for the engine's delete mark when field is null.
    QStringList column(const char* field)
    {
        xbase::Table& engine = *table().engine();
        const int index = field ? engine.fieldIndex(field) : -1;
        QStringList values;
        platform::DataTable::Walk walk(table());
        const std::string query = engine.query();
        const int order = engine.order();
        engine.setShowDeleted(true);
        engine.setQuery({});
        engine.setOrder(0);
        for (uint32_t r = 1; r <= engine.recordCount(); ++r) {
            engine.go(r);
            values << (index < 0 ? QString::fromLatin1(engine.deleted() ? "*" : "")
                                 : QString::fromLatin1(engine.getString(index)));
        }
        engine.setOrder(order);
        engine.setQuery(query);
        engine.setShowDeleted(false);
        return values;
    }
    QStringList marks() { return column(nullptr); }
    // The values of a field in the grid's rows, in order.
    static QStringList gridColumn(const platform::DbGrid& grid, const char* field)
    {
        const platform::DataTableModel& model = *grid.tableModel();
        const int column = model.columnOf(model.table()->findField(QLatin1String(field)));
        QStringList values;
        for (int row = 0; row < model.rowCount(); ++row)
            values << model.index(row, column).data().toString();
        return values;
    }
    // Every index of the open file checks sound, and it has no order but its 26 tags.
    void expectIndexesSound()
    {
        EXPECT_EQ(table().engine()->tagCount(), 26);
        const std::vector<std::string> faults = table().engine()->checkIndexes();
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? std::string() : faults.front());
    }

    QString path_;
};
