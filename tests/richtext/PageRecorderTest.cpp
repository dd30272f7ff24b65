// Pages recorded into a page stream: where text lands, pagination, tables
// and justified lines, and the same page drawn on an image.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "platform/print/PageItems.h"
#include "platform/print/PageStream.h"
#include "platform/richtext/PageRecorder.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/Rtf.h"

using platform::PageItem;
using platform::PageOp;

namespace {

// Records one page of the document into a fresh 8.5 × 11 stream, scaled into `box` (in inches).
// `next` receives recordPage's result, which these tests show is the following page's index, or 0
// after the last page. The stream is finished before PageItems reads back page 0.
std::vector<PageItem> record(const platform::RichTextDocument& document, int page, const QRectF& box, int* next = nullptr)
{
    platform::PageStream stream;
    stream.addPage(8.5, 11);
    const int following = platform::recordPage(document, page, box, stream);
    if (next)
        *next = following;
    stream.finishRecording();
    return platform::PageItems(stream, 0);
}

// Keeps only the text items, in the order they were recorded.
std::vector<PageItem> texts(const std::vector<PageItem>& items)
{
    std::vector<PageItem> found;
    for (const PageItem& item : items)
        if (item.op == PageOp::Text)
            found.push_back(item);
    return found;
}

}  // namespace

TEST(PageRecorder, TextSitsInTheBoxAndPagesFollowOneAnother)
{
    platform::RichTextDocument document;
    // Margins of 1440 twips are one inch each, so the 6.5 × 9 box at (1, 1) is the text area of an
    // 8.5 × 11 page; \fs24 is in half-points, which gives 12 points.
    ASSERT_EQ(platform::readRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\margl1440\\margr1440\\margt1440\\margb1440"
                                "\\f0\\fs24 First page\\par\\page Second {\\b page}\\par}",
                                document),
              std::nullopt);
    ASSERT_EQ(document.pageCount(), 2);
    int next = -1;
    const std::vector<PageItem> first = texts(record(document, 0, QRectF(1, 1, 6.5, 9), &next));
    EXPECT_EQ(next, 1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].text, "First page");
    EXPECT_NEAR(first[0].x, 1.0, 1e-6);
    EXPECT_GT(first[0].y, 1.1);  // the baseline: the top margin and the ascent of 12 points
    EXPECT_LT(first[0].y, 1.2);
    EXPECT_EQ(first[0].font.name, "Arial");
    EXPECT_NEAR(first[0].font.size, 12.0, 1e-9);

    const std::vector<PageItem> second = texts(record(document, 1, QRectF(1, 1, 6.5, 9), &next));
    EXPECT_EQ(next, 0);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].text, "Second ");
    EXPECT_EQ(second[1].text, "page");
    EXPECT_TRUE(second[1].font.bold);
    EXPECT_NEAR(second[0].y, first[0].y, 1e-6);
    // A page past the end records nothing and gives 0 as the next page.
    EXPECT_TRUE(record(document, 2, QRectF(1, 1, 6.5, 9), &next).empty());
    EXPECT_EQ(next, 0);

    // A box half the size draws the page at half the size.
    const std::vector<PageItem> half = texts(record(document, 0, QRectF(0, 0, 3.25, 4.5)));
    // The scale is 3.25 / 6.5 = 0.5, so 12 points become 6; the baseline's distance from the box
    // top halves too, measured from 0 here and from 1 in the full-size box.
    EXPECT_NEAR(half[0].font.size, 6.0, 0.01);
    EXPECT_NEAR(half[0].y, (first[0].y - 1.0) / 2, 1e-3);
}

TEST(PageRecorder, JustifiedWordsReachTheRightMargin)
{
    platform::RichTextDocument document;
    QString words;
    for (int i = 0; i < 40; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    // \qj justifies the text; with one-inch side margins the lines run from 1 to 7.5 inches.
    ASSERT_EQ(platform::readRtf("{\\rtf1{\\fonttbl{\\f0 Times New Roman;}}\\margl1440\\margr1440\\qj\\f0 "
                                + words.toLatin1() + "end\\par}",
                                document),
              std::nullopt);
    const std::vector<PageItem> items = texts(record(document, 0, QRectF(1, 1, 6.5, 9)));
    ASSERT_GT(items.size(), 10u);
    // The last word of the first line ends at the right margin.
    const double firstBaseline = items.front().y;
    const PageItem* lastOfLine = nullptr;
    // The last item on the first baseline is the word that ends the first line.
    for (const PageItem& item : items)
        if (std::abs(item.y - firstBaseline) < 1e-6)
            lastOfLine = &item;
    ASSERT_NE(lastOfLine, nullptr);
    EXPECT_NEAR(lastOfLine->x + lastOfLine->width, 7.5, 0.01);
}

TEST(PageRecorder, TablesDrawTheirBordersAndShading)
{
    platform::RichTextDocument document;
    // Colour-table entry 1 is grey 200; \clcbpat1 shades the cell with it, and
    // \clbrdrt\brdrs\brdrw20 gives a single top border 20 twips thick. \cellx2880 puts the first
    // column's edge at 2 inches.
    ASSERT_EQ(platform::readRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red200\\green200\\blue200;}\\f0 "
                                "\\trowd\\clbrdrt\\brdrs\\brdrw20\\clcbpat1\\cellx2880\\cellx5760"
                                "\\pard\\intbl A\\cell B\\cell\\row\\pard after\\par}",
                                document),
              std::nullopt);
    const std::vector<PageItem> items = record(document, 0, QRectF(1, 1, 6.5, 9));
    int fills = 0;
    bool grey = false;
    for (const PageItem& item : items) {
        if (item.op == PageOp::Fill) {
            ++fills;
            // Any fill in exactly that grey counts as the shading.
            grey = grey || item.fill == QColor(200, 200, 200);
        }
    }
    EXPECT_GT(fills, 4);  // the shading and the borders
    EXPECT_TRUE(grey);
    const std::vector<PageItem> words = texts(items);
    // "A", "B" and the paragraph "after" that follows the table.
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0].text, "A");
    EXPECT_EQ(words[1].text, "B");
    // The second column starts about 2 inches on (Qt adds the borders to
    // the widths \cellx gives).
    EXPECT_NEAR(words[1].x - words[0].x, 2.0, 0.2);
    EXPECT_GT(words[2].y, words[0].y);
}

TEST(PageRecorder, DrawPageOnAnImageShowsTheText)
{
    platform::RichTextDocument document;
    ASSERT_EQ(platform::readRtf("{\\rtf1\\fs48 Hello\\par}", document), std::nullopt);
    QImage image(850, 1100, QImage::Format_RGB32);  // 100 pixels per inch
    // 3937 dots per metre is 100 per inch (3937 / 39.37).
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    image.fill(Qt::white);
    QPainter painter(&image);
    // \fs48 is 24 points, a third of an inch, about 33 pixels at this density. The return of 0
    // says there is no page after this one.
    EXPECT_EQ(platform::drawPage(document, 0, painter, QRectF(125, 100, 600, 900), 100.0), 0);
    painter.end();
    int dark = 0;
    for (int y = 100; y < 160; ++y)
        for (int x = 125; x < 300; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50);
    // The rows above the box's top edge stay pure white, so nothing is drawn above the box.
    for (int y = 0; y < 100; ++y)
        ASSERT_EQ(image.pixel(200, y), qRgb(255, 255, 255));
}
