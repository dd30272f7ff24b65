/*
 * Decides a text file's encoding and line count in one pass, then streams it as text block by
 * block and turns text back into the same bytes. examineTextFile settles the encoding from a
 * byte-order mark or a NUL pattern in the first four bytes; failing both, it decodes the whole
 * file as UTF-8 and falls back to Windows-1252. TextSource::open takes those facts, which fix the
 * decoder (none for Windows-1252, which goes through platform::Cp1252) and the starting offset
 * past the mark.
 */
#include "transfer/core/TextSource.h"

#include <QStringEncoder>

#include <cstring>
#include <stdexcept>

#include "platform/db/Cp1252.h"

namespace transfer {
namespace {

// One mebibyte per read, both when examining and when streaming, so memory does not grow with the
// file.
constexpr qint64 kBlockBytes = 1 << 20;

QStringConverter::Encoding qtEncoding(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8: return QStringConverter::Utf8;
    case TextEncoding::Utf16LE: return QStringConverter::Utf16LE;
    case TextEncoding::Utf16BE: return QStringConverter::Utf16BE;
    case TextEncoding::Windows1252: break;
    }
    return QStringConverter::Latin1;  // not used: 1252 has its own table
}

// The encoding the first bytes announce, with the mark's length.
std::optional<std::pair<TextEncoding, int>> markedEncoding(const QByteArray& head)
{
    const auto* b = reinterpret_cast<const unsigned char*>(head.constData());
    const qsizetype n = head.size();
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return std::pair{TextEncoding::Utf8, 3};
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE)
        return std::pair{TextEncoding::Utf16LE, 2};
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF)
        return std::pair{TextEncoding::Utf16BE, 2};
    // UTF-16 without a mark: ASCII letters with a NUL beside each.
    if (n >= 4 && b[0] != 0 && b[1] == 0 && b[2] != 0 && b[3] == 0)
        return std::pair{TextEncoding::Utf16LE, 0};
    if (n >= 4 && b[0] == 0 && b[1] != 0 && b[2] == 0 && b[3] != 0)
        return std::pair{TextEncoding::Utf16BE, 0};
    return std::nullopt;
}

// `last` carries the previous character between calls, so a CR ending one block and an LF starting
// the next count once. Example: the bytes 'a\r\nb\r' give 2, because the LF after the CR is not
// counted and the final lone CR is.
qint64 countLineEnds(const QByteArray& block, int unitBytes, bool bigEndian, char& last)
{
    qint64 count = 0;
    const char* data = block.constData();
    const qsizetype n = block.size();
    if (unitBytes == 1) {
        // CR LF and LF end a line; so does a lone CR.
        for (qsizetype i = 0; i < n; ++i) {
            const char c = data[i];
            if (c == '\n' ? last != '\r' : c == '\r')
                ++count;
            last = c;
        }
        return count;
    }
    for (qsizetype i = 0; i + 1 < n; i += 2) {
        // A code unit whose high byte is not zero maps to 'x', so only the units U+000A and U+000D
        // can count as line ends.
        const char c = bigEndian ? (data[i] == 0 ? data[i + 1] : 'x') : (data[i + 1] == 0 ? data[i] : 'x');
        if (c == '\n' ? last != '\r' : c == '\r')
            ++count;
        last = c;
    }
    return count;
}

}  // namespace

QString encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8: return QStringLiteral("UTF-8");
    case TextEncoding::Utf16LE: return QStringLiteral("UTF-16 LE");
    case TextEncoding::Utf16BE: return QStringLiteral("UTF-16 BE");
    case TextEncoding::Windows1252: break;
    }
    return QStringLiteral("Windows-1252");
}

std::optional<TextFileFacts> examineTextFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    TextFileFacts facts;
    const QByteArray head = file.peek(4);
    bool decided = false;
    if (auto marked = markedEncoding(head)) {
        facts.encoding = marked->first;
        facts.markLength = marked->second;
        decided = true;
    }
    // Without a mark: UTF-8 when every byte of the file is valid UTF-8.
    QStringDecoder utf8(QStringConverter::Utf8);
    bool validUtf8 = true;
    // Only a mark or the NUL pattern makes a file UTF-16; every other file is scanned byte by
    // byte, which fits UTF-8 and Windows-1252 alike.
    const int unitBytes = facts.encoding == TextEncoding::Utf16LE || facts.encoding == TextEncoding::Utf16BE ? 2 : 1;
    char last = 0;
    qint64 lineEnds = 0;
    qint64 total = 0;
    bool endsWithLineEnd = true;
    file.seek(facts.markLength);
    while (true) {
        QByteArray block = file.read(kBlockBytes);
        if (block.isEmpty()) {
            // An empty read before the end is a read failure, not the end of the file.
            if (!file.atEnd()) {
                if (error)
                    *error = file.errorString();
                return std::nullopt;
            }
            break;
        }
        total += block.size();
        // Once a block is invalid UTF-8 the decoder is no longer fed. The decoder keeps its state,
        // so a multibyte sequence split across two blocks is still accepted.
        if (!decided && validUtf8) {
            const QString decoded = utf8.decode(block);
            validUtf8 = !utf8.hasError();
        }
        lineEnds += countLineEnds(block, unitBytes, facts.encoding == TextEncoding::Utf16BE, last);
        endsWithLineEnd = last == '\n' || last == '\r';
    }
    if (!decided) {
        // An unfinished sequence at the very end is not valid either.
        const QString rest = utf8.decode(QByteArray());
        validUtf8 = validUtf8 && !utf8.hasError();
        facts.encoding = validUtf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    }
    // Example: 'a\nb' has one line end and gives 2 lines; an empty file gives 0.
    facts.lineCount = lineEnds + (total > 0 && !endsWithLineEnd ? 1 : 0);
    return facts;
}

TextSource::~TextSource() = default;

bool TextSource::open(const QString& path, const TextFileFacts& facts, QString* error)
{
    file_.setFileName(path);
    // Seeking past the mark keeps it away from the decoder, so the text starts with the first real
    // character.
    if (!file_.open(QIODevice::ReadOnly) || !file_.seek(facts.markLength)) {
        if (error)
            *error = file_.errorString();
        return false;
    }
    facts_ = facts;
    size_ = file_.size();
    position_ = facts.markLength;
    if (facts.encoding != TextEncoding::Windows1252)
        decoder_ = std::make_unique<QStringDecoder>(qtEncoding(facts.encoding));
    return true;
}

bool TextSource::readBlock(QString& out)
{
    const QByteArray block = file_.read(kBlockBytes);
    if (block.isEmpty()) {
        // Throwing lets the caller tell a failure apart from the end of the file.
        if (!file_.atEnd())
            throw std::runtime_error(file_.errorString().toStdString());
        if (decoder_)
            out += decoder_->decode(QByteArray());
        return false;
    }
    position_ += block.size();
    if (decoder_)
        out += decoder_->decode(block);
    else
        out += platform::Cp1252::decode(std::string_view(block.constData(), static_cast<size_t>(block.size())));
    return true;
}

QByteArray TextSource::encode(const QString& text) const
{
    if (facts_.encoding == TextEncoding::Windows1252) {
        // Read through the same table, so every character has its byte.
        const std::optional<std::string> bytes = platform::Cp1252::tryEncode(text);
        // When some character has no Windows-1252 byte, the whole text is written as UTF-8
        // instead.
        return bytes ? QByteArray::fromStdString(*bytes) : text.toUtf8();
    }
    QStringEncoder encoder(qtEncoding(facts_.encoding));
    return encoder.encode(text);
}

QByteArray TextSource::mark() const
{
    // A source without a mark gets none back, so output built from it starts as the source did.
    if (facts_.markLength == 0)
        return {};
    switch (facts_.encoding) {
    case TextEncoding::Utf8: return QByteArray("\xEF\xBB\xBF");
    case TextEncoding::Utf16LE: return QByteArray("\xFF\xFE");
    case TextEncoding::Utf16BE: return QByteArray("\xFE\xFF");
    case TextEncoding::Windows1252: break;
    }
    return {};
}

}  // namespace transfer
