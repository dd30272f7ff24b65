#pragma once
// TKCounterLabel: a running number, advanced per printed label ("Counter"
// tool). The caption is TextBefore + number + TextAfter, the number being
// CurrentValue, zero-padded to LeadingZeros digits when that is above 0 (the
// minus sign before the zeros). It is rebuilt before every paint and print.
//
// AdvanceCounter counts labels: after RepeatEach of them (at least 1) the
// value goes up by one, wrapping from the largest 32-bit value to the
// smallest. Setting Startingnumber starts the count again (ResetCounter).
#include "layout/Kpbasel.h"

namespace layout {

class TKCounterLabel : public TKBaseLabel {
public:
    TKCounterLabel();
    QByteArray className() const override { return "TKCounterLabel"; }
    const PropertyTable& properties() const override;

    QString textBefore() const { return textBefore_; }
    void setTextBefore(const QString& text);
    QString textAfter() const { return textAfter_; }
    void setTextAfter(const QString& text);
    int startingnumber() const { return startingnumber_; }
    void setStartingnumber(int number);
    int repeatEach() const { return repeatEach_; }
    void setRepeatEach(int count);
    int leadingZeros() const { return leadingZeros_; }
    void setLeadingZeros(int digits);

    qint32 currentValue() const { return currentValue_; }
    int repeatCount() const { return repeatCount_; }
    // TextBefore + the padded number + TextAfter.
    QString counterText() const;

    void AdvanceCounter() override;
    void ResetCounter() override;
    // "Counter Settings".
    void editSettings();

    // The most zeros a number is padded with, whatever a stored layout asks.
    static constexpr int kMaxLeadingZeros = 32;

protected:
    void refreshCaption() override { showCaption(counterText()); }
    void afterPaint() override { BoundsChanged(); }
    void buildMenu(MenuItem& menu) override;

private:
    QString textBefore_;
    QString textAfter_;
    int startingnumber_ = 1;
    int repeatEach_ = 1;
    int leadingZeros_ = 0;
    qint32 currentValue_ = 1;
    int repeatCount_ = 0;
};

}  // namespace layout
