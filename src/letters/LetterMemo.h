#pragma once
// A letter in the RTF memo of LETTER.DBF: the RTF text our writer gives,
// line by line with CR LF, moved between the memo and a document through
// memory (never through a scratch file).
//
// The storing rule: when the length of the text as written (line breaks
// included) is a positive multiple of 4, one blank goes at the end of its
// last line. The reader ignores what follows the closing brace, so the
// blank never changes the letter.
#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {
class RichTextDocument;
}

namespace letters {

// The writer's text with the storing rule applied. Requires: `rtf` ends with
// its last line's CR LF, as the writer's does (or has no line break at all).
QByteArray applyStoringRule(QByteArray rtf);

// The memo text of a letter: written, the storing rule applied, and checked
// by reading it back. Throws std::runtime_error (with the reader's reason)
// when the text would not read back, so that nothing unreadable is stored.
QString storedLetterText(const platform::RichTextDocument& letter);

// Reads a memo's text into the document; on failure the document is
// unchanged and the result is the reason.
std::optional<QString> loadLetterText(const QString& memo, platform::RichTextDocument& letter);

}  // namespace letters
