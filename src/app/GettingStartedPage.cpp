/*
 * Builds the getting-started page as a read-only QTextBrowser and keeps its links findable and
 * clickable. The constructor configures the browser, fixes the text width from the screen's
 * logical DPI, connects anchor clicks, and then fills the document through a cursor. A link is a
 * text fragment whose anchor href is its own text. linkTexts, linkRect and paintEvent therefore
 * all find links the same way: they walk every block's fragments and test for the anchor format. A
 * click is unwrapped from its QUrl and re-emitted as linkClicked with the link's words.
 */
#include "app/GettingStartedPage.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>

namespace app {

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr int kPageWidthTwips = 12240;  // US letter
// 1880 twips on each side leave 12240 - 3760 = 8480 twips of text, about 5.9 inches.
constexpr int kSideMarginTwips = 1880;
constexpr int kMinimumPixelsPerInch = 96;
// One green is used for the link text, Qt's underline, and the second line drawn in paintEvent, so
// the three match.
const QColor kLinkColor(0, 128, 0);

// The text of a page line: plain runs and the words that are links.
struct Run {
    // Latin-1 text, converted to a QString in insertRuns.
    const char* text;
    // True makes the run an anchor whose href is its own text.
    bool link;
};

// Copies the plain format, so a link keeps the page font, and adds the anchor with the link's own
// words as its href. The underline colour is set so that Qt's line matches the green second line.
QTextCharFormat linkFormat(const QTextCharFormat& plain, const QString& text)
{
    QTextCharFormat link = plain;
    link.setAnchor(true);
    link.setAnchorHref(text);
    link.setForeground(kLinkColor);
    link.setFontUnderline(true);
    link.setUnderlineColor(kLinkColor);
    return link;
}

// Inserts each run at the cursor in the given order, within the cursor's current block.
void insertRuns(QTextCursor& cursor, const QTextCharFormat& plain, std::initializer_list<Run> runs)
{
    for (const Run& run : runs) {
        const QString text = QString::fromLatin1(run.text);
        cursor.insertText(text, run.link ? linkFormat(plain, text) : plain);
    }
}

}  // namespace

// buildPage runs last because it clears the document before filling it, so the earlier steps
// configure only the browser itself.
GettingStartedPage::GettingStartedPage(QWidget* parent) : QTextBrowser(parent)
{
    setUpBrowser();
    layOutPage();
    connectLinks();
    buildPage();
}

void GettingStartedPage::setUpBrowser()
{
    setObjectName(QStringLiteral("Page"));
    setReadOnly(true);
    // With openLinks off, a click does not navigate; it only emits anchorClicked, which
    // connectLinks turns into linkClicked.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // The page is built by code and never edited, so no undo history is kept.
    setUndoRedoEnabled(false);
}

// The text is as wide as a letter page's between its margins, never less
// than at 96 pixels per inch; the page is at least that wide.
void GettingStartedPage::layOutPage()
{
    const int pixelsPerInch = std::max(kMinimumPixelsPerInch, logicalDpiX());
    // At 120 logical ppi: 8480 * 120 / 1440 = 706 pixels (integer division). A 72-ppi screen is
    // raised to the 96 floor, which gives 8480 * 96 / 1440 = 565 pixels.
    const int textWidth = (kPageWidthTwips - 2 * kSideMarginTwips) * pixelsPerInch / kTwipsPerInch;
    // FixedPixelWidth wraps at textWidth whatever the widget's width, so a wider window only adds
    // empty space beside the text.
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(textWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int margin = static_cast<int>(document()->documentMargin());
    // The minimum width is the text, plus the document margin and the frame on both sides, plus
    // the vertical scroll bar's hint. The fixed-width text therefore fits without horizontal
    // scrolling, which is switched off, even while the vertical bar shows.
    setMinimumWidth(textWidth + 2 * (margin + frameWidth()) + verticalScrollBar()->sizeHint().width());
}

void GettingStartedPage::connectLinks()
{
    // PageAnchorClicked unwraps the clicked QUrl into the link's text.
    connect(this, &QTextBrowser::anchorClicked, this, &GettingStartedPage::PageAnchorClicked);
}

void GettingStartedPage::buildPage()
{
    QTextDocument* page = document();
    // The same font is the document default and the plain character format below, so every run is
    // Arial 10 point.
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    page->setDefaultFont(font);
    // After clear the document holds one empty block, and the cursor below starts in it.
    page->clear();

    QTextCursor cursor(page);
    QTextCharFormat plain;
    plain.setFont(font);
    QTextBlockFormat paragraph;
    // Every paragraph's bottom margin is one line spacing, which leaves a blank line's gap between
    // paragraphs.
    paragraph.setBottomMargin(QFontMetricsF(font).lineSpacing());
    cursor.setBlockFormat(paragraph);

    QTextCharFormat question = plain;
    question.setFontWeight(QFont::Bold);
    question.setFontUnderline(true);
    cursor.insertText(QStringLiteral("\"What do I do now?\""), question);
    cursor.insertText(QStringLiteral(" is a common question when you first start a new program. we want to answer "
                                     "that question for you so you can start enjoying your new program right away!"),
                      plain);

    QTextBlockFormat bullet;
    // The first bullet block gets a default block format instead of paragraph, so the list items
    // carry no bottom margin. createList then turns this block into a disc list two indents deep.
    // Each plain insertBlock after it keeps the current block's format and so continues the list.
    cursor.insertBlock(bullet, plain);
    QTextListFormat list;
    list.setStyle(QTextListFormat::ListDisc);
    list.setIndent(2);
    cursor.createList(list);
    // Each link's href is its own text, so "new", "dBase", "ASCII", "add", "change", "delete" and
    // "Frequently Asked Questions" are exactly what linkClicked reports.
    insertRuns(cursor, plain, {{"How do I create a ", false}, {"new", true}, {" database?", false}});
    cursor.insertBlock();
    insertRuns(cursor, plain,
               {{"How do I import records from another program that are in ", false},
                {"dBase", true},
                {" or ", false},
                {"ASCII", true},
                {" comma-delimited format?", false}});
    cursor.insertBlock();
    insertRuns(cursor, plain, {{"How do I ", false}, {"add", true}, {" a new record?", false}});
    cursor.insertBlock();
    insertRuns(cursor, plain, {{"How do I ", false}, {"change", true}, {" an existing record?", false}});
    cursor.insertBlock();
    insertRuns(cursor, plain, {{"How do I ", false}, {"delete", true}, {" an existing record?", false}});
    cursor.insertBlock();
    insertRuns(cursor, plain, {{"Other ", false}, {"Frequently Asked Questions", true}});

    // The last paragraph leaves the list, with a line of space above it.
    QTextBlockFormat closing = paragraph;
    closing.setTopMargin(QFontMetricsF(font).lineSpacing());
    // If the new block still belongs to the list, it is taken out of it. setBlockFormat then
    // applies closing again, so the block ends with exactly that format.
    cursor.insertBlock(closing, plain);
    if (QTextList* current = cursor.currentList())
        current->remove(cursor.block());
    cursor.setBlockFormat(closing);
    cursor.insertText(
        QStringLiteral("Every screen has two Help options. Click on the Help to display the main Help topic for that "
                       "screen. Or, click on the black question mark. Your mouse cursor will turn into a question "
                       "mark and you can click on any screen object you have a question about. You can always come "
                       "back to this screen by clicking Help from the main menu, and then selecting Getting "
                       "Started."),
        plain);
    // The freshly built document starts out unmodified.
    page->setModified(false);
}

QStringList GettingStartedPage::linkTexts() const
{
    QStringList texts;
    // Walks the blocks and their fragments in document order and collects one entry for each
    // anchor fragment.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isAnchor())
                texts << fragment.text();
        }
    }
    return texts;
}

QRect GettingStartedPage::linkRect(const QString& text) const
{
    // Finds the first anchor fragment whose text matches. It then spans from the caret rect at the
    // fragment's start to the caret rect at its end. Both rects come from cursorRect, so they are
    // in viewport coordinates. Example: a link from x=40 to x=70 on a line whose caret rect runs
    // from y=10 to y=25 gives (40,10)-(70,25).
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isAnchor() || fragment.text() != text)
                continue;
            QTextCursor cursor(document());
            cursor.setPosition(fragment.position());
            const QRect start = cursorRect(cursor);
            cursor.setPosition(fragment.position() + fragment.length());
            const QRect end = cursorRect(cursor);
            return QRect(start.topLeft(), QPoint(end.left(), start.bottom()));
        }
    }
    // No link with that text: an empty rectangle.
    return QRect();
}

void GettingStartedPage::paintEvent(QPaintEvent* event)
{
    // Qt paints first, so the second line is drawn on top of the finished text and Qt's own
    // underline.
    QTextBrowser::paintEvent(event);

    // The second line of the double underline, one line width below Qt's.
    QPainter painter(viewport());
    // The painter starts in viewport coordinates. Translating by the scroll values moves it into
    // document coordinates, where block rects and line positions are measured.
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const QAbstractTextDocumentLayout* layout = document()->documentLayout();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* lines = block.layout();
        // A block that has not been laid out yet has no lines to measure.
        if (!lines)
            continue;
        const QPointF origin = layout->blockBoundingRect(block).topLeft();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isAnchor())
                continue;
            const QFontMetricsF metrics(fragment.charFormat().font());
            // The pen is the font's underline thickness, but never thinner than one pixel.
            const qreal width = std::max<qreal>(1.0, metrics.lineWidth());
            painter.setPen(QPen(kLinkColor, width));
            // The fragment's span is made relative to its block because QTextLine text positions
            // are block-relative.
            const int start = fragment.position() - block.position();
            const int end = start + fragment.length();
            for (int i = 0; i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                // Clips the fragment to each line. A line the fragment does not reach gives from
                // >= to and is skipped, so a wrapped link gets one segment per line it covers.
                const int from = std::max(start, line.textStart());
                const int to = std::min(end, line.textStart() + line.textLength());
                if (from >= to)
                    continue;
                // The baseline (line top + ascent) plus underlinePos is where Qt's underline sits.
                // Adding 2 * width leaves one line width of gap, and + 0.5 centres a 1-pixel pen
                // on a pixel row. Example with origin y 0, line y 20, ascent 11, underlinePos 2,
                // width 1: 20 + 11 + 2 + 2 + 0.5 = 35.5.
                const qreal y = origin.y() + line.y() + line.ascent() + metrics.underlinePos() + 2 * width + 0.5;
                painter.drawLine(QPointF(origin.x() + line.cursorToX(from), y),
                                 QPointF(origin.x() + line.cursorToX(to), y));
            }
        }
    }
}

void GettingStartedPage::PageAnchorClicked(const QUrl& url)
{
    // The href is the link's own words. FullyDecoded turns encoded characters such as %20 back
    // into spaces, so "Frequently Asked Questions" comes back whole.
    emit linkClicked(url.path(QUrl::FullyDecoded));
}

}  // namespace app
