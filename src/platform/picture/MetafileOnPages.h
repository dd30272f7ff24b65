#pragma once
// Metafiles on printed pages: the page stream records a metafile as its
// bytes (ReportCanvas::stretchMetafile); every player of the stream (the
// printer, the PDF file, the preview) draws it through the renderer the
// picture layer installs here. Idempotent; call before a stream that may hold
// metafiles is played (printing a layout does it).
namespace platform {

void installMetafilePlayer();

}  // namespace platform
