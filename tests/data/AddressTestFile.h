#pragma once
// AddressTestFile: a real address file for one test — created with the
// program's own CreateAddressFile (all 26 tags) in a temporary folder and
// opened into a DataTable with the address fields, under the query every
// view of an address file runs under ("!ISDEL"). Records are added by
// field name.
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <initializer_list>
#include <ostream>
#include <utility>

#include "data/AddressFile.h"
#include "data/FilterQuery.h"
#include "platform/db/DataTable.h"

// Failure messages show texts, not their bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

class AddressTestFile {
public:
    using Values = std::initializer_list<std::pair<const char*, QString>>;

    explicit AddressTestFile(const data::NewFieldLengths& widths = data::NewFieldLengths(),
                             const QString& name = QStringLiteral("ADD0001.DBF"))
        : path_(dir_.filePath(name))
    {
        EXPECT_TRUE(data::CreateAddressFile(path_, widths).ok());
        EXPECT_TRUE(data::OpenDBFTable(path_, table_).ok());
        table_.setQuery(QLatin1String(data::kNoFilterQuery));
    }

    platform::DataTable& table() { return table_; }
    const QString& path() const { return path_; }
    QString folder() const { return dir_.path(); }

    // Appends and posts a record; returns its number. The new record is current.
    uint32_t add(Values values, const QString& memo = QString())
    {
        table_.append();
        for (const auto& [field, value] : values)
            table_.fieldByName(QLatin1String(field))->setAsString(value);
        if (!memo.isEmpty())
            table_.fieldByName(QStringLiteral("MEMO"))->setAsString(memo);
        table_.post();
        return table_.recNo();
    }

    QString value(const char* field) const { return table_.fieldByName(QLatin1String(field))->asString(); }

private:
    QTemporaryDir dir_;
    QString path_;
    platform::DataTable table_;
};
