#pragma once
// TZipReport: the status window of the ZIP code count report. On its first
// activation it runs the report (ZipReport.h) to the printer the printing
// platform has selected ("Print Status", button "Cancel") or into a page
// stream for the preview ("Preview Status", button "Stop"), showing the
// page being made; then its button becomes "Ok" and the status tells how
// the job ended: "Print Completed!", "Preview Ready!", "Preview Stopped at
// page n!", "Print Canceled!", "Preview Canceled!", or "Print Failed!" /
// "Preview Failed!" with the reason.
//
// Cancel while printing asks "Cancel Printing?"; Yes discards the job.
// Stop while previewing ends the report after the current row and keeps
// the pages made so far. A failed or cancelled preview keeps no pages.
// Requires: a QApplication exists.
#include "platform/print/JobStatusWindow.h"

#include <QStringList>

namespace bulkmail {

class TZipReport : public platform::JobStatusWindow {
    Q_OBJECT
public:
    TZipReport(const QStringList& lines, bool preview, QWidget* parent = nullptr);

protected:
    void FormActivate() override;
    QString cancelQuestion() const override { return QStringLiteral("Cancel Printing?"); }
    void stopPreview() override { stopped_ = true; }

private:
    QStringList lines_;
    bool stopped_ = false;
};

}  // namespace bulkmail
