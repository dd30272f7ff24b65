#include "letters/LetterPrintRun.h"

#include "letters/LetterMerge.h"
#include "platform/db/DataTable.h"
#include "platform/print/PagePainter.h"
#include "platform/print/PrinterService.h"
#include "platform/richtext/PageRecorder.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/Rtf.h"
#include "platform/system/ExceptionText.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <stdexcept>
#include <utility>
#include <vector>

namespace letters {

PrintRectangle determinePrinterBounds(const platform::PageLayoutTwips& layout, int px, int py, int ox, int oy)
{
    const auto scaled = [](qint64 pixelsPerInch, qint64 twips) { return pixelsPerInch * twips / 1440; };
    PrintRectangle rectangle;
    const qint64 pageWidth = scaled(px, layout.paperWidth);
    const qint64 pageHeight = scaled(py, layout.paperHeight);
    rectangle.left = scaled(px, layout.marginLeft) - ox;
    rectangle.top = scaled(py, layout.marginTop) - oy;
    rectangle.width = pageWidth - (scaled(px, layout.marginRight) + rectangle.left);
    rectangle.height = pageHeight - (scaled(py, layout.marginBottom) + rectangle.top);
    return rectangle;
}

LetterPrintRun::LetterPrintRun(const platform::RichTextDocument& letterTemplate, platform::DataTable& addresses,
                               platform::PrinterOutput& output, const QSizeF& paper)
    : template_(letterTemplate), addresses_(addresses), output_(output), paper_(paper)
{
}

RunOutcome LetterPrintRun::run()
{
    QPainter painter;
    painter_ = &painter;
    begun_ = false;
    cancelled_ = false;
    pagesPrinted_ = 0;
    error_.clear();
    const std::optional<QString> failure = platform::failureOf([this] { printAll(); });
    if (failure) {
        error_ = *failure;
        if (begun_)
            output_.abort(painter);
        return RunOutcome::Failed;
    }
    if (cancelled_) {
        // What was not printed is discarded; ending such a job may fail, and
        // that does not matter.
        if (begun_)
            output_.abort(painter);
        return RunOutcome::Canceled;
    }
    if (begun_ && !output_.end(painter)) {
        error_ = output_.error();
        return RunOutcome::Failed;
    }
    return RunOutcome::Completed;
}

namespace {

// A paragraph of the letter that holds merge fields, with its text and
// formats as the template has them.
struct FieldParagraph {
    QTextBlock block;
    std::vector<std::pair<QString, QTextCharFormat>> runs;
    bool startsEdit = false;
};

// An edit lays out every paragraph from its first change to its last (and,
// on paged documents, every table) again; an edit of its own pays only
// where a long stretch without fields lies between two paragraphs with.
constexpr int kLongStretch = 500;  // characters

std::vector<FieldParagraph> fieldParagraphs(const QTextDocument& text)
{
    std::vector<FieldParagraph> paragraphs;
    int stretch = kLongStretch;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        if (!HoldsMergeField(block)) {
            stretch += block.length();
            continue;
        }
        FieldParagraph paragraph{block, {}, stretch >= kLongStretch};
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            paragraph.runs.emplace_back(it.fragment().text(), it.fragment().charFormat());
        paragraphs.push_back(std::move(paragraph));
        stretch = 0;
    }
    return paragraphs;
}

// Puts the template's text back into the paragraph (its format stays).
void restore(const FieldParagraph& paragraph)
{
    QTextCursor cursor(paragraph.block);
    cursor.setPosition(paragraph.block.position() + paragraph.block.length() - 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    for (const auto& [text, format] : paragraph.runs)
        cursor.insertText(text, format);
}

}  // namespace

void LetterPrintRun::printAll()
{
    // The template's text is read into the letter once, as a stored letter
    // would travel. For each record only the paragraphs that hold merge
    // fields get their template text back and are merged: the document lays
    // out those again, and long paragraphs without fields between them keep
    // their lines (and, cached with them, their shaped text).
    platform::RichTextDocument letter;
    letter.setPageLayout(template_.pageLayout());
    if (const std::optional<QString> failure = platform::readRtf(platform::writeRtf(template_), letter))
        throw std::runtime_error(failure->toStdString());
    QTextDocument& text = letter.document();
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    const std::vector<FieldParagraph> paragraphs = fieldParagraphs(text);
    const RecordValues record = recordValuesOf(addresses_);
    const bool hasRecords = addresses_.isActive() && !addresses_.isEmpty();
    bool more = hasRecords && (onlyCurrent_ || !addresses_.eof());
    while (more && !cancelled_) {
        const MergeValues values(record);
        QTextCursor edit(&text);
        for (const FieldParagraph& paragraph : paragraphs) {
            if (paragraph.startsEdit) {
                if (&paragraph != &paragraphs.front())
                    edit.endEditBlock();
                edit.beginEditBlock();
            }
            restore(paragraph);
            ReplaceTokensIn(paragraph.block, values);
        }
        if (!paragraphs.empty())
            edit.endEditBlock();
        letter.relayout();
        PrintThisRecord(letter);
        if (onlyCurrent_)
            break;
        more = addresses_.next();
        if (afterRecord_ && !afterRecord_(pagesPrinted_))
            cancelled_ = true;
    }
}

// Prints every copy of the merged letter, each from a new sheet.
void LetterPrintRun::PrintThisRecord(const platform::RichTextDocument& letter)
{
    for (int copy = 1; copy <= copies_; ++copy) {
        int page = 0;
        do {
            startSheet();
            page = drawPage(letter, page);
            ++pagesPrinted_;
        } while (page > 0);
    }
}

// A new sheet: the job's first page, or a new page after the last.
void LetterPrintRun::startSheet()
{
    if (!begun_) {
        if (!output_.begin(*painter_, paper_))
            throw std::runtime_error(output_.error().toStdString());
        begun_ = true;
        const QPaintDevice* device = painter_->device();
        const int px = device->logicalDpiX();
        const int py = device->logicalDpiY();
        dpi_ = py;
        // The painter's origin is the paper's corner: no physical offsets.
        const PrintRectangle bounds = determinePrinterBounds(template_.pageLayout(), px, py, 0, 0);
        rectangle_ = QRectF(double(bounds.left) / px, double(bounds.top) / py, double(bounds.width) / px,
                            double(bounds.height) / py);
        return;
    }
    if (!output_.newPage(paper_))
        throw std::runtime_error(output_.error().toStdString());
}

int LetterPrintRun::drawPage(const platform::RichTextDocument& letter, int page)
{
    platform::PageStream stream;
    stream.addPage(paper_.width(), paper_.height());
    const int next = platform::recordPage(letter, page, rectangle_, stream);
    stream.finishRecording();
    if (observer_)
        observer_(stream);
    platform::PagePainter(stream, *painter_, dpi_).paintPage(0);
    return next;
}

}  // namespace letters
