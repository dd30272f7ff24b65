/*
 * Implements the recording half of PageStream. The add calls append commands, text runs and corner
 * extras to pages_.back(), so addPage must come first. The intern calls store each pen, brush,
 * font, text, image or metafile once in a stream-wide table and return its index for a command's
 * ref. addPage and finishRecording trim each finished page's vectors.
 */
#include "platform/print/PageStream.h"

#include <algorithm>

namespace platform {

namespace {

// Returns the index of the first equal entry, appending the value when none matches; with {penA,
// penB} stored, penB gives 1, while a new penC is appended and gives 2.
template <typename T>
std::uint32_t internByValue(std::vector<T>& table, const T& value)
{
    // Tables of pens, brushes and fonts stay small (a job uses a handful), and
    // a recorder interns only when its state changed, so a scan is cheapest.
    const auto found = std::find(table.begin(), table.end(), value);
    if (found != table.end())
        return static_cast<std::uint32_t>(found - table.begin());
    table.push_back(value);
    return static_cast<std::uint32_t>(table.size() - 1);
}

}  // namespace

// Counts capacity rather than size, so it reports what the vectors hold reserved; each text adds a
// flat 16 bytes beside its characters, and images count their pixel bytes.
std::size_t PageStream::memoryBytes() const
{
    std::size_t bytes = sizeof(*this) + pages_.capacity() * sizeof(Page);
    for (const Page& page : pages_) {
        bytes += page.commands_.capacity() * sizeof(PageCommand);
        bytes += page.runs_.capacity() * sizeof(TextRun);
        bytes += page.extras_.capacity() * sizeof(double);
    }
    bytes += pens_.capacity() * sizeof(ReportPen) + brushes_.capacity() * sizeof(ReportBrush);
    bytes += fonts_.capacity() * sizeof(ReportFont);
    bytes += texts_.capacity() * sizeof(QString);
    for (const QString& text : texts_)
        bytes += static_cast<std::size_t>(text.capacity()) * sizeof(QChar) + 16;
    for (const QImage& image : images_)
        bytes += static_cast<std::size_t>(image.sizeInBytes());
    for (const QByteArray& bytesOfFile : metafiles_)
        bytes += static_cast<std::size_t>(bytesOfFile.capacity());
    // A QHash node holds the key, the value and a little bookkeeping.
    bytes += static_cast<std::size_t>(textIndex_.size()) * (sizeof(QString) + 16);
    return bytes;
}

void PageStream::addPage(double width, double height)
{
    if (!pages_.empty()) {
        // The finished page will not grow again: give back its slack.
        Page& last = pages_.back();
        last.commands_.shrink_to_fit();
        last.runs_.shrink_to_fit();
        last.extras_.shrink_to_fit();
    }
    pages_.emplace_back(width, height);
}

void PageStream::add(PageOp op, std::uint32_t ref, double a, double b, double c, double d, std::uint8_t flags)
{
    pages_.back().commands_.push_back(PageCommand{op, flags, ref, a, b, c, d});
}

// The index is local to the page, since each page keeps its own runs; the first run of every page
// gets 0.
std::uint32_t PageStream::addRun(const TextRun& run)
{
    std::vector<TextRun>& runs = pages_.back().runs_;
    runs.push_back(run);
    return static_cast<std::uint32_t>(runs.size() - 1);
}

// Returns the index of the first value, the second sitting right after it; on a page with no
// extras the pair lands at 0 and 1 and the call returns 0.
std::uint32_t PageStream::addExtras(double first, double second)
{
    std::vector<double>& extras = pages_.back().extras_;
    extras.push_back(first);
    extras.push_back(second);
    return static_cast<std::uint32_t>(extras.size() - 2);
}

std::uint32_t PageStream::internPen(const ReportPen& pen)
{
    return internByValue(pens_, pen);
}

std::uint32_t PageStream::internBrush(const ReportBrush& brush)
{
    return internByValue(brushes_, brush);
}

std::uint32_t PageStream::internFont(const ReportFont& font)
{
    return internByValue(fonts_, font);
}

// After finishRecording the index is empty, so a text interned then is appended again even when an
// equal text is already stored.
std::uint32_t PageStream::internText(const QString& text)
{
    const auto found = textIndex_.constFind(text);
    if (found != textIndex_.constEnd())
        return found.value();
    const auto index = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back(text);
    textIndex_.insert(text, index);
    return index;
}

std::uint32_t PageStream::internImage(const QImage& image)
{
    // The same QImage (or an implicitly shared copy of it) is stored once;
    // equal pictures loaded separately are not compared pixel by pixel.
    const auto found = imageIndex_.constFind(image.cacheKey());
    if (found != imageIndex_.constEnd())
        return found.value();
    const auto index = static_cast<std::uint32_t>(images_.size());
    images_.push_back(image);
    imageIndex_.insert(image.cacheKey(), index);
    return index;
}

// Compares the data pointer first, which matches a shared copy of the same bytes without reading
// them, then the full contents.
std::uint32_t PageStream::internMetafile(const QByteArray& bytes)
{
    for (std::size_t i = 0; i < metafiles_.size(); ++i) {
        if (metafiles_[i].constData() == bytes.constData() || metafiles_[i] == bytes)
            return static_cast<std::uint32_t>(i);
    }
    metafiles_.push_back(bytes);
    return static_cast<std::uint32_t>(metafiles_.size() - 1);
}

// Drawings are never merged: each call appends, returns a new index and shares ownership of the
// drawing.
std::uint32_t PageStream::addDrawing(std::shared_ptr<const PageDrawing> drawing)
{
    drawings_.push_back(std::move(drawing));
    return static_cast<std::uint32_t>(drawings_.size() - 1);
}

void PageStream::finishRecording()
{
    textIndex_ = {};
    imageIndex_ = {};
    // addPage trims only the pages before the new one, so the last page is trimmed here.
    if (!pages_.empty()) {
        Page& last = pages_.back();
        last.commands_.shrink_to_fit();
        last.runs_.shrink_to_fit();
        last.extras_.shrink_to_fit();
    }
}

}  // namespace platform
