#pragma once
// Address files for the bulk-mail tests: real files made with the program's
// own CreateAddressFile in a temporary folder, holding records that differ
// only in their ZIP field, opened under the query every view of an address
// file has ("!ISDEL").
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/AddressFile.h"
#include "data/FilterQuery.h"
#include "data/NewFieldLengths.h"
#include "xbase/Table.h"

// ZIP field values and how many records carry each.
using ZipDistribution = std::vector<std::pair<std::string, int>>;

class ZipFileTest : public ::testing::Test {
protected:
    // A new address file holding the distribution, record after record in
    // the order given; `deleted` records are added deleted the program's way.
    xbase::Table& makeFile(const ZipDistribution& zips, const ZipDistribution& deleted = {})
    {
        table_.reset();
        path_ = dir_.filePath(QStringLiteral("ADD%1.DBF").arg(++files_, 4, 10, QLatin1Char('0')));
        EXPECT_TRUE(data::CreateAddressFile(path_, data::NewFieldLengths()).ok());
        table_ = xbase::Table::open(QFile::encodeName(path_).toStdString());
        xbase::Table& t = *table_;
        const int zip = t.fieldIndex("ZIP");
        const int isdel = t.fieldIndex("ISDEL");
        for (const auto* list : {&zips, &deleted})
            for (const auto& [value, count] : *list)
                for (int i = 0; i < count; ++i) {
                    t.append();
                    t.setString(zip, value);
                    t.setString(t.fieldIndex("LNAME"), "Smith");
                    if (list == &deleted)
                        t.setLogical(isdel, true);
                    t.post();
                }
        t.setQuery(data::kNoFilterQuery);
        return t;
    }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    QString path_;
    int files_ = 0;
    std::unique_ptr<xbase::Table> table_;
};
