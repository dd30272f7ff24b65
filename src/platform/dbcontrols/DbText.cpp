#include "platform/dbcontrols/DbText.h"

#include "platform/system/ExceptionText.h"

namespace platform {

DbText::DbText(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);  // values are user data, never markup
    connect(&link_, &FieldLink::changed, this, &DbText::refresh);
    refresh();
}

void DbText::refresh()
{
    DataField* f = link_.field();
    // An unreadable record shows empty; the window reports the failure.
    setText(valueOr([f] { return f ? f->displayText() : QString(); }, QString()));
}

}  // namespace platform
