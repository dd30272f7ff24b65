#include "layout/Kpdlabel.h"

#include "layout/FieldLookup.h"
#include "layout/LayoutSurface.h"
#include "layout/PropertyRows.h"
#include "platform/db/DataTable.h"

namespace layout {

const PropertyTable& TKPDLabel::properties() const
{
    using T = TKPDLabel;
    static const PropertyTable table(&TKBaseLabel::properties(), {
        rows::text<T>("DataFieldName", &T::dataFieldName, &T::setDataFieldName, true),
        rows::text<T>("DataFieldDescript", &T::dataFieldDescript, &T::setDataFieldDescript, true),
        rows::integer<T>("LengthOfText", &T::lengthOfText, &T::setLengthOfText, std::nullopt),
    });
    return table;
}

void TKPDLabel::DisplayData()
{
    // An object being read has no record yet (word wrap turned on while
    // reading asks for its lines): it is refreshed once it is on its surface.
    if (reading())
        return;
    platform::DataField* field =
        dataFieldDescript_.isEmpty() ? nullptr : fieldByDisplayLabel(surface() ? surface()->DataSet() : nullptr,
                                                                     dataFieldDescript_);
    QString text;
    if (field) {
        if (displayDataValues() || printing()) {
            text = field->asString();
            if (!printing() && isBlank(text))
                text = QStringLiteral("<blank field>");
        } else {
            text = QLatin1Char('[') + dataFieldDescript_ + QLatin1Char(']');
        }
    } else if (!printing()) {
        text = QStringLiteral("<undefined field>");
    }
    // While printing, a field that cannot be found prints nothing rather
    // than the text of an earlier record.
    showCaption(withoutTrailingBlanks(text));
    setLayoutDirty();
    repaint();
}

void TKPDLabel::ClearData()
{
    showCaption(QString());
}

void TKPDLabel::chooseField()
{
    LayoutSurface* on = surface();
    ObjectDialogs* dialogs = this->dialogs();
    if (!dialogs)
        return;
    if (const std::optional<ChosenField> chosen =
            askForField(*dialogs, on->DataSet(), characterFieldLabels(on->DataSet()), dataFieldDescript_)) {
        dataFieldName_ = chosen->name;
        dataFieldDescript_ = chosen->label;
        Changed();
    }
    on->RefreshData();
}

void TKPDLabel::buildMenu(MenuItem& menu)
{
    TKBaseLabel::buildMenu(menu);
    menu.addSeparator();
    menu.add(QStringLiteral("Field"), [this] { chooseField(); });
}

}  // namespace layout
