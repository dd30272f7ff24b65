#include "platform/richtext/RichTextDocument.h"

#include "platform/print/FontCache.h"
#include "platform/richtext/PictureObject.h"
#include "platform/richtext/RichTextFormats.h"
#include "platform/richtext/TwipsDevice.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <algorithm>

namespace platform {

RichTextDocument::RichTextDocument() : document_(std::make_unique<QTextDocument>())
{
    // The font substitutions (Times New Roman drawn by Liberation Serif...)
    // must be in place before the first layout, so that the document is
    // measured with the fonts every output draws it in.
    FontCache::instance();
    document_->setUndoRedoEnabled(false);
    document_->setDocumentMargin(0);
    document_->setDefaultFont(defaultFont());
    document_->documentLayout()->setPaintDevice(&TwipsDevice::layoutDevice());
    document_->documentLayout()->registerHandler(kPictureObjectType, new PictureObjectHandler(document_.get()));
    relayout();
}

RichTextDocument::~RichTextDocument() = default;

QFont RichTextDocument::defaultFont()
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(12.0);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void RichTextDocument::setPageLayout(const PageLayoutTwips& layout)
{
    layout_ = layout;
    relayout();
}

void RichTextDocument::clear()
{
    document_->clear();
    relayout();
}

void RichTextDocument::relayout()
{
    const QSizeF size(std::max(layout_.textWidth(), 1), std::max(layout_.textHeight(), 1));
    // Text changes are laid out as they are made; a new page size lays the
    // whole document out again.
    if (document_->pageSize() != size)
        document_->setPageSize(size);
    document_->documentLayout()->documentSize();  // finishes any pending layout now
}

int RichTextDocument::pageCount() const
{
    return std::max(document_->pageCount(), 1);
}

}  // namespace platform
