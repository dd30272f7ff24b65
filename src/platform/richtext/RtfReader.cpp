// The RTF reader: one pass over the bytes with an explicit stack of group
// states (never a recursion per group), building the QTextDocument through
// a cursor as paragraphs end. What it reads: FORMAT.md.
#include "platform/richtext/Rtf.h"

#include "platform/db/Cp1252.h"
#include "platform/richtext/PictureObject.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/RichTextFormats.h"

#include <QHash>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <vector>

namespace platform {
namespace {

// A failure of the reader: the text is refused.
struct RtfFailure {
    // Already worded for the user: readRtf returns it unchanged as its failure.
    QString reason;
};

// Every refusal leaves the parser through this exception, which only readRtf catches, so no
// reading step below has to check a result; the parser and its half-built state are dropped with
// it.
[[noreturn]] void fail(const QString& reason)
{
    throw RtfFailure{reason};
}

// Example: damaged("it ends with a lone backslash", 40) gives "The RTF text is damaged: it ends
// with a lone backslash (at byte 40)."; the offset counts from the first byte of the input,
// leading blanks included.
QString damaged(const QString& what, qsizetype offset)
{
    return QStringLiteral("The RTF text is damaged: %1 (at byte %2).").arg(what).arg(offset);
}

// Each group carries its own copy, taken from its parent when it opens, so a closing brace
// restores the outer properties just by popping the stack; appendText compares two of them to
// decide when pending text needs a new format.
struct CharProps {
    int font = -1;  // font number; -1: the default font (\deff)
    // 24 half-points is 12 points, the size of RichTextDocument::defaultFont.
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    // charFormat applies a colour only for an index above 0 that names a valid entry of the colour
    // table.
    int foreground = 0;  // colour table index; 0: automatic
    int background = 0;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;

    friend bool operator==(const CharProps&, const CharProps&) = default;
};

// Applied to a block only when its paragraph ends (endParagraph), so the values in force at the
// \par, \cell or end of text decide the paragraph's format, not those at its start.
struct ParaProps {
    Qt::Alignment align = Qt::AlignLeft;
    int left = 0;
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
    // \sl in twips: positive is a minimum height, negative an exact one, and with lineMultiple a
    // multiple of 240 (single spacing); 0 leaves the height to the font.
    int lineSpacing = 0;
    bool lineMultiple = false;
    QList<QTextOption::Tab> tabs;
    QTextOption::TabType tabType = QTextOption::LeftTab;  // for the next \tx
    bool pageBreakBefore = false;
    bool keep = false;
    bool keepNext = false;
    bool inTable = false;
    // 1 is an outermost table; beginContent builds a QTextTable only for nesting 1 or less, and
    // cells of deeper tables become tabs (\nestcell).
    int nesting = 1;  // \itap
};

// Skip drops every word, symbol and byte of text; a group opened inside a skipped one inherits
// Skip, so the whole subtree is skipped until its outer brace closes.
enum class Dest { Body, FontTable, ColorTable, Picture, Skip };

struct Group {
    CharProps chars;
    ParaProps para;
    Dest dest = Dest::Body;
    int unicodeSkip = 1;  // \uc
    // True for a group opened while the destination was already the font table, such as
    // {\f0\froman Times;} inside {\fonttbl ...}; closing it commits an entry whose name had no
    // ';'.
    bool fontEntryGroup = false;
};

// kind holds an RtfFontKind as int; charset is clamped to 0..255 when read.
struct FontEntry {
    QString name;
    int kind = 0;
    int charset = 0;
};

// None marks the last paragraph of the text when it has no \par after it; Row closes a table row
// and adds no paragraph of its own.
enum class ParagraphEnd { None, Par, Cell, Row };

// The code page a font's \fcharset stands for; 0 for "the document's".
int codePageOfCharset(int charset)
{
    // A charset not listed, 0 among them, gives 0 and codePage() then uses the document's
    // \ansicpg; a code page codecName cannot name is read as Windows-1252 by decode().
    switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

const char* codecName(int codePage)
{
    // nullptr sends decode() to the Cp1252 decoder; so does a name this Qt build cannot decode
    // (QStringDecoder::isValid is false).
    switch (codePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 874: return "windows-874";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    default: return nullptr;
    }
}

// One parser reads one text into one document: run() is called once. It inserts through cursor_ as
// it reads, so a refusal midway leaves a partly built document that readRtf has to clear.
class RtfParser {
public:
    // The cursor starts at the document's start; readRtf clears the document before building a
    // parser.
    RtfParser(QByteArrayView input, RichTextDocument& target) : in_(input), target_(target), cursor_(&target.document())
    {
    }

    // The page layout as the text gives it; page words never touch the document, and readRtf
    // checks the result with layoutProblem before applying it.
    PageLayoutTwips run();

private:
    // Lexing
    bool atEnd() const { return pos_ >= in_.size(); }
    void controlWord();
    void controlSymbol(char symbol);
    void text(QByteArrayView bytes);
    void openGroup();
    void closeGroup();
    void skipBinary(qint64 length);

    // Words by destination
    void bodyWord(const QByteArray& word, bool hasParam, int param);
    bool destinationWord(const QByteArray& word);
    void fontTableWord(const QByteArray& word, int param);
    void colorTableWord(const QByteArray& word, int param);
    void pictureWord(const QByteArray& word, bool hasParam, int param);
    bool charWord(const QByteArray& word, bool hasParam, int param);
    bool paraWord(const QByteArray& word, bool hasParam, int param);
    bool pageWord(const QByteArray& word, int param);
    bool tableWord(const QByteArray& word, int param);

    // Text and paragraphs
    void flushBytes();
    void appendText(const QString& text);
    void appendChar(char16_t c) { appendText(QString(QChar(c))); }
    void flushText();
    void beginContent();
    void endParagraph(ParagraphEnd how);
    void leaveTable();
    void enterTableRow();
    void enterCell();
    void insertPicture();
    void commitFontEntry();
    void finish();
    QTextCharFormat charFormat(const CharProps& props) const;
    QTextBlockFormat blockFormat(const ParaProps& props) const;
    int codePage() const;
    QString decode(const QByteArray& bytes, int codePage);

    Group& top() { return stack_.back(); }

    // A view only: the bytes must outlive the parser.
    QByteArrayView in_;
    qsizetype pos_ = 0;
    RichTextDocument& target_;
    QTextCursor cursor_;
    std::vector<Group> stack_;
    // The first '{' opens the document's group; only later braces count towards the depth limit.
    bool started_ = false;
    // Set by the brace that closes the document's group; anything after it is never read.
    bool done_ = false;

    // Document
    int documentCodePage_ = 1252;
    // \deff: the font used while a group's font is -1.
    int defaultFont_ = 0;
    // Keyed by font number; a repeated number replaces its entry, and kMaxFonts counts distinct
    // numbers.
    std::map<int, FontEntry> fonts_;
    // An entry given as a bare ';' is an invalid QColor (automatic) and is never applied.
    std::vector<QColor> colors_;
    PageLayoutTwips layout_;

    // Font and colour tables being read
    int fontNumber_ = -1;
    FontEntry fontEntry_;
    // The name's raw bytes, \' escapes included; commitFontEntry decodes them as Windows-1252.
    QByteArray fontName_;
    // -1: component not given since the last ';'; all three at -1 make an automatic entry.
    int red_ = -1, green_ = -1, blue_ = -1;

    // Pending text
    QByteArray bytes_;
    int bytesCodePage_ = 1252;
    QString text_;
    // The format all of text_ is inserted in; text in another format flushes text_ first.
    CharProps textProps_;
    int skipChars_ = 0;  // fallback characters after \u still to drop
    // One decoder per code page, made on first use and reused.
    std::map<int, QStringDecoder> decoders_;

    // Paragraphs
    bool content_ = false;  // something since the last paragraph end
    // finish() uses it to drop the empty paragraph a final \par leaves.
    ParagraphEnd lastEnd_ = ParagraphEnd::None;
    // Set by \page; endParagraph turns it into "page break before" on the next paragraph that ends
    // outside an open table row.
    bool pageBreakNext_ = false;

    // Tables
    QTextTable* table_ = nullptr;
    int row_ = -1;
    int column_ = 0;        // the cell the text goes to
    int cursorColumn_ = 0;  // the cell the cursor is in
    // A row has started and no \row has closed it yet; the next table content then opens a new
    // row.
    bool rowOpen_ = false;
    std::vector<int> cellRights_;   // \cellx of the row being defined
    // Parallel to cellRights_; an invalid QColor means the cell is not shaded.
    std::vector<QColor> cellShades_;
    // \clcbpat applies to the next \cellx only, which resets it.
    int pendingShade_ = 0;
    bool rowBorders_ = false;
    // \brdrw in twips; not reset by \trowd, so it carries over to later rows.
    int borderWidth_ = 0;

    // Picture
    QByteArray picture_;
    // -1 until a kind we draw is named; a picture left at -1 is dropped.
    int pictureKind_ = -1;
    int picW_ = 0, picH_ = 0, picGoalW_ = 0, picGoalH_ = 0, picScaleX_ = 100, picScaleY_ = 100, picMode_ = 0;
    // A hex digit still waiting for its pair, or -1.
    int nibble_ = -1;
};

PageLayoutTwips RtfParser::run()
{
    // Checked before any byte is read, so work and memory stay bounded by the size limit.
    if (in_.size() > RtfLimits::kMaxBytes)
        fail(QStringLiteral("The RTF text is too large (more than 64 MB)."));
    qsizetype start = 0;
    while (start < in_.size() && (in_[start] == ' ' || in_[start] == '\r' || in_[start] == '\n' || in_[start] == '\t'))
        ++start;
    // Leading blanks and line breaks are allowed; after them the first brace must open the
    // document group, so the stack is never empty while the loop runs.
    if (!in_.sliced(start).startsWith("{\\rtf"))
        fail(QStringLiteral("This is not an RTF text: it does not start with \"{\\rtf\"."));
    pos_ = start;
    while (!atEnd() && !done_) {
        const char c = in_[pos_];
        if (c == '{') {
            ++pos_;
            openGroup();
        } else if (c == '}') {
            ++pos_;
            closeGroup();
        } else if (c == '\\') {
            ++pos_;
            if (atEnd())
                fail(damaged(QStringLiteral("it ends with a lone backslash"), pos_));
            const char next = in_[pos_];
            // Only a letter starts a control word; anything else after a backslash, a digit
            // included, is a one-character control symbol.
            if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z'))
                controlWord();
            else {
                ++pos_;
                controlSymbol(next);
            }
        } else {
            qsizetype end = pos_;
            // Plain text runs up to the next brace or backslash and is handed over in one piece.
            while (end < in_.size() && in_[end] != '{' && in_[end] != '}' && in_[end] != '\\')
                ++end;
            text(in_.sliced(pos_, end - pos_));
            pos_ = end;
        }
    }
    // Reaching the end before the document group closes means the text was cut off; the count is
    // the groups still open.
    if (!done_)
        fail(QStringLiteral("The RTF text is damaged: it ends inside %1 open group(s); it may have been cut off.")
                 .arg(stack_.size()));
    return layout_;
}

void RtfParser::openGroup()
{
    // The document's own group starts from the defaults rather than a copy.
    if (!started_) {
        started_ = true;
        stack_.push_back(Group{});
        return;
    }
    // With 256 groups open a further '{' fails; pos_ - 1 is the brace's own offset.
    if (int(stack_.size()) >= RtfLimits::kMaxDepth)
        fail(damaged(QStringLiteral("groups are nested more than %1 deep").arg(RtfLimits::kMaxDepth), pos_ - 1));
    // Pending bytes are flushed while the outer group is on top, so they get its format and not
    // the new group's.
    flushBytes();
    Group inner = top();
    inner.fontEntryGroup = inner.dest == Dest::FontTable;
    stack_.push_back(std::move(inner));
    skipChars_ = 0;
}

void RtfParser::closeGroup()
{
    // Flushed before the pop, so pending bytes take the closing group's format and hidden state.
    flushBytes();
    skipChars_ = 0;
    if (stack_.size() == 1) {  // the document's own group: the end of the text
        finish();
        stack_.pop_back();
        done_ = true;
        return;
    }
    // A copy, since the pop destroys the element top() refers to.
    const Group closing = top();
    stack_.pop_back();
    // Only the brace closing the outermost \pict group inserts the picture, and it takes the
    // enclosing group's format; a plain group nested inside the picture still has Picture on both
    // sides and inserts nothing.
    if (closing.dest == Dest::Picture && top().dest != Dest::Picture)
        insertPicture();
    // Commits a font entry written without its ';'; after a ';' fontNumber_ is -1 and this does
    // nothing.
    if (closing.dest == Dest::FontTable && closing.fontEntryGroup)
        commitFontEntry();
}

void RtfParser::controlWord()
{
    const qsizetype start = pos_;
    while (!atEnd() && std::isalpha(static_cast<unsigned char>(in_[pos_])))
        ++pos_;
    // Control words are at most 32 letters; a longer run is no word we know.
    const QByteArray word = in_.sliced(start, std::min<qsizetype>(pos_ - start, 32)).toByteArray();
    bool hasParam = false;
    bool negative = false;
    qint64 value = 0;
    // A '-' counts as a sign only when a digit follows it; otherwise it stays for the text.
    if (!atEnd() && in_[pos_] == '-' && pos_ + 1 < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_ + 1]))) {
        negative = true;
        ++pos_;
    }
    while (!atEnd() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
        hasParam = true;
        value = std::min<qint64>(value * 10 + (in_[pos_] - '0'), qint64(INT_MAX) + 1);
        ++pos_;
    }
    // One space after a word is its delimiter and is part of the word, not text.
    if (!atEnd() && in_[pos_] == ' ')
        ++pos_;
    const int param = int(std::clamp<qint64>(negative ? -value : value, INT_MIN, INT_MAX));

    // Handled before the fallback and Skip checks: its bytes have to be stepped over in every
    // destination, or they would be read as RTF.
    if (word == "bin") {
        flushBytes();
        skipBinary(hasParam ? param : 0);
        return;
    }
    if (word != "u")
        flushBytes();
    // A control word in a \u fallback counts as one character; paragraph and
    // table ends are never taken for a fallback.
    if (skipChars_ > 0 && word != "u" && word != "par" && word != "cell" && word != "row" && word != "line"
        && word != "tab") {
        --skipChars_;
        return;
    }
    // The group is looked up only after flushing, since flushBytes can add a table row but never
    // changes the stack.
    Group& group = top();
    if (group.dest == Dest::Skip)
        return;
    // Destination words act in every destination but Skip, and change the current group's
    // destination.
    if (destinationWord(word))
        return;
    switch (group.dest) {
    case Dest::FontTable: fontTableWord(word, param); break;
    case Dest::ColorTable: colorTableWord(word, param); break;
    case Dest::Picture: pictureWord(word, hasParam, param); break;
    case Dest::Body: bodyWord(word, hasParam, param); break;
    case Dest::Skip: break;
    }
}

void RtfParser::skipBinary(qint64 length)
{
    // The length counts from the byte after the word's delimiter; a negative length or one past
    // the end is refused, and \bin without a number skips nothing.
    if (length < 0 || length > in_.size() - pos_)
        fail(damaged(QStringLiteral("\\bin%1 runs past the end of the text").arg(length), pos_));
    // Outside a picture the binary bytes are passed over unread.
    if (top().dest == Dest::Picture)
        picture_.append(in_.sliced(pos_, length).toByteArray());
    pos_ += length;
}

void RtfParser::controlSymbol(char symbol)
{
    if (symbol == '\'') {
        // Two bytes must follow the \' even when the group is skipped, since they are consumed in
        // every case.
        if (pos_ + 2 > in_.size())
            fail(damaged(QStringLiteral("it ends inside a \\' character"), pos_));
        bool ok = false;
        // Two bytes that are not hex, as in \'zz, are consumed and dropped.
        const int value = in_.sliced(pos_, 2).toByteArray().toInt(&ok, 16);
        pos_ += 2;
        if (!ok || top().dest == Dest::Skip)
            return;
        if (skipChars_ > 0) {
            --skipChars_;
            return;
        }
        // Kept raw in the name; commitFontEntry decodes it as Windows-1252.
        if (top().dest == Dest::FontTable) {
            fontName_.append(char(value));
            return;
        }
        // In the colour table and in pictures an escaped byte is dropped.
        if (top().dest == Dest::Body) {
            beginContent();
            const int page = codePage();
            // A run in another code page is decoded before this byte starts a new one.
            if (!bytes_.isEmpty() && page != bytesCodePage_)
                flushBytes();
            bytesCodePage_ = page;
            bytes_.append(char(value));
        }
        return;
    }
    flushBytes();
    // \* marks the current group: unless \shppict follows (after blanks and line breaks), the
    // whole group becomes Skip; \shppict then sets the destination to Body itself through
    // destinationWord.
    if (symbol == '*') {
        // An unknown destination after \* is skipped. The only one read is
        // \shppict (a picture as newer writers give it).
        qsizetype look = pos_;
        while (look < in_.size() && (in_[look] == '\r' || in_[look] == '\n' || in_[look] == ' '))
            ++look;
        if (!in_.sliced(look).startsWith("\\shppict"))
            top().dest = Dest::Skip;
        return;
    }
    if (skipChars_ > 0) {
        --skipChars_;
        return;
    }
    const Dest dest = top().dest;
    if (dest == Dest::Skip)
        return;
    // In a name the escaped braces and backslash are literal characters and \~ is a plain space.
    if (dest == Dest::FontTable) {
        if (symbol == '\\' || symbol == '{' || symbol == '}')
            fontName_.append(symbol);
        else if (symbol == '~')
            fontName_.append(' ');
        return;
    }
    if (dest != Dest::Body)
        return;
    switch (symbol) {
    case '\\':
    case '{':
    case '}': appendChar(char16_t(symbol)); break;
    case '~': appendChar(0x00A0); break;
    case '-': appendChar(0x00AD); break;
    case '_': appendChar(0x2011); break;
    case '\r':
    // A backslash before a raw line break is a paragraph end, as \par is.
    case '\n': endParagraph(ParagraphEnd::Par); break;
    case '\t': appendChar(u'\t'); break;
    default: break;  // \| \: and others: index and formula marks, not text
    }
}

void RtfParser::text(QByteArrayView bytes)
{
    const Dest dest = top().dest;
    if (dest == Dest::Skip)
        return;
    // Anything but a hex digit, such as blanks and line breaks, is ignored, and digits pair up
    // across calls: "8", then "9" on the next line, give the byte 0x89.
    if (dest == Dest::Picture) {
        for (char c : bytes) {
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                continue;
            if (nibble_ < 0) {
                nibble_ = digit;
            } else {
                picture_.append(char(nibble_ * 16 + digit));
                nibble_ = -1;
            }
        }
        return;
    }
    if (dest == Dest::FontTable) {
        for (char c : bytes) {
            // A ';' ends the entry; line breaks are not part of the name.
            if (c == ';')
                commitFontEntry();
            else if (c != '\r' && c != '\n')
                fontName_.append(c);
        }
        return;
    }
    if (dest == Dest::ColorTable) {
        // Each ';' closes one entry: "\red255\green0\blue0;" adds QColor(255, 0, 0), a bare ";"
        // adds an automatic colour.
        for (char c : bytes) {
            if (c != ';')
                continue;
            if (int(colors_.size()) >= RtfLimits::kMaxColors)
                fail(QStringLiteral("The RTF text's colour table has more than %1 colours.").arg(RtfLimits::kMaxColors));
            if (red_ < 0 && green_ < 0 && blue_ < 0)
                colors_.emplace_back();  // automatic colour
            else
                colors_.emplace_back(std::clamp(red_, 0, 255), std::clamp(green_, 0, 255), std::clamp(blue_, 0, 255));
            red_ = green_ = blue_ = -1;
        }
        return;
    }
    // Body text: CR and LF are not text; a literal tab is a tab.
    qsizetype i = 0;
    while (i < bytes.size()) {
        // Fallback characters are counted in bytes; line breaks in the text do not count.
        if (skipChars_ > 0) {
            if (bytes[i] != '\r' && bytes[i] != '\n')
                --skipChars_;
            ++i;
            continue;
        }
        qsizetype end = i;
        // Bytes of 0x20 and above, the high ones of any code page included, form the text run;
        // control bytes other than a tab are dropped.
        while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x20)
            ++end;
        if (end > i) {
            beginContent();
            const int page = codePage();
            if (!bytes_.isEmpty() && page != bytesCodePage_)
                flushBytes();
            bytesCodePage_ = page;
            bytes_.append(bytes.sliced(i, end - i).toByteArray());
            i = end;
            continue;
        }
        if (bytes[i] == '\t') {
            flushBytes();
            appendChar(u'\t');
        }
        ++i;
    }
}

// Field results, list text and \shppict pictures go on into the text as Body, while instructions
// and alternative forms (\fldinst, \nonshppict) are skipped; a true result stops the word from
// being read any further.
bool RtfParser::destinationWord(const QByteArray& word)
{
    static const QHash<QByteArray, Dest> kDestinations = {
        {"fonttbl", Dest::FontTable},      {"colortbl", Dest::ColorTable},  {"pict", Dest::Picture},
        {"stylesheet", Dest::Skip},        {"info", Dest::Skip},            {"header", Dest::Skip},
        {"headerl", Dest::Skip},           {"headerr", Dest::Skip},         {"headerf", Dest::Skip},
        {"footer", Dest::Skip},            {"footerl", Dest::Skip},         {"footerr", Dest::Skip},
        {"footerf", Dest::Skip},           {"footnote", Dest::Skip},        {"annotation", Dest::Skip},
        {"atnid", Dest::Skip},             {"atnauthor", Dest::Skip},       {"listtable", Dest::Skip},
        {"listoverridetable", Dest::Skip}, {"revtbl", Dest::Skip},          {"rsidtbl", Dest::Skip},
        {"pn", Dest::Skip},                {"fldinst", Dest::Skip},         {"nonshppict", Dest::Skip},
        {"shp", Dest::Skip},               {"nesttableprops", Dest::Skip},  {"template", Dest::Skip},
        {"filetbl", Dest::Skip},           {"xe", Dest::Skip},              {"tc", Dest::Skip},
        {"txe", Dest::Skip},               {"objdata", Dest::Skip},         {"pgdsctbl", Dest::Skip},
        {"fldrslt", Dest::Body},           {"field", Dest::Body},           {"shppict", Dest::Body},
        {"listtext", Dest::Body},          {"pntext", Dest::Body},          {"result", Dest::Body},
    };
    const auto found = kDestinations.constFind(word);
    if (found == kDestinations.constEnd())
        return false;
    Group& group = top();
    // Each \pict starts from the defaults, so the size and scale of an earlier picture never carry
    // over.
    if (*found == Dest::Picture) {
        picture_.clear();
        pictureKind_ = -1;
        picW_ = picH_ = picGoalW_ = picGoalH_ = picMode_ = 0;
        picScaleX_ = picScaleY_ = 100;
        nibble_ = -1;
    }
    if (*found == Dest::FontTable) {
        fontNumber_ = -1;
        fontName_.clear();
        fontEntry_ = FontEntry{};
    }
    // Set on the current group, so the destination ends with its closing brace.
    group.dest = *found;
    return true;
}

void RtfParser::fontTableWord(const QByteArray& word, int param)
{
    // A new \f commits an earlier entry that has a name but no ';': in "\f0 Arial\f1 Times;" font
    // 0 is committed as Arial here.
    if (word == "f") {
        if (fontNumber_ >= 0 && !fontName_.trimmed().isEmpty())
            commitFontEntry();
        fontNumber_ = param;
        fontName_.clear();
        fontEntry_ = FontEntry{};
        return;
    }
    static const QHash<QByteArray, RtfFontKind> kKinds = {
        {"fnil", RtfFontKind::Nil},     {"froman", RtfFontKind::Roman}, {"fswiss", RtfFontKind::Swiss},
        {"fmodern", RtfFontKind::Modern}, {"fscript", RtfFontKind::Script}, {"fdecor", RtfFontKind::Decor},
        {"ftech", RtfFontKind::Tech},   {"fbidi", RtfFontKind::Bidi},
    };
    if (const auto kind = kKinds.constFind(word); kind != kKinds.constEnd())
        fontEntry_.kind = int(*kind);
    else if (word == "fcharset")
        fontEntry_.charset = std::clamp(param, 0, 255);
}

void RtfParser::commitFontEntry()
{
    // Nothing to commit, e.g. at the brace after a ';' already committed the entry.
    if (fontNumber_ < 0)
        return;
    // Only a new number counts against the limit; replacing an entry never fails.
    if (int(fonts_.size()) >= RtfLimits::kMaxFonts && !fonts_.count(fontNumber_))
        fail(QStringLiteral("The RTF text's font table has more than %1 fonts.").arg(RtfLimits::kMaxFonts));
    FontEntry entry = fontEntry_;
    // A font's name is printable text; tabs and other control characters
    // in it are dropped.
    QString name = Cp1252::decode(std::string_view(fontName_.constData(), size_t(fontName_.size())));
    name.removeIf([](QChar c) { return !c.isPrint(); });
    entry.name = name.trimmed();
    // An entry without a printable name still gets a family, the default one.
    if (entry.name.isEmpty())
        entry.name = RichTextDocument::defaultFont().family();
    fonts_[fontNumber_] = entry;
    fontNumber_ = -1;
    fontName_.clear();
    fontEntry_ = FontEntry{};
}

// Components are kept unclamped until the ';', which clamps them to 0..255.
void RtfParser::colorTableWord(const QByteArray& word, int param)
{
    if (word == "red")
        red_ = param;
    else if (word == "green")
        green_ = param;
    else if (word == "blue")
        blue_ = param;
}

void RtfParser::pictureWord(const QByteArray& word, bool hasParam, int param)
{
    if (word == "pngblip")
        pictureKind_ = int(PictureKind::Png);
    else if (word == "jpegblip")
        pictureKind_ = int(PictureKind::Jpeg);
    else if (word == "emfblip")
        pictureKind_ = int(PictureKind::Emf);
    else if (word == "wmetafile") {
        pictureKind_ = int(PictureKind::Wmf);
        // \wmetafile without a number is taken as mode 8.
        picMode_ = hasParam ? param : 8;
    } else if (word == "picw")
        picW_ = param;
    else if (word == "pich")
        picH_ = param;
    else if (word == "picwgoal")
        picGoalW_ = param;
    else if (word == "pichgoal")
        picGoalH_ = param;
    else if (word == "picscalex")
        picScaleX_ = param;
    else if (word == "picscaley")
        picScaleY_ = param;
}

void RtfParser::insertPicture()
{
    // A lone hex digit left at the end is dropped with the picture.
    nibble_ = -1;
    if (pictureKind_ < 0 || picture_.isEmpty() || top().dest != Dest::Body || top().chars.hidden)
        return;  // a kind we do not draw (a bitmap, a PICT), or an empty one
    // The picture takes the character format of the text around it, font and size included.
    QTextCharFormat format = charFormat(top().chars);
    format.setObjectType(kPictureObjectType);
    format.setProperty(kPictureKind, pictureKind_);
    format.setProperty(kPictureData, picture_);
    format.setProperty(kPicWidth, picW_);
    format.setProperty(kPicHeight, picH_);
    format.setProperty(kPicGoalWidth, picGoalW_);
    format.setProperty(kPicGoalHeight, picGoalH_);
    format.setProperty(kPicScaleX, picScaleX_);
    format.setProperty(kPicScaleY, picScaleY_);
    if (pictureKind_ == int(PictureKind::Wmf))
        format.setProperty(kPicMetafileMode, picMode_);
    if (pictureKind_ == int(PictureKind::Png) || pictureKind_ == int(PictureKind::Jpeg)) {
        // Decoded once here; when decoding fails, kPictureImage is absent and the handler draws
        // the picture as a grey frame.
        if (const std::optional<QImage> image = decodePicture(picture_))
            format.setProperty(kPictureImage, *image);
    }
    // beginContent first places the cursor in the right table cell, then flushText inserts the
    // text read before the picture, so the picture follows it.
    beginContent();
    flushText();
    cursor_.insertText(QString(QChar::ObjectReplacementCharacter), format);
    picture_.clear();
}

bool RtfParser::charWord(const QByteArray& word, bool hasParam, int param)
{
    CharProps& chars = top().chars;
    // A bare word or a nonzero parameter turns a property on: \b and \b1 set bold, \b0 clears it.
    const bool on = !hasParam || param != 0;
    if (word == "plain") {
        // \plain resets the font to -1, the \deff font, along with the rest.
        chars = CharProps{};
    } else if (word == "f") {
        chars.font = param;
    } else if (word == "fs") {
        // Half-points: 2..3276 is 1 to 1638 points; \fs without a number gives 24.
        chars.halfPoints = std::clamp(hasParam ? param : 24, 2, 3276);
    } else if (word == "b") {
        chars.bold = on;
    } else if (word == "i") {
        chars.italic = on;
    } else if (word == "ul" || word == "uld" || word == "ulw" || word == "uldb" || word == "uldash"
               || word == "uldashd" || word == "uldashdd" || word == "ulth" || word == "ulwave") {
        chars.underline = on;
    } else if (word == "ulnone") {
        chars.underline = false;
    } else if (word == "strike" || word == "striked") {
        chars.strike = on;
    } else if (word == "cf") {
        // A negative index becomes 0, the automatic colour.
        chars.foreground = std::max(param, 0);
    } else if (word == "cb" || word == "highlight" || word == "chcbpat") {
        chars.background = std::max(param, 0);
    } else if (word == "super") {
        chars.vertical = QTextCharFormat::AlignSuperScript;
    } else if (word == "sub") {
        chars.vertical = QTextCharFormat::AlignSubScript;
    } else if (word == "nosupersub") {
        chars.vertical = QTextCharFormat::AlignNormal;
    } else if (word == "v") {
        chars.hidden = on;
    } else {
        return false;
    }
    return true;
}

bool RtfParser::paraWord(const QByteArray& word, bool hasParam, int param)
{
    ParaProps& para = top().para;
    // Paragraph lengths beyond the largest page are no lengths at all.
    const int length = std::clamp(param, -PageLayoutTwips::kMaxPaperTwips, PageLayoutTwips::kMaxPaperTwips);
    if (word == "pard") {
        // \pard also clears inTable, so a paragraph belongs to a table only when \intbl or \itap
        // follows it.
        para = ParaProps{};
    } else if (word == "ql") {
        para.align = Qt::AlignLeft;
    } else if (word == "qc") {
        para.align = Qt::AlignHCenter;
    } else if (word == "qr") {
        para.align = Qt::AlignRight;
    } else if (word == "qj" || word == "qd") {
        para.align = Qt::AlignJustify;
    } else if (word == "li" || word == "lin") {
        para.left = length;
    } else if (word == "ri" || word == "rin") {
        para.right = length;
    } else if (word == "fi") {
        para.first = length;
    } else if (word == "sb") {
        // Negative space before or after a paragraph is read as 0.
        para.before = std::max(length, 0);
    } else if (word == "sa") {
        para.after = std::max(length, 0);
    } else if (word == "sl") {
        para.lineSpacing = length;
    } else if (word == "slmult") {
        para.lineMultiple = hasParam && param != 0;
    } else if (word == "tqr") {
        para.tabType = QTextOption::RightTab;
    } else if (word == "tqc") {
        para.tabType = QTextOption::CenterTab;
    } else if (word == "tqdec") {
        para.tabType = QTextOption::DelimiterTab;
    } else if (word == "tx" || word == "tb") {
        // At most 256 stops, and negative positions are ignored; \tx1440 becomes a stop at 96
        // scaled units (an inch).
        if (para.tabs.size() < 256 && length >= 0) {
            QTextOption::Tab tab(length / kTwipsPerScaledUnit, para.tabType,
                                 para.tabType == QTextOption::DelimiterTab ? QChar(u'.') : QChar());
            para.tabs.append(tab);
        }
        // A \tqr, \tqc or \tqdec applies to the next stop only.
        para.tabType = QTextOption::LeftTab;
    } else if (word == "pagebb") {
        para.pageBreakBefore = true;
    } else if (word == "keep") {
        para.keep = true;
    } else if (word == "keepn") {
        para.keepNext = true;
    } else if (word == "intbl") {
        para.inTable = true;
    } else if (word == "itap") {
        // \itap0 leaves the table; \itap2 is in a table at nesting 2, which beginContent does not
        // turn into a QTextTable.
        para.nesting = std::max(param, 0);
        para.inTable = param > 0;
    } else {
        return false;
    }
    return true;
}

bool RtfParser::pageWord(const QByteArray& word, int param)
{
    // Values are kept as given; readRtf refuses a layout that layoutProblem rejects. Section words
    // write the same fields, so the last one read wins.
    if (word == "paperw" || word == "pgwsxn")
        layout_.paperWidth = param;
    else if (word == "paperh" || word == "pghsxn")
        layout_.paperHeight = param;
    else if (word == "margl" || word == "marglsxn")
        layout_.marginLeft = param;
    else if (word == "margr" || word == "margrsxn")
        layout_.marginRight = param;
    else if (word == "margt" || word == "margtsxn")
        layout_.marginTop = param;
    else if (word == "margb" || word == "margbsxn")
        layout_.marginBottom = param;
    else if (word == "landscape" || word == "lndscpsxn")
        layout_.landscape = true;
    else if (word == "ansicpg")
        documentCodePage_ = codecName(param) || param == 1252 ? param : 1252;
    else if (word == "mac")
        documentCodePage_ = 10000;
    else if (word == "pc")
        documentCodePage_ = 437;
    else if (word == "pca")
        documentCodePage_ = 850;
    else if (word == "deff")
        defaultFont_ = param;
    else
        return false;
    return true;
}

bool RtfParser::tableWord(const QByteArray& word, int param)
{
    // Clears the row definition only; the table's column widths, once set, stay.
    if (word == "trowd") {
        cellRights_.clear();
        cellShades_.clear();
        pendingShade_ = 0;
        rowBorders_ = false;
    } else if (word == "cellx") {
        // \cellx beyond 64 is ignored, though it still resets the pending shade.
        if (int(cellRights_.size()) < RtfLimits::kMaxTableColumns) {
            cellRights_.push_back(param);
            // Index 0 (automatic) and indices past the colour table leave the cell unshaded.
            const bool shaded = pendingShade_ > 0 && pendingShade_ < int(colors_.size());
            cellShades_.push_back(shaded ? colors_[size_t(pendingShade_)] : QColor());
        }
        pendingShade_ = 0;
    } else if (word == "clcbpat") {
        pendingShade_ = param;
    } else if (word == "clbrdrt" || word == "clbrdrb" || word == "clbrdrl" || word == "clbrdrr") {
        rowBorders_ = true;
    } else if (word == "brdrw") {
        borderWidth_ = std::clamp(param, 1, 1440);
    } else if (word == "cell" || (word == "nestcell" && top().para.nesting <= 1)) {
        endParagraph(ParagraphEnd::Cell);
    } else if (word == "nestcell") {
        appendChar(u'\t');  // a table inside a cell: its cells become tab stops
    } else if (word == "row" || (word == "nestrow" && top().para.nesting <= 1)) {
        endParagraph(ParagraphEnd::Row);
    } else if (word == "nestrow") {
        endParagraph(ParagraphEnd::Par);
    } else {
        return false;
    }
    return true;
}

void RtfParser::bodyWord(const QByteArray& word, bool hasParam, int param)
{
    if (word == "u") {
        flushBytes();
        const qint64 unit = param < 0 ? qint64(param) + 65536 : qint64(param);
        appendChar(unit >= 0 && unit <= 0xFFFF && hasParam ? char16_t(unit) : char16_t(0xFFFD));
        skipChars_ = top().unicodeSkip;
        return;
    }
    if (word == "uc") {
        top().unicodeSkip = std::clamp(param, 0, 16);
        return;
    }
    // Character words are tried first, then paragraph, page and table words; a word none of them
    // know is ignored.
    if (charWord(word, hasParam, param) || paraWord(word, hasParam, param) || pageWord(word, param)
        || tableWord(word, param))
        return;
    // \line gives U+2028, which isTextCharacter keeps and QTextDocument shows as a line break
    // within the paragraph.
    static const QHash<QByteArray, char16_t> kCharacters = {
        {"tab", u'\t'},       {"line", 0x2028},      {"emdash", 0x2014},    {"endash", 0x2013},
        {"lquote", 0x2018},   {"rquote", 0x2019},    {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
        {"bullet", 0x2022},   {"emspace", 0x2003},   {"enspace", 0x2002},   {"qmspace", 0x2005},
        {"zwj", 0x200D},      {"zwnj", 0x200C},      {"ltrmark", 0x200E},   {"rtlmark", 0x200F},
    };
    if (const auto found = kCharacters.constFind(word); found != kCharacters.constEnd()) {
        appendChar(*found);
    } else if (word == "par") {
        endParagraph(ParagraphEnd::Par);
    } else if (word == "sect") {
        // \sect and \page end a paragraph only when something has come since the last end, so
        // "\par\page" gives no empty paragraph.
        if (content_)
            endParagraph(ParagraphEnd::Par);
    } else if (word == "page") {
        if (content_)
            endParagraph(ParagraphEnd::Par);
        pageBreakNext_ = true;
    }
}

int RtfParser::codePage() const
{
    const CharProps& chars = stack_.back().chars;
    // The group's font, or the \deff font while it is -1; e.g. a font with \fcharset204 gives
    // 1251, and charset 0 falls to the document's code page.
    const auto font = fonts_.find(chars.font >= 0 ? chars.font : defaultFont_);
    if (font != fonts_.end()) {
        const int page = codePageOfCharset(font->second.charset);
        if (page)
            return page;
    }
    return documentCodePage_;
}

QString RtfParser::decode(const QByteArray& bytes, int codePage)
{
    // 1252 and pages without a name are read by Cp1252.
    const char* name = codePage == 1252 ? nullptr : codecName(codePage);
    if (!name)
        return Cp1252::decode(std::string_view(bytes.constData(), size_t(bytes.size())));
    auto found = decoders_.find(codePage);
    if (found == decoders_.end())
        found = decoders_.emplace(codePage, QStringDecoder(name)).first;
    QStringDecoder& decoder = found->second;
    if (!decoder.isValid())
        return Cp1252::decode(std::string_view(bytes.constData(), size_t(bytes.size())));
    QString text = decoder.decode(bytes);
    // Each flush is a whole run; resetting keeps a lead byte left at its end from joining the
    // first byte of the next run.
    decoder.resetState();
    return text;
}

void RtfParser::flushBytes()
{
    if (bytes_.isEmpty())
        return;
    // Emptied before appendText runs.
    const QByteArray bytes = std::exchange(bytes_, QByteArray());
    appendText(decode(bytes, bytesCodePage_));
}

// Characters no text holds: control characters but the tab, and those a
// QTextDocument takes for structure (paragraph and frame marks, objects).
bool isTextCharacter(QChar c)
{
    const char16_t u = c.unicode();
    // A tab stays; CR, LF, DEL, U+2029 and U+FFFC are dropped, so text can never add a block or an
    // object of its own.
    return (u >= 0x20 || u == u'\t') && u != 0x7F && u != QChar::ParagraphSeparator
        && u != QChar::ObjectReplacementCharacter && u != 0xFDD0 && u != 0xFDD1;
}

void RtfParser::appendText(const QString& text)
{
    // Hidden text is dropped entirely; nothing is kept for it.
    if (stack_.back().chars.hidden || stack_.back().dest != Dest::Body)
        return;
    QString clean = text;
    clean.removeIf([](QChar c) { return !isTextCharacter(c); });
    // Returns before beginContent, so control characters alone never count as content.
    if (clean.isEmpty())
        return;
    beginContent();
    // Text in a different format sends the text gathered so far in with its own format first.
    if (!text_.isEmpty() && !(textProps_ == stack_.back().chars))
        flushText();
    textProps_ = stack_.back().chars;
    text_ += clean;
}

void RtfParser::flushText()
{
    if (text_.isEmpty())
        return;
    // One insertText per run of equal format.
    cursor_.insertText(text_, charFormat(textProps_));
    text_.clear();
}

// Text, a picture or a paragraph end arrives: the paragraph it belongs to
// must be in or out of a table as its \intbl says.
void RtfParser::beginContent()
{
    const ParaProps& para = stack_.back().para;
    // A table paragraph at nesting 1 opens a row if none is open and moves to the current cell; a
    // paragraph without \intbl after a table moves out of it.
    if (para.inTable && para.nesting <= 1) {
        enterTableRow();
        enterCell();
    }
    else if (table_ && !para.inTable)
        leaveTable();
    content_ = true;
}

void RtfParser::enterTableRow()
{
    // Within an open row only the cell changes.
    if (table_ && rowOpen_)
        return;
    flushText();
    // As many columns as \cellx words defined, at least 1.
    const int columns = std::max<int>(int(cellRights_.size()), 1);
    if (!table_) {
        QTextTableFormat format;
        format.setCellPadding(0);
        format.setCellSpacing(0);
        format.setBorderCollapse(true);
        format.setBorder(0);
        format.setHeaderRowCount(0);
        table_ = cursor_.insertTable(1, columns, format);
        row_ = 0;
        // The table went in at the start of the paragraph the last \par
        // opened, which is left empty before it: that paragraph is no
        // paragraph of the text. (One before a table that starts the
        // document stays: a QTextDocument always has a block there.)
        const QTextBlock before = table_->cellAt(0, 0).firstCursorPosition().block().previous();
        const QTextBlock kept = before.isValid() ? before.previous() : QTextBlock();
        if (before.length() == 1 && kept.isValid() && !QTextCursor(kept).currentTable()) {
            // The paragraph before keeps its own formats, whichever mark
            // the merge leaves.
            const int position = kept.position();
            const QTextBlockFormat blockFormat = kept.blockFormat();
            const QTextCharFormat markFormat = kept.charFormat();
            // Deleting back from the start of the empty block merges it into the one before.
            QTextCursor(before).deletePreviousChar();
            QTextCursor restore(&target_.document());
            restore.setPosition(position);
            restore.setBlockFormat(blockFormat);
            restore.setBlockCharFormat(markFormat);
        }
    } else {
        table_->appendRows(1);
        ++row_;
        if (table_->columns() < columns)
            table_->appendColumns(columns - table_->columns());
    }
    // Column widths and borders come from the first row that gives them.
    QTextTableFormat format = table_->format();
    // Widths are set when the column count no longer matches the constraints, so columns added
    // later recompute them. Example: \cellx2880\cellx5760 gives two columns of 2880 / 15 = 192
    // units; a column without \cellx gets 1440 twips.
    if (!cellRights_.empty() && format.columnWidthConstraints().size() != table_->columns()) {
        QList<QTextLength> widths;
        qint64 left = 0;
        for (int i = 0; i < table_->columns(); ++i) {
            const qint64 right = i < int(cellRights_.size()) ? cellRights_[size_t(i)] : left + 1440;
            // A column is at least a twip and at most the largest page wide.
            const qint64 width = std::clamp<qint64>(right - left, 1, PageLayoutTwips::kMaxPaperTwips);
            widths.append(QTextLength(QTextLength::FixedLength, double(width) / kTwipsPerScaledUnit));
            left = right;
        }
        format.setColumnWidthConstraints(widths);
        if (rowBorders_) {
            // E.g. \brdrw15 gives a border of one scaled unit; with no \brdrw it is still at least
            // 1 / 15.
            format.setBorder(std::max(borderWidth_, 1) / kTwipsPerScaledUnit);
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        }
        table_->setFormat(format);
    }
    // Shading is set for each row, from that row's own definition.
    for (size_t i = 0; i < cellShades_.size() && int(i) < table_->columns(); ++i) {
        if (!cellShades_[i].isValid())
            continue;
        QTextTableCell cell = table_->cellAt(row_, int(i));
        QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
        cellFormat.setBackground(cellShades_[i]);
        cell.setFormat(cellFormat);
    }
    column_ = 0;
    cursorColumn_ = 0;
    rowOpen_ = true;
    // The text goes to the first cell until a \cell moves column_ on.
    cursor_ = table_->cellAt(row_, 0).firstCursorPosition();
}

// The cursor goes to the cell the \cell words have reached, adding a column
// when a row has more cells than the table so far.
void RtfParser::enterCell()
{
    // \cell only moves column_; the cursor follows when content arrives, so trailing empty cells
    // cost nothing.
    if (column_ == cursorColumn_)
        return;
    flushText();
    if (column_ >= table_->columns()) {
        // A row may have more cells than \cellx words; columns are added up to the 64-column
        // limit, beyond which the text is refused.
        if (table_->columns() >= RtfLimits::kMaxTableColumns)
            fail(QStringLiteral("The RTF text has a table of more than %1 columns.").arg(RtfLimits::kMaxTableColumns));
        table_->appendColumns(column_ + 1 - table_->columns());
    }
    cursor_ = table_->cellAt(row_, column_).firstCursorPosition();
    cursorColumn_ = column_;
}

void RtfParser::leaveTable()
{
    flushText();
    // QTextDocument keeps a block after every table; the cursor goes to it.
    cursor_ = table_->lastCursorPosition();
    cursor_.movePosition(QTextCursor::NextBlock);
    table_ = nullptr;
    rowOpen_ = false;
}

void RtfParser::endParagraph(ParagraphEnd how)
{
    flushBytes();
    // \row is not content: it neither opens a row nor leaves a table.
    if (how != ParagraphEnd::Row)
        beginContent();
    flushText();
    const Group& group = stack_.back();
    // A \row that closes an open row formats no block, since its last \cell already formatted the
    // cell's paragraph; a \row with no row open formats the current paragraph.
    if (how != ParagraphEnd::Row || !rowOpen_) {
        ParaProps para = group.para;
        // Inside an open row a \page is kept pending until a paragraph outside the row ends.
        if (pageBreakNext_ && !(table_ && rowOpen_)) {
            para.pageBreakBefore = true;
            pageBreakNext_ = false;
        }
        cursor_.setBlockFormat(blockFormat(para));
        // The first paragraph of a table cell begins with the cell's own
        // mark, which holds the cell's format (its shading): it is kept.
        if (cursor_.block().charFormat().objectType() != QTextFormat::TableCellObject)
            cursor_.setBlockCharFormat(charFormat(group.chars));
    }
    switch (how) {
    case ParagraphEnd::Par:
        // Only Par adds a block; Cell leaves the cursor in place until the next content moves it
        // to the next cell, and Row just marks the row as closed.
        cursor_.insertBlock();
        break;
    case ParagraphEnd::Cell:
        if (table_ && rowOpen_)
            ++column_;
        break;
    case ParagraphEnd::Row:
        rowOpen_ = false;
        break;
    case ParagraphEnd::None:
        break;
    }
    content_ = false;
    lastEnd_ = how;
}

void RtfParser::finish()
{
    flushBytes();
    // Text after the last \par still gets its paragraph format through None.
    if (content_ || !text_.isEmpty())
        endParagraph(ParagraphEnd::None);
    else if (lastEnd_ == ParagraphEnd::Par) {
        // The last \par ended the last paragraph: the empty one after it is
        // no paragraph of the text.
        QTextCursor last(&target_.document());
        last.movePosition(QTextCursor::End);
        // Deleted only when the empty paragraph is not the document's only block and neither it
        // nor the one before is in a table.
        if (last.block().length() == 1 && last.block().previous().isValid() && !last.currentTable()
            && !QTextCursor(last.block().previous()).currentTable()) {
            last.deletePreviousChar();
        }
    }
}

QTextCharFormat RtfParser::charFormat(const CharProps& props) const
{
    QTextCharFormat format;
    const auto font = fonts_.find(props.font >= 0 ? props.font : defaultFont_);
    if (font != fonts_.end()) {
        // An unknown font number gets the default family and no charset or kind.
        format.setFontFamilies({font->second.name});
        if (font->second.charset)
            format.setProperty(kRtfFontCharset, font->second.charset);
        if (font->second.kind)
            format.setProperty(kRtfFontKind, font->second.kind);
    } else {
        format.setFontFamilies({RichTextDocument::defaultFont().family()});
    }
    // \fs21 gives 10.5 points.
    format.setFontPointSize(props.halfPoints / 2.0);
    format.setFontWeight(props.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(props.italic);
    format.setFontUnderline(props.underline);
    format.setFontStrikeOut(props.strike);
    // Colours are applied only for indices inside the table that name a valid colour.
    if (props.foreground > 0 && props.foreground < int(colors_.size()) && colors_[size_t(props.foreground)].isValid())
        format.setForeground(colors_[size_t(props.foreground)]);
    if (props.background > 0 && props.background < int(colors_.size()) && colors_[size_t(props.background)].isValid())
        format.setBackground(colors_[size_t(props.background)]);
    if (props.vertical != QTextCharFormat::AlignNormal)
        format.setVerticalAlignment(props.vertical);
    return format;
}

QTextBlockFormat RtfParser::blockFormat(const ParaProps& props) const
{
    QTextBlockFormat format;
    format.setAlignment(props.align);
    // Indents and spacing are set in twips as read, since the layout device counts twips.
    format.setLeftMargin(props.left);
    format.setRightMargin(props.right);
    format.setTextIndent(props.first);
    format.setTopMargin(props.before);
    format.setBottomMargin(props.after);
    // \sl360\slmult1 gives 150 % proportional height; \sl300 a minimum of 20 scaled units; \sl-240
    // an exact 16.
    if (props.lineSpacing > 0 && props.lineMultiple)
        format.setLineHeight(props.lineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (props.lineSpacing > 0)
        format.setLineHeight(props.lineSpacing / kTwipsPerScaledUnit, QTextBlockFormat::MinimumHeight);
    else if (props.lineSpacing < 0)
        format.setLineHeight(-props.lineSpacing / kTwipsPerScaledUnit, QTextBlockFormat::FixedHeight);
    if (!props.tabs.isEmpty())
        format.setTabPositions(props.tabs);
    if (props.pageBreakBefore)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (props.keep)
        format.setProperty(kRtfKeep, true);
    if (props.keepNext)
        format.setProperty(kRtfKeepNext, true);
    return format;
}

}  // namespace

std::optional<QString> readRtf(QByteArrayView rtf, RichTextDocument& document)
{
    // The text is read straight into the document; what it held is kept as
    // RTF first, to be read back when the new text is refused.
    const QByteArray previous = document.document().isEmpty() ? QByteArray() : writeRtf(document);
    // Restored on failure, since clearing and re-reading keep the layout the read set.
    const PageLayoutTwips previousLayout = document.pageLayout();
    std::optional<QString> failure;
    document.clear();
    // One edit: the document is laid out once, at the end, not after every
    // piece of text.
    QTextCursor edit(&document.document());
    // All of the reading, including the re-read on failure, happens inside this edit block.
    edit.beginEditBlock();
    try {
        RtfParser parser(rtf, document);
        const PageLayoutTwips layout = parser.run();
        // A text that reads without error can still give a page layout that is refused.
        failure = layoutProblem(layout);
        if (!failure) {
            // The edit block is closed while the page layout is set, so relayout runs outside it;
            // it is reopened only to pair with the endEditBlock below.
            edit.endEditBlock();
            document.setPageLayout(layout);
            edit.beginEditBlock();
        }
    } catch (const RtfFailure& refused) {
        failure = refused.reason;
    }
    // The partly built document is cleared and its earlier text read back in.
    if (failure) {
        edit.endEditBlock();
        document.clear();
        edit.beginEditBlock();
        // A document that was empty before stays empty.
        if (!previous.isEmpty()) {
            // The writer's own text; should it ever be refused, the document
            // stays empty rather than half read.
            try {
                RtfParser again(previous, document);
                again.run();
            } catch (const RtfFailure&) {
                document.clear();
            }
        }
    }
    edit.endEditBlock();
    // The layout the re-read returns is dropped; the one saved before reading is set instead.
    if (failure)
        document.setPageLayout(previousLayout);
    return failure;
}

void copyRichText(const RichTextDocument& from, RichTextDocument& to)
{
    // Cleared first, so readRtf keeps nothing of `to`: if the copy is refused, `to` ends empty
    // with its own page layout.
    to.clear();
    readRtf(writeRtf(from), to);
}

}  // namespace platform
