#pragma once
// The merge of a form letter with an address record: every merge field,
// written "[" + name + "]" in the letter's text ([First], [Name and
// Address]), is replaced by the record's value, in the letter's own
// formatting. The 25 fields, their values and the fixed order in which they
// are replaced are one table (LetterMerge.cpp).
//
// Names match without regard to letter case ([first] is [First]); blanks
// and every other character must match exactly ([ First] stays as written).
// A value takes the character format of the first character of the field it
// replaces. Line breaks in a value become line breaks (\line) within the
// paragraph. Nothing but the field is removed: an empty value leaves its
// paragraph in place, however empty.
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <functional>

class QTextBlock;

namespace platform {
class DataTable;
class RichTextDocument;
}

namespace letters {

inline constexpr std::size_t kMergeFieldCount = 25;

// The merge field names in the order the letter editor offers them.
QStringList MergeFieldNames();

// The value of an address field by its DBF name (LNAME, FNAME...), trailing
// blanks removed; empty for a field the file lacks.
using RecordValues = std::function<QString(const char* field)>;

// The current record of an open address table.
RecordValues recordValuesOf(const platform::DataTable& table);

// The composed values of [Full Name], [City+State+Zip] and [Name and Address].
QString FullName(const RecordValues& record);
QString CityStateZip(const RecordValues& record);
QString NameAndAddress(const RecordValues& record);

// Replaces every occurrence of the merge field `name` by `value`, searching
// on after each inserted value (so a value holding its own field is not
// replaced again). Never loops: a replacement that fails goes on after the
// text it found.
void DoMerge(platform::RichTextDocument& document, const QString& name, const QString& value);

// The values of the merge fields for one record, in the order they are
// replaced, line breaks made paragraph line breaks; the dates come from the
// program's Clock.
class MergeValues {
public:
    explicit MergeValues(const RecordValues& record);
    // The value of the field at place `order` of the merge order.
    const QString& inserted(std::size_t order) const { return inserted_[order]; }

private:
    std::array<QString, kMergeFieldCount> inserted_;
};

// The merge of one paragraph, as ReplaceTokens merges every paragraph; the
// document is not laid out again. A field never spans paragraphs and a value
// never adds one, so merging a document paragraph by paragraph is merging
// it whole.
void ReplaceTokensIn(const QTextBlock& block, const MergeValues& values);

// Whether the paragraph holds a merge field.
bool HoldsMergeField(const QTextBlock& block);

// The whole merge: reads the record's values once, replaces the 25 fields in
// their fixed order (dates from the program's Clock) and lays the document
// out again.
void ReplaceTokens(platform::RichTextDocument& document, const RecordValues& record);

}  // namespace letters
