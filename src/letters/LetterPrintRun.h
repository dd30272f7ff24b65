#pragma once
// LetterPrintRun: the print run of form letters without a window — the
// record walk, the merge and the pages with their copies — driven by the
// print status window (TLetterPrint) and by qpbatch.
//
// For each record, from the address table's current one until it is past
// its last (or only the current one): the letter, copied from the template
// once, is merged with the record (ReplaceTokens) and printed `copies`
// times, each copy starting on a new sheet; so n pages for r records and c
// copies give n x c x r sheets. Each page is recorded into a one-page page
// stream in the print rectangle (determinePrinterBounds) and played onto
// the output, so memory stays flat however many letters there are. The job
// begins with the first page: a run with no record prints no sheet.
//
// After each record the run asks `afterRecord` whether to go on (the window
// shows its progress and asks about a cancel there); a "no" aborts the job
// (nothing of it is kept: a PDF file is not left behind).
// Requires: a QGuiApplication exists; the template, the table and the
// output outlive the run.
#include "platform/print/PageStream.h"
#include "platform/richtext/PageLayoutTwips.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;

namespace platform {
class DataTable;
class PrinterOutput;
class RichTextDocument;
}

namespace letters {

// The print rectangle in whole printer pixels (DeterminePrinterBounds):
// px, py the printer's pixels per inch across and down, ox, oy its physical
// offsets. Each product is divided by 1440 with the fraction dropped.
struct PrintRectangle {
    qint64 left = 0;
    qint64 top = 0;
    qint64 width = 0;
    qint64 height = 0;
    friend bool operator==(const PrintRectangle&, const PrintRectangle&) = default;
};
PrintRectangle determinePrinterBounds(const platform::PageLayoutTwips& layout, int px, int py, int ox, int oy);

enum class RunOutcome { Completed, Canceled, Failed };

class LetterPrintRun {
public:
    // `paper` is the size of the sheets in inches (the printer's paper as
    // it stands: the letter's page size does not set it).
    LetterPrintRun(const platform::RichTextDocument& letterTemplate, platform::DataTable& addresses,
                   platform::PrinterOutput& output, const QSizeF& paper);

    void setCopies(int copies) { copies_ = copies < 1 ? 1 : copies; }
    void setOnlyCurrentRecord(bool only) { onlyCurrent_ = only; }
    // Called after each record with the pages printed so far; false cancels.
    void setAfterRecord(std::function<bool(int pagesPrinted)> afterRecord) { afterRecord_ = std::move(afterRecord); }
    // Sees every page as it was recorded, before it is sent (tests).
    void setPageObserver(std::function<void(const platform::PageStream&)> observer) { observer_ = std::move(observer); }

    // Runs the whole job. Never throws: a failure ends the job (aborted) and
    // is reported as Failed with errorText().
    RunOutcome run();
    int pagesPrinted() const { return pagesPrinted_; }
    QString errorText() const { return error_; }

private:
    void printAll();
    void PrintThisRecord(const platform::RichTextDocument& letter);
    void startSheet();
    int drawPage(const platform::RichTextDocument& letter, int page);

    const platform::RichTextDocument& template_;
    platform::DataTable& addresses_;
    platform::PrinterOutput& output_;
    QSizeF paper_;
    int copies_ = 1;
    bool onlyCurrent_ = false;
    std::function<bool(int)> afterRecord_;
    std::function<void(const platform::PageStream&)> observer_;

    QPainter* painter_ = nullptr;
    bool begun_ = false;
    bool cancelled_ = false;
    int pagesPrinted_ = 0;
    QRectF rectangle_;  // the print rectangle in inches from the paper's corner
    double dpi_ = 0;
    QString error_;
};

}  // namespace letters
