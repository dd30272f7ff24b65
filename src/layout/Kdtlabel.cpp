/*
 * Builds the date/time label's caption from the shared patterns and the program clock, and lets
 * the popup menu pick the date and time formats. The setters repaint only on a real change, and
 * the menu actions also call Changed. Menu entries are looked up again by their captions, so
 * kDateItems and kTimeItems serve both for building the menu and for checking its entries.
 */
#include "layout/Kdtlabel.h"

#include "layout/PropertyRows.h"
#include "platform/print/ReportCanvas.h"
#include "platform/system/Clock.h"

#include <QLocale>

namespace layout {

namespace {

// Entry i is cast straight to the enum value i when picked and compared with it in
// UpdateMenuChecks, so the order of these captions decides which format each entry selects.
const char* const kDateItems[] = {"No Date", "Windows Short Date", "Windows Long Date"};
const char* const kTimeItems[] = {"No Time", "Windows Short Time", "Windows Long Time"};

}  // namespace

// A single process-wide instance, created on first use; every dateTimeText call reads it, so
// changing a field here affects every later caption.
DateTimePatterns& DateTimePatterns::current()
{
    static DateTimePatterns patterns;
    return patterns;
}

TKDateTimeLabel::TKDateTimeLabel()
{
    // Gives a new label a caption before its first paint, using the default short date and no
    // time.
    setCaption(dateTimeText());
}

const PropertyTable& TKDateTimeLabel::properties() const
{
    using T = TKDateTimeLabel;
    static const PropertyTable table(&TKBaseLabel::properties(), {
        rows::enumeration<T, TKDateFormat>("DateFormat", &T::dateFormat, &T::setDateFormat, std::nullopt),
        rows::enumeration<T, TKTimeFormat>("TimeFormat", &T::timeFormat, &T::setTimeFormat, std::nullopt),
    });
    return table;
}

void TKDateTimeLabel::setDateFormat(TKDateFormat format)
{
    if (format == dateFormat_)
        return;
    dateFormat_ = format;
    repaint();
}

void TKDateTimeLabel::setTimeFormat(TKTimeFormat format)
{
    if (format == timeFormat_)
        return;
    timeFormat_ = format;
    repaint();
}

QString TKDateTimeLabel::dateTimeText() const
{
    const DateTimePatterns& patterns = DateTimePatterns::current();
    const QDateTime now = platform::Clock::now();
    const QLocale names = QLocale::c();  // English day and month names, as the Windows defaults
    QString text;
    // No Date leaves text empty, so a chosen time then begins with the blank added below: No Date
    // with a short time gives " 3:05 PM".
    if (dateFormat_ == TKDateFormat::dtfDateShort)
        text = names.toString(now.date(), patterns.shortDate);
    else if (dateFormat_ == TKDateFormat::dtfDateLong)
        text = names.toString(now.date(), patterns.longDate);
    if (timeFormat_ == TKTimeFormat::dtfTimeShort)
        text += QLatin1Char(' ') + names.toString(now.time(), patterns.shortTime);
    else if (timeFormat_ == TKTimeFormat::dtfTimeLong)
        text += QLatin1Char(' ') + names.toString(now.time(), patterns.longTime);
    return text;
}

void TKDateTimeLabel::buildMenu(MenuItem& menu)
{
    TKBaseLabel::buildMenu(menu);
    menu.addSeparator();
    MenuItem& date = menu.addSubmenu(QStringLiteral("Date Format"));
    // Each action captures its index; Changed is called after the setter, so the new format is
    // already stored when the change is reported.
    for (int i = 0; i < 3; ++i) {
        date.addCheck(QString::fromLatin1(kDateItems[i]), [this, i] {
            setDateFormat(static_cast<TKDateFormat>(i));
            Changed();
        });
    }
    MenuItem& time = menu.addSubmenu(QStringLiteral("Time Format"));
    for (int i = 0; i < 3; ++i) {
        time.addCheck(QString::fromLatin1(kTimeItems[i]), [this, i] {
            setTimeFormat(static_cast<TKTimeFormat>(i));
            Changed();
        });
    }
}

void TKDateTimeLabel::UpdateMenuChecks()
{
    TKBaseLabel::UpdateMenuChecks();
    for (int i = 0; i < 3; ++i) {
        // Paths have the form "submenu/caption", e.g. "Date Format/Windows Long Date"; an item
        // that is not found is skipped.
        if (MenuItem* item = menu().find(QStringLiteral("Date Format/%1").arg(QLatin1String(kDateItems[i]))))
            item->checked = static_cast<int>(dateFormat_) == i;
        if (MenuItem* item = menu().find(QStringLiteral("Time Format/%1").arg(QLatin1String(kTimeItems[i]))))
            item->checked = static_cast<int>(timeFormat_) == i;
    }
}

}  // namespace layout
