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
#include "platform/print/PageStream.h"
#include "platform/print/PrintJob.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QLabel;
class QPushButton;

namespace bulkmail {

class TZipReport : public QDialog {
    Q_OBJECT
public:
    TZipReport(const QStringList& lines, bool preview, QWidget* parent = nullptr);

    platform::JobOutcome outcome() const { return outcome_; }
    // The pages of a preview that was not cancelled and did not fail.
    std::shared_ptr<platform::PageStream> takeStream() { return std::move(stream_); }
    bool running() const { return running_; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormActivate();
    void CancelButtonClick();
    QString outcomeText() const;

    QStringList lines_;
    bool preview_;
    platform::PrintJob job_;
    platform::JobOutcome outcome_ = platform::JobOutcome::Aborted;
    std::shared_ptr<platform::PageStream> stream_;
    bool activated_ = false;
    bool running_ = false;
    bool finished_ = false;
    bool stopped_ = false;

    QLabel* Label1;
    QPushButton* CancelButton;
};

}  // namespace bulkmail
