#pragma once
// Parts the clean-up windows share: keeping a window answering while a run
// goes on, giving the address table's display back to a window's grid for
// as long as it shows results, and the question boxes with the information
// icon the tools ask.
// Requires: a QApplication exists.
#include <QAbstractButton>
#include <QString>

#include <functional>

#include "platform/ui/CancelFlag.h"
#include "platform/ui/ShowingErrors.h"

class QLabel;
class QRadioButton;
class QProgressBar;
class QWidget;

namespace platform {
class DataTable;
}

namespace cleanup {

// The RunProgress of a window (RecordRuns.h): after a record it shows the
// gauge and the count and lets the pending events through (repaints, the
// Cancel button) when a few milliseconds have passed since it last did, so
// that the window answers at once while the run costs nearly nothing more;
// it tells the run to stop once the cancel flag is set.
class RunPacer {
public:
    // `showCount` shows the count so far (may be empty). Resets the flag.
    RunPacer(platform::CancelFlag& cancel, QProgressBar* gauge, std::function<void(int count)> showCount);
    bool operator()(int percent, int count);

private:
    platform::CancelFlag& cancel_;
    QProgressBar* gauge_;
    std::function<void(int)> showCount_;
};

// Gives a table's display back (DataTable::enableControls) while the object
// lives, however deeply a caller held it, and holds it again as deeply as
// before when it goes (or at release()).
class DisplayResumed {
public:
    explicit DisplayResumed(platform::DataTable& table);
    ~DisplayResumed() { release(); }
    DisplayResumed(const DisplayResumed&) = delete;
    DisplayResumed& operator=(const DisplayResumed&) = delete;
    void release();

private:
    platform::DataTable& table_;
    int held_ = 0;
};

// A question with the information icon and Yes and No; true for Yes.
bool askInformationYesNo(const QString& text);

// A plain-text label with its objectName; `wrap` breaks long texts into lines.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, bool wrap = false);
// The red hint "Click on field to begin editing" above a grid.
QLabel* makeEditingHint(QWidget* parent, const char* name);
// A radio button with its objectName and "What's this?" text.
QRadioButton* makeRadio(QWidget* parent, const char* name, const QString& caption, const QString& help);
// A progress bar from 0 to 100, empty.
QProgressBar* makeGauge(QWidget* parent);

// Runs a window's handler when the button is clicked; what the handler
// throws is shown in the error box, never passed to the event loop.
template <class Window>
void onClick(QAbstractButton* button, Window* window, void (Window::*handler)())
{
    QObject::connect(button, &QAbstractButton::clicked, window,
                     [window, handler] { platform::runShowingError([&] { (window->*handler)(); }); });
}

// "Cancel operation?", asked when Cancel is pressed during a check.
inline const QString kCancelOperationText = QStringLiteral("Cancel operation?");

}  // namespace cleanup
