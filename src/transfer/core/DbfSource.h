#pragma once
// DbfSource: any DBF file opened to be read and imported — dBase III and IV,
// FoxBASE, FoxPro, Visual FoxPro, with a DBT or FPT memo file — never
// written to.
//
// Opening is forgiving where the records can still be read soundly:
// - an index beside the file (CDX, NTX, MDX, damaged or not) is ignored;
// - a missing memo file: the other fields are read, memos are empty, and
//   memoMissing() says so;
// - a file that ends in the middle of a record (a copy cut short): the
//   whole records before the cut are read, and truncation() says where it is.
// The text of character and memo fields is turned from the file's code page
// (the mark in byte 29 of the header: DOS 437, 850, ..., Windows 1250-1254;
// none means Windows-1252) into Unicode.
//
// Fields are offered for import when they have a text form: C, N, F, L, D,
// I, Y, T, Visual FoxPro's B, and the memo M. Binary and picture fields
// (G, P, W, Q, V, dBase's B) and the hidden _NullFlags column are not.
//
// Failures to open throw DbfSourceError with the reason; reading a record
// throws xbase::Error as the engine does.
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "xbase/Table.h"

class QStringDecoder;

namespace transfer {

class DbfSourceError : public std::runtime_error {
public:
    explicit DbfSourceError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

struct SourceField {
    int index = -1;   // the engine's field number in the source
    QString name;
    char type = 'C';
    bool memo = false;
    bool isDate = false;
};

class DbfSource {
public:
    static std::unique_ptr<DbfSource> open(const QString& path);
    ~DbfSource();
    DbfSource(const DbfSource&) = delete;
    DbfSource& operator=(const DbfSource&) = delete;

    const QString& path() const { return path_; }
    xbase::Table& table() { return *table_; }
    // The fields that can be imported, in file order.
    const std::vector<SourceField>& fields() const { return fields_; }
    const SourceField* findField(const QString& name) const;
    bool memoMissing() const { return memoMissing_; }
    // "The file ends in the middle of record 12; ..." or empty.
    const QString& truncation() const { return truncation_; }
    // Records in the file, deleted ones included.
    uint32_t recordCount() const { return table_->recordCount(); }

    // The value of a field of the current record as text: character fields
    // without trailing blanks, numbers trimmed, logicals "T" or "F" (empty
    // when unknown), dates YYYYMMDD, memos their text; empty when null.
    QString text(const SourceField& field) const;

private:
    DbfSource() = default;
    void finishOpen();
    QString decode(std::string_view bytes) const;

    QString path_;
    std::unique_ptr<QTemporaryDir> standIn_;  // a stand-in folder for a cut or memo-less file
    std::unique_ptr<xbase::Table> table_;
    std::unique_ptr<QStringDecoder> decoder_;  // nullptr: Windows-1252
    std::vector<SourceField> fields_;
    bool memoMissing_ = false;
    QString truncation_;
};

// A memo's text through a list of lines, as the older files and the DBF
// copy store it: the lines (ended by CR LF, LF or CR; a last line break
// makes no empty line) joined with CR LF, and one blank appended when the
// result is not empty and its length is a multiple of four.
QString memoThroughLines(const QString& text);

}  // namespace transfer
