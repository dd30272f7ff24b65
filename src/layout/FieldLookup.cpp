/*
 * Finds fields by display label, builds the label lists for the field choosers, and maps a choice
 * back to a field. askForField offers the labels, then looks the chosen label up again with
 * fieldByDisplayLabel. The helpers at the end compare and change only the space character and the
 * letters a to z.
 */
#include "layout/FieldLookup.h"

#include "layout/ObjectDialogs.h"
#include "platform/db/DataTable.h"

#include <algorithm>

namespace layout {

platform::DataField* fieldByDisplayLabel(const platform::DataTable* table, const QString& label)
{
    if (!table || !table->isActive())
        return nullptr;
    // The loop never breaks, so when labels repeat, the last matching field is returned.
    platform::DataField* found = nullptr;
    for (int i = 0; i < table->fieldCount(); ++i) {
        if (table->field(i)->displayLabel() == label)
            found = table->field(i);
    }
    return found;
}

QStringList characterFieldLabels(const platform::DataTable* table)
{
    QStringList labels;
    if (!table || !table->isActive())
        return labels;
    for (int i = 0; i < table->fieldCount(); ++i) {
        const platform::DataField* field = table->field(i);
        // A field is listed only when all three tests hold: string type, a tag of 0 or more, and
        // visible.
        if (field->dataType() == platform::FieldDataType::String && field->tag() >= 0 && field->isVisible())
            labels.append(field->displayLabel());
    }
    return labels;
}

QStringList memoFieldLabels(const platform::DataTable* table)
{
    QStringList labels;
    if (!table || !table->isActive())
        return labels;
    for (int i = 0; i < table->fieldCount(); ++i) {
        // Memo fields are listed with no tag or visibility test.
        if (table->field(i)->dataType() == platform::FieldDataType::Memo)
            labels.append(table->field(i)->displayLabel());
    }
    return labels;
}

std::optional<ChosenField> askForField(ObjectDialogs& dialogs, const platform::DataTable* table,
                                       const QStringList& labels, const QString& current)
{
    // indexOf gives -1 for an unknown label; max turns that into 0, the first entry.
    const int preselected = std::max(0, static_cast<int>(labels.indexOf(current)));
    const std::optional<int> chosen = dialogs.chooseField(labels, preselected);
    // Cancel and any index outside the list both give nothing.
    if (!chosen || *chosen < 0 || *chosen >= labels.size())
        return std::nullopt;
    const platform::DataField* field = fieldByDisplayLabel(table, labels[*chosen]);
    // A label that no longer matches a field of the table also gives nothing.
    if (!field)
        return std::nullopt;
    return ChosenField{field->fieldName(), field->displayLabel()};
}

bool isBlank(const QString& text)
{
    // Any character other than a space makes the text not blank; an empty text is blank.
    for (QChar c : text) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

QString withoutTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    // Only spaces are trimmed; tabs and line breaks stay.
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.left(end);
}

QString upperAscii(QString text)
{
    for (QChar& c : text) {
        // Shifts a letter by the distance from 'a' to 'A'; characters outside a to z are left as
        // they are.
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return text;
}

}  // namespace layout
