// The RTF reader on hand-written texts: what each construct becomes in the
// document, and the damaged texts it refuses.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/RichTextFormats.h"
#include "platform/richtext/Rtf.h"

using platform::RichTextDocument;

namespace {

// QTextCursor::charFormat gives the format of the character before the cursor, so the cursor is
// put one past `position` to read the character at it. The const_cast is only there to build the
// cursor, which just reads.
QTextCharFormat formatAt(const RichTextDocument& document, int position)
{
    QTextCursor cursor(const_cast<QTextDocument*>(&document.document()));
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

int find(const RichTextDocument& document, const QString& text)
{
    // indexOf gives -1 for missing text, which formatAt then turns into position 0.
    return int(document.document().toPlainText().indexOf(text));
}

}  // namespace

TEST(RtfRead, TextAndCharacterFormats)
{
    RichTextDocument document;
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss\\fcharset0 Arial;}}"
        "{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}"
        "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1417\\margb1134\r\n"
        "\\pard\\plain\\f1\\fs20 Dear {\\b [First]},\\par\r\n"
        "\\pard\\qj\\li720\\ri360\\fi-360\\sb120\\sa240\\sl360\\slmult1 {\\i ital}{\\ul under}{\\strike gone}"
        "{\\cf1 red}{\\highlight2 marked}x{\\super 2}\\par\r\n"
        "caf\\'e9 \\u8364? \\u-10179\\u-8704? {\\*\\unknown skipped}\\emdash\\tab end\\line next\\par}";
    ASSERT_EQ(platform::readRtf(rtf, document), std::nullopt);
    const QTextDocument& doc = document.document();
    // There are three \par, and \line stays inside its paragraph.
    EXPECT_EQ(doc.blockCount(), 3);
    EXPECT_EQ(doc.firstBlock().text(), QStringLiteral("Dear [First],"));
    // Paper size and margins are kept in the twips the text gives.
    EXPECT_EQ(document.pageLayout().paperWidth, 11906);
    EXPECT_EQ(document.pageLayout().marginTop, 1417);

    const QTextCharFormat dear = formatAt(document, find(document, "Dear"));
    EXPECT_EQ(dear.fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(dear.fontPointSize(), 10.0);
    EXPECT_EQ(formatAt(document, find(document, "[First]")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatAt(document, find(document, "ital")).fontItalic());
    EXPECT_TRUE(formatAt(document, find(document, "under")).fontUnderline());
    EXPECT_TRUE(formatAt(document, find(document, "gone")).fontStrikeOut());
    EXPECT_EQ(formatAt(document, find(document, "red")).foreground().color(), QColor(255, 0, 0));
    // \highlight2 takes colour-table entry 2, yellow; entry 0 is the empty default entry.
    EXPECT_EQ(formatAt(document, find(document, "marked")).background().color(), QColor(255, 255, 0));
    EXPECT_EQ(formatAt(document, find(document, "2")).verticalAlignment(), QTextCharFormat::AlignSuperScript);

    const QTextBlockFormat second = doc.firstBlock().next().blockFormat();
    EXPECT_EQ(second.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    // Paragraph indents and spacing keep the RTF twip values as they are.
    EXPECT_EQ(second.leftMargin(), 720);
    EXPECT_EQ(second.rightMargin(), 360);
    EXPECT_EQ(second.textIndent(), -360);
    EXPECT_EQ(second.topMargin(), 120);
    EXPECT_EQ(second.bottomMargin(), 240);
    EXPECT_EQ(second.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    // 150 is the 1.5-line spacing given as a percentage.
    EXPECT_EQ(second.lineHeight(), 150.0);

    EXPECT_EQ(doc.lastBlock().text(), QStringLiteral("caf\u00e9 \u20ac \U0001F600 \u2014\tend\u2028next"));
}

TEST(RtfRead, CodePagesOfFontsAndDocument)
{
    RichTextDocument document;
    // f0 uses the document's code page 1252; \fcharset238 selects code page 1250, where \'9a is š,
    // and \fcharset204 selects 1251, where \'e4\'e0 is "да".
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset238 Arial CE;}"
                           "{\\f2\\fcharset204 Arial Cyr;}}\\f0 \\'e9 \\f1 \\'9a \\f2 \\'e4\\'e0\\par}";
    ASSERT_EQ(platform::readRtf(rtf, document), std::nullopt);
    EXPECT_EQ(document.document().toPlainText(), QStringLiteral("\u00e9 \u0161 \u0434\u0430"));
}

TEST(RtfRead, FieldsKeepTheirResultAndPicturesAndUnknownDestinationsLeaveTheText)
{
    RichTextDocument document;
    // The field keeps only its \fldrslt text; \header, \*\generator and \info add nothing; the
    // picture becomes one U+FFFC object character.
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 before "
                           "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt shown}} "
                           "{\\header header text}{\\*\\generator Writer;}{\\info{\\title t}}"
                           "{\\pict\\wmetafile8\\picw100\\pich100\\picwgoal720\\pichgoal360 0102030405}"
                           " after\\par}";
    ASSERT_EQ(platform::readRtf(rtf, document), std::nullopt);
    QString text = document.document().toPlainText();
    EXPECT_EQ(text, QStringLiteral("before shown \ufffc after"));
}

TEST(RtfRead, SimpleTableBecomesATable)
{
    RichTextDocument document;
    // Only the first row has a top border; cell B2 holds a \par, so it has two paragraphs.
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Intro\\par"
                           "\\trowd\\clbrdrt\\brdrs\\brdrw10\\cellx2000\\cellx5000"
                           "\\pard\\intbl A1\\cell B1\\cell\\row"
                           "\\trowd\\cellx2000\\cellx5000\\pard\\intbl A2\\cell B2\\par second\\cell\\row"
                           "\\pard After\\par}";
    ASSERT_EQ(platform::readRtf(rtf, document), std::nullopt);
    QTextCursor cursor(&document.document());
    // The first block is "Intro"; the next block lies inside the table.
    cursor.movePosition(QTextCursor::NextBlock);
    QTextTable* table = cursor.currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    const auto cellText = [&](int row, int column) {
        QTextTableCell cell = table->cellAt(row, column);
        QTextCursor from = cell.firstCursorPosition();
        // selectedText separates paragraphs with U+2029.
        from.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return from.selectedText();
    };
    EXPECT_EQ(cellText(0, 0), "A1");
    EXPECT_EQ(cellText(1, 1), QStringLiteral("B2\u2029second"));
    // The second column spans cellx5000 − cellx2000 = 3000 twips, which the reader divides by
    // kTwipsPerScaledUnit.
    EXPECT_EQ(table->format().columnWidthConstraints().at(1).rawValue(), 3000 / platform::kTwipsPerScaledUnit);
    EXPECT_GT(table->format().border(), 0);
    EXPECT_EQ(document.document().lastBlock().text(), "After");
}

TEST(RtfRead, PageBreaksAndKeepRules)
{
    RichTextDocument document;
    // \page gives "Two" a break before it and \pagebb gives "Three" another, so there are 3 pages.
    ASSERT_EQ(platform::readRtf("{\\rtf1 One\\par\\page Two\\par\\pard\\keep\\keepn\\pagebb Three\\par}", document),
              std::nullopt);
    const QTextBlock two = document.document().firstBlock().next();
    EXPECT_EQ(two.text(), "Two");
    EXPECT_TRUE(two.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    // \keepn is stored as the kRtfKeepNext property.
    EXPECT_TRUE(two.next().blockFormat().boolProperty(platform::kRtfKeepNext));
    EXPECT_EQ(document.pageCount(), 3);
}

// Damaged and hostile texts: each refused with its reason, the document
// left as it was.
TEST(RtfRead, DamagedTextsAreRefusedAndTheDocumentKept)
{
    struct Case {
        const char* name;
        QByteArray rtf;
        const char* reason;  // part of the message
    };
    // 100000 open braces, far past any nesting the reader accepts.
    QByteArray deep = "{\\rtf1 ";
    deep += QByteArray(100000, '{');
    QByteArray fonts = "{\\rtf1{\\fonttbl";
    // 5000 font entries, above the 4096 the reader accepts.
    for (int i = 0; i < 5000; ++i)
        fonts += "{\\f" + QByteArray::number(i) + " F;}";
    fonts += "}x\\par}";
    // "cut off" ends with two groups still open, {\rtf1 and {\b. The two INT_MAX margins would
    // overflow an int when added, yet they must give the same reason as 6000 + 6000.
    const std::vector<Case> cases = {
        {"not rtf", "Hello", "not an RTF text"},
        {"cut off", "{\\rtf1 Hello {\\b bold", "ends inside 2 open group"},
        {"nested deep", deep, "nested more than"},
        {"bin too long", "{\\rtf1 {\\pict\\bin2000000000 ab}}", "runs past the end"},
        {"bin negative", "{\\rtf1 {\\pict\\bin-5 ab}}", "runs past the end"},
        {"endless picture", "{\\rtf1 {\\pict\\pngblip 89504e47", "ends inside"},
        {"font table", fonts, "more than 4096 fonts"},
        {"huge page", "{\\rtf1\\paperw2000000000 x\\par}", "page size"},
        {"zero page", "{\\rtf1\\paperw0\\paperh0 x\\par}", "page size"},
        {"margins", "{\\rtf1\\margl6000\\margr6000 x\\par}", "no room for text"},
        {"huge margins", "{\\rtf1\\margl2147483647\\margr2147483647 x\\par}", "no room for text"},
        {"lone backslash", "{\\rtf1 x\\", "lone backslash"},
    };
    for (const Case& c : cases) {
        RichTextDocument document;
        // Each case starts from a document holding "Kept" on 10000-twip paper, so the checks below
        // show that a failed read changes neither the text nor the layout.
        ASSERT_EQ(platform::readRtf("{\\rtf1\\paperw10000 Kept\\par}", document), std::nullopt);
        const std::optional<QString> failure = platform::readRtf(c.rtf, document);
        ASSERT_TRUE(failure.has_value()) << c.name;
        EXPECT_TRUE(failure->contains(QLatin1String(c.reason))) << c.name << ": " << failure->toStdString();
        EXPECT_EQ(document.document().toPlainText(), "Kept") << c.name;
        EXPECT_EQ(document.pageLayout().paperWidth, 10000) << c.name;
    }
}

TEST(RtfRead, OutOfRangeNumbersAndUnicodeDoNotBreakTheText)
{
    RichTextDocument document;
    ASSERT_EQ(platform::readRtf("{\\rtf1 a\\u99999999999?b\\fs99999999999 c\\li-99999999999 d\\uc9999 \\u65 x\\par}",
                                document),
              std::nullopt);
    EXPECT_EQ(document.document().toPlainText(), QStringLiteral("a\ufffdbcdA"));
}

TEST(RtfRead, TextBeforeTheClosingBraceIsTheLastParagraph)
{
    // Found by the fuzzer: text still open when the document's group closed.
    for (const QByteArray& rtf : {QByteArray("{\\rtf1 no final par}"), QByteArray("{\\rtf1 one\\par two}"),
                                 QByteArray("{\\rtf1{\\fonttbl\\'ba{\\f0\\fswiss\\f}harset0 Arial;}tail}")}) {
        RichTextDocument document;
        EXPECT_EQ(platform::readRtf(rtf, document), std::nullopt) << rtf.toStdString();
        EXPECT_FALSE(document.document().lastBlock().text().isEmpty()) << rtf.toStdString();
    }
}

TEST(RtfRead, CharactersThatAreNoTextAreDropped)
{
    // Control characters and the marks a QTextDocument takes for structure
    // (found by the fuzzer: a \\u13 made a paragraph the writer could not
    // give back).
    RichTextDocument document;
    ASSERT_EQ(platform::readRtf("{\\rtf1 a\\u13?b\\u10?c\\u8233?d\\u-4?e\\u-560?f\\u1?g\\'01h\\u9?i\\par}", document),
              std::nullopt);
    // None of the dropped characters starts a new paragraph.
    EXPECT_EQ(document.document().blockCount(), 1);
    EXPECT_EQ(document.document().toPlainText(), "abcdefgh\ti");
}
