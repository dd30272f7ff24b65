#pragma once
// TKPLabel: static text typed by the user ("Text" tool).
#include "layout/Kpbasel.h"

namespace layout {

class TKPLabel : public TKBaseLabel {
public:
    QByteArray className() const override { return "TKPLabel"; }
    // "Text": the text dialog; on OK the caption is replaced and the object
    // grows to hold it.
    void EditText();
    // Right after a Text object was drawn.
    void EditNewText() { EditText(); }

protected:
    void buildMenu(MenuItem& menu) override;
    void afterFontEdited() override { FitToText(); }
};

}  // namespace layout
