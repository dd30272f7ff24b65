/*
 * Builds the counter label's caption from TextBefore, a zero-padded running number and TextAfter,
 * and moves that number as labels are counted. The setters mostly just repaint, but
 * setStartingnumber goes through ResetCounter, which puts both the value and the repeat count back
 * to their start. AdvanceCounter changes the value only once every RepeatEach calls. editSettings
 * pushes the dialog's choices through the setters, then resizes the object to the new text.
 */
#include "layout/Kpclabel.h"

#include "layout/LayoutSurface.h"
#include "layout/PropertyRows.h"

#include <algorithm>

namespace layout {

TKCounterLabel::TKCounterLabel()
{
    // With the default fields (value 1, no padding, empty texts) the first caption is "1".
    setCaption(counterText());
}

const PropertyTable& TKCounterLabel::properties() const
{
    using T = TKCounterLabel;
    // Built once on first call and shared by every counter object; its rows follow the base
    // label's rows.
    static const PropertyTable table(&TKBaseLabel::properties(), {
        rows::text<T>("TextBefore", &T::textBefore, &T::setTextBefore, true),
        rows::text<T>("TextAfter", &T::textAfter, &T::setTextAfter, true),
        rows::integer<T>("Startingnumber", &T::startingnumber, &T::setStartingnumber, std::nullopt),
        rows::integer<T>("RepeatEach", &T::repeatEach, &T::setRepeatEach, std::nullopt),
        rows::integer<T>("LeadingZeros", &T::leadingZeros, &T::setLeadingZeros, std::nullopt),
    });
    return table;
}

void TKCounterLabel::setTextBefore(const QString& text)
{
    if (text == textBefore_)
        return;
    textBefore_ = text;
    repaint();
}

void TKCounterLabel::setTextAfter(const QString& text)
{
    if (text == textAfter_)
        return;
    textAfter_ = text;
    repaint();
}

void TKCounterLabel::setStartingnumber(int number)
{
    if (number == startingnumber_)
        return;
    startingnumber_ = number;
    // A new starting number restarts the count, dropping any labels already counted towards the
    // next step.
    ResetCounter();
}

void TKCounterLabel::setRepeatEach(int count)
{
    if (count == repeatEach_)
        return;
    repeatEach_ = count;
    repaint();
}

void TKCounterLabel::setLeadingZeros(int digits)
{
    if (digits == leadingZeros_)
        return;
    leadingZeros_ = digits;
    repaint();
}

QString TKCounterLabel::counterText() const
{
    const qint64 value = currentValue_;
    // The magnitude is taken in 64 bits, so the smallest 32-bit value can be negated:
    // -(-2147483648) still fits.
    QString number = QString::number(value < 0 ? -value : value);
    const int digits = std::min(leadingZeros_, kMaxLeadingZeros);
    // Example: LeadingZeros 4 and value -7 give "7", padded to "0007", then "-0007"; a number
    // already as long as the digits is left as it is.
    if (digits > 0 && number.size() < digits)
        number.prepend(QString(digits - number.size(), QLatin1Char('0')));
    if (value < 0)
        number.prepend(QLatin1Char('-'));
    return textBefore_ + number + textAfter_;
}

void TKCounterLabel::AdvanceCounter()
{
    // A RepeatEach of 0 or below (only a foreign layout has one) counts as 1.
    if (++repeatCount_ < std::max(1, repeatEach_))
        return;
    // Past the largest value the count wraps, as 32-bit arithmetic does.
    currentValue_ = static_cast<qint32>(static_cast<quint32>(currentValue_) + 1u);
    repeatCount_ = 0;
    refreshCaption();
    repaint();
}

void TKCounterLabel::ResetCounter()
{
    currentValue_ = startingnumber_;
    repeatCount_ = 0;
    // A stored caption is the text last shown; reading keeps it as it is.
    if (!reading())
        refreshCaption();
    repaint();
}

void TKCounterLabel::editSettings()
{
    ObjectDialogs* dialogs = this->dialogs();
    if (!dialogs)
        return;
    const CounterSettings current{repeatEach_, startingnumber_, textBefore_, textAfter_, leadingZeros_};
    const std::optional<CounterSettings> chosen = dialogs->editCounter(current);
    if (!chosen)
        return;
    setStartingnumber(chosen->startingNumber);
    setRepeatEach(chosen->repeatEach);
    setTextBefore(chosen->textBefore);
    setTextAfter(chosen->textAfter);
    setLeadingZeros(chosen->leadingZeros);
    setCaption(textBefore_ + QString::number(currentValue_) + textAfter_);
    if (angle() == 0) {
        // FitToText only ever grows the object, so the width is first dropped to 10 to let it
        // shrink around a shorter new caption.
        setWidth(10);
        FitToText();
    }
    repaint();
    Changed();
}

void TKCounterLabel::buildMenu(MenuItem& menu)
{
    TKBaseLabel::buildMenu(menu);
    menu.addSeparator();
    menu.add(QStringLiteral("Counter Settings"), [this] { editSettings(); });
    addRotationMenu(menu);
}

}  // namespace layout
