#pragma once
// Drawing one page of a rich-text document. The page is laid out in twips
// (RichTextDocument) and recorded into a PageStream as the report canvas's
// own commands — text runs with their fonts, fills, lines, pictures — in
// inches on the paper; the stream's players then draw it on a printer, a
// PDF file (as real text), the preview, or read it in tests. So every
// output shows the same line and page breaks, and a page recorded once
// looks the same wherever it is played.
//
// The page is scaled into the box it is given: the document's text area
// (its page less the margins) fills the box.
#include <QRectF>

class QPainter;

namespace platform {

class PageStream;
class RichTextDocument;

// Records page `page` (from 0) of the document into `box` (inches on the
// paper) on the stream's last page. Returns the number of the page that
// follows, or 0 when this was the last page (or `page` is no page of the
// document: nothing is drawn then).
// Requires: the stream has a page; the document is laid out (relayout()).
int recordPage(const RichTextDocument& document, int page, const QRectF& box, PageStream& stream);

// Draws page `page` into `box` on any painter whose origin is the paper's
// top-left corner and which has `pixelsPerInch` device pixels (logical
// pixels on a widget) to the inch; `box` is in those pixels. Returns as
// recordPage does. Requires: a QGuiApplication exists.
int drawPage(const RichTextDocument& document, int page, QPainter& painter, const QRectF& box, double pixelsPerInch);

}  // namespace platform
