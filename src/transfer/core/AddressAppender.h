#pragma once
// AddressAppender: adds records to an open address file for the imports,
// checking every value before anything is written, so that a record is
// either stored whole or not at all.
//
// begin() closes the table's indexes and deletes its production index (the
// tags are built again once, at the end, by the caller). Each record is
// then written with the file's record count at once, so that a failure
// half-way leaves a sound file holding exactly the records appended before
// it. (The engine's bulk appends hold records back and would write them
// later, at close, even after a write failed: the count told the user
// would then be wrong.)
//
// Values are given as text by field number. A character field takes the
// text with its line breaks turned into blanks and its trailing blanks
// dropped (they are never stored); a logical field takes "T" or "F"; the
// memo field takes the text as it is. Empty values leave the field as a new
// record has it. A value that Windows-1252 cannot hold, or that is longer
// than its field, refuses the record: append() then says why and writes
// nothing.
//
// The table is not owned and must stay open, in browse state, while the
// appender lives. Failures of the engine throw xbase::Error.
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace xbase {
class Table;
}

namespace transfer {

struct FieldValue {
    int field = -1;  // the engine's field number
    QString text;
};
using FieldValues = std::vector<FieldValue>;

class AddressAppender {
public:
    explicit AddressAppender(xbase::Table& table);
    AddressAppender(const AddressAppender&) = delete;
    AddressAppender& operator=(const AddressAppender&) = delete;

    void begin();
    // Stores the record; nothing, or the reason it was refused (naming the
    // field by its display label, setFieldLabels).
    std::optional<QString> append(const FieldValues& values);
    // The records stored so far.
    int appended() const { return appended_; }

    // The names the refusals use for fields (display labels); the field
    // name when none is given.
    void setFieldLabels(std::vector<QString> labels) { labels_ = std::move(labels); }

private:
    QString labelOf(int field) const;
    std::optional<QString> check(const FieldValues& values);

    xbase::Table& table_;
    std::vector<QString> labels_;
    std::vector<std::string> encoded_;  // the values of the record being checked
    int appended_ = 0;
};

// The text of a character field as the appender stores it: line breaks
// (CR LF, LF, CR) as one blank each, trailing blanks dropped.
QString characterFieldText(const QString& text);

}  // namespace transfer
