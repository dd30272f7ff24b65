#pragma once
// RichTextDocument: a letter or any rich text the program prints — a
// QTextDocument laid out in twips (TwipsDevice.h) plus its page layout
// (PageLayoutTwips). The text's width and height are the page's text area,
// so the QTextDocument paginates by itself: lines never straddle two pages
// and a paragraph marked "page break before" starts a page. Inline pictures
// are objects of kPictureObjectType (RichTextFormats.h), drawn by the
// document's own handler.
//
// RTF goes in and out through Rtf.h; copying a document into another runs
// the writer and the reader, so that a copy holds exactly what a stored
// letter would. Drawing a page: PageRecorder.h.
//
// A view that shows the document (an editor) must leave the layout's paint
// device as it is and scale its painting (1440 layout units to the inch),
// or the lines would break differently on the screen than on paper.
//
// Ownership: the object owns its QTextDocument. Not copyable. Not
// thread-safe. Requires: a QGuiApplication exists.
#include "platform/richtext/PageLayoutTwips.h"

#include <QFont>

#include <memory>

class QTextDocument;

namespace platform {

class RichTextDocument {
public:
    RichTextDocument();
    ~RichTextDocument();
    RichTextDocument(const RichTextDocument&) = delete;
    RichTextDocument& operator=(const RichTextDocument&) = delete;

    QTextDocument& document() { return *document_; }
    const QTextDocument& document() const { return *document_; }

    const PageLayoutTwips& pageLayout() const { return layout_; }
    // Requires: layoutProblem(layout) is nothing.
    void setPageLayout(const PageLayoutTwips& layout);

    // Removes all text and pictures; the page layout stays.
    void clear();
    // Lays the document out again for its page layout (after the text or the
    // layout changed).
    void relayout();
    // Pages of the laid-out document, at least 1.
    int pageCount() const;

    // The font of text that names none: Times New Roman, 12 points (the RTF
    // default size).
    static QFont defaultFont();

    // The top of page `page` (from 0) in layout units, and the height of
    // one page: the text area's height.
    double pageTop(int page) const { return double(page) * layout_.textHeight(); }

private:
    std::unique_ptr<QTextDocument> document_;
    PageLayoutTwips layout_;
};

}  // namespace platform
