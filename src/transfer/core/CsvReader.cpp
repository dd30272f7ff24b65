/*
 * Parses comma-separated text into records with a character-at-a-time state machine that survives
 * buffer refills. next resets the per-record state and calls parseRecord, which takes characters
 * from buffer_ and calls more for the next block when it runs dry. Because state_, value_, blanks_
 * and text_ are members, one record may span several blocks. endValue closes each value, and
 * line_, recordLine_ and quoteLine_ supply the line numbers that CsvRecord and CsvError report.
 */
#include "transfer/core/CsvReader.h"

#include <algorithm>

namespace transfer {

CsvError::CsvError(qint64 line, const QString& why)
    : std::runtime_error(why.toStdString()),
      line_(line),
      text_(QStringLiteral("Line ") + QString::number(line) + QStringLiteral(": ") + why)
{
}

bool CsvReader::open(const QString& path, const TextFileFacts& facts, QString* error)
{
    // Only a reader opened this way has more() ask source_ for blocks; the text constructor leaves
    // fromFile_ false.
    fromFile_ = true;
    return source_.open(path, facts, error);
}

CsvReader::CsvReader(const QString& text) : buffer_(text)
{
    // The whole text is already in buffer_, so more() never tries to read further.
    atEnd_ = true;
}

bool CsvReader::more()
{
    if (atEnd_)
        return false;
    // Keep only what is not consumed yet.
    buffer_.remove(0, pos_);
    pos_ = 0;
    // Without a file, or when readBlock gives no more, atEnd_ is set and every later call returns
    // false at once.
    if (!fromFile_ || !source_.readBlock(buffer_))
        atEnd_ = true;
    // True while unread characters remain or the file may still give some; parseRecord simply
    // calls more again when a block brought nothing.
    return pos_ < buffer_.size() || !atEnd_;
}

bool CsvReader::next(CsvRecord& record)
{
    while (true) {
        record.values.clear();
        state_ = State::StartOfValue;
        value_.clear();
        blanks_.clear();
        text_.clear();
        // Each pass starts a fresh record; recordLine_ keeps the line it starts on for firstLine
        // and for the length error.
        recordLine_ = line_;
        if (!parseRecord(record))
            return false;
        record.text = text_;
        record.firstLine = recordLine_;
        // line_ has already moved past the record's line end, hence the minus one.
        record.lastLine = line_ - 1;
        // A record whose values are all spaces or empty, such as an empty line (one empty value)
        // or ",,", is skipped and the loop reads on.
        const bool blank = std::all_of(record.values.cbegin(), record.values.cend(), [](const QString& value) {
            return std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c == QLatin1Char(' '); });
        });
        if (!blank)
            return true;
    }
}

void CsvReader::endValue(CsvRecord& record)
{
    // A value of only blanks keeps them as well, while blanks held after a closing quote
    // (AfterQuoted) are dropped here.
    if (state_ == State::StartOfValue || state_ == State::Unquoted)
        value_ += blanks_;  // an unquoted value keeps its blanks
    record.values.append(value_);
    value_.clear();
    blanks_.clear();
    state_ = State::StartOfValue;
}

bool CsvReader::parseRecord(CsvRecord& record)
{
    // Tells an end of text right after a line end, which ends no record, from a last line without
    // a line end.
    bool started = false;
    while (true) {
        if (pos_ >= buffer_.size() && !more()) {
            // The end of the text.
            if (state_ == State::Quoted)
                throw CsvError(quoteLine_, QStringLiteral("a quoted value that starts here is not closed "
                                                          "before the end of the file"));
            if (!started)
                return false;
            endValue(record);
            ++line_;
            return true;
        }
        const QChar c = buffer_.at(pos_++);
        // Swallows the LF of a CR LF pair: outside quotes the CR already ended the record; inside
        // quotes the CR was kept, so the LF joins value and text without counting another line.
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            if (c == QLatin1Char('\n')) {
                if (state_ == State::Quoted) {
                    value_ += c;
                    text_ += c;
                }
                continue;
            }
        }
        if (c.unicode() == 0)
            throw CsvError(line_, QStringLiteral("the line holds a NUL character"));
        // Checked before appending, so text_ never grows past kMaxRecordChars; the error names the
        // record's first line.
        if (text_.size() >= kMaxRecordChars)
            throw CsvError(recordLine_, QStringLiteral("the record that starts here is longer than %1 characters")
                                            .arg(kMaxRecordChars));
        const bool lineEnd = c == QLatin1Char('\n') || c == QLatin1Char('\r');
        if (c == QLatin1Char('\r'))
            skipLineFeed_ = true;
        // Outside a quoted part CR or LF ends the record; inside one it belongs to the value and
        // only advances line_.
        if (lineEnd && state_ != State::Quoted) {
            endValue(record);
            ++line_;
            return true;
        }
        started = true;
        if (lineEnd)
            ++line_;
        text_ += c;
        switch (state_) {
        case State::StartOfValue:
            // Leading blanks wait in blanks_: dropped if a quote follows, put back in front of an
            // unquoted value.
            if (c == QLatin1Char(' ')) {
                blanks_ += c;
            } else if (c == QLatin1Char('"')) {
                blanks_.clear();
                state_ = State::Quoted;
                // Kept so an unclosed quote can be reported at the line where it opened.
                quoteLine_ = line_;
            } else if (c == QLatin1Char(',')) {
                endValue(record);
            } else {
                value_ += blanks_;
                blanks_.clear();
                value_ += c;
                state_ = State::Unquoted;
            }
            break;
        case State::Unquoted:
            if (c == QLatin1Char(','))
                endValue(record);
            else
                value_ += c;
            break;
        case State::Quoted:
            // A quote either closes the part or starts a doubled quote; the next character
            // decides.
            if (c == QLatin1Char('"'))
                state_ = State::QuoteInQuoted;
            else
                value_ += c;
            break;
        case State::QuoteInQuoted:
            // A doubled quote, so "a""b" gives a"b.
            if (c == QLatin1Char('"')) {
                value_ += c;
                state_ = State::Quoted;
                break;
            }
            // Any other character closes the quoted part and is handled as text after it.
            state_ = State::AfterQuoted;
            [[fallthrough]];
        case State::AfterQuoted:
            if (c == QLatin1Char(',')) {
                endValue(record);
            } else if (c == QLatin1Char(' ')) {
                // Blanks after the closing quote are held back: kept if more text follows, dropped
                // at the comma or line end.
                blanks_ += c;
            } else {
                value_ += blanks_;
                blanks_.clear();
                value_ += c;
            }
            break;
        }
    }
}

QStringList splitCsvLine(const QString& line)
{
    // Only the first record counts; an empty or all-blank line gives one empty value.
    CsvReader reader(line);
    CsvRecord record;
    if (!reader.next(record))
        return {QString()};
    return record.values;
}

}  // namespace transfer
