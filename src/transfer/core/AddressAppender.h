#pragma once
// AddressAppender: adds records to an open address file for the imports,
// checking every value before anything is written, so that a record is
// either stored whole or not at all.
//
// begin() closes the table's indexes and deletes its production index (the
// tags are built again once, at the end, by the caller); records are then
// appended in bulk and made durable in the file's header by commit() every
// few thousand records, so that a failure half-way leaves a sound file
// holding the records committed before it. committed() counts them.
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
    static constexpr int kCommitEvery = 4096;

    explicit AddressAppender(xbase::Table& table);
    ~AddressAppender();
    AddressAppender(const AddressAppender&) = delete;
    AddressAppender& operator=(const AddressAppender&) = delete;

    void begin();
    // Stores the record; nothing, or the reason it was refused (naming the
    // field by `labels`, the display label of each field number).
    std::optional<QString> append(const FieldValues& values);
    // Writes what is held back and the record count; throws on failure.
    void commit();
    // Ends the bulk appends (commits). Throws on failure.
    void end();
    int appended() const { return appended_; }
    int committed() const { return committed_; }

    // The names the refusals use for fields (display labels); the field
    // name when none is given.
    void setFieldLabels(std::vector<QString> labels) { labels_ = std::move(labels); }

private:
    QString labelOf(int field) const;
    std::optional<QString> check(const FieldValues& values);

    xbase::Table& table_;
    std::vector<QString> labels_;
    std::vector<std::string> encoded_;  // the values of the record being checked
    bool bulk_ = false;
    int appended_ = 0;
    int committed_ = 0;
};

// The text of a character field as the appender stores it: line breaks
// (CR LF, LF, CR) as one blank each, trailing blanks dropped.
QString characterFieldText(const QString& text);

}  // namespace transfer
