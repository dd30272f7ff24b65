/*
 * Keeps the browse grid's column order in FIELDS.LST. fieldOrderFilePath finds the file in the
 * sysdata folder whatever its letter case. readFieldOrderFile turns its lines into names,
 * applyFieldOrder moves those fields to the front of the table's field list, and readFieldOrder
 * chains these steps. writeFieldOrder saves the current list back.
 */
#include "data/FieldOrderFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <vector>

#include "data/SystemTables.h"
#include "platform/db/DataTable.h"
#include "platform/system/FileNoCase.h"

namespace data {

namespace {

const QString kFileName = QStringLiteral("FIELDS.LST");

}  // namespace

QString fieldOrderFilePath()
{
    const QString path = sysdataDir() + kFileName;
    const QString found = platform::findFileNoCase(path);
    // An empty result means no file exists under any letter case, so the write goes to the name as
    // spelled in kFileName.
    return found.isEmpty() ? path : found;
}

QStringList readFieldOrderFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(kFieldOrderFileLimit);
    QStringList names;
    QByteArray text = bytes;
    // Turning CR into LF makes CR LF, LF and a lone CR all end a line; the empty pieces that CR LF
    // leaves are dropped by the emptiness check below.
    text.replace('\r', '\n');
    for (const QByteArray& line : text.split('\n')) {
        const QString name = QString::fromLatin1(line).trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

void applyFieldOrder(platform::DataTable& table, const QStringList& names)
{
    std::vector<const platform::DataField*> placed;
    int position = 0;
    for (const QString& name : names) {
        platform::DataField* field = table.findField(name);
        // Without the placed check, a repeated name would move its field a second time, to a later
        // position; with it, the first mention wins.
        if (!field || std::find(placed.begin(), placed.end(), field) != placed.end())
            continue;
        // position counts only fields actually moved. For names ZIP, NOPE, ZIP, CITY: ZIP goes to
        // 0, NOPE and the second ZIP are skipped, and CITY goes to 1.
        table.moveField(field, position++);
        placed.push_back(field);
    }
}

void readFieldOrder(platform::DataTable& table)
{
    applyFieldOrder(table, readFieldOrderFile(fieldOrderFilePath()));
}

Outcome writeFieldOrder(const platform::DataTable& table)
{
    const QString path = fieldOrderFilePath();
    QByteArray text;
    for (int i = 0; i < table.fieldCount(); ++i)
        text += table.field(i)->fieldName().toLatin1() + "\r\n";
    // mkpath makes the sysdata folder when it is missing. QSaveFile writes to a temporary file
    // that commit puts in place, so a failure before commit leaves the old FIELDS.LST.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return Outcome::failure(QStringLiteral("Unable to save the column order to ") + QDir::toNativeSeparators(path)
                                + QStringLiteral("\r\n") + file.errorString());
    return Outcome::success();
}

}  // namespace data
