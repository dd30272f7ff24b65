#pragma once
// RTF in and out of a RichTextDocument: our own reader and writer of the
// RTF subset that common word processors exchange (FORMAT.md beside this
// file says what is read and what is written).
//
// The reader takes any bytes: a damaged or hostile text (unbalanced braces,
// groups nested without end, a \bin or picture that runs past the end, a
// huge font table, a page of two billion twips) is refused in bounded time
// and memory with a message saying what is wrong, and the document is then
// left as it was. The writer's text is 7-bit ASCII with CR LF line breaks,
// and reading it gives a document that writes the same bytes again.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace platform {

class RichTextDocument;

struct RtfLimits {
    static constexpr qsizetype kMaxBytes = 64 * 1024 * 1024;
    static constexpr int kMaxDepth = 256;
    static constexpr int kMaxFonts = 4096;
    static constexpr int kMaxColors = 4096;
    static constexpr int kMaxTableColumns = 64;
};

// Replaces the document's text and page layout with the RTF text's. On
// failure the document is unchanged and the result is the reason, in words
// for the user.
std::optional<QString> readRtf(QByteArrayView rtf, RichTextDocument& document);

// The document as RTF text (see FORMAT.md); ends with "}" and CR LF.
QByteArray writeRtf(const RichTextDocument& document);

// Copies text and page layout from one document into another through the
// writer and the reader, as a stored letter would travel.
void copyRichText(const RichTextDocument& from, RichTextDocument& to);

}  // namespace platform
