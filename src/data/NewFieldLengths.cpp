/*
 * Keeps the widths of a new file's adjustable fields: one instance for the process, plus reading,
 * writing, resetting and clamping them against the settings section. Reading and writing both pass
 * through ClampNewFieldLengths, so a width outside 5..80 survives neither, and each key is built
 * by keyOf from the field's entry in kLengthFieldNames.
 */
#include "data/NewFieldLengths.h"

#include "platform/system/IniFile.h"
#include "platform/system/SettingsFile.h"

namespace data {

namespace {

const QString kSection = QStringLiteral("NewFileFieldLengths");

// The width range a stored setting may hold; anything else is not trusted.
constexpr int kClampMinimum = 5;
constexpr int kClampMaximum = 80;
// The Defaults button gives a narrower fax number than a missing key does.
constexpr int kResetFaxWidth = 30;

QString keyOf(size_t field)
{
    return QStringLiteral("Field") + QLatin1String(kLengthFieldNames[field]);
}

}  // namespace

NewFieldLengths::NewFieldLengths() : widths(kDefaultFieldLengths) {}

NewFieldLengths& currentNewFieldLengths()
{
    // Constructed with the defaults on the first call; stored settings reach it only through
    // ReadNewFieldLengths.
    static NewFieldLengths lengths;
    return lengths;
}

QString newFieldLengthKey(int field)
{
    return keyOf(static_cast<size_t>(field));
}

void ReadNewFieldLengths(NewFieldLengths& lengths)
{
    const platform::IniFile settings(platform::SettingsFile());
    for (size_t i = 0; i < lengths.widths.size(); ++i)
        lengths.widths[i] = settings.readInteger(kSection, keyOf(i), kDefaultFieldLengths[i]);
    // A stored 90 passes readInteger unchanged and only here becomes that field's default.
    ClampNewFieldLengths(lengths);
}

bool WriteNewFieldLengths(NewFieldLengths& lengths)
{
    ClampNewFieldLengths(lengths);
    platform::IniFile settings(platform::SettingsFile());
    bool written = true;
    for (size_t i = 0; i < lengths.widths.size(); ++i)
        written = settings.writeInteger(kSection, keyOf(i), lengths.widths[i]) && written;
    return written;
}

void ResetNewFieldLengths(NewFieldLengths& lengths)
{
    lengths.widths = kDefaultFieldLengths;
    lengths[lfFAX] = kResetFaxWidth;
}

void ClampNewFieldLengths(NewFieldLengths& lengths)
{
    for (size_t i = 0; i < lengths.widths.size(); ++i) {
        if (lengths.widths[i] < kClampMinimum || lengths.widths[i] > kClampMaximum)
            lengths.widths[i] = kDefaultFieldLengths[i];
    }
}

}  // namespace data
