#pragma once
// JobStatusWindow: the small status window that runs one print job on its
// first activation — to the printer ("Print Status", button "Cancel") or
// into a page stream for a preview ("Preview Status", button "Stop") — and
// then tells how it ended, its button becoming "Ok".
//
// While the job runs the window cannot be closed; Esc and the button ask the
// subclass: a print asks its question and Yes discards the job, a preview
// stops where it is and keeps the pages made so far. A failed or cancelled
// job keeps no pages.
// Requires: a QApplication exists.
#include "platform/print/PageStream.h"
#include "platform/print/PrintJob.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace platform {

class JobStatusWindow : public QDialog {
    Q_OBJECT
public:
    // `print` false for a preview. The status label is named `labelName`.
    JobStatusWindow(bool print, const QString& labelName, QWidget* parent = nullptr);

    PrintJob& job() { return job_; }
    JobOutcome outcome() const { return outcome_; }
    bool running() const { return running_; }
    // The pages of a preview that was not cancelled and did not fail.
    std::shared_ptr<PageStream> takeStream() { return std::move(stream_); }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // Runs the job, usually through runJob().
    virtual void FormActivate() = 0;
    // The question a print's Cancel asks before it discards the job.
    virtual QString cancelQuestion() const = 0;
    // Ends a preview before its next piece.
    virtual void stopPreview() = 0;

    // Runs the job with the window's label as its status line, keeps a
    // finished preview's pages and turns the button into "Ok".
    void runJob();
    // "<prefix>Print Canceled!", "<prefix>Preview Failed!" plus the reason,
    // and so on; `completed` is the text of a print or preview that ended.
    QString outcomeText(const QString& prefix, const QString& completed) const;
    void showStatus(const QString& text);
    void CancelButtonClick();

    bool print_;
    PrintJob job_;
    JobOutcome outcome_ = JobOutcome::Aborted;
    QLabel* statusLabel_;
    QPushButton* CancelButton;

private:
    std::shared_ptr<PageStream> stream_;
    bool activated_ = false;
    bool running_ = false;
    bool finished_ = false;
};

}  // namespace platform
