/*
 * Shows a RichTextDocument for editing in a graphics scene scaled so that one layout unit, a twip,
 * is drawn at screen size. A PaperItem draws the white sheet and the page-end marks behind a
 * LetterTextItem, which edits the document itself rather than a copy. The constructor points the
 * document's layout at the twips device, and fitSheet resizes the sheet each time the layout
 * reports a new size; relayout chooses between the page's width and the window's. Text added is
 * recorded by textAdded, and its pixel font sizes become points on the next turn of the event
 * loop. The destructor turns undo off and hands the document back laid out in twips for its page.
 */
#include "letters/LetterEditorView.h"

#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/TwipsDevice.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <functional>
#include <vector>

namespace letters {
namespace {

// A twip cursor would be invisible at screen size: one screen pixel and a half.
constexpr int kCursorWidthTwips = 22;
// The grey border around the sheet.
constexpr double kBorderTwips = 360;

}  // namespace

// A cursor's char format is that of the character before it, so a cursor one past the selection's
// start carries the first selected character's format. For example, with a selection starting at
// 10, position 11 gives the format of the character at 10, and the inserted text takes it.
void replaceKeepingFormat(QTextCursor& found, const QString& text)
{
    QTextCursor first(found.document());
    first.setPosition(found.selectionStart() + 1);
    found.insertText(text, first.charFormat());
}

// The white sheet: the page's width, as long as the text, with the end of
// each printed page marked.
class PaperItem : public QGraphicsItem {
public:
    // The sheet is all this item paints, so the bounding rect is exactly the sheet.
    QRectF boundingRect() const override { return sheet_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override
    {
        painter->fillRect(sheet_.intersected(option->exposedRect), Qt::white);
        // In wrap-at-window mode the page height is 0, and only the white sheet is drawn.
        if (pageHeight_ <= 0)
            return;
        // A pen width of 0 is cosmetic: one device pixel wide whatever the view's 1/15 scale.
        QPen dashed(QColor(160, 160, 160), 0, Qt::DashLine);
        painter->setPen(dashed);
        // Marks fall only between pages: with 3 pages and a page height h, lines are drawn at top_
        // + h and top_ + 2h, and none after the last page.
        for (int page = 1; page < pages_; ++page) {
            const double y = top_ + page * pageHeight_;
            painter->drawLine(QPointF(sheet_.left(), y), QPointF(sheet_.right(), y));
        }
    }
    void setSheet(const QRectF& sheet, double top, double pageHeight, int pages)
    {
        // This must come before the bounding rect changes, so the scene drops the old area from
        // its index and repaints it.
        prepareGeometryChange();
        sheet_ = sheet;
        top_ = top;
        pageHeight_ = pageHeight;
        pages_ = pages;
        update();
    }

private:
    QRectF sheet_;
    double top_ = 0;
    double pageHeight_ = 0;  // 0: no page marks
    int pages_ = 1;
};

namespace {

// The text item tells after every event whether the cursor moved or the
// format at the cursor changed, which the toolbar and ruler follow.
class LetterTextItem : public QGraphicsTextItem {
public:
    std::function<void()> afterEvent;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        // The page is the frame: no dashed focus rectangle around the text.
        QStyleOptionGraphicsItem plain(*option);
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        QGraphicsTextItem::paint(painter, &plain, widget);
    }

protected:
    bool sceneEvent(QEvent* event) override
    {
        // The base class handles the event first, so that afterEvent reads the cursor and format
        // as they stand after the event.
        const bool handled = QGraphicsTextItem::sceneEvent(event);
        if (afterEvent)
            afterEvent();
        return handled;
    }
};

}  // namespace

LetterEditorView::LetterEditorView(platform::RichTextDocument& document, QWidget* parent)
    : QGraphicsView(parent), document_(document)
{
    setObjectName(QStringLiteral("WPRichText1"));
    auto* scene = new QGraphicsScene(this);
    scene->setBackgroundBrush(QColor(128, 128, 128));
    setScene(scene);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    // 96 / 1440 is 1/15: a 1440-twip inch is drawn as 96 logical pixels.
    scale(kScale, kScale);

    paper_ = new PaperItem;
    scene->addItem(paper_);
    auto* text = new LetterTextItem;
    text_ = text;
    text_->setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);  // paint only what is exposed
    text_->setDocument(&document_.document());
    text_->setTextInteractionFlags(Qt::TextEditorInteraction);
    text_->setDefaultTextColor(Qt::black);
    scene->addItem(text_);
    scene->setFocusItem(text_);
    // Whatever the text control did on taking the document, it stays laid
    // out in twips.
    document_.document().documentLayout()->setPaintDevice(&platform::TwipsDevice::layoutDevice());
    document_.document().documentLayout()->setProperty("cursorWidth", kCursorWidthTwips);
    // The history starts empty, so undo cannot take away the letter as it was loaded.
    document_.document().setUndoRedoEnabled(true);
    document_.document().clearUndoRedoStacks();

    QTextCursor last;
    QTextCharFormat lastFormat;
    // last and lastFormat are captured by value into a mutable lambda and persist between calls;
    // last begins null, so the first event always reports the cursor.
    text->afterEvent = [this, last, lastFormat]() mutable {
        const QTextCursor now = text_->textCursor();
        // Comparing the anchor as well catches a selection that changes while the cursor's
        // position stays the same.
        if (now.position() != last.position() || now.anchor() != last.anchor() || last.isNull()) {
            last = now;
            emit cursorPositionChanged();
        }
        if (now.charFormat() != lastFormat) {
            lastFormat = now.charFormat();
            emit currentCharFormatChanged(lastFormat);
        }
    };
    // As typing adds or removes lines, the sheet follows the text's height.
    connect(document_.document().documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &LetterEditorView::fitSheet);
    // Only the count of characters added matters; removals need no font fix.
    connect(&document_.document(), &QTextDocument::contentsChange, this,
            [this](int from, int, int added) { textAdded(from, added); });
    relayout();
}

LetterEditorView::~LetterEditorView()
{
    QTextDocument& text = document_.document();
    // Turning undo off drops the history the view built up.
    text.setUndoRedoEnabled(false);
    // The text item leaves with the scene; the document keeps its twips.
    scene()->removeItem(text_);
    delete text_;
    // After the item is gone, the twips device is set again, and the document is laid out for its
    // page, even if wrap-at-window had narrowed it.
    text.documentLayout()->setPaintDevice(&platform::TwipsDevice::layoutDevice());
    document_.relayout();
}

QTextDocument& LetterEditorView::document()
{
    return document_.document();
}

QTextCursor LetterEditorView::textCursor() const
{
    return text_->textCursor();
}

void LetterEditorView::setTextCursor(const QTextCursor& cursor)
{
    text_->setTextCursor(cursor);
    // Scrolls to the line of the cursor (a paragraph may be taller than the
    // window).
    const QTextBlock block = cursor.block();
    // The caret rect starts as the whole block, then narrows to the line holding the cursor;
    // lineForTextPosition takes a position relative to the block.
    QRectF caret = document_.document().documentLayout()->blockBoundingRect(block);
    if (const QTextLayout* layout = block.layout()) {
        const QTextLine line = layout->lineForTextPosition(cursor.position() - block.position());
        if (line.isValid())
            caret = QRectF(caret.left() + line.x(), caret.top() + line.y(), line.width(), line.height());
    }
    // The rect is mapped from the item to the scene because the text item sits offset by the
    // margins.
    ensureVisible(text_->mapRectToScene(caret), 20, 20);
    // A cursor set from code raises no item event, so both signals are emitted here.
    emit cursorPositionChanged();
    emit currentCharFormatChanged(cursor.charFormat());
}

QTextCharFormat LetterEditorView::currentCharFormat() const
{
    return text_->textCursor().charFormat();
}

void LetterEditorView::setCurrentCharFormat(const QTextCharFormat& format)
{
    QTextCursor cursor = text_->textCursor();
    cursor.setCharFormat(format);
    // The changed copy is handed back so that the item's own cursor holds the new format.
    text_->setTextCursor(cursor);
    emit currentCharFormatChanged(cursor.charFormat());
}

void LetterEditorView::mergeCurrentCharFormat(const QTextCharFormat& format)
{
    QTextCursor cursor = text_->textCursor();
    // A merge changes only the properties set in format; bold, for example, leaves the size as it
    // is.
    cursor.mergeCharFormat(format);
    text_->setTextCursor(cursor);
    emit currentCharFormatChanged(cursor.charFormat());
}

void LetterEditorView::textAdded(int from, int added)
{
    if (added <= 0)
        return;
    // Fixed once the change is complete: a document is not edited while it
    // tells of an edit.
    if (fixFrom_ < 0)
        QTimer::singleShot(0, this, &LetterEditorView::fixPixelFontSizes);
    // The first change schedules the fix, and later ones only widen the range. For example, 10
    // characters added at 50 and then 5 at 20 give the range 20 to 60.
    fixFrom_ = fixFrom_ < 0 ? from : std::min(fixFrom_, from);
    fixTo_ = std::max(fixTo_, from + added);
}

void LetterEditorView::fixPixelFontSizes()
{
    QTextDocument& text = document_.document();
    // The text may have shrunk before the timer fired; characterCount includes the final paragraph
    // separator, hence the -1.
    const int from = std::max(fixFrom_, 0);
    const int to = std::min(fixTo_, text.characterCount() - 1);
    // The range is reset before any edit, so that changes reported while fixing start a fresh
    // range.
    fixFrom_ = fixTo_ = -1;
    struct Sized {
        int start;
        int end;
        QTextCharFormat points;
    };
    // Ranges are gathered first and changed afterwards, because changing formats during the walk
    // would split or merge the fragments being iterated.
    std::vector<Sized> found;
    for (QTextBlock block = text.findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            const QTextCharFormat format = piece.charFormat();
            // The walk begins at from's block, so each fragment is still checked against the
            // range, and fragments entirely outside it are skipped.
            if (!format.hasProperty(QTextFormat::FontPixelSize) || piece.position() >= to
                || piece.position() + piece.length() <= from)
                continue;
            QTextCharFormat points = format;
            points.clearProperty(QTextFormat::FontPixelSize);
            // Pixels are taken as 1/96 inch and points as 1/72, so 16 px becomes 12 pt.
            points.setFontPointSize(format.intProperty(QTextFormat::FontPixelSize) * 72.0 / 96.0);
            found.push_back({piece.position(), piece.position() + piece.length(), points});
        }
    }
    for (const Sized& each : found) {
        QTextCursor cursor(&text);
        cursor.setPosition(each.start);
        cursor.setPosition(each.end, QTextCursor::KeepAnchor);
        cursor.setCharFormat(each.points);
    }
}

void LetterEditorView::setWordWrapAtWindow(bool on)
{
    wrapAtWindow_ = on;
    relayout();
}

int LetterEditorView::wrapWidthTwips() const
{
    // The viewport's width in twips, less the left margin and both grey borders. For example, 900
    // px is 13500 twips, less a margin of 1440 and borders of 720, leaving 11340; the width is
    // never below kMinTextTwips.
    const double width = viewport()->width() / kScale - document_.pageLayout().marginLeft - 2 * kBorderTwips;
    return std::max(int(width), platform::PageLayoutTwips::kMinTextTwips);
}

void LetterEditorView::relayout()
{
    if (wrapAtWindow_) {
        document_.document().setPageSize(QSizeF(wrapWidthTwips(), -1));
        // Asking for the size brings the layout up to date before fitSheet reads it.
        document_.document().documentLayout()->documentSize();
    } else {
        document_.relayout();
    }
    fitSheet();
}

void LetterEditorView::fitSheet()
{
    const platform::PageLayoutTwips& page = document_.pageLayout();
    const QSizeF textSize = document_.document().documentLayout()->documentSize();
    // The sheet is at least one page of text tall, even for a short letter.
    const double textHeight = std::max(textSize.height(), double(page.textHeight()));
    // When wrapping at the window, the sheet is as wide as the text plus both margins; otherwise
    // it is the paper's width.
    const double width = wrapAtWindow_ ? page.marginLeft + textSize.width() + page.marginRight : page.paperWidth;
    const QRectF sheet(0, 0, width, page.marginTop + textHeight + page.marginBottom);
    text_->setPos(page.marginLeft, page.marginTop);
    paper_->setSheet(sheet, page.marginTop, wrapAtWindow_ ? 0 : page.textHeight(),
                     wrapAtWindow_ ? 1 : document_.pageCount());
    // The scene reaches past the sheet by the border on every side, leaving the grey frame
    // visible.
    scene()->setSceneRect(sheet.adjusted(-kBorderTwips, -kBorderTwips, kBorderTwips, kBorderTwips));
}

double LetterEditorView::textLeftInViewport() const
{
    return mapFromScene(QPointF(document_.pageLayout().marginLeft, 0)).x();
}

void LetterEditorView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // Only when wrapping at the window does the layout depend on the window's width.
    if (wrapAtWindow_)
        relayout();
}

void LetterEditorView::focusInEvent(QFocusEvent* event)
{
    QGraphicsView::focusInEvent(event);
    // Focus on the view is passed on to the text item so that typing reaches the document.
    scene()->setFocusItem(text_);
}

}  // namespace letters
