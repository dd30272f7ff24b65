#pragma once
// Label definitions and layouts made for the label tests: rows of LABEL.DBF,
// layout files with a few text objects, a small catalogue of templates, and
// the delivered catalogue copied into the test's program folder.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "data/SystemTableLayouts.h"
#include "data/SystemTables.h"
#include "labels/LabelSetup.h"
#include "layout/Kpdlabel.h"
#include "layout/Kplabel.h"
#include "layout/LayoutSurface.h"
#include "layout/TKLabelObjectFiler.h"
#include "platform/db/DataTable.h"

namespace labeltest {

using Row = std::map<QString, QString>;

inline QString sysdata()
{
    return data::sysdataDir();
}

// A layout of text objects with these captions.
inline QByteArray textLayout(const QStringList& captions)
{
    std::vector<std::unique_ptr<layout::TKPLabel>> objects;
    std::vector<const layout::TKGraphicControl*> pointers;
    int n = 0;
    for (const QString& caption : captions) {
        auto object = std::make_unique<layout::TKPLabel>();
        object->setName(QStringLiteral("Text%1").arg(++n));
        object->setBounds(5 * n, 5 * n, 100, 20);
        object->setCaption(caption);
        pointers.push_back(object.get());
        objects.push_back(std::move(object));
    }
    return layout::TKLabelObjectFiler::objectListBytes(pointers);
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The captions of the text objects of a layout file.
inline QStringList captionsOf(const QString& path)
{
    QStringList captions;
    const QByteArray bytes = readFile(path);
    layout::StreamReader reader(bytes);
    reader.readListBegin();
    while (!reader.atListEnd()) {
        const layout::StreamRecord record = reader.readRecord();
        for (const layout::StreamProperty& property : record.properties) {
            if (property.name == "Caption")
                captions << QString::fromLatin1(property.value.bytes);
        }
    }
    return captions;
}

// A definition row of LABEL.DBF, the new-label values unless given.
inline void addLabelRow(const labels::LabelSetup& setup, bool deleted = false)
{
    platform::DataTable table;
    ASSERT_TRUE(bool(data::OpenLabelTable(table)));
    table.append();
    labels::writeLabelRow(table, setup);
    table.post();
    if (deleted)
        table.deleteRecord();
    table.close();
}

inline labels::LabelSetup labelNamed(const QString& description, const QString& binary)
{
    labels::LabelSetup setup = labels::newLabelDefaults(description);
    setup.binary = binary;
    return setup;
}

// The record's last name at the top left of a label.
inline std::unique_ptr<layout::TKPDLabel> lastNameObject()
{
    auto name = std::make_unique<layout::TKPDLabel>();
    name->setName(QStringLiteral("Name"));
    name->setDataFieldDescript(QStringLiteral("Last Name"));
    name->setBounds(0, 0, 150, 18);
    return name;
}

// A label "Names" printing each record's last name (layout BIN00001.L), on
// Avery 5160 with `across` labels a row.
inline void storeNamesLabel(int across = 3)
{
    layout::LayoutSurface design;
    design.add(lastNameObject());
    design.SaveObjectsToFile(sysdata() + QStringLiteral("BIN00001.L"));
    labels::LabelSetup names = labelNamed(QStringLiteral("Names"), QStringLiteral("BIN00001.L"));
    names.across = across;
    addLabelRow(names);
}

// A row written field by field as another tool might have written it.
inline void addRawLabelRow(const Row& row)
{
    platform::DataTable table;
    ASSERT_TRUE(bool(data::OpenLabelTable(table)));
    table.append();
    for (const auto& [field, value] : row)
        table.fieldByName(field)->setAsString(value);
    table.post();
    table.close();
}

// The descriptions of the rows not deleted, in description order.
inline QStringList labelDescriptions()
{
    QStringList found;
    platform::DataTable table;
    if (!data::OpenLabelTable(table))
        return found;
    table.engine()->setOrder("DESCRIPT");
    table.setQuery(QStringLiteral("not DELETED()"));
    for (bool more = !table.isEmpty(); more; more = table.next())
        found << table.fieldByName(QStringLiteral("DESCRIPT"))->asString().trimmed();
    return found;
}

// The LABEL.DBF row described so, read back.
inline std::optional<labels::LabelSetup> labelDescribed(const QString& description)
{
    platform::DataTable table;
    if (!data::OpenLabelTable(table))
        return std::nullopt;
    table.setQuery(QStringLiteral("not DELETED()"));
    for (bool more = !table.isEmpty(); more; more = table.next()) {
        if (table.fieldByName(QStringLiteral("DESCRIPT"))->asString().trimmed() == description)
            return labels::readLabelRow(table);
    }
    return std::nullopt;
}

// The layout files in the sysdata folder.
inline QStringList layoutFiles()
{
    return QDir(sysdata()).entryList({QStringLiteral("BIN*.L")}, QDir::Files, QDir::Name);
}

// A catalogue of templates (LBLTPL.DBF) in the sysdata folder.
inline void makeCatalogue(const std::vector<Row>& rows)
{
    QDir().mkpath(sysdata());
    const QString path = sysdata() + QStringLiteral("LBLTPL.DBF");
    xbase::Table::create(QFile::encodeName(path).toStdString(),
                         data::systemTableLayoutOf(data::SystemTable::LabelTemplate).fields);
    platform::DataTable table;
    table.open(path);
    for (const Row& row : rows) {
        table.append();
        for (const auto& [field, value] : row)
            table.fieldByName(field)->setAsString(value);
        table.post();
    }
    table.close();
    // The opener makes the tag.
    platform::DataTable check;
    ASSERT_TRUE(bool(data::OpenLabelTemplateTable(check, xbase::OpenMode::ReadOnly)));
}

// The catalogue the program is delivered with.
inline void copyDeliveredCatalogue()
{
    ASSERT_TRUE(data::ensureSysdata(QStringLiteral(QP_SYSDATA_DIR)));
}

}  // namespace labeltest
