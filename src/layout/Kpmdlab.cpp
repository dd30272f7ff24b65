#include "layout/Kpmdlab.h"

#include "layout/EditWrap.h"
#include "layout/FieldLookup.h"
#include "layout/LayoutSurface.h"
#include "layout/ObjectDialogs.h"
#include "layout/PropertyRows.h"
#include "platform/db/DataTable.h"


namespace layout {

const PropertyTable& TKDMultiLineLabel::properties() const
{
    using T = TKDMultiLineLabel;
    static const PropertyTable table(&TKMultiLineBaseLabel::properties(), {
        rows::text<T>("DataFieldName", &T::dataFieldName, &T::setDataFieldName, true),
        rows::text<T>("DataFieldDescript", &T::dataFieldDescript, &T::setDataFieldDescript, true),
    });
    return table;
}

void TKDMultiLineLabel::DisplayData()
{
    // An object being read has no record yet (word wrap turned on while
    // reading asks for its lines): it is refreshed once it is on its surface.
    if (reading())
        return;
    platform::DataField* field =
        dataFieldDescript_.isEmpty() ? nullptr : fieldByDisplayLabel(surface() ? surface()->DataSet() : nullptr,
                                                                     dataFieldDescript_);
    QStringList lines;
    if (field) {
        if (displayDataValues() || printing()) {
            const QString memo = field->asString();
            if (!memo.isEmpty())
                lines = editLines(memo, zoomedFont(), width(), wordWrap());
        } else {
            lines.append(QLatin1Char('[') + dataFieldDescript_ + QLatin1Char(']'));
        }
    } else if (!printing()) {
        lines.append(QStringLiteral("<undefined memo>"));
    }
    showItems(lines);
    // The lines are wrapped already; the placeholders are shown as they are
    // (not the lines of an earlier record).
    if (wordWrap())
        setWrappedLines(lines);
}

void TKDMultiLineLabel::chooseField()
{
    LayoutSurface* on = surface();
    ObjectDialogs* dialogs = this->dialogs();
    if (!dialogs)
        return;
    if (const std::optional<ChosenField> chosen =
            askForField(*dialogs, on->DataSet(), memoFieldLabels(on->DataSet()), dataFieldDescript_)) {
        dataFieldName_ = chosen->name;
        dataFieldDescript_ = chosen->label;
        Changed();
    }
    on->RefreshData();
}

void TKDMultiLineLabel::buildMenu(MenuItem& menu)
{
    TKMultiLineBaseLabel::buildMenu(menu);
    menu.addSeparator();
    menu.add(QStringLiteral("Memo Field"), [this] { chooseField(); });
    addWordWrapItem(menu);
}

}  // namespace layout
