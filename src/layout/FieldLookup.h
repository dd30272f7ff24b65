#pragma once
// The record fields layout objects show: found by their display label in the
// surface's table, exactly and with letter case, the last match winning; and
// the lists the field choosers offer.
#include <QString>
#include <QStringList>

namespace platform {
class DataField;
class DataTable;
}

namespace layout {

// The field whose display label is `label`; null when there is none (or no
// table).
platform::DataField* fieldByDisplayLabel(const platform::DataTable* table, const QString& label);
// The display labels a chooser offers: character fields whose Tag is not
// negative and which are visible ("Field"), or every memo field ("Memo Field").
QStringList characterFieldLabels(const platform::DataTable* table);
QStringList memoFieldLabels(const platform::DataTable* table);
// Whether `text` holds nothing but blanks (spaces).
bool isBlank(const QString& text);
// `text` without its trailing blanks.
QString withoutTrailingBlanks(const QString& text);

}  // namespace layout
