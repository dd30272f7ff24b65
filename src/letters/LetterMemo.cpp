/*
 * Converts between a letter document and its memo text. Storing writes RTF, pads it by the storing
 * rule and reads the result back into a throwaway document, so a text that would not load throws.
 * Loading turns the memo back into code page 1252 bytes, or UTF-8 when that fails, and reads them.
 */
#include "letters/LetterMemo.h"

#include "platform/db/Cp1252.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/Rtf.h"

#include <stdexcept>

namespace letters {

QByteArray applyStoringRule(QByteArray rtf)
{
    if (rtf.isEmpty() || rtf.size() % 4 != 0)
        return rtf;
    // For example, 8 bytes ending in CR LF become 9, with the blank placed just before the CR LF.
    if (rtf.endsWith("\r\n"))
        rtf.insert(rtf.size() - 2, ' ');
    else
        rtf.append(' ');
    return rtf;
}

QString storedLetterText(const platform::RichTextDocument& letter)
{
    const QByteArray text = applyStoringRule(platform::writeRtf(letter));
    platform::RichTextDocument check;
    if (const std::optional<QString> failure = platform::readRtf(text, check))
        throw std::runtime_error(failure->toStdString());
    return QString::fromLatin1(text);  // the writer's text is ASCII
}

std::optional<QString> loadLetterText(const QString& memo, platform::RichTextDocument& letter)
{
    // The memo was read as code page 1252; its bytes are the RTF text.
    const std::optional<std::string> bytes = platform::Cp1252::tryEncode(memo);
    return platform::readRtf(bytes ? QByteArray::fromStdString(*bytes) : memo.toUtf8(), letter);
}

}  // namespace letters
