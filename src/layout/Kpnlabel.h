#pragma once
// TKPageNumberLabel: the page number (reports). It shows "##" and prints the
// number of the report canvas's current page.
#include "layout/Kpbasel.h"

namespace layout {

class TKPageNumberLabel : public TKBaseLabel {
public:
    TKPageNumberLabel() { setCaption(QStringLiteral("##")); }
    QByteArray className() const override { return "TKPageNumberLabel"; }

protected:
    void refreshCaption() override { showCaption(QStringLiteral("##")); }
    void refreshPrintCaption(platform::ReportCanvas& canvas) override;
};

}  // namespace layout
