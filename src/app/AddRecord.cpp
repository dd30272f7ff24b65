#include "app/AddRecord.h"

#include <QWidget>

#include "app/Beep.h"
#include "app/TGetFirstLastZip.h"
#include "data/AddressLookups.h"
#include "data/RecordEditing.h"
#include "platform/db/DataTable.h"
#include "platform/system/Clock.h"
#include "platform/system/ExceptionText.h"
#include "platform/ui/Messages.h"

namespace app {

namespace {

int widthOf(const platform::DataTable& table, const char* field)
{
    return table.fieldByName(QLatin1String(field))->size();
}

}  // namespace

bool CheckDupName(platform::DataTable& table, const QString& first, const QString& last)
{
    const std::optional<data::DuplicateName> found = data::findDuplicateName(table, first, last);
    if (!found)
        return true;
    beep();
    if (platform::AskYesNoDefaultNo(data::duplicateQuestion(*found), QStringLiteral("Possible Duplicate")))
        return true;
    if (found->inView)
        table.goTo(found->recno);
    return false;
}

std::optional<QString> addNewRecord(platform::DataTable& table, const data::AddingPreferences& preferences,
                                    const std::function<void()>& beforeInsert, QWidget* parent)
{
    const data::CarryOverValues carried = data::carryOverValuesOf(table, preferences.carryCountry);

    data::NewRecordEntry entry;
    if (preferences.plugCityState || preferences.autoDupCheck) {
        TGetFirstLastZip dialog(preferences.autoDupCheck, preferences.plugCityState, widthOf(table, "LNAME"),
                                widthOf(table, "FNAME"), widthOf(table, "ZIP"), parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        entry = dialog.entry();
    }

    std::optional<data::CityState> fill;
    if (preferences.plugCityState && !entry.zip.isEmpty())
        fill = data::FillCityState(table, entry.zip);
    if (!CheckDupName(table, entry.firstName, entry.lastName))
        return std::nullopt;

    if (beforeInsert)
        beforeInsert();
    table.insert();
    const data::NewRecordPlan plan = data::planNewRecord(preferences, entry, fill, carried, platform::Clock::today());
    try {
        data::applyNewRecordPlan(table, plan);
    } catch (...) {
        (void)platform::failureOf([&table] { table.cancel(); });
        throw;
    }
    return plan.focus;
}

void SetSkipFields(QWidget* card, const data::AddingPreferences& preferences, bool on)
{
    for (const data::SkipControl& skip : data::kSkipControls) {
        auto* edit = card->findChild<QWidget*>(QLatin1String(skip.control));
        if (!edit)
            continue;
        edit->setFocusPolicy(on && preferences.*skip.flag ? Qt::ClickFocus : Qt::StrongFocus);
    }
}

}  // namespace app
