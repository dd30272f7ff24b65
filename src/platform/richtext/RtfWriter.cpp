// The RTF writer: the whole document in document order — page layout,
// paragraphs with their formats, runs, tables and pictures — as 7-bit ASCII
// with CR LF after each paragraph, so that a memo stores it line by line.
// Fonts and colours are numbered in the order the text first uses them, so
// the same document always gives the same bytes. What it writes: FORMAT.md.
#include "platform/richtext/Rtf.h"

#include "platform/db/Cp1252.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/RichTextFormats.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cmath>
#include <vector>

namespace platform {
namespace {

// Two runs share a font-table entry only when name, charset and kind all match, so one family used
// with two charsets gets two entries.
struct FontKey {
    QString name;
    int charset = 0;
    int kind = 0;
    friend bool operator==(const FontKey&, const FontKey&) = default;
};

// A run's character formatting as RTF states it.
struct RunProps {
    int font = 0;
    // Default of 24 half-points is 12 points; each member of a block's RunProps is set by runProps
    // before use.
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int foreground = 0;
    int background = 0;
    int vertical = 0;  // 0 none, 1 super, 2 sub
    friend bool operator==(const RunProps&, const RunProps&) = default;
};

// A font's name as the font table can hold it: printable characters of
// code page 1252 ('?' for others), plain blanks, no ';' (which ends an
// entry), no blanks around it.
QString fontTableName(const QString& family)
{
    // A non-printable character is dropped outright, while a printable one outside code page 1252
    // becomes '?', keeping the entry's length readable.
    QString name;
    for (const QChar c : family) {
        if (!c.isPrint())
            continue;
        if (c == QLatin1Char(';') || c == QChar(0x00A0))
            name += QLatin1Char(' ');  // ';' would end the entry; a hard blank is written as \~
        else
            name += Cp1252::canEncode(QString(c)) ? c : QLatin1Char('?');
    }
    // Trimming happens after the substitutions, so a name made only of ';' or hard blanks ends up
    // empty and falls back to the fixed default family.
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("Times New Roman") : name;
}

// Runs in two passes over one document: collectFrame numbers every font and colour, then write
// emits the header tables from those lists and writeFrame emits the body, looking the same formats
// up again to get their numbers.
class RtfWriter {
public:
    explicit RtfWriter(const RichTextDocument& document) : document_(document) {}
    QByteArray write();

private:
    void collect(const QTextCharFormat& format);
    void collectFrame(QTextFrame* frame);
    int fontIndex(const QTextCharFormat& format);
    int colorIndex(const QBrush& brush);
    RunProps runProps(const QTextCharFormat& format);

    void writeFrame(QTextFrame* frame, bool inTable);
    void writeTable(QTextTable* table);
    void writeBlock(const QTextBlock& block, bool inTable, const char* endWord);
    void writeParagraphFormat(const QTextBlockFormat& format, bool inTable);
    void writeRunProps(const RunProps& props);
    void writeText(const QString& text, int charset);
    void writePicture(const QTextCharFormat& format);

    void word(const char* name);
    void word(const char* name, qint64 value);
    void raw(const QByteArray& bytes);
    void newLine();

    // Index in fonts_ is the number written after \f; index in colors_ plus one is the number
    // written after \cf, \highlight and \clcbpat.
    const RichTextDocument& document_;
    std::vector<FontKey> fonts_;
    std::vector<QColor> colors_;
    QByteArray out_;
    // Offset in out_ where the current output line began, used by raw to decide when a line has
    // grown past 200 bytes.
    qsizetype lineStart_ = 0;
    // Set after a control word, so the next text gets a separating space; cleared by any raw
    // output or line break.
    bool needDelimiter_ = false;
};

QByteArray RtfWriter::write()
{
    // Collection must finish before the font and colour tables are written, since the body only
    // looks numbers up and the tables come first.
    collectFrame(document_.document().rootFrame());
    // An empty document still gets one font, the document default, so that \deff0 and the \f0 of
    // each run name a real entry.
    if (fonts_.empty())
        fontIndex(QTextCharFormat());

    raw("{");
    word("rtf", 1);
    word("ansi");
    word("ansicpg", 1252);
    word("deff", 0);
    word("uc", 1);
    newLine();
    raw("{");
    word("fonttbl");
    static const char* const kKinds[] = {"fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor", "ftech", "fbidi"};
    for (size_t i = 0; i < fonts_.size(); ++i) {
        raw("{");
        word("f", qint64(i));
        // A kind outside 0..7 is clamped, so an unknown value becomes \fnil or \fbidi rather than
        // reading past the table.
        word(kKinds[std::clamp(fonts_[i].kind, 0, 7)]);
        word("fcharset", fonts_[i].charset);
        writeText(fonts_[i].name, 0);
        raw(";}");
    }
    raw("}");
    newLine();
    if (!colors_.empty()) {
        raw("{");
        word("colortbl");
        // The leading ';' is an empty first entry, which is why colorIndex numbers colours from 1
        // and 0 means no colour word.
        raw(";");
        for (const QColor& color : colors_) {
            word("red", color.red());
            word("green", color.green());
            word("blue", color.blue());
            raw(";");
        }
        raw("}");
        newLine();
    }
    const PageLayoutTwips& page = document_.pageLayout();
    word("paperw", page.paperWidth);
    word("paperh", page.paperHeight);
    word("margl", page.marginLeft);
    word("margr", page.marginRight);
    word("margt", page.marginTop);
    word("margb", page.marginBottom);
    // Page sizes and margins are written as stored, already in twips; landscape is only a flag and
    // does not swap width and height.
    if (page.landscape)
        word("landscape");
    newLine();
    writeFrame(document_.document().rootFrame(), false);
    raw("}");
    newLine();
    return out_;
}

// ---- Fonts and colours, in the order the text first uses them ----

void RtfWriter::collectFrame(QTextFrame* frame)
{
    // Walks frames in the same order writeFrame does, so numbers follow first use in the text.
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(child)) {
                // A table's cell shades are all numbered before any of its cell text, because
                // writeTable writes a whole row's cell definitions before its content.
                for (int row = 0; row < table->rows(); ++row)
                    for (int column = 0; column < table->columns(); ++column)
                        colorIndex(table->cellAt(row, column).format().background());
            }
            collectFrame(child);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            collect(fragment.fragment().charFormat());
        // The block's own char format is the paragraph mark's, which writeBlock may also write.
        collect(block.charFormat());
    }
}

void RtfWriter::collect(const QTextCharFormat& format)
{
    fontIndex(format);
    colorIndex(format.foreground());
    colorIndex(format.background());
}

// Finds the entry by linear search and appends on a miss, so the first format to use a key fixes
// its number; a format with no family uses the document's default family.
int RtfWriter::fontIndex(const QTextCharFormat& format)
{
    FontKey key;
    const QStringList families = format.fontFamilies().toStringList();
    key.name = fontTableName(families.isEmpty() || families.first().isEmpty()
                                 ? document_.document().defaultFont().family()
                                 : families.first());
    key.charset = format.intProperty(kRtfFontCharset);
    key.kind = format.intProperty(kRtfFontKind);
    for (size_t i = 0; i < fonts_.size(); ++i) {
        if (fonts_[i] == key)
            return int(i);
    }
    fonts_.push_back(key);
    return int(fonts_.size() - 1);
}

int RtfWriter::colorIndex(const QBrush& brush)
{
    // No brush means no colour; it never enters the table.
    if (brush.style() == Qt::NoBrush)
        return 0;
    const QColor color = brush.color().toRgb();
    // Alpha is dropped, so a colour at any transparency shares the entry of its opaque form.
    const QColor opaque(color.red(), color.green(), color.blue());
    for (size_t i = 0; i < colors_.size(); ++i) {
        if (colors_[i] == opaque)
            return int(i + 1);
    }
    colors_.push_back(opaque);
    return int(colors_.size());
}

RunProps RtfWriter::runProps(const QTextCharFormat& format)
{
    RunProps props;
    props.font = fontIndex(format);
    // A format without its own size uses the default font's point size; for example 10.5 points
    // becomes lround(21.0) = 21 half-points.
    const double points = format.hasProperty(QTextFormat::FontPointSize)
                              ? format.fontPointSize()
                              : document_.document().defaultFont().pointSizeF();
    // Clamped to 2..3276 half-points, so a negative size such as -1 is written as 2.
    props.halfPoints = std::clamp(int(std::lround(points * 2)), 2, 3276);
    // Any weight from DemiBold up counts as bold, since RTF \b has no intermediate weights.
    props.bold = format.fontWeight() >= QFont::DemiBold;
    props.italic = format.fontItalic();
    props.underline = format.fontUnderline();
    props.strike = format.fontStrikeOut();
    props.foreground = colorIndex(format.foreground());
    props.background = colorIndex(format.background());
    props.vertical = format.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 1
                     : format.verticalAlignment() == QTextCharFormat::AlignSubScript  ? 2
                                                                                      : 0;
    return props;
}

// ---- Body ----

void RtfWriter::writeFrame(QTextFrame* frame, bool inTable)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            auto* table = qobject_cast<QTextTable*>(child);
            // A table is written as a table only at the top level; RTF rows written here cannot
            // nest, so a table inside a cell comes out as plain paragraphs.
            if (table && !inTable)
                writeTable(table);
            else
                writeFrame(child, inTable);  // a table in a cell, or another frame: its paragraphs
            continue;
        }
        writeBlock(it.currentBlock(), inTable, "par");
    }
}

void RtfWriter::writeTable(QTextTable* table)
{
    const QTextTableFormat format = table->format();
    const QList<QTextLength> widths = format.columnWidthConstraints();
    const int textWidth = document_.pageLayout().textWidth();
    // Border thickness is converted by kTwipsPerScaledUnit and rounded, with a minimum of 1 twip
    // so a thin visible border does not vanish; no border or BorderStyle_None gives no border
    // words at all.
    const int border = format.border() > 0 && format.borderStyle() != QTextFrameFormat::BorderStyle_None
                           ? std::max(1, int(std::lround(format.border() * kTwipsPerScaledUnit)))
                           : 0;
    // RTF restates the cell definitions for every row, so widths, borders and shades are written
    // again each time.
    for (int row = 0; row < table->rows(); ++row) {
        word("trowd");
        word("trgaph", 0);
        word("trleft", 0);
        qint64 right = 0;
        for (int column = 0; column < table->columns(); ++column) {
            // All four sides of every cell get the same single-line border of the table's width.
            if (border) {
                for (const char* side : {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"}) {
                    word(side);
                    word("brdrs");
                    word("brdrw", border);
                }
            }
            const QTextTableCell cell = table->cellAt(row, column);
            const QBrush shade = cell.format().background();
            if (shade.style() != Qt::NoBrush)
                word("clcbpat", colorIndex(shade));
            // A column with no constraint gets an equal share of the text width; with a 9000-twip
            // text width a 25% column gets lround(9000*25/100) = 2250.
            int width = textWidth / std::max(table->columns(), 1);
            if (column < widths.size() && widths[column].type() == QTextLength::FixedLength)
                width = int(std::lround(widths[column].rawValue() * kTwipsPerScaledUnit));
            else if (column < widths.size() && widths[column].type() == QTextLength::PercentageLength)
                width = int(std::lround(textWidth * widths[column].rawValue() / 100.0));
            // \cellx is each cell's right edge, so widths accumulate: three columns of 3000 give
            // 3000, 6000 and 9000; each width is first clamped to at least 1 twip.
            right += std::clamp(width, 1, PageLayoutTwips::kMaxPaperTwips);
            word("cellx", right);
        }
        newLine();
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // A cell spanning several columns is written once, at its first.
            if (cell.row() != row || cell.column() != column) {
                word("pard");
                word("intbl");
                word("cell");
                continue;
            }
            std::vector<QTextBlock> blocks;
            // Frames inside a cell are flattened one level: their direct paragraphs are kept, and
            // anything nested deeper is left out.
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                if (QTextFrame* inner = it.currentFrame()) {
                    for (auto sub = inner->begin(); !sub.atEnd(); ++sub)
                        if (!sub.currentFrame())
                            blocks.push_back(sub.currentBlock());
                } else {
                    blocks.push_back(it.currentBlock());
                }
            }
            // Every paragraph but the cell's last ends with \par; the last ends with \cell.
            for (size_t i = 0; i < blocks.size(); ++i)
                writeBlock(blocks[i], true, i + 1 < blocks.size() ? "par" : "cell");
        }
        word("row");
        newLine();
    }
}

void RtfWriter::writeBlock(const QTextBlock& block, bool inTable, const char* endWord)
{
    writeParagraphFormat(block.blockFormat(), inTable);
    bool first = true;
    // Run properties are written again only when they differ from the previous fragment's, so a
    // paragraph of uniform text gets one \plain group.
    RunProps current;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const RunProps props = runProps(format);
        if (first || !(props == current))
            writeRunProps(props);
        first = false;
        current = props;
        if (format.objectType() == kPictureObjectType) {
            // A picture fragment holds one object replacement character per picture, and each one
            // writes the same picture.
            for (qsizetype i = 0; i < fragment.text().size(); ++i)
                writePicture(format);
            continue;
        }
        writeText(fragment.text(), format.intProperty(kRtfFontCharset));
    }
    // The paragraph mark's own formatting: the height of an empty paragraph.
    // A table cell's first paragraph, and the paragraph after a table, begin
    // with the cell's or the table's mark instead, which holds no character
    // formatting of the text (Qt keeps none there).
    const QTextBlock previous = block.previous();
    // A block whose mark is a table cell's, or the first block after a table, has a foreign mark.
    const bool foreignMark = block.charFormat().objectType() == QTextFormat::TableCellObject
        || (previous.isValid() && QTextCursor(previous).currentTable() && !QTextCursor(block).currentTable());
    const RunProps mark = runProps(foreignMark ? QTextCharFormat() : block.charFormat());
    // An empty paragraph always gets its mark's properties, so its height follows them; a foreign
    // mark never overrides the last run.
    if (first || (!foreignMark && !(mark == current)))
        writeRunProps(mark);
    word(endWord);
    newLine();
}

void RtfWriter::writeParagraphFormat(const QTextBlockFormat& format, bool inTable)
{
    // \pard resets every paragraph property, so only values that differ from the defaults need
    // writing below.
    word("pard");
    if (inTable)
        word("intbl");
    const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        word("qc");
    else if (align & Qt::AlignRight)
        word("qr");
    else if (align & Qt::AlignJustify)
        word("qj");
    // Values are rounded to whole numbers and written as they are; a value that rounds to zero is
    // left out, matching the reset by \pard.
    const auto twips = [](double value) { return qint64(std::llround(value)); };
    if (twips(format.leftMargin()))
        word("li", twips(format.leftMargin()));
    if (twips(format.rightMargin()))
        word("ri", twips(format.rightMargin()));
    if (twips(format.textIndent()))
        word("fi", twips(format.textIndent()));
    if (twips(format.topMargin()))
        word("sb", twips(format.topMargin()));
    if (twips(format.bottomMargin()))
        word("sa", twips(format.bottomMargin()));
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // Qt's proportional height is a percentage and \sl with \slmult1 counts 240ths of a line:
        // 150% gives 360; 100% gives 240, which is single spacing and is omitted.
        if (twips(format.lineHeight() * 2.4) != 240) {
            word("sl", twips(format.lineHeight() * 2.4));
            word("slmult", 1);
        }
        break;
    case QTextBlockFormat::MinimumHeight:
        word("sl", twips(format.lineHeight() * kTwipsPerScaledUnit));
        word("slmult", 0);
        break;
    case QTextBlockFormat::FixedHeight:
        // A negative \sl means an exact line height, where a positive one is a minimum.
        word("sl", -twips(format.lineHeight() * kTwipsPerScaledUnit));
        word("slmult", 0);
        break;
    default:
        break;
    }
    for (const QTextOption::Tab& tab : format.tabPositions()) {
        if (tab.type == QTextOption::RightTab)
            word("tqr");
        else if (tab.type == QTextOption::CenterTab)
            word("tqc");
        else if (tab.type == QTextOption::DelimiterTab)
            word("tqdec");
        // A left tab has no type word, only its \tx position.
        word("tx", twips(tab.position * kTwipsPerScaledUnit));
    }
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        word("pagebb");
    if (format.boolProperty(kRtfKeep))
        word("keep");
    if (format.boolProperty(kRtfKeepNext))
        word("keepn");
}

void RtfWriter::writeRunProps(const RunProps& props)
{
    // \plain resets character formatting, so false flags and colour 0 need no words; font and size
    // are always written.
    word("plain");
    word("f", props.font);
    word("fs", props.halfPoints);
    if (props.bold)
        word("b");
    if (props.italic)
        word("i");
    if (props.underline)
        word("ul");
    if (props.strike)
        word("strike");
    if (props.foreground)
        word("cf", props.foreground);
    if (props.background)
        word("highlight", props.background);
    if (props.vertical == 1)
        word("super");
    else if (props.vertical == 2)
        word("sub");
}

void RtfWriter::writeText(const QString& text, int charset)
{
    // Characters the font's code page may not mean as 1252 go as \u.
    const bool ansi = charset == 0 || charset == 1;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        raw(chunk);
        chunk.clear();
    };
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Text is handed to raw in pieces of at most 64 bytes, giving raw places to break long
        // lines between pieces.
        if (chunk.size() >= 64)
            flush();  // a place where the line may be broken
        if (u == u'\\' || u == u'{' || u == u'}') {
            if (needDelimiter_ && chunk.isEmpty())
                needDelimiter_ = false;  // a symbol ends the word by itself
            chunk.append('\\').append(char(u));
        } else if (u >= 0x20 && u < 0x7F) {
            chunk.append(char(u));
        } else {
            flush();
            switch (u) {
            case u'\t': word("tab"); continue;
            case 0x2028: word("line"); continue;
            case 0x00A0: raw("\\~"); continue;
            case 0x00AD: raw("\\-"); continue;
            case 0x2011: raw("\\_"); continue;
            default: break;
            }
            // These are skipped silently; 0xFDD0 and 0xFDD1 are Qt's frame start and end markers
            // inside the text.
            if (u < 0x20 || u == 0x7F || u == QChar::ObjectReplacementCharacter || u == QChar::ParagraphSeparator
                || u == 0xFDD0 || u == 0xFDD1)
                continue;  // control characters and structure marks are no text
            const std::optional<std::string> byte = ansi ? Cp1252::tryEncode(QString(c)) : std::nullopt;
            if (byte && byte->size() == 1) {
                // A character 1252 can hold goes as a hex escape, e.g. U+00E9 encodes to byte E9
                // and is written \'e9.
                raw(QByteArrayLiteral("\\'") + QByteArray::number(uchar((*byte)[0]), 16).rightJustified(2, '0'));
            } else {
                word("u", u > 32767 ? qint64(u) - 65536 : qint64(u));
                raw("?");
            }
        }
    }
    flush();
}

void RtfWriter::writePicture(const QTextCharFormat& format)
{
    raw("{");
    word("pict");
    switch (static_cast<PictureKind>(format.intProperty(kPictureKind))) {
    case PictureKind::Png: word("pngblip"); break;
    case PictureKind::Jpeg: word("jpegblip"); break;
    case PictureKind::Emf: word("emfblip"); break;
    // The metafile mode stored with the picture is written back; without one it defaults to 8.
    case PictureKind::Wmf: word("wmetafile", format.hasProperty(kPicMetafileMode) ? format.intProperty(kPicMetafileMode) : 8); break;
    }
    word("picw", format.intProperty(kPicWidth));
    word("pich", format.intProperty(kPicHeight));
    word("picwgoal", format.intProperty(kPicGoalWidth));
    word("pichgoal", format.intProperty(kPicGoalHeight));
    // Scale defaults to 100 percent when the picture format has none.
    word("picscalex", format.hasProperty(kPicScaleX) ? format.intProperty(kPicScaleX) : 100);
    word("picscaley", format.hasProperty(kPicScaleY) ? format.intProperty(kPicScaleY) : 100);
    newLine();
    const QByteArray hex = format.property(kPictureData).toByteArray().toHex();
    // The picture data is written as hex, 128 digits (64 bytes) per line.
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        raw(hex.mid(i, 128));
        newLine();
    }
    raw("}");
}

// ---- Output ----

void RtfWriter::word(const char* name)
{
    // A bare control word ends only at the next non-letter, so the flag makes raw add a space
    // before following text.
    out_.append('\\').append(name);
    needDelimiter_ = true;
}

void RtfWriter::word(const char* name, qint64 value)
{
    out_.append('\\').append(name).append(QByteArray::number(value));
    needDelimiter_ = true;
}

void RtfWriter::raw(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    // A control word followed by text needs its space; one followed by a
    // brace, a backslash or a break ends by itself.
    const char first = bytes.front();
    // A following ';' or '?' is text too and gets the space.
    if (needDelimiter_ && first != '\\' && first != '{' && first != '}')
        out_.append(' ');
    needDelimiter_ = false;
    // Only a line longer than 200 bytes is broken, and only before a text piece; a break before a
    // control word could split it from the bytes it governs.
    if (out_.size() - lineStart_ > 200 && first != '\\' && first != '{' && first != '}' && first != ';' && first != '?') {
        // Long text: break between two pieces of text, which readers join.
        newLine();
    }
    out_.append(bytes);
}

void RtfWriter::newLine()
{
    // CR LF after every paragraph and table row keeps the output line-oriented; RTF readers ignore
    // the line breaks themselves.
    out_.append("\r\n");
    lineStart_ = out_.size();
    needDelimiter_ = false;
}

}  // namespace

QByteArray writeRtf(const RichTextDocument& document)
{
    // Each call uses a fresh writer, so font and colour numbering always starts empty.
    return RtfWriter(document).write();
}

}  // namespace platform
