// The RTF reader on any bytes, and for what it accepts the round trip
// writer -> reader -> writer, which must give the same text, and the
// recording of the first page. A crash, a sanitizer report, a refusal of
// the writer's own text or a changed second text is a finding.
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

#include "platform/print/PageStream.h"
#include "platform/richtext/PageRecorder.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/Rtf.h"

// Qt and the font libraries keep caches for the life of the process, which
// the leak checker would report at exit; leaks of our own code still count.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6Gui.so\nleak:libQt6Core.so\nleak:libfontconfig.so\nleak:libfreetype.so\nleak:libglib\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::RichTextDocument document;
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    if (platform::readRtf(input, document))
        return 0;  // refused with a reason: fine
    const QByteArray first = platform::writeRtf(document);
    platform::RichTextDocument again;
    if (platform::readRtf(first, again))
        std::abort();  // the reader refused the writer's own text
    if (platform::writeRtf(again) != first)
        std::abort();  // the round trip is not stable
    platform::PageStream stream;
    stream.addPage(8.5, 11);
    platform::recordPage(again, 0, QRectF(1, 1, 6.5, 9), stream);
    return 0;
}
