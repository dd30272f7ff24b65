#pragma once
// Dates as address files keep them — eight digits YYYYMMDD in a character
// field — and as the program shows them: in the program's one short date
// format. Every window that shows or reads a date asks shortDateFormat();
// nothing else reads the system's date settings.
//
// The short date format is the system locale's short date format with its
// year widened to four digits ("d/M/yy" becomes "d/M/yyyy"), read once per
// process on first use. Tests (and only they) set it with setShortDateFormat.
#include <QDate>
#include <QString>

#include <optional>

namespace data {

// Characters 1-4, 5-6 and 7-8 as year, month and day (eight ASCII digits;
// whatever follows them is ignored); nothing when they make no valid date.
std::optional<QDate> StoredDateToDateTime(const QString& text);
bool IsStoredDate(const QString& text);
// YYYYMMDD for a date.
QString toStoredText(const QDate& date);

// The program's short date format (Qt date format tokens), with a four-digit year.
QString shortDateFormat();
// A locale's short date format with its year widened to four digits.
QString shortDateFormatOf(const QLocale& locale);
// Replaces the format for the rest of the process (tests).
void setShortDateFormat(const QString& format);

// The stored date in the short date format; empty when the text is no stored date.
QString FormatStoredDate(const QString& text);
// The date a text shows in the short date format, if it is one.
std::optional<QDate> parseDisplayDate(const QString& text);
bool IsDisplayDate(const QString& text);
// Keeps a valid stored date as it is, turns a text that reads as a date in
// the short date format into YYYYMMDD, and gives empty for anything else.
QString ToStoredDate(const QString& text);

}  // namespace data
