#pragma once
// CsvReader: reads comma-separated text (FORMAT.md beside this file) record
// by record, in any encoding TextSource reads, with memory flat in the size
// of the file.
//
// A record is a line; values are separated by commas. A double quote that is
// the first character of a value other than blanks opens a quoted part: in
// it a comma or a line break is part of the value, "" stands for one
// double quote, and the next single double quote closes it (blanks before
// the opening quote and after the closing one are dropped; anything else
// after it is kept as it is). A double quote anywhere else is an ordinary
// character, and unquoted values keep their blanks. Lines end with LF, CR LF
// or CR. Records with nothing but blanks in them (an empty line, a row of
// empty values) are skipped.
//
// Reading stops with a CsvError naming the line at a NUL character, at a
// quoted value still open at the end of the file, and at a record longer
// than kMaxRecordChars; the records before it have been read.
#include <QString>
#include <QStringList>

#include <stdexcept>

#include "transfer/core/TextSource.h"

namespace transfer {

class CsvError : public std::runtime_error {
public:
    CsvError(qint64 line, const QString& why);
    qint64 line() const { return line_; }
    // "Line 12: a NUL character ..."
    const QString& text() const { return text_; }

private:
    qint64 line_;
    QString text_;
};

struct CsvRecord {
    QStringList values;
    QString text;          // the record as it stands in the file, without its line end
    qint64 firstLine = 0;  // 1-based physical line numbers
    qint64 lastLine = 0;
};

class CsvReader {
public:
    static constexpr qsizetype kMaxRecordChars = 64 * 1024 * 1024;

    CsvReader() = default;
    // Reads text from a file (examined with examineTextFile).
    bool open(const QString& path, const TextFileFacts& facts, QString* error = nullptr);
    // Reads text given whole (tests, one-line splits).
    explicit CsvReader(const QString& text);

    // The next record; false at the end of the text. Throws CsvError where
    // the text cannot be read further, std::runtime_error when the file
    // cannot be read.
    bool next(CsvRecord& record);
    // The physical lines consumed so far.
    qint64 linesRead() const { return line_ - 1; }
    const TextSource& source() const { return source_; }

private:
    enum class State { StartOfValue, Unquoted, Quoted, QuoteInQuoted, AfterQuoted };

    bool more();
    // Parses from buffer_; true when a record ended (or the text did).
    bool parseRecord(CsvRecord& record);
    void endValue(CsvRecord& record);

    TextSource source_;
    bool fromFile_ = false;
    bool atEnd_ = false;
    QString buffer_;
    qsizetype pos_ = 0;
    qint64 line_ = 1;
    bool skipLineFeed_ = false;  // a CR was the last character: a LF right after it belongs to it

    // The record being read.
    State state_ = State::StartOfValue;
    QString value_;
    QString blanks_;  // blanks not yet known to belong to the value
    QString text_;
    qint64 recordLine_ = 1;
    qint64 quoteLine_ = 0;
};

// The values of one line of text (the table tests use it).
QStringList splitCsvLine(const QString& line);

}  // namespace transfer
