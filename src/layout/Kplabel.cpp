/*
 * Gives the Text object its text dialog and menu: an accepted text replaces the caption and the
 * object grows to hold it, with Text and Rotation after the base items.
 */
#include "layout/Kplabel.h"

#include "layout/LayoutSurface.h"
#include "layout/ObjectDialogs.h"

namespace layout {

void TKPLabel::EditText()
{
    ObjectDialogs* dialogs = this->dialogs();
    if (!dialogs)
        return;
    if (const std::optional<QString> text = dialogs->editLabelText(caption())) {
        setCaption(*text);
        FitToText();
        repaint();
    }
}

void TKPLabel::buildMenu(MenuItem& menu)
{
    TKBaseLabel::buildMenu(menu);
    menu.addSeparator();
    menu.add(QStringLiteral("Text"), [this] { EditText(); });
    addRotationMenu(menu);
}

}  // namespace layout
