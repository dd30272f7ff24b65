#include "letters/LetterMerge.h"

#include "data/TrimBlanks.h"
#include "platform/db/DataTable.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/system/Clock.h"

#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>

namespace letters {
namespace {

enum class Composed { None, FullName, NameAndAddress, CityStateZip, TodaysDate, LongDate };

struct MergeField {
    const char* name;
    const char* field;    // the address field it shows, or nullptr for a composed value
    Composed composed;
    int mergeOrder;       // place in the order of ReplaceTokens (from 0)
};

// clang-format off
// In the order the letter editor offers them.
constexpr std::array<MergeField, kMergeFieldCount> kMergeFields = {{
    {"Full Name",        nullptr,   Composed::FullName,       0},
    {"Name and Address", nullptr,   Composed::NameAndAddress, 22},
    {"First",            "FNAME",   Composed::None,           1},
    {"Last",             "LNAME",   Composed::None,           2},
    {"Middle",           "MIDDLE",  Composed::None,           3},
    {"Prefix",           "PREFIX",  Composed::None,           4},
    {"Title",            "TITLE",   Composed::None,           5},
    {"Organization",     "ORG",     Composed::None,           6},
    {"Street",           "STREET",  Composed::None,           7},
    {"Street 2",         "STREET2", Composed::None,           8},
    {"City+State+Zip",   nullptr,   Composed::CityStateZip,   9},
    {"City",             "CITY",    Composed::None,           10},
    {"State",            "STATE",   Composed::None,           11},
    {"Province",         "STATE",   Composed::None,           12},
    {"Zip",              "ZIP",     Composed::None,           13},
    {"Postal Code",      "ZIP",     Composed::None,           14},
    {"Country",          "COUNTRY", Composed::None,           15},
    {"Phone",            "PHONE",   Composed::None,           16},
    {"Phone 2",          "PHONE2",  Composed::None,           17},
    {"Fax",              "FAX",     Composed::None,           18},
    {"E-Mail",           "EMAIL",   Composed::None,           19},
    {"Today's Date",     nullptr,   Composed::TodaysDate,     20},
    {"Long Date",        nullptr,   Composed::LongDate,       21},
    {"Comment 1",        "USER1",   Composed::None,           23},
    {"Comment 2",        "USER2",   Composed::None,           24},
}};
// clang-format on

constexpr bool mergeOrderIsAPermutation()
{
    std::array<int, kMergeFields.size()> seen{};
    for (const MergeField& field : kMergeFields) {
        if (field.mergeOrder < 0 || field.mergeOrder >= int(kMergeFields.size()))
            return false;
        ++seen[size_t(field.mergeOrder)];
    }
    for (int count : seen)
        if (count != 1)
            return false;
    return true;
}
static_assert(mergeOrderIsAPermutation(), "each merge field has one place in the merge order");

QString valueOf(const MergeField& field, const RecordValues& record)
{
    switch (field.composed) {
    case Composed::None: return record(field.field);
    case Composed::FullName: return FullName(record);
    case Composed::NameAndAddress: return NameAndAddress(record);
    case Composed::CityStateZip: return CityStateZip(record);
    case Composed::TodaysDate: return platform::Clock::today().toString(QStringLiteral("MM/dd/yyyy"));
    case Composed::LongDate: {
        const QDate today = platform::Clock::today();
        return QLocale().monthName(today.month(), QLocale::ShortFormat) + QLatin1Char(' ')
            + QString::number(today.day()) + QStringLiteral(", ") + QString::number(today.year());
    }
    }
    return QString();
}

}  // namespace

QStringList MergeFieldNames()
{
    QStringList names;
    for (const MergeField& field : kMergeFields)
        names.append(QLatin1String(field.name));
    return names;
}

RecordValues recordValuesOf(const platform::DataTable& table)
{
    return [&table](const char* name) {
        const platform::DataField* field = table.findField(QLatin1String(name));
        return field ? field->asString() : QString();
    };
}

QString FullName(const RecordValues& record)
{
    QString middle = record("MIDDLE");
    if (!data::TrimBlanks(middle).isEmpty())
        middle += QLatin1Char('.');
    QStringList parts;
    for (const QString& part : {record("PREFIX"), record("FNAME"), middle, record("LNAME")}) {
        const QString trimmed = data::TrimLeadingBlanks(part);
        if (!trimmed.isEmpty())
            parts.append(trimmed);
    }
    return data::TrimTrailingBlanks(parts.join(QLatin1Char(' ')));
}

QString CityStateZip(const RecordValues& record)
{
    return data::TrimBlanks(record("CITY") + QLatin1Char(' ') + record("STATE") + QLatin1Char(' ') + record("ZIP"));
}

QString NameAndAddress(const RecordValues& record)
{
    const QString title = record("TITLE");
    const QString org = record("ORG");
    const QString titleAndOrg = !title.isEmpty() && !org.isEmpty() ? title + QStringLiteral(",  ") + org
                                : !title.isEmpty()                 ? title
                                                                   : org;
    const QString state = record("STATE");
    const QString cityLine = data::TrimBlanks(record("CITY") + QLatin1Char(' ') + state
                                              + (state.isEmpty() ? QString() : QStringLiteral(" ")) + record("ZIP"));
    QString block;
    for (const QString& line :
         {FullName(record), titleAndOrg, record("STREET"), record("STREET2"), cityLine, record("COUNTRY")}) {
        if (!line.isEmpty())
            block += line + QStringLiteral("\r\n");
    }
    return block;
}

namespace {

// The value as it goes into a paragraph: its line breaks become line breaks
// within the paragraph, and nothing in it starts a paragraph or a frame.
QString insertedText(const QString& value)
{
    QString inserted = value;
    inserted.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    inserted.replace(QLatin1Char('\r'), QChar::LineSeparator);
    inserted.replace(QLatin1Char('\n'), QChar::LineSeparator);
    inserted.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
    inserted.remove(QChar(0xfdd0));  // the document's frame marks
    inserted.remove(QChar(0xfdd1));
    return inserted;
}

// Where `token` ("[" + a name + "]") is in `text` from `from` on, letter
// case not counting; -1 when it is not. Only the places of "[" are tried.
qsizetype indexOfToken(const QString& text, const QString& token, qsizetype from)
{
    for (qsizetype at = text.indexOf(QLatin1Char('['), from); at >= 0; at = text.indexOf(QLatin1Char('['), at + 1)) {
        if (QStringView(text).mid(at, token.size()).compare(token, Qt::CaseInsensitive) == 0)
            return at;
    }
    return -1;
}

// Replaces every `token` in one paragraph by `inserted`. A field never spans
// two paragraphs and a value never adds one, so the paragraphs of a
// document merge one by one.
void mergeIn(const QTextBlock& block, const QString& token, const QString& inserted)
{
    int offset = 0;
    for (;;) {
        const int found = int(indexOfToken(block.text(), token, offset));
        if (found < 0)
            break;
        const int start = block.position() + found;
        const int end = start + int(token.size());
        QTextCursor first(block);
        first.setPosition(start + 1);  // the format of the found text's first character
        const QTextCharFormat format = first.charFormat();
        QTextCursor field(block);
        field.setPosition(start);
        field.setPosition(end, QTextCursor::KeepAnchor);
        field.insertText(inserted, format);
        // Go on after the inserted value; a replacement that did not take
        // place goes on after the text it found.
        if (field.position() <= start && !inserted.isEmpty())
            field.setPosition(end);
        offset = field.position() - block.position();
    }
}

// The fields' tokens ("[" + name + "]") in the merge order.
const std::array<QString, kMergeFieldCount>& tokensInOrder()
{
    static const std::array<QString, kMergeFieldCount> tokens = [] {
        std::array<QString, kMergeFieldCount> inOrder;
        for (const MergeField& field : kMergeFields)
            inOrder[size_t(field.mergeOrder)] = QLatin1Char('[') + QLatin1String(field.name) + QLatin1Char(']');
        return inOrder;
    }();
    return tokens;
}

}  // namespace

void DoMerge(platform::RichTextDocument& document, const QString& name, const QString& value)
{
    const QString token = QLatin1Char('[') + name + QLatin1Char(']');
    const QString inserted = insertedText(value);
    QTextDocument& text = document.document();
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
        mergeIn(block, token, inserted);
}

MergeValues::MergeValues(const RecordValues& record)
{
    for (const MergeField& field : kMergeFields)
        inserted_[size_t(field.mergeOrder)] = insertedText(valueOf(field, record));
}

void ReplaceTokensIn(const QTextBlock& block, const MergeValues& values)
{
    // A field that is nowhere in the paragraph (as it stands after the
    // fields before it) is not searched for.
    const std::array<QString, kMergeFieldCount>& tokens = tokensInOrder();
    QString text = block.text();
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (indexOfToken(text, tokens[i], 0) < 0)
            continue;
        mergeIn(block, tokens[i], values.inserted(i));
        text = block.text();
    }
}

bool HoldsMergeField(const QTextBlock& block)
{
    const QString text = block.text();
    const std::array<QString, kMergeFieldCount>& tokens = tokensInOrder();
    return std::any_of(tokens.cbegin(), tokens.cend(),
                       [&text](const QString& token) { return indexOfToken(text, token, 0) >= 0; });
}

void ReplaceTokens(platform::RichTextDocument& document, const RecordValues& record)
{
    const MergeValues values(record);
    // One edit: the document is laid out once, after the last field.
    QTextDocument& text = document.document();
    QTextCursor edit(&text);
    edit.beginEditBlock();
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
        ReplaceTokensIn(block, values);
    edit.endEditBlock();
    document.relayout();
}

}  // namespace letters
