/*
 * Turns the filter form's values into an xBase query. BuildFieldCondition makes one field's
 * condition, splitting on ';', '+' or '^' and reading a leading comparison operator.
 * BuildQueryString joins the conditions of the filled values and adds the tagged-only and reverse
 * flags. applyFilterTo makes the result the table's query and counts the matches. SaveFilterTo and
 * RestoreFilterFrom keep the values and flags in a 20-line file.
 */
#include "data/FilterQuery.h"

#include <stdexcept>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/db/Cp1252.h"
#include "platform/system/ExceptionText.h"
#include "xbase/Error.h"
#include "xbase/Table.h"

namespace data {
namespace {

// The field expression of each query value, in the order the filter is built.
struct BuildRow {
    QueryField value;
    const char* field;
};
// Rows are looked up by value, not by position, so the build order can differ from the enum's:
// DATE and CODES come after USER1 and USER2 here, and the city value is matched against
// CITY+STATE.
constexpr BuildRow kBuildOrder[kQueryValueCount] = {
    {qvLastName, "LNAME"}, {qvFirstName, "FNAME"}, {qvTitle, "TITLE"},   {qvOrganization, "ORG"},
    {qvStreet, "STREET"},  {qvStreet2, "STREET2"}, {qvZip, "ZIP"},        {qvCity, "CITY+STATE"},
    {qvState, "STATE"},    {qvCountry, "COUNTRY"}, {qvPhone, "PHONE"},    {qvPhone2, "PHONE2"},
    {qvFax, "FAX"},        {qvEmail, "EMAIL"},     {qvUser1, "USER1"},    {qvUser2, "USER2"},
    {qvDate, "DATE"},      {qvCodes, "CODES"},
};

// Applies only to the operand after an operator prefix; a plain value is not cut.
constexpr int kMaxOperand = 99;
constexpr int kMaxQueryLength = 255;
// ".and. !ISDEL" is 12 characters, which is the 12 added in the length check of applyFilterTo.
const QString kNotDeletedSuffix = QStringLiteral(".and. !ISDEL");

// The expression's string literal of `text`, whatever it holds: in double
// quotes, else single quotes, else brackets; text holding all three is
// joined from pieces. A typed value never becomes part of the expression.
QString stringLiteral(const QString& text)
{
    const QChar quote = QLatin1Char('"');
    if (!text.contains(quote))
        return quote + text + quote;
    if (!text.contains(QLatin1Char('\'')))
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    if (!text.contains(QLatin1Char(']')))
        return QLatin1Char('[') + text + QLatin1Char(']');
    // For a"b'c] the text is split on the double quote and rejoined with "+'"'+", giving
    // ("a"+'"'+"b'c]"), so each piece sits in double quotes and the quote itself in single quotes.
    return QLatin1Char('(') + quote + text.split(quote).join(QStringLiteral("\"+'\"'+\"")) + quote + QLatin1Char(')');
}

}  // namespace

QString upperAscii(const QString& text)
{
    QString upper = text;
    // Only a to z change; accented letters stay as they are, which keeps the value equal byte for
    // byte to what UPPER makes of the field.
    for (QChar& c : upper)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return upper;
}

QStringList SplitByDelimiter(const QString& text, QChar separator)
{
    // With KeepEmptyParts, "A;;B" gives an empty middle piece, which becomes the condition
    // UPPER(field)="".
    return text.split(separator, Qt::KeepEmptyParts);
}

QString BuildFieldCondition(const QString& field, const QString& value)
{
    QChar separator;
    QString connector;
    // The first separator found, in the order ';', '+', '^', splits this level, and each piece
    // recurses, so "SMITH;JONES+JR" becomes SMITH or (JONES and JR).
    if (value.contains(QLatin1Char(';'))) {
        separator = QLatin1Char(';');
        connector = QStringLiteral(".or.");
    } else if (value.contains(QLatin1Char('+'))) {
        separator = QLatin1Char('+');
        connector = QStringLiteral(".and.");
    } else if (value.contains(QLatin1Char('^'))) {
        separator = QLatin1Char('^');
        // Placed between pieces, ".and..not." makes "A^B" mean A and not B.
        connector = QStringLiteral(".and..not.");
    }
    if (!separator.isNull()) {
        QString result = QStringLiteral("(");
        const QStringList parts = SplitByDelimiter(value, separator);
        for (int i = 0; i < parts.size(); ++i)
            result += (i ? connector : QString()) + QLatin1Char('(') + BuildFieldCondition(field, parts[i]) + QLatin1Char(')');
        return result + QLatin1Char(')');
    }
    QString op = QStringLiteral("=");
    QString operand = value;
    // The two-character operators are tried before their one-character prefixes, so ">=5" reads as
    // >= with operand 5, not > with "=5".
    for (const char* prefix : {">=", ">", "<=", "<", "$"}) {
        if (value.startsWith(QLatin1String(prefix))) {
            op = QLatin1String(prefix);
            operand = value.mid(op.size()).left(kMaxOperand);
            break;
        }
    }
    const QString quoted = stringLiteral(upperAscii(operand));
    // The "$" form reads as "operand is contained in the upper-cased field".
    if (op == QLatin1String("$"))
        return quoted + QStringLiteral("$UPPER(") + field + QLatin1Char(')');
    return QStringLiteral("UPPER(") + field + QLatin1Char(')') + op + quoted;
}

void BuildQueryString(FilterState& state, const QString& globalTagId)
{
    QString expression;
    QString connector;
    for (const BuildRow& row : kBuildOrder) {
        const QString& value = state.QueryValues[row.value];
        // A value holding only blanks counts as unset; a set value keeps its blanks in the
        // condition.
        if (value.trimmed().isEmpty())
            continue;
        expression += connector + BuildFieldCondition(QLatin1String(row.field), value);
        connector = QStringLiteral(" and ");
    }
    if (state.QueryTaggedOnly)
        expression += connector + QStringLiteral("(UPPER(TAG)=\"") + globalTagId + QStringLiteral("\")");
    // Reverse negates the whole expression, the tagged-only test included, and only when there is
    // an expression.
    if (!expression.isEmpty() && state.QueryReverse)
        expression = QStringLiteral("(!(") + expression + QStringLiteral("))");
    state.FilterExpression = expression;
}

void ClearQueryVars(FilterState& state)
{
    for (QString& value : state.QueryValues)
        value.clear();
    state.QueryTaggedOnly = false;
    state.QueryReverse = false;
    state.FilterExpression.clear();
}

FilterOutcome applyFilterTo(xbase::Table& table, FilterState& state, const QString& globalTagId)
{
    BuildQueryString(state, globalTagId);
    // NoFilter keeps the state, since its values are blank already; TooComplex and NoMatches clear
    // it. Every case leaves the table on kNoFilterQuery.
    auto noFilter = [&](FilterResult result) {
        if (result != FilterResult::NoFilter)
            ClearQueryVars(state);
        table.setQuery(kNoFilterQuery);
        return FilterOutcome{result, 0};
    };
    if (state.FilterExpression.isEmpty())
        return noFilter(FilterResult::NoFilter);
    // An expression of 244 characters gives 244 + 12 = 256, over 255, so it is refused.
    if (state.FilterExpression.size() + 12 > kMaxQueryLength)
        return noFilter(FilterResult::TooComplex);
    const QString query = state.FilterExpression + kNotDeletedSuffix;
    // A value the engine cannot read (a double quote, a character outside
    // the file's code page) matches nothing.
    if (platform::failureOf([&] { table.setQuery(platform::Cp1252::encode(query, QStringLiteral("the filter"))); }))
        return noFilter(FilterResult::NoMatches);
    const uint32_t matches = table.queryCount();
    if (matches == 0)
        return noFilter(FilterResult::NoMatches);
    return {FilterResult::Applied, static_cast<int>(matches)};
}

std::optional<QString> filterSavePath(const QString& chosen)
{
    const QString name = QFileInfo(chosen).fileName();
    if (name.endsWith(QLatin1String(".FLT"), Qt::CaseInsensitive))
        return chosen;
    if (name.contains(QLatin1Char('.')))
        return std::nullopt;
    return chosen + QStringLiteral(".FLT");
}

void SaveFilterTo(const FilterState& state, const QString& path)
{
    QStringList lines;
    for (const QString& value : state.QueryValues)
        lines << value;
    lines << QString(state.QueryTaggedOnly ? QStringLiteral("T") : QStringLiteral("F"))
          << QString(state.QueryReverse ? QStringLiteral("T") : QStringLiteral("F"));
    // Windows-1252, as the address files; a value it cannot hold is refused.
    const std::string bytes = platform::Cp1252::encode(lines.join(QStringLiteral("\r\n")), QStringLiteral("the filter"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), static_cast<qint64>(bytes.size())) < 0 ||
        !file.commit())
        throw std::runtime_error("Cannot write " + path.toStdString());
}

bool RestoreFilterFrom(FilterState& state, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // Splitting on LF and then dropping a trailing CR reads both CR LF and LF files alike.
    QStringList lines = platform::Cp1252::decode({bytes.constData(), static_cast<size_t>(bytes.size())}).split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // Padding to 20 lines makes a short file give empty values, and false flags since an empty
    // line is not "T"; lines past the 20th are ignored.
    while (lines.size() < kQueryValueCount + 2)
        lines << QString();
    for (int i = 0; i < kQueryValueCount; ++i)
        state.QueryValues[static_cast<size_t>(i)] = lines[i];
    state.QueryTaggedOnly = lines[kQueryValueCount] == QLatin1String("T");
    state.QueryReverse = lines[kQueryValueCount + 1] == QLatin1String("T");
    return true;
}

}  // namespace data
