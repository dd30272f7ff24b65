#pragma once
// Sends a job's recorded pages to a PDF file or a printer, with a progress
// line and Ctrl+C as a stop. A PDF is written beside its name and renamed
// into place only once whole, so a failed or stopped job leaves no partial
// file and keeps an older one of that name.
#include <QString>

#include <optional>

namespace platform {
class PageStream;
class PrintSetup;
}  // namespace platform

namespace qpbatch {

// The error text when the pages could not be sent; nothing on success or
// when stopped (then `cancelled` is set).
std::optional<QString> sendPages(const platform::PageStream& stream, platform::PrintSetup& setup,
                                 const std::optional<QString>& pdf, const QString& title, bool& cancelled);

}  // namespace qpbatch
