#pragma once
// Where a batch job sends its pages as it goes: a PDF file, written beside
// its name and renamed into place only once whole (a failed or stopped job
// leaves no partial file and keeps an older one of that name), or the
// printer selected in the setup.
#include <QString>

#include <memory>
#include <optional>

namespace platform {
class PrinterOutput;
class PrintSetup;
}  // namespace platform

namespace qpbatch {

// Null, with the error text, when the printer cannot be opened.
std::unique_ptr<platform::PrinterOutput> openBatchOutput(platform::PrintSetup& setup, const std::optional<QString>& pdf,
                                                         const QString& title, QString& error);

}  // namespace qpbatch
