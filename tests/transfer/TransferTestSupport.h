#pragma once
// The import and export tests' address file: a real one, created by the
// program in a temporary folder and opened into a DataTable with the
// address fields, as the import windows get it; and small helpers to write
// source files and read back what the file holds.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <ostream>
#include <vector>

#include "data/AddressFile.h"
#include "platform/db/Cp1252.h"
#include "platform/db/DataTable.h"
#include "transfer/core/ImportRun.h"
#include "transfer/core/Matching.h"
#include "xbase/Table.h"

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using TestRecord = std::map<QString, QString>;

class TransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("ADD0001.DBF"));
        ASSERT_TRUE(data::CreateAddressFile(path_, data::NewFieldLengths()).ok());
        openTable();
    }

    void openTable()
    {
        data::configureAddressFields(table_);
        ASSERT_TRUE(data::OpenDBFTable(path_, table_).ok());
    }

    QString file(const QString& name) const { return dir_.filePath(name); }
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile out(file(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return out.fileName();
    }
    static QByteArray read(const QString& path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // Appends records to the address file (field name -> value).
    void add(const std::vector<TestRecord>& records)
    {
        for (const TestRecord& record : records) {
            table_.append();
            for (const auto& [field, value] : record)
                table_.fieldByName(field)->setAsString(value);
            table_.post();
        }
    }

    // The file's live records in record order: every non-empty value by field name.
    std::vector<TestRecord> records() const
    {
        std::vector<TestRecord> all;
        xbase::Table& engine = *table_.engine();
        const std::string query = engine.query();
        engine.setQuery("");
        for (bool on = engine.first(); on; on = engine.next()) {
            TestRecord record;
            for (size_t i = 0; i < engine.fields().size(); ++i) {
                const QString value = platform::Cp1252::decode(engine.getString(static_cast<int>(i)));
                const bool blankLogical = engine.fields()[i].type == 'L' && value == QLatin1String("F");
                if (!value.isEmpty() && !blankLogical)
                    record[QString::fromStdString(engine.fields()[i].name)] = value;
            }
            all.push_back(record);
        }
        engine.setQuery(query);
        return all;
    }

    transfer::ImportResult run(transfer::RecordFeed& feed, transfer::ImportHooks hooks = {})
    {
        if (hooks.fieldLabels.empty())
            hooks.fieldLabels = transfer::fieldLabels(table_);
        transfer::ImportResult result = transfer::runImport(*table_.engine(), feed, hooks);
        table_.resync();
        return result;
    }

    QTemporaryDir dir_;
    QString path_;
    platform::DataTable table_;
};
