#pragma once
// TKDateTimeLabel: today's date and/or the time (reports). Before every
// paint and print the caption becomes the date in the chosen format, then
// for a time a blank and the time; a time without a date therefore starts
// with a blank. "Now" comes from the program's clock.
#include "layout/Kpbasel.h"

namespace layout {

// The date and time patterns (QDateTime formats) the object uses: the
// program's short date "mm/dd/yyyy" and the Windows long date, short time
// and long time, with the Windows defaults until the settings give others.
struct DateTimePatterns {
    QString shortDate = QStringLiteral("MM/dd/yyyy");
    QString longDate = QStringLiteral("dddd, MMMM dd, yyyy");
    QString shortTime = QStringLiteral("h:mm AP");
    QString longTime = QStringLiteral("h:mm:ss AP");

    static DateTimePatterns& current();
};

class TKDateTimeLabel : public TKBaseLabel {
public:
    TKDateTimeLabel();
    QByteArray className() const override { return "TKDateTimeLabel"; }
    const PropertyTable& properties() const override;

    TKDateFormat dateFormat() const { return dateFormat_; }
    void setDateFormat(TKDateFormat format);
    TKTimeFormat timeFormat() const { return timeFormat_; }
    void setTimeFormat(TKTimeFormat format);
    // The caption for now.
    QString dateTimeText() const;
    void UpdateMenuChecks() override;

protected:
    void refreshCaption() override { showCaption(dateTimeText()); }
    void buildMenu(MenuItem& menu) override;

private:
    TKDateFormat dateFormat_ = TKDateFormat::dtfDateShort;
    TKTimeFormat timeFormat_ = TKTimeFormat::dtfTimeNone;
};


}  // namespace layout
