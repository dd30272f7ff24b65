/*
 * Converts between stored YYYYMMDD text, QDate and the program's display format. One process-wide
 * locale and format pair is built on first use from the system locale. All display formatting and
 * parsing read that pair, and setShortDateFormat replaces it.
 */
#include "data/StoredDate.h"

#include <QLocale>

namespace data {

namespace {

struct DateFormat {
    QLocale locale;
    QString format;
};

DateFormat& programDateFormat()
{
    // A function-local static, so it is built on the first call. The locale is kept beside the
    // format so that formatting and parsing use the same one.
    static DateFormat format{QLocale::system(), shortDateFormatOf(QLocale::system())};
    return format;
}

int digitsAt(const QString& text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = text.at(i);
        // Only ASCII digits are accepted. Since a valid value is never negative, -1 marks any
        // other character.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

}  // namespace

std::optional<QDate> StoredDateToDateTime(const QString& text)
{
    if (text.size() < 8)
        return std::nullopt;
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 4, 2);
    const int day = digitsAt(text, 6, 2);
    // A year of zero is rejected. So is a day that does not exist: "20230230" gives nothing.
    if (year <= 0 || month < 0 || day < 0 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return QDate(year, month, day);
}

bool IsStoredDate(const QString& text)
{
    return StoredDateToDateTime(text).has_value();
}

QString toStoredText(const QDate& date)
{
    // Each part is zero-padded, so month 3 is written "03".
    return QStringLiteral("%1%2%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString shortDateFormatOf(const QLocale& locale)
{
    // Every run of y outside quoted text becomes yyyy.
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QString widened;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('y')) {
            widened += c;
            continue;
        }
        // A run of y of any length collapses to yyyy. So "d/M/yy" becomes "d/M/yyyy", and "yyyy"
        // stays as it is.
        while (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('y'))
            ++i;
        widened += QLatin1String("yyyy");
    }
    return widened;
}

QString shortDateFormat()
{
    return programDateFormat().format;
}

void setShortDateFormat(const QString& format)
{
    // Here the C locale replaces the system locale, so any month or day names in a test's format
    // do not depend on the machine.
    programDateFormat() = DateFormat{QLocale::c(), format};
}

QString FormatStoredDate(const QString& text)
{
    const std::optional<QDate> date = StoredDateToDateTime(text);
    if (!date)
        return {};
    const DateFormat& format = programDateFormat();
    return format.locale.toString(*date, format.format);
}

std::optional<QDate> parseDisplayDate(const QString& text)
{
    const DateFormat& format = programDateFormat();
    const QDate date = format.locale.toDate(text.trimmed(), format.format);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

bool IsDisplayDate(const QString& text)
{
    return parseDisplayDate(text).has_value();
}

QString ToStoredDate(const QString& text)
{
    // The stored form is tested first, so eight-digit text is never reparsed under the display
    // format.
    if (IsStoredDate(text))
        return text;
    const std::optional<QDate> date = parseDisplayDate(text);
    return date ? toStoredText(*date) : QString();
}

}  // namespace data
