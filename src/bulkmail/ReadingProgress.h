#pragma once
// The progress of a bulk-mail window's reading loop: after each record it
// lets the window's events through every 40 ms — repaints, the Cancel
// button — showing "Reading record " and the last hundred reached in
// `label` just before; it stops the loop once `cancel` is set.
// Requires: a QApplication exists; the flag and the label outlive the loop.
#include "bulkmail/core/ZipTally.h"
#include "platform/ui/CancelFlag.h"

class QLabel;

namespace bulkmail {

RecordProgress readingProgress(platform::CancelFlag& cancel, QLabel* label);

}  // namespace bulkmail
