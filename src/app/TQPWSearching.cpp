/*
 * Runs a memo search in a modal window that starts the work only after it is shown and closes
 * itself when the work is done. showEvent queues runSearch once. runSearch holds the table's
 * controls, calls data::findTextInMemo with cancelRequested as its poll, stores the result or the
 * failure, and queues done(Accepted). Cancel, Esc and the close box all set cancel_, and the close
 * box is refused while searching_ is true. FindTextInMemo runs the window, shows any failure and
 * beeps when nothing was found.
 */
#include "app/TQPWSearching.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/Beep.h"
#include "platform/ui/DialogHelpers.h"
#include "platform/db/DataTable.h"
#include "platform/db/DisabledControls.h"
#include "platform/system/ExceptionText.h"
#include "platform/ui/FormPlacement.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WhatsThis.h"

namespace app {

TQPWSearching::TQPWSearching(platform::DataTable& table, const QString& text, bool fromStart, QWidget* parent)
    : QDialog(parent), table_(table), text_(text.left(data::kMemoSearchTextLength)), fromStart_(fromStart)
{
    setObjectName(QStringLiteral("QPWSearching"));
    setWindowTitle(QStringLiteral("Searching"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    SearchingLabel = new QLabel(QStringLiteral("Searching for: ") + text_, this);
    SearchingLabel->setObjectName(QStringLiteral("SearchingLabel"));
    SearchingLabel->setTextFormat(Qt::PlainText);
    SearchingLabel->setWordWrap(true);
    // At least 30 'M' widths wide; the fixed size set below then keeps a relayout from moving or
    // resizing the window.
    SearchingLabel->setMinimumWidth(SearchingLabel->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 30);
    CancelButton = platform::makeButton(this, "CancelButton", QStringLiteral("Cancel"),
                              QStringLiteral("Click here to stop the search"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SearchingLabel);
    layout->addWidget(CancelButton, 0, Qt::AlignHCenter);
    connect(CancelButton, &QPushButton::clicked, this, &TQPWSearching::CancelButtonClick);

    adjustSize();
    setFixedSize(size());
    platform::CenterOnMainWindow(this);
}

void TQPWSearching::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // started_ stops a second show, such as a restore after minimising, from starting another
    // search.
    if (started_)
        return;
    started_ = true;
    // Once the window is on the screen, not from inside its showing.
    QMetaObject::invokeMethod(this, &TQPWSearching::runSearch, Qt::QueuedConnection);
}

void TQPWSearching::runSearch()
{
    searching_ = true;
    {
        platform::DisabledControls held(table_);
        failure_ = platform::failureOf([this] {
            result_ = data::findTextInMemo(table_, text_, fromStart_, [this] { return cancelRequested(); });
        });
    }
    searching_ = false;
    if (failure_)
        result_ = data::MemoSearchResult::NotFound;
    QMetaObject::invokeMethod(this, [this] { done(QDialog::Accepted); }, Qt::QueuedConnection);
}

bool TQPWSearching::cancelRequested()
{
    return cancel_.keepResponsiveEvery(kResponsiveMilliseconds);
}

void TQPWSearching::CancelButtonClick()
{
    cancel_.cancel();
}

void TQPWSearching::reject()
{
    // The window goes when the search has stopped; before it started or
    // after it ended there is nothing to stop.
    cancel_.cancel();
    if (!started_)
        QDialog::reject();
}

void TQPWSearching::closeEvent(QCloseEvent* event)
{
    if (searching_) {
        cancel_.cancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool FindTextInMemo(platform::DataTable& table, const QString& text, bool fromStart, QWidget* parent)
{
    TQPWSearching searching(table, text, fromStart, parent);
    searching.exec();
    if (searching.failure())
        platform::showError(*searching.failure());
    const bool found = searching.searchResult() == data::MemoSearchResult::Found;
    if (!found)
        beep();
    return found;
}

}  // namespace app
