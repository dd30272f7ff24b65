/*
 * Runs the layout-change dialogs in sequence: chooseLabelLayout shows the choice window, then
 * passes the same setup to the template path or the hand-typed path. Each dialog is centred on the
 * main window and run modally. Only an accepted dialog changes setup, either through takeTemplate
 * or by copying the edit result and then calling markUserDefined.
 */
#include "labels/LabelLayoutChoice.h"

#include "data/SystemTables.h"
#include "labels/LabelSetup.h"
#include "labels/TChooseLabelLayout.h"
#include "labels/TLabelEdit.h"
#include "labels/TSelectLabel.h"
#include "platform/db/DataTable.h"
#include "platform/ui/FormPlacement.h"
#include "platform/ui/Messages.h"

namespace labels {

bool chooseLabelLayout(LabelSetup& setup, QWidget* parent)
{
    TChooseLabelLayout choose(parent);
    platform::CenterOnMainWindow(&choose);
    if (choose.exec() != QDialog::Accepted)
        return false;
    return choose.choice() == TChooseLabelLayout::Choice::Template ? GetLayoutFromTemplate(setup, parent)
                                                                   : GetUserDefinedLayout(setup, parent);
}

bool GetLayoutFromTemplate(LabelSetup& setup, QWidget* parent)
{
    platform::DataTable templates;
    const data::Outcome opened = data::OpenLabelTemplateTable(templates, xbase::OpenMode::ReadOnly);
    if (!opened) {
        // When the open failure carries no text of its own, the generic failure message for the
        // label template table is shown instead.
        platform::ShowInformation(opened.text().isEmpty()
                                      ? data::systemTableFailureMessage(data::SystemTable::LabelTemplate)
                                      : opened.text());
        return false;
    }
    TSelectLabel select(templates, setup, parent);
    platform::CenterOnMainWindow(&select);
    // An accepted selection over an empty table still returns false, because there would be no row
    // for takeTemplate to read.
    if (select.exec() != QDialog::Accepted || templates.isEmpty())
        return false;
    takeTemplate(setup, templates);
    return true;
}

bool GetUserDefinedLayout(LabelSetup& setup, QWidget* parent)
{
    TLabelEdit edit(setup, parent);
    edit.setWindowTitle(QStringLiteral("User Defined Label Layout"));
    platform::CenterOnMainWindow(&edit);
    if (edit.exec() != QDialog::Accepted)
        return false;
    setup = edit.result();
    // This runs after the copy, so the template, printer, product type, art, maker and gap values
    // from the edit result are always overwritten.
    markUserDefined(setup);
    return true;
}

}  // namespace labels
