/*
 * Provides what the clean-up windows share. RunPacer turns a cancel flag into a RunProgress: each
 * call hands keepResponsiveEvery a 20 ms interval and a callback that updates the gauge and the
 * count, and it returns whether to stop. DisplayResumed undoes every level of disabled controls on
 * a table and later restores the same number of levels. The remaining functions build widgets with
 * their objectName and help text and ask a Yes/No question through the current UserInterface.
 */
#include "cleanup/CleanupParts.h"

#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>

#include "platform/db/DataTable.h"
#include "platform/ui/UserInterface.h"
#include "platform/ui/WhatsThis.h"

namespace cleanup {

namespace {

// Events are let through, and the gauge and count shown, this often while a
// run goes on.
constexpr qint64 kEventsIntervalMs = 20;

}  // namespace

RunPacer::RunPacer(platform::CancelFlag& cancel, QProgressBar* gauge, std::function<void(int count)> showCount)
    : cancel_(cancel), gauge_(gauge), showCount_(std::move(showCount))
{
    // The flag is reset when the pacer is built, so a cancel left from an earlier run does not
    // stop the new one at once.
    cancel_.reset();
}

bool RunPacer::operator()(int percent, int count)
{
    return cancel_.keepResponsiveEvery(kEventsIntervalMs, [&] {
        // The bar is moved only between its ends: it never jumps back to
        // empty, nor shows full before the run has ended.
        if (gauge_ && percent > 0 && percent < 100)
            gauge_->setValue(percent);
        if (showCount_)
            showCount_(count);
    });
}

DisplayResumed::DisplayResumed(platform::DataTable& table) : table_(table)
{
    // If the controls were disabled twice, enableControls runs twice and held_ ends at 2.
    while (table_.controlsDisabled()) {
        table_.enableControls();
        ++held_;
    }
}

void DisplayResumed::release()
{
    // held_ drops to 0 here, so after an explicit release() the destructor disables nothing more.
    for (; held_ > 0; --held_)
        table_.disableControls();
}

bool askInformationYesNo(const QString& text)
{
    platform::MessageRequest request;
    request.icon = platform::MessageIcon::Information;
    request.title = QStringLiteral("Information");
    request.text = text;
    request.buttons = platform::MessageButtons::YesNo;
    request.defaultAnswer = platform::MessageAnswer::Yes;
    // Any answer other than Yes gives false.
    return platform::UserInterface::current().showMessage(request) == platform::MessageAnswer::Yes;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, bool wrap)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Plain text keeps '<' and '&' in a text from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

QLabel* makeEditingHint(QWidget* parent, const char* name)
{
    QLabel* label = makeLabel(parent, name, QStringLiteral("Click on field to begin editing"));
    QPalette palette = label->palette();
    // Only this label's palette changes, so the red does not spread to other widgets.
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    return label;
}

QRadioButton* makeRadio(QWidget* parent, const char* name, const QString& caption, const QString& help)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    platform::setWhatsThisText(button, help);
    return button;
}

QProgressBar* makeGauge(QWidget* parent)
{
    auto* gauge = new QProgressBar(parent);
    // Every gauge gets the same objectName.
    gauge->setObjectName(QStringLiteral("Gauge1"));
    gauge->setRange(0, 100);
    gauge->setValue(0);
    return gauge;
}

}  // namespace cleanup
