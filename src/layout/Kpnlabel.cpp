/*
 * Shows the report canvas's current page number when the label prints.
 */
#include "layout/Kpnlabel.h"

#include "platform/print/ReportCanvas.h"

namespace layout {

void TKPageNumberLabel::refreshPrintCaption(platform::ReportCanvas& canvas)
{
    showCaption(QString::number(canvas.currentPage()));
}

}  // namespace layout
