/*
 * Shows an address block taken from the current record, built from the parts chosen in the address
 * layout switches. DisplayData composes the lines when record values are shown or while printing,
 * and otherwise shows a fixed placeholder. While printing, missing address fields are reported to
 * the user once per object before composing. editLayout stores new switches and has the surface
 * refresh its data so the block is composed again.
 */
#include "layout/Kpmdalab.h"

#include "layout/AddressBlock.h"
#include "layout/LayoutSurface.h"
#include "layout/PropertyRows.h"
#include "platform/ui/Messages.h"

namespace layout {

const PropertyTable& TKDMultiLineAddressLabel::properties() const
{
    using T = TKDMultiLineAddressLabel;
    static const PropertyTable table(&TKMultiLineBaseLabel::properties(), {
        rows::boolean<T>("UseName", &T::useName, &T::setUseName, std::nullopt),
        rows::boolean<T>("UseTitle", &T::useTitle, &T::setUseTitle, std::nullopt),
        rows::boolean<T>("UseCompany", &T::useCompany, &T::setUseCompany, std::nullopt),
        rows::boolean<T>("UseStreet", &T::useStreet, &T::setUseStreet, std::nullopt),
        rows::boolean<T>("UseStreet2", &T::useStreet2, &T::setUseStreet2, std::nullopt),
        rows::boolean<T>("UseCityState", &T::useCityState, &T::setUseCityState, std::nullopt),
        rows::boolean<T>("UseZip", &T::useZip, &T::setUseZip, std::nullopt),
        rows::boolean<T>("UsePhone", &T::usePhone, &T::setUsePhone, std::nullopt),
        rows::boolean<T>("UseCountry", &T::useCountry, &T::setUseCountry, std::nullopt),
        rows::enumeration<T, TZipFormatOptions>("ZipOptions", &T::zipOptions, &T::setZipOptions, std::nullopt),
        rows::boolean<T>("UpperCase", &T::upperCase, &T::setUpperCase, std::nullopt),
    });
    return table;
}

void TKDMultiLineAddressLabel::DisplayData()
{
    // An object being read has no record yet (word wrap turned on while
    // reading asks for its lines): it is refreshed once it is on its surface.
    if (reading())
        return;
    QStringList lines;
    // The report comes before composing so the user learns which parts will be left out.
    if (printing())
        tellMissingFields();
    if (displayDataValues() || printing())
        lines = composeAddress(readAddressValues(surface() ? surface()->DataSet() : nullptr), switches_);
    else
        lines.append(QStringLiteral("[Address Label]"));
    // showItems replaces the lines even if equal, so each record's block is set.
    showItems(lines);
    // A word-wrapped block shows and prints its wrapped lines: wrap this
    // record's, not keep an earlier record's.
    if (wordWrap())
        RewrapLines();
}

void TKDMultiLineAddressLabel::tellMissingFields()
{
    // The flag is set only when something is missing, so a check that finds nothing runs again on
    // the next record; once set it is not cleared here.
    if (toldMissingFields_)
        return;
    const QStringList missing = missingAddressFields(surface() ? surface()->DataSet() : nullptr, switches_);
    if (missing.isEmpty())
        return;
    toldMissingFields_ = true;
    // Singular or plural wording by the count, names joined with ", ".
    const QString text = missing.size() == 1
        ? QStringLiteral("The address file has no field %1.\r\nThe addresses are printed without it.")
        : QStringLiteral("The address file has no fields %1.\r\nThe addresses are printed without them.");
    platform::ShowInformation(text.arg(missing.join(QStringLiteral(", "))));
}

void TKDMultiLineAddressLabel::editLayout()
{
    LayoutSurface* on = surface();
    ObjectDialogs* dialogs = this->dialogs();
    if (!dialogs)
        return;
    if (const std::optional<AddressSwitches> chosen = dialogs->editAddressLayout(switches_)) {
        switches_ = *chosen;
        // The surface refresh recomposes this block with the new switches.
        on->RefreshData();
        Changed();
    }
}

void TKDMultiLineAddressLabel::buildMenu(MenuItem& menu)
{
    TKMultiLineBaseLabel::buildMenu(menu);
    menu.addSeparator();
    menu.add(QStringLiteral("Address Layout"), [this] { editLayout(); });
}

}  // namespace layout
