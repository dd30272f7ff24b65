#pragma once
// TextSource: a text file read as a stream of characters, whatever its
// encoding. The encoding is decided once for the whole file: a byte-order
// mark (UTF-8, UTF-16 LE or BE) decides; else a file of valid UTF-8 is
// UTF-8; else it is Windows-1252. A file without a mark whose first bytes
// alternate with NULs is UTF-16 of that byte order.
//
// The file is read in large blocks, so memory stays flat whatever its size;
// encode() turns text back into the file's own encoding, so that a record
// can be written out again exactly as it was read (every byte sequence of a
// Windows-1252 file, and every valid UTF-8 or UTF-16 one, survives).
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>

#include <memory>
#include <optional>

namespace transfer {

enum class TextEncoding { Windows1252, Utf8, Utf16LE, Utf16BE };

QString encodingName(TextEncoding encoding);

struct TextFileFacts {
    TextEncoding encoding = TextEncoding::Windows1252;
    int markLength = 0;    // bytes of the byte-order mark
    qint64 lineCount = 0;  // physical lines (a last line without its line end counts)
};

// Reads the whole file once to decide its encoding and count its lines.
// Nothing when it cannot be read; `error` then says why.
std::optional<TextFileFacts> examineTextFile(const QString& path, QString* error = nullptr);

class TextSource {
public:
    TextSource() = default;
    ~TextSource();
    TextSource(const TextSource&) = delete;
    TextSource& operator=(const TextSource&) = delete;

    // Opens the file, past its byte-order mark. False (with `error`) when it
    // cannot be opened.
    bool open(const QString& path, const TextFileFacts& facts, QString* error = nullptr);
    const TextFileFacts& facts() const { return facts_; }
    // Appends the next block of text to `out`; false at the end of the file.
    // Throws std::runtime_error when the file cannot be read.
    bool readBlock(QString& out);
    // Bytes read so far, and the file's size.
    qint64 position() const { return position_; }
    qint64 size() const { return size_; }
    // The text in the file's encoding (without a byte-order mark).
    QByteArray encode(const QString& text) const;
    // The byte-order mark of the file's encoding, when the file had one.
    QByteArray mark() const;

private:
    QFile file_;
    TextFileFacts facts_;
    std::unique_ptr<QStringDecoder> decoder_;
    qint64 position_ = 0;
    qint64 size_ = 0;
};

}  // namespace transfer
