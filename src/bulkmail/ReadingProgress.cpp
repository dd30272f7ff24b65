/*
 * Builds the per-record callback of the reading loops. Through cancel.keepResponsiveEvery it
 * refreshes label with the last hundred reached, and what that call returns tells the loop whether
 * to continue.
 */
#include "bulkmail/ReadingProgress.h"

#include <QLabel>

#include <memory>

namespace bulkmail {

namespace {

constexpr qint64 kEventsEveryMs = 40;

}  // namespace

RecordProgress readingProgress(platform::CancelFlag& cancel, QLabel* label)
{
    // Shared so every copy of the callback keeps one last-shown value. For example, record 1234
    // gives 1200, which is shown only when it is above the last value shown.
    auto shown = std::make_shared<uint32_t>(0);
    return [&cancel, label, shown](uint32_t recno, int) {
        return cancel.keepResponsiveEvery(kEventsEveryMs, [&] {
            const uint32_t hundreds = recno - recno % 100;
            if (hundreds > *shown) {
                *shown = hundreds;
                label->setText(QStringLiteral("Reading record ") + QString::number(hundreds));
            }
        });
    };
}

}  // namespace bulkmail
