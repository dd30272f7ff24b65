#pragma once
// TLabelPrinter: the status window of a label run. On its first activation
// it runs the job — to the selected printer ("Print Status ", button
// "Cancel") or into a page stream for the preview ("Preview Status", button
// "Stop") — showing the page being made, then tells how it ended: "Label
// Print Completed!", "Preview Stopped at page n!", "Label Print Canceled!",
// "Label Preview Canceled!", or "Label Print Failed!" / "Label Preview
// Failed!" with the reason; its button becomes "Ok". A preview that ran to
// its end closes by itself.
//
// Cancel while printing asks "Cancel Label Printing?"; Yes discards the job.
// Stop while previewing ends the walk before the next label and keeps the
// pages made so far. A failed or cancelled job keeps no pages.
// Requires: a QApplication exists; the printer outlives the window.
#include "labels/core/LabelPrinter.h"
#include "platform/print/JobStatusWindow.h"

namespace labels {

class TLabelPrinter : public platform::JobStatusWindow {
    Q_OBJECT
public:
    TLabelPrinter(LabelPrinter& printer, bool print, QWidget* parent = nullptr);

    QString statusText() const;

protected:
    void FormActivate() override;
    QString cancelQuestion() const override { return QStringLiteral("Cancel Label Printing?"); }
    void stopPreview() override { printer_.stop(); }

private:
    void BeforePrintLabels(platform::PrintJob& job);

    LabelPrinter& printer_;
};

}  // namespace labels
