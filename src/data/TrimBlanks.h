#pragma once
// The program's text trimmers: they remove blanks (spaces) only, never tabs
// or line breaks, from both ends, the start or the end of a text.
#include <QString>

namespace data {

inline QString TrimLeadingBlanks(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char(' '))
        ++start;
    return text.mid(start);
}

inline QString TrimTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

inline QString TrimBlanks(const QString& text)
{
    return TrimLeadingBlanks(TrimTrailingBlanks(text));
}

}  // namespace data
