/*
 * Answers the object dialogs' requests by running each dialog modally over parent_. A result is
 * returned only when the user accepts; Cancel or closing the dialog gives nullopt, and the caller
 * keeps its value.
 */
#include "layout/SurfaceDialogs.h"

#include "layout/Kf3d.h"
#include "layout/Kfsel.h"
#include "layout/Kgetctr.h"
#include "layout/Kgetsym.h"
#include "layout/Kgettext.h"
#include "layout/Kimageb.h"
#include "layout/Kmlted.h"
#include "layout/LayoutFontDialog.h"
#include "layout/TAddressLayout.h"
#include "platform/ui/UserInterface.h"

namespace layout {

std::optional<LayoutFont> SurfaceDialogs::chooseFont(const LayoutFont& font)
{
    TKFontDialog dialog(font, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.font();
}

std::optional<TColor> SurfaceDialogs::chooseColor(TColor color)
{
    // The color goes to the platform user interface's color picker rather than to a dialog built
    // here, converted from TColor to QColor and back.
    const std::optional<QColor> chosen =
        platform::UserInterface::current().getColor(toQColor(color), QStringLiteral("Color"));
    if (!chosen)
        return std::nullopt;
    return fromQColor(*chosen);
}

std::optional<QString> SurfaceDialogs::editLabelText(const QString& text)
{
    TGetLabelText dialog(text, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.text();
}

std::optional<Effects3D> SurfaceDialogs::edit3DEffects(const Effects3D& effects, const LayoutFont& font,
                                                       const QString&)
{
    TKFont3DEffects dialog(effects, font, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.effects();
}

std::optional<int> SurfaceDialogs::chooseField(const QStringList& labels, int preselected)
{
    TFieldSelectionBox dialog(labels, preselected, parent_);
    // An accepted dialog with nothing chosen (chosen() below 0) also gives nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.chosen() < 0)
        return std::nullopt;
    return dialog.chosen();
}

std::optional<CounterSettings> SurfaceDialogs::editCounter(const CounterSettings& settings)
{
    TGetCounter dialog(settings, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.settings();
}

std::optional<SymbolChoice> SurfaceDialogs::chooseSymbol(const SymbolChoice& current)
{
    // The symbol dialog gets a font chooser that calls back into chooseFont, so its font button
    // opens the same font dialog over the same parent.
    TGetSymbol dialog(current, [this](const LayoutFont& font) { return chooseFont(font); }, parent_);
    // As with chooseField, an accepted dialog with no entry chosen (below 0) gives nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.choice().entry < 0)
        return std::nullopt;
    return dialog.choice();
}

std::optional<QStringList> SurfaceDialogs::editLines(const QStringList& lines, const LayoutFont& font)
{
    TMultiLineTextEditor dialog(lines, font, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.lines();
}

std::optional<ImageChoice> SurfaceDialogs::browseImage(const ImageChoice& current)
{
    TKImageBrowser dialog(current, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

std::optional<AddressSwitches> SurfaceDialogs::editAddressLayout(const AddressSwitches& switches)
{
    // runAddressLayoutDialog makes the same accept check and returns nullopt on Cancel.
    return runAddressLayoutDialog(parent_, switches);
}

}  // namespace layout
