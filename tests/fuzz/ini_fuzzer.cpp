// The INI file reader and writer. The input is the file. Every section it
// names is read key by key; then a key is written into the first section
// (or a new one), read back, and removed. Rules checked on any file:
//   - every key readSection() lists exists and reads;
//   - a written value reads back as written, and no other key of the
//     section changes its value;
//   - a removed key is gone, and the others keep their values.
#include <cstddef>
#include <cstdint>

#include <QMap>
#include <QString>
#include <QStringList>

#include "FuzzSupport.h"
#include "platform/system/IniFile.h"

namespace {

constexpr int kMaxSections = 8;
constexpr int kMaxKeys = 64;

const QString kKey = QStringLiteral("QpFuzzKey");
const QString kNumberKey = QStringLiteral("QpFuzzNumber");

QStringList sectionNames(const QString& text)
{
    QStringList names;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        if (trimmed.startsWith(QLatin1Char('[')) && close > 0 && names.size() < kMaxSections)
            names << trimmed.mid(1, close - 1).trimmed();
    }
    return names;
}

QMap<QString, QString> valuesOf(const platform::IniFile& ini, const QString& section)
{
    QMap<QString, QString> values;
    const QStringList keys = ini.readSection(section);
    for (int i = 0; i < keys.size() && i < kMaxKeys; ++i) {
        if (!ini.valueExists(section, keys[i]))
            fuzz::fail("key '" + keys[i].toStdString() + "' is listed in [" + section.toStdString() +
                       "] but does not exist");
        values[keys[i].toLower()] = ini.readString(section, keys[i]);
        (void)ini.readInteger(section, keys[i], -1);
        (void)ini.readBool(section, keys[i], false);
    }
    return values;
}

// The values of the section's keys, except `changed`, must be as before.
void expectUnchanged(const QMap<QString, QString>& before, const QMap<QString, QString>& after,
                     const QString& section, const char* step)
{
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (it.key() == kKey.toLower() || it.key() == kNumberKey.toLower())
            continue;
        if (after.value(it.key()) != it.value())
            fuzz::fail(std::string(step) + " in [" + section.toStdString() + "] changed key '" +
                       it.key().toStdString() + "' from '" + it.value().toStdString() + "' to '" +
                       after.value(it.key()).toStdString() + "'");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::ScratchDir dir("ini");
    dir.clear();
    const std::string path = dir.file("T.INI");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::writeFile(path, bytes);

    platform::IniFile ini(QString::fromStdString(path));
    const QStringList names = sectionNames(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
    QString section = QStringLiteral("QpFuzz");
    for (const QString& name : names) {
        if (!ini.sectionExists(name))
            continue;
        (void)valuesOf(ini, name);
        if (section == QStringLiteral("QpFuzz") && !name.contains(QLatin1Char('\r')))
            section = name;
    }

    const QMap<QString, QString> before = valuesOf(ini, section);
    const bool hadKey = ini.valueExists(section, kKey) || ini.valueExists(section, kNumberKey);
    const QString value = QStringLiteral("value of %1 bytes").arg(size);
    if (!ini.writeString(section, kKey, value))
        fuzz::fail("writing a key into [" + section.toStdString() + "] failed");
    if (ini.readString(section, kKey) != value)
        fuzz::fail("a written key reads back as '" + ini.readString(section, kKey).toStdString() + "'");
    const int number = static_cast<int>(size) - 1000;
    if (!ini.writeInteger(section, kNumberKey, number) || ini.readInteger(section, kNumberKey, 0) != number)
        fuzz::fail("a written number does not read back");
    expectUnchanged(before, valuesOf(ini, section), section, "a write");

    if (!ini.deleteKey(section, kKey) || !ini.deleteKey(section, kNumberKey))
        fuzz::fail("removing a key from [" + section.toStdString() + "] failed");
    if (!hadKey && (ini.valueExists(section, kKey) || ini.valueExists(section, kNumberKey)))
        fuzz::fail("a removed key is still in [" + section.toStdString() + "]");
    expectUnchanged(before, valuesOf(ini, section), section, "a removal");
    return 0;
}
