#pragma once
// TKDataPanel: a design surface whose objects show the current address
// record (DataSet), or the names of their fields when DisplayDataValues is
// off. The window sets DataSet and calls RefreshData after the current
// record changed.
#include "layout/Kbasepnl.h"

namespace platform {
class DataTable;
}

namespace layout {

class TKDataPanel : public TKBasePanel {
    Q_OBJECT

public:
    using TKBasePanel::TKBasePanel;

    platform::DataTable* DataSet() const { return surface().DataSet(); }
    void setDataSet(platform::DataTable* table) { surface().setDataSet(table); }
    bool DisplayDataValues() const { return surface().DisplayDataValues(); }
    // Stores the value (also when unchanged) and refreshes the objects.
    void SetDisplayDataValues(bool values);
    // DisplayData on every object.
    void RefreshData() override;
};

}  // namespace layout
