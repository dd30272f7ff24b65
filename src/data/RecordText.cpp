/*
 * Turns one record's field values into lines of plain text. Lines collects the kept lines,
 * GetRecordAsString fills it group by group in a fixed order, and recordTextFields reads the
 * values from the table's current record. The two are meant to be chained when a live record is
 * copied.
 */
#include "data/RecordText.h"

#include <QStringList>

#include "data/TrimBlanks.h"
#include "platform/db/DataTable.h"

namespace data {

namespace {

// TrimLeadingBlanks(value + " "): nothing for an empty value, else the value
// and one blank, which is how the name and city lines join their parts.
QString word(const QString& value)
{
    // Example: "Ann" gives "Ann ", while "" gives " " and the trim leaves it empty. So an empty
    // name part adds no blank to the line.
    return TrimLeadingBlanks(value + QLatin1Char(' '));
}

// The lines of the text, with a caller that adds only lines holding more
// than blanks.
class Lines {
public:
    void add(const QString& line)
    {
        // A line is kept with its blanks, not trimmed. For example, a name line that ends in a
        // blank keeps that blank.
        if (!TrimBlanks(line).isEmpty())
            lines_ << line;
    }
    // A labelled line, when the value is not empty.
    void addLabelled(const char* label, const QString& value)
    {
        // The label alone has visible text, so without this check an empty value would still
        // produce a line such as "Codes :".
        if (!value.isEmpty())
            add(QLatin1String(label) + value);
    }
    QString join(const QString& lineBreak) const
    {
        QString text;
        // Every line, the last included, is followed by the break. With no lines kept, the result
        // is empty.
        for (const QString& line : lines_)
            text += line + lineBreak;
        return text;
    }

private:
    QStringList lines_;
};

}  // namespace

QString platformLineBreak()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

QString GetRecordAsString(const RecordTextFields& record, const RecordTextGroups& groups, const QString& lineBreak)
{
    Lines lines;
    if (groups.name) {
        QString middle = record.middle;
        // The dot follows a middle name only when it has visible text, so "B" becomes "B." and an
        // empty middle adds nothing.
        if (!TrimBlanks(middle).isEmpty())
            middle += QLatin1Char('.');
        lines.add(word(record.prefix) + word(record.first) + word(middle) + word(record.last));
        lines.add(record.title);
        lines.add(record.org);
    }
    if (groups.address) {
        lines.add(record.street);
        lines.add(record.street2);
        // Two blanks between a city and its state.
        lines.add(word(record.city) + QLatin1Char(' ') + word(record.state) + TrimLeadingBlanks(record.zip));
        lines.add(word(record.country));
    }
    if (groups.phones) {
        lines.addLabelled("Phone  :", record.phone);
        lines.addLabelled("Phone 2:", record.phone2);
    }
    if (groups.codes)
        lines.addLabelled("Codes :", record.codes);
    if (groups.comments) {
        lines.addLabelled("Comment 1 :", record.user1);
        lines.addLabelled("Comment 2 :", record.user2);
    }
    return lines.join(lineBreak);
}

RecordTextFields recordTextFields(const platform::DataTable& table)
{
    // Each field name is paired with the member it fills, so the loop sets all seventeen values in
    // one pass.
    static constexpr struct {
        const char* name;
        QString RecordTextFields::*value;
    } kFields[] = {
        {"PREFIX", &RecordTextFields::prefix}, {"FNAME", &RecordTextFields::first},
        {"MIDDLE", &RecordTextFields::middle}, {"LNAME", &RecordTextFields::last},
        {"TITLE", &RecordTextFields::title},   {"ORG", &RecordTextFields::org},
        {"STREET", &RecordTextFields::street}, {"STREET2", &RecordTextFields::street2},
        {"CITY", &RecordTextFields::city},     {"STATE", &RecordTextFields::state},
        {"ZIP", &RecordTextFields::zip},       {"COUNTRY", &RecordTextFields::country},
        {"PHONE", &RecordTextFields::phone},   {"PHONE2", &RecordTextFields::phone2},
        {"CODES", &RecordTextFields::codes},   {"USER1", &RecordTextFields::user1},
        {"USER2", &RecordTextFields::user2},
    };
    RecordTextFields record;
    for (const auto& field : kFields)
        record.*field.value = table.fieldByName(QLatin1String(field.name))->asString();
    return record;
}

}  // namespace data
