#pragma once
// The clean-up tests' address files: real files made with the program's own
// CreateAddressFile (all 26 tags) in a temporary folder, filled and read
// through the engine, and checked with the engine tool afterwards.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "data/AddressFile.h"
#include "data/NewFieldLengths.h"
#include "data/SystemTableLayouts.h"
#include "xbase/Error.h"
#include "xbase/Table.h"

using Values = std::map<std::string, std::string>;

// Runs "qpdbf check" on a closed table: "26 orders sound\n" when every
// index is sound.
inline QString qpdbfCheck(const QString& path)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(QP_TOOLS_DIR "/qpdbf"), {QStringLiteral("check"), path});
    if (!tool.waitForFinished(60'000))
        return QStringLiteral("qpdbf did not finish");
    return QString::fromLocal8Bit(tool.readAll());
}

inline std::string encodedPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

class AddressFileTest : public ::testing::Test {
protected:
    void SetUp() override { makeFile(); }

    // A new, empty address file (each in a file of its own), open exclusively.
    void makeFile()
    {
        table_.reset();
        path_ = dir_.filePath(QStringLiteral("ADD%1.DBF").arg(++files_, 4, 10, QLatin1Char('0')));
        ASSERT_TRUE(data::CreateAddressFile(path_, data::NewFieldLengths()).ok());
        table_ = xbase::Table::open(encodedPath(path_));
    }

    // Appends a record; `deleted` deletes it the program's way (ISDEL and
    // the engine's mark). Returns its number.
    uint32_t add(const Values& values, bool deleted = false)
    {
        xbase::Table& t = *table_;
        t.append();
        for (const auto& [field, value] : values)
            t.setString(t.fieldIndex(field), value);
        if (deleted)
            t.setLogical(t.fieldIndex("ISDEL"), true);
        t.post();
        if (deleted)
            t.deleteRecord();
        return t.recno();
    }
    void addAll(const std::vector<Values>& records)
    {
        for (const Values& values : records)
            add(values);
    }

    // A record's field as stored (without trailing blanks), deleted or not.
    std::string value(uint32_t recno, const char* field)
    {
        return read(recno, [&] { return table_->getString(table_->fieldIndex(field)); });
    }
    bool marked(uint32_t recno)
    {
        return read(recno, [&] { return table_->deleted(); });
    }
    bool isdel(uint32_t recno)
    {
        return read(recno, [&] { return table_->getLogical(table_->fieldIndex("ISDEL")); });
    }
    // The values of a field in every record, by record number (index 0 unused).
    std::vector<std::string> column(const char* field)
    {
        std::vector<std::string> values(1);
        for (uint32_t r = 1; r <= table_->recordCount(); ++r)
            values.push_back(value(r, field));
        return values;
    }

    // Closes the table and has the engine tool check every index.
    void expectSoundOnDisk()
    {
        table_->close();
        table_.reset();
        EXPECT_EQ(qpdbfCheck(path_), QStringLiteral("26 orders sound\n"));
    }

    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<xbase::Table> table_;

private:
    int files_ = 0;

    template <class Read>
    auto read(uint32_t recno, Read&& reading) -> std::invoke_result_t<Read&>
    {
        xbase::Table& t = *table_;
        const int order = t.order();
        const bool shown = t.showDeleted();
        const std::string query = t.query();
        t.setOrder(0);
        t.setShowDeleted(true);
        t.setQuery({});
        EXPECT_TRUE(t.go(recno)) << recno;
        auto result = reading();
        t.setShowDeleted(shown);
        t.setQuery(query);
        t.setOrder(order);
        return result;
    }
};

// The progress of a run that fails after `records` records: then it writes
// what the engine holds and puts a folder where the index's change marker
// goes, so that the next record cannot be written (the marker is made before
// anything changes). unblock() takes the folder away again.
class FailingAfter {
public:
    FailingAfter(xbase::Table& table, const QString& dbfPath, int records)
        : table_(table), marker_(dbfPath.left(dbfPath.size() - 4) + QStringLiteral(".CDX.pending")), records_(records)
    {
    }
    ~FailingAfter() { unblock(); }
    bool operator()(int, int count)
    {
        if (!blocked_ && count >= records_) {
            table_.flush();
            blocked_ = QDir().mkpath(marker_);
        }
        return false;
    }
    bool blocked() const { return blocked_; }
    void unblock()
    {
        if (blocked_)
            QDir().rmdir(marker_);
        blocked_ = false;
    }

private:
    xbase::Table& table_;
    QString marker_;
    int records_;
    bool blocked_ = false;
};

// A state/province table (CSZ.DBF) with its tag STATE, at path, holding rows
// of NAME, STATE, LOW_ZIP and HIGH_ZIP; rows whose name is "deleted" carry
// the engine's delete mark.
inline void makeStateTable(const QString& path, const std::vector<std::vector<std::string>>& rows)
{
    const std::string file = encodedPath(path);
    xbase::Table::create(file, data::systemTableLayoutOf(data::SystemTable::CityStateZip).fields);
    auto table = xbase::Table::open(file);
    for (const std::vector<std::string>& row : rows) {
        table->append();
        for (size_t i = 0; i < row.size(); ++i)
            table->setString(static_cast<int>(i), row[i]);
        table->post();
        if (row[0] == "deleted")
            table->deleteRecord();
    }
    table->createTag("STATE", "UPPER(state)");
}

// The records of an order under the table's query, in the order's sequence.
inline std::vector<uint32_t> recordsInOrder(xbase::Table& table, int ordinal)
{
    const int order = table.order();
    table.setOrder(ordinal);
    std::vector<uint32_t> records;
    for (bool more = table.first(); more; more = table.next())
        records.push_back(table.recno());
    table.setOrder(order);
    return records;
}
