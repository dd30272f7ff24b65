// The layout stream reader. The input is a layout file (one list, or a
// report's three lists and its settings when bytes follow the first list).
// Rules checked on any input that reads:
//   - what is written again reads again; written and read once more, it
//     writes the same bytes (a hostile order of properties may settle in
//     the first round: a later angle resets an earlier alignment);
//   - the objects paint at two zooms and print without failing, whatever
//     their stored values;
//   - the text form of the stream can be made.
// A damaged input must end with a StreamError, nothing else.
#include <cstddef>
#include <cstdint>

#include <QImage>
#include <QPainter>

#include "FuzzSupport.h"
#include "GuiSupport.h"
#include "layout/LayoutDocument.h"
#include "layout/StreamText.h"
#include "platform/print/PrintSetup.h"
#include "platform/print/ReportCanvas.h"
#include "platform/ui/UserInterface.h"

using namespace layout;

namespace {

// What the objects tell the user while printing (a barcode that cannot be
// made, say) is answered as a closed box.
class SilentUser : public platform::UserInterface {
public:
    platform::MessageAnswer showMessage(const platform::MessageRequest& request) override
    {
        return platform::dismissedAnswer(request.buttons);
    }
    std::optional<QString> getText(const platform::TextInputRequest&) override { return std::nullopt; }
    std::optional<QString> getOpenFileName(const platform::FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> getSaveFileName(const platform::FileDialogRequest&) override { return std::nullopt; }
    std::optional<QFont> getFont(const QFont&, const QString&) override { return std::nullopt; }
    std::optional<QColor> getColor(const QColor&, const QString&) override { return std::nullopt; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startGui();
    static SilentUser user;
    platform::UserInterface::setCurrent(&user);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    streamText(bytes, QStringLiteral("input"), LayoutFileKind::Auto);
    std::unique_ptr<LayoutDocument> document;
    try {
        document = LayoutDocument::fromBytes(bytes, LayoutFileKind::Auto);
    } catch (const StreamError&) {
        return 0;
    }
    const LayoutFileKind kind = document->isReport() ? LayoutFileKind::Report : LayoutFileKind::Layout;
    auto reread = [kind](const QByteArray& written) {
        try {
            return LayoutDocument::fromBytes(written, kind)->bytes();
        } catch (const StreamError& error) {
            fuzz::fail("what we wrote does not read: " + error.message().toStdString() + " ("
                       + error.detail().toStdString() + ")");
        }
    };
    const QByteArray settled = reread(document->bytes());
    if (reread(settled) != settled)
        fuzz::fail("what we wrote reads into objects that write other bytes");

    QImage image(200, 200, QImage::Format_RGB32);
    static platform::PrintSetup setup;
    platform::ReportCanvas canvas(setup);
    canvas.beginRecording();
    for (int i = 0; i < document->surfaceCount(); ++i) {
        LayoutSurface& surface = document->surface(i);
        surface.RefreshData();
        for (const float scale : {1.5f, 1.0f}) {
            surface.setScale(scale);
            QPainter painter(&image);
            surface.paint(painter);
        }
        surface.setPrinting(true);
        surface.PrintObjects(canvas, 0.5, 0.5);
    }
    canvas.endRecording();
    return 0;
}
