/*
 * Writes a job to a PDF through a QPdfWriter that draws into a QSaveFile. begin opens both,
 * newPage sets each page's size before starting it, end commits the file, and abort or destruction
 * discards it.
 */
#include "platform/print/PdfOutput.h"

#include "platform/ui/UserInterface.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace platform {

QPageLayout fullPageLayout(const QSizeF& size)
{
    // A square page counts as portrait; an 11 × 8.5 page becomes an upright 8.5 × 11 paper turned
    // to landscape.
    const bool landscape = size.width() > size.height();
    const QSizeF upright = landscape ? size.transposed() : size;
    return QPageLayout(QPageSize(upright, QPageSize::Inch), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

std::unique_ptr<PrinterOutput> askPdfOutput(const OutputRequest& request, bool& cancelled)
{
    FileDialogRequest dialog;
    dialog.title = QStringLiteral("Print to PDF File");
    dialog.fileName = (request.title.isEmpty() ? QStringLiteral("Quillpost") : request.title) + QStringLiteral(".pdf");
    dialog.filter = QStringLiteral("PDF files|*.pdf|All files|*.*");
    dialog.defaultExtension = QStringLiteral("pdf");
    dialog.confirmOverwrite = true;
    const std::optional<QString> path = UserInterface::current().getSaveFileName(dialog);
    // Both a dismissed dialog and an empty name count as cancelled, and then no job is made.
    cancelled = !path || path->isEmpty();
    if (cancelled)
        return nullptr;
    return std::make_unique<PdfOutput>(*path, request.title, request.copies);
}

// A copy count below one is raised to one, which pagePasses then reports.
PdfOutput::PdfOutput(const QString& path, const QString& title, int copies)
    : path_(path), title_(title), copies_(std::max(copies, 1))
{
}

PdfOutput::~PdfOutput()
{
    // A job that never reached end() must not leave its file behind; the
    // save file discards its temporary copy when destroyed uncommitted.
    writer_.reset();
    // Released after the writer, which writes into this device.
    file_.reset();
}

bool PdfOutput::begin(QPainter& painter, const QSizeF& pageSize)
{
    file_ = std::make_unique<QSaveFile>(path_);
    if (!file_->open(QIODevice::WriteOnly)) {
        error_ = QStringLiteral("The PDF file \"%1\" could not be written: %2")
                     .arg(QDir::toNativeSeparators(path_), file_->errorString());
        file_.reset();
        return false;
    }
    writer_ = std::make_unique<QPdfWriter>(file_.get());
    writer_->setResolution(kResolution);
    writer_->setCreator(QStringLiteral("Quillpost"));
    writer_->setTitle(title_);
    // The layout is set before the painter begins on the writer, so the first page already has the
    // job's first page size.
    writer_->setPageLayout(fullPageLayout(pageSize));
    if (!painter.begin(writer_.get())) {
        error_ = QStringLiteral("The PDF file \"%1\" could not be written.").arg(QDir::toNativeSeparators(path_));
        writer_.reset();
        file_.reset();
        return false;
    }
    return true;
}

bool PdfOutput::newPage(const QSizeF& pageSize)
{
    // Requires a successful begin; the layout changes before newPage so that the new page takes
    // this size.
    writer_->setPageLayout(fullPageLayout(pageSize));
    return writer_->newPage();
}

bool PdfOutput::end(QPainter& painter)
{
    // Ending the painter finishes the PDF output; the writer is then released before the file is
    // checked and committed.
    const bool painted = painter.end();
    writer_.reset();
    if (!painted || file_->error() != QFileDevice::NoError || !file_->commit()) {
        error_ = QStringLiteral("The PDF file \"%1\" could not be written: %2")
                     .arg(QDir::toNativeSeparators(path_), file_->errorString());
        file_.reset();
        return false;
    }
    file_.reset();
    return true;
}

void PdfOutput::abort(QPainter& painter)
{
    // abort may follow a begin whose painter never became active, so it ends the painter only when
    // active and cancels the file only when one is open.
    if (painter.isActive())
        painter.end();
    writer_.reset();
    if (file_) {
        file_->cancelWriting();
        file_.reset();
    }
}

}  // namespace platform
