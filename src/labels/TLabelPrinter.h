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
#include "platform/print/PageStream.h"
#include "platform/print/PrintJob.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace labels {

class TLabelPrinter : public QDialog {
    Q_OBJECT
public:
    TLabelPrinter(LabelPrinter& printer, bool print, QWidget* parent = nullptr);

    // The job, for its paper before the window is shown.
    platform::PrintJob& job() { return job_; }
    platform::JobOutcome outcome() const { return outcome_; }
    QString statusText() const;
    // The pages of a preview that was not cancelled and did not fail.
    std::shared_ptr<platform::PageStream> takeStream() { return std::move(stream_); }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormActivate();
    void BeforePrintLabels(platform::PrintJob& job);
    void CancelButtonClick();

    LabelPrinter& printer_;
    bool print_;
    platform::PrintJob job_;
    platform::JobOutcome outcome_ = platform::JobOutcome::Aborted;
    std::shared_ptr<platform::PageStream> stream_;
    bool activated_ = false;
    bool running_ = false;
    bool finished_ = false;

    QLabel* RStatusLabel;
    QPushButton* CancelButton;
};

}  // namespace labels
