#pragma once
// TKPDLabel: the value of one character field of the current record
// ("Database Field" tool). The field is the one whose display label equals
// DataFieldDescript; DataFieldName only records its name.
//
// DisplayData: with record values shown (or printing) the caption is the
// field's value; in the designer an empty value shows "<blank field>" and
// an unknown field "<undefined field>"; with field names shown the caption is
// "[" + DataFieldDescript + "]". While printing an unknown field prints
// nothing. Before a layout is written ClearData empties the caption.
#include "layout/Kpbasel.h"

namespace layout {

class TKPDLabel : public TKBaseLabel {
public:
    QByteArray className() const override { return "TKPDLabel"; }
    const PropertyTable& properties() const override;

    QString dataFieldName() const { return dataFieldName_; }
    void setDataFieldName(const QString& name) { dataFieldName_ = name; }
    QString dataFieldDescript() const { return dataFieldDescript_; }
    void setDataFieldDescript(const QString& label) { dataFieldDescript_ = label; }
    int lengthOfText() const { return lengthOfText_; }
    void setLengthOfText(int length) { lengthOfText_ = length; }

    void DisplayData() override;
    void ClearData() override;
    // "Field": the field chooser; then the surface refreshes its data.
    void chooseField();

protected:
    void buildMenu(MenuItem& menu) override;

private:
    QString dataFieldName_;
    QString dataFieldDescript_;
    int lengthOfText_ = 0;
};

}  // namespace layout
