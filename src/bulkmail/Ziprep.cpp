/*
 * Runs the zip code count report inside a JobStatusWindow. FormActivate sets up the job with the
 * lines, runs it, and shows how it ended.
 */
#include "bulkmail/Ziprep.h"

#include "bulkmail/core/ZipReport.h"
#include "platform/ui/CancelFlag.h"

namespace bulkmail {

TZipReport::TZipReport(const QStringList& lines, bool preview, QWidget* parent)
    : JobStatusWindow(!preview, QStringLiteral("Label1"), parent), lines_(lines)
{
    setObjectName(QStringLiteral("ZipReport"));
}

void TZipReport::FormActivate()
{
    // The row callback lets events through so Stop can be clicked; once stopPreview sets stopped_,
    // returning false ends the report after the current row.
    setUpZipReportJob(job_, lines_, [this] {
        platform::processPendingEvents();
        return !stopped_;
    });
    runJob();
    const QString completed = print_ ? QStringLiteral("Print Completed!")
                              : stopped_ ? QStringLiteral("Preview Stopped at page %1!").arg(job_.canvas().currentPage())
                                         : QStringLiteral("Preview Ready!");
    showStatus(outcomeText(QString(), completed));
}

}  // namespace bulkmail
