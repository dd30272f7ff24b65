/*
 * Lets the user edit a static multi-line label's text in a dialog, and puts that editor on the
 * object's menu.
 */
#include "layout/Kpmlabel.h"

#include "layout/LayoutSurface.h"
#include "layout/ObjectDialogs.h"

namespace layout {

void TKMultiLineLabel::editText()
{
    ObjectDialogs* dialogs = this->dialogs();
    if (!dialogs)
        return;
    // A cancelled editor leaves the lines, the wrapping and the modified state untouched.
    if (const std::optional<QStringList> lines = dialogs->editLines(items(), font())) {
        setItems(*lines);
        repaint();
        if (wordWrap())
            RewrapLines();
        Changed();
    }
}

void TKMultiLineLabel::buildMenu(MenuItem& menu)
{
    TKMultiLineBaseLabel::buildMenu(menu);
    menu.addSeparator();
    menu.add(QStringLiteral("Text"), [this] { editText(); });
    addWordWrapItem(menu);
}

}  // namespace layout
