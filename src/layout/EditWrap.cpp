#include "layout/EditWrap.h"

#include <algorithm>

namespace layout {

namespace {

QStringList hardLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

// The number of characters of `line` from `from` on whose advance fits `width`.
qsizetype fittingChars(const QString& line, qsizetype from, const ScreenFont& font, int width)
{
    // Widths grow with every character: find the longest fitting prefix by
    // bisection instead of measuring each prefix.
    qsizetype low = 0;
    qsizetype high = line.size() - from;
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (font.width(line.mid(from, middle)) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

void wrapLine(const QString& line, const ScreenFont& font, int width, QStringList& out)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype rest = line.size() - from;
        const qsizetype fits = fittingChars(line, from, font, width);
        if (fits >= rest) {
            out.append(line.mid(from));
            return;
        }
        // Blanks right after the fitting part stay on this line.
        qsizetype end = from + fits;
        if (line[end] == QLatin1Char(' ')) {
            while (end < line.size() && line[end] == QLatin1Char(' '))
                ++end;
        } else {
            // Break after the last blank that fits, else inside the word.
            qsizetype blank = end;
            while (blank > from && line[blank - 1] != QLatin1Char(' '))
                --blank;
            end = blank > from ? blank : from + std::max<qsizetype>(fits, 1);
        }
        out.append(line.mid(from, end - from));
        if (end >= line.size())
            return;
        from = end;
    }
}

}  // namespace

QStringList editLines(const QString& text, const ScreenFont& font, int boxWidth, bool wordWrap)
{
    const QStringList lines = hardLines(text);
    if (!wordWrap)
        return lines;
    const int width = std::max(1, boxWidth - 2 * kEditFrame);
    QStringList wrapped;
    for (const QString& line : lines) {
        if (line.isEmpty())
            wrapped.append(line);
        else
            wrapLine(line, font, width, wrapped);
    }
    return wrapped;
}

}  // namespace layout
