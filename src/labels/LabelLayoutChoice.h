#pragma once
// Changing a label's sheet layout: the user chooses between the catalogue
// and typing the values (TChooseLabelLayout), then picks a template
// (TSelectLabel) or types the layout (TLabelEdit). The label window's New
// uses it, and the designer's "Change Layout" is built on the same three
// steps. Each returns true when `setup` took new values; Cancel anywhere,
// or a catalogue that cannot be opened (the user is told), leaves it as it
// was.
class QWidget;

namespace labels {

struct LabelSetup;

bool chooseLabelLayout(LabelSetup& setup, QWidget* parent);
// The catalogue: the chosen template's geometry, paper, printer, maker,
// product type, shape, extra gaps and art; its description as the template
// description.
bool GetLayoutFromTemplate(LabelSetup& setup, QWidget* parent);
// Typed by hand: the twelve values of the dialog; then no template, printer,
// product type or art, maker "USER", no extra gaps.
bool GetUserDefinedLayout(LabelSetup& setup, QWidget* parent);

}  // namespace labels
