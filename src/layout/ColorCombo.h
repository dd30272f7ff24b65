#pragma once
// ColorCombo: a colour drop-down of the sixteen standard colours, each with
// its swatch and name. A colour that is none of them is shown as an extra
// "Custom" entry, so that confirming a dialog never changes it.
#include "layout/LayoutTypes.h"

#include <QComboBox>

namespace layout {

class ColorCombo : public QComboBox {
    Q_OBJECT

public:
    explicit ColorCombo(QWidget* parent = nullptr);

    TColor color() const;
    void setColor(TColor color);

Q_SIGNALS:
    void colorChosen(layout::TColor color);
};

}  // namespace layout
