// Write -> read -> write gives the same bytes, for documents made in code
// and for texts other programs wrote; the writer's text is plain ASCII in
// lines of CR LF.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/RichTextFormats.h"
#include "platform/richtext/Rtf.h"

using platform::RichTextDocument;

namespace {

// Builds a document in code with each construct fillDocument sets up, writes it as RTF, reads that
// back into a fresh RichTextDocument and writes again, requiring both byte strings to be equal.
// Fixture files from other programs go through the same read, write, read, write cycle. pngBytes
// supplies a 4 by 3 red PNG whose size matches the pixel width and height the picture states. Byte
// strings are compared as std::string so that a failure prints both texts readably.
QByteArray pngBytes()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A document with every construct the writer knows.
void fillDocument(RichTextDocument& document)
{
    // Starts from newLetterLayout and changes only paper size, left margin and orientation, so the
    // other three margins keep its values, which the ASCII test expects as 1440 in the \paperw to
    // \landscape run.
    platform::PageLayoutTwips layout = platform::newLetterLayout();
    layout.paperWidth = 11906;
    layout.paperHeight = 16838;
    layout.marginLeft = 1000;
    layout.landscape = true;
    document.setPageLayout(layout);
    QTextCursor cursor(&document.document());
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Arial")});
    plain.setFontPointSize(11);
    QTextBlockFormat paragraph;
    paragraph.setAlignment(Qt::AlignJustify);
    paragraph.setLeftMargin(720);
    paragraph.setTextIndent(-360);
    paragraph.setTopMargin(120);
    paragraph.setBottomMargin(240);
    paragraph.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    paragraph.setTabPositions({QTextOption::Tab(96, QTextOption::RightTab), QTextOption::Tab(200, QTextOption::CenterTab)});
    paragraph.setProperty(platform::kRtfKeepNext, true);
    cursor.setBlockFormat(paragraph);
    // Exercises the writer's escaping: RTF's own braces and backslash, a tab, Latin-1, a euro
    // sign, Cyrillic and a character outside the Basic Multilingual Plane, which Qt holds as a
    // surrogate pair. All of it must come out as ASCII.
    cursor.insertText(QStringLiteral("Dear [First], {braces} \\ back\tslash caf\u00e9 \u20ac \u0416 \U0001F600"), plain);
    QTextCharFormat rich = plain;
    rich.setFontWeight(QFont::Bold);
    rich.setFontItalic(true);
    rich.setFontUnderline(true);
    rich.setFontStrikeOut(true);
    rich.setForeground(QColor(10, 20, 30));
    rich.setBackground(QColor(255, 255, 0));
    rich.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    // U+2028 breaks the line inside the paragraph without starting a new block, so blockCount must
    // not change across the round trip.
    cursor.insertText(QStringLiteral("rich\u2028line"), rich);
    QTextBlockFormat breakBefore;
    breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    breakBefore.setAlignment(Qt::AlignRight);
    breakBefore.setLineHeight(20, QTextBlockFormat::FixedHeight);
    cursor.insertBlock(breakBefore, plain);
    // One word of 300 characters is longer than the 270 bytes the ASCII test allows per written
    // line, so the output has to be broken inside a run.
    cursor.insertText(QString(300, QLatin1Char('x')) + QStringLiteral(" long"), plain);
    QTextCharFormat picture = plain;
    picture.setObjectType(platform::kPictureObjectType);
    picture.setProperty(platform::kPictureKind, int(platform::PictureKind::Png));
    picture.setProperty(platform::kPictureData, pngBytes());
    picture.setProperty(platform::kPicWidth, 4);
    picture.setProperty(platform::kPicHeight, 3);
    picture.setProperty(platform::kPicGoalWidth, 600);
    picture.setProperty(platform::kPicGoalHeight, 450);
    // The picture is a single object replacement character whose format carries its bytes, kind,
    // pixel size and goal size.
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), picture);
    cursor.insertBlock(QTextBlockFormat(), plain);
    QTextTableFormat tableFormat;
    tableFormat.setBorder(1);
    tableFormat.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    // The fractional first width means any rounding in the writer must give the same value when
    // its output is read and written again.
    tableFormat.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 133.4), QTextLength(QTextLength::FixedLength, 200)});
    QTextTable* table = cursor.insertTable(2, 2, tableFormat);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("A1"), plain);
    QTextCursor inCell = table->cellAt(1, 1).firstCursorPosition();
    inCell.insertText(QStringLiteral("B2"), plain);
    inCell.insertBlock();
    inCell.insertText(QStringLiteral("second"), rich);
    // lastCursorPosition lies inside the last cell, and moving to the next block leaves the table,
    // so the following text lands after it.
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
    cursor.insertText(QStringLiteral("After the table"), plain);
    // A trailing empty paragraph; losing it on reading would change blockCount.
    cursor.insertBlock();  // an empty paragraph at the end
}

}  // namespace

TEST(RtfRoundTrip, WriteReadWriteGivesTheSameBytes)
{
    RichTextDocument document;
    fillDocument(document);
    const QByteArray first = platform::writeRtf(document);
    RichTextDocument again;
    // readRtf returns std::nullopt on success and otherwise a description of the failure, so the
    // ASSERT stops the test before the later checks run on a half-read document.
    ASSERT_EQ(platform::readRtf(first, again), std::nullopt);
    const QByteArray second = platform::writeRtf(again);
    EXPECT_EQ(second.toStdString(), first.toStdString());
    EXPECT_EQ(again.document().toPlainText(), document.document().toPlainText());
    EXPECT_EQ(again.pageLayout(), document.pageLayout());
    EXPECT_EQ(again.document().blockCount(), document.document().blockCount());
}

TEST(RtfRoundTrip, TheTextIsAsciiInShortCrLfLines)
{
    RichTextDocument document;
    fillDocument(document);
    const QByteArray rtf = platform::writeRtf(document);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_TRUE(rtf.endsWith("}\r\n"));
    // Only printable ASCII and the CR LF line ends may appear, and the failure message prints the
    // offending byte's value.
    for (char c : rtf)
        ASSERT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
    // Splitting on LF leaves an empty last piece after the final CR LF, which the isEmpty check
    // lets through. Every other line must end in CR and stay within 270 bytes.
    for (const QByteArray& line : rtf.split('\n')) {
        EXPECT_LE(line.size(), 270);
        if (!line.isEmpty()) {
            EXPECT_TRUE(line.endsWith('\r'));
        }
    }
    EXPECT_TRUE(rtf.contains("\\paperw11906\\paperh16838\\margl1000\\margr1440\\margt1440\\margb1440\\landscape"));
}

TEST(RtfRoundTrip, EmptyDocumentStaysOneEmptyParagraph)
{
    RichTextDocument document;
    // A new RichTextDocument holds one empty block, and reading its RTF must give back exactly
    // that.
    const QByteArray first = platform::writeRtf(document);
    RichTextDocument again;
    ASSERT_EQ(platform::readRtf(first, again), std::nullopt);
    EXPECT_EQ(again.document().blockCount(), 1);
    EXPECT_EQ(platform::writeRtf(again), first);
}

TEST(RtfRoundTrip, CopyKeepsTextLayoutAndFormats)
{
    RichTextDocument from;
    fillDocument(from);
    RichTextDocument to;
    // The target first holds other text, so the byte comparison shows that copyRichText replaces
    // the content rather than adding to it.
    ASSERT_EQ(platform::readRtf("{\\rtf1 old text\\par}", to), std::nullopt);
    platform::copyRichText(from, to);
    EXPECT_EQ(platform::writeRtf(to), platform::writeRtf(from));
}

// Texts that LibreOffice Writer, pandoc and WordPad wrote (tests/fixtures/rtf)
// read, and once written by us, come back byte for byte.
TEST(RtfRoundTrip, ForeignFixturesAreStableAfterOneWrite)
{
    // QP_FIXTURES_DIR is a string macro joined to the literal at compile time. The files are
    // listed sorted by name so that failures come in a stable order.
    const QDir folder(QStringLiteral(QP_FIXTURES_DIR "/rtf"));
    const QStringList files = folder.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    // Without this check the loop would pass by finding no fixtures at all.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        RichTextDocument document;
        ASSERT_EQ(platform::readRtf(file.readAll(), document), std::nullopt) << name.toStdString();
        // Only the second write must match the first. The first may differ from the foreign input,
        // which is not reproduced byte for byte.
        const QByteArray first = platform::writeRtf(document);
        RichTextDocument again;
        ASSERT_EQ(platform::readRtf(first, again), std::nullopt) << name.toStdString();
        EXPECT_EQ(platform::writeRtf(again).toStdString(), first.toStdString()) << name.toStdString();
    }
}
