#include "platform/dbcontrols/DbCheckBox.h"

#include "platform/system/ExceptionText.h"
#include "platform/ui/ShowingErrors.h"

namespace platform {

DbCheckBox::DbCheckBox(QWidget* parent) : DbCheckBox(QString(), parent) {}

DbCheckBox::DbCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    connect(&link_, &FieldLink::changed, this, &DbCheckBox::refresh);
    refresh();
}

void DbCheckBox::refresh()
{
    DataField* f = link_.field();
    // An unreadable record shows unticked; the window reports the failure.
    setChecked(valueOr([f] { return f && f->asBoolean(); }, false));
}

void DbCheckBox::nextCheckState()
{
    // The box shows the field; the click changes the field, and the field's
    // change ticks the box (through refresh).
    runShowingError([this] {
        if (link_.startEdit())
            link_.field()->setAsBoolean(!isChecked());
    });
    refresh();
}

}  // namespace platform
