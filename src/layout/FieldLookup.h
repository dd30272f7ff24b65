#pragma once
// The record fields layout objects show: found by their display label in the
// surface's table, exactly and with letter case, the last match winning; and
// the lists the field choosers offer.
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class DataField;
class DataTable;
}

namespace layout {

class ObjectDialogs;

// The field whose display label is `label`; null when there is none (or no
// table).
platform::DataField* fieldByDisplayLabel(const platform::DataTable* table, const QString& label);
// The display labels a chooser offers: character fields whose Tag is not
// negative and which are visible ("Field"), or every memo field ("Memo Field").
QStringList characterFieldLabels(const platform::DataTable* table);
QStringList memoFieldLabels(const platform::DataTable* table);
struct ChosenField {
    QString name;
    QString label;
};
// The field chooser over `labels` with `current` preselected (else the first
// entry): the chosen field's name and display label, nothing on Cancel.
std::optional<ChosenField> askForField(ObjectDialogs& dialogs, const platform::DataTable* table,
                                       const QStringList& labels, const QString& current);

// Whether `text` holds nothing but blanks (spaces).
bool isBlank(const QString& text);
// `text` without its trailing blanks.
QString withoutTrailingBlanks(const QString& text);
// `text` with the letters a to z in capitals; every other character (an
// accented letter too) stays as it is.
QString upperAscii(QString text);

}  // namespace layout
