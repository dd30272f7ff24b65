#pragma once
// TKDMultiLineLabel: the text of one memo field of the current record
// ("Database Memo Field" tool), split into lines as an edit box of the
// object's width shows it (wrapped when WordWrap is on). The field is found
// by its display label (DataFieldDescript). In the designer an unknown field
// shows "<undefined memo>", field names "[" + DataFieldDescript + "]"; an
// unknown or empty memo prints nothing.
#include "layout/Kpmbasel.h"

namespace layout {

class TKDMultiLineLabel : public TKMultiLineBaseLabel {
public:
    TKDMultiLineLabel() : TKMultiLineBaseLabel(true) {}
    QByteArray className() const override { return "TKDMultiLineLabel"; }
    const PropertyTable& properties() const override;

    QString dataFieldName() const { return dataFieldName_; }
    void setDataFieldName(const QString& name) { dataFieldName_ = name; }
    QString dataFieldDescript() const { return dataFieldDescript_; }
    void setDataFieldDescript(const QString& label) { dataFieldDescript_ = label; }

    void DisplayData() override;
    void ClearData() override { showItems({}); }
    void RewrapLines() override { DisplayData(); }
    // "Memo Field": the chooser of memo fields; then the surface refreshes.
    void chooseField();

protected:
    void buildMenu(MenuItem& menu) override;

private:
    QString dataFieldName_;
    QString dataFieldDescript_;
};

}  // namespace layout
