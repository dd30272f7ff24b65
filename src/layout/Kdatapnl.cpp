/*
 * Passes data-display changes to the surface, refreshes every object's data there, then schedules
 * a repaint.
 */
#include "layout/Kdatapnl.h"

namespace layout {

void TKDataPanel::SetDisplayDataValues(bool values)
{
    surface().setDisplayDataValues(values);
    RefreshData();
}

void TKDataPanel::RefreshData()
{
    surface().RefreshData();
    update();
}

}  // namespace layout
