/*
 * Writes a tag identifier into the TAG field of every record in a table's view, from a modal
 * dialog that shows the count and allows cancelling. showEvent schedules FormActivate once, after
 * the window is up. FormActivate marks the dialog running, runs tagRecords, then swaps Cancel for
 * Ok and reports how the walk ended. While running_ is set, Esc, the title bar's close and Cancel
 * all lead to the Cancel question; a Yes sets cancel_, which the walk checks before each record.
 */
#include "app/TTagAllRecords.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/ui/DialogHelpers.h"
#include "platform/db/DataTable.h"
#include "platform/db/DisabledControls.h"
#include "platform/system/ExceptionText.h"
#include "platform/ui/Messages.h"

namespace app {

namespace {

// Pending events (a click on Cancel, repaints) are let through this often
// while tagging, and the count is shown at most this often: often enough to
// look live, seldom enough to cost nothing beside the writing.
constexpr qint64 kEventsIntervalMs = 20;
constexpr qint64 kCountIntervalMs = 50;

// The label's room is fixed for the widest count, so that a new count is
// only repainted, never laid out again.
const QString kWidestCount = QStringLiteral("4294967295 tagged");

}  // namespace

TTagAllRecords::TTagAllRecords(platform::DataTable& table, const QString& tagId, QWidget* parent)
    : QDialog(parent), table_(table), tagId_(tagId)
{
    createControls();
    layOutControls();
    connectControls();
    platform::finishToolDialog(this);
}

void TTagAllRecords::createControls()
{
    setObjectName(QStringLiteral("TagAllRecords"));
    setWindowTitle(QStringLiteral("Tagging"));

    StatusLabel = new QLabel(QStringLiteral("Tagging Records"), this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setTextFormat(Qt::PlainText);
    StatusLabel->setAlignment(Qt::AlignCenter);
    StatusLabel->setMinimumWidth(
        StatusLabel->fontMetrics().horizontalAdvance(QStringLiteral("Cancelled before completion")) + 40);

    CounterLabel = new QLabel(this);
    CounterLabel->setObjectName(QStringLiteral("CounterLabel"));
    CounterLabel->setTextFormat(Qt::PlainText);
    CounterLabel->setAlignment(Qt::AlignCenter);
    const QFontMetrics metrics = CounterLabel->fontMetrics();
    CounterLabel->setFixedSize(metrics.horizontalAdvance(kWidestCount) + 8, metrics.height() + 4);

    CancelButton = platform::makeButton(this, "CancelButton", QStringLiteral("Cancel"),
                              QStringLiteral("Click here to stop tagging. The records tagged so far stay tagged"));
    OkButton = platform::makeButton(this, "OkButton", QStringLiteral("Ok"), QStringLiteral("Click here to close this window"));
    // Ok stays hidden until FormActivate ends the walk; until then Cancel stands in its place.
    OkButton->hide();
}

void TTagAllRecords::layOutControls()
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CancelButton);
    buttons->addWidget(OkButton);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StatusLabel);
    layout->addWidget(CounterLabel, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
}

void TTagAllRecords::connectControls()
{
    connect(CancelButton, &QPushButton::clicked, this, &TTagAllRecords::CancelButtonClick);
    connect(OkButton, &QPushButton::clicked, this, [this] {
        if (!running_)
            accept();
    });
}

void TTagAllRecords::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent runs again each time the dialog is shown, and activated_ makes sure the walk
    // starts only once.
    if (activated_)
        return;
    activated_ = true;
    // The walk starts once the window is on the screen.
    QTimer::singleShot(0, this, &TTagAllRecords::FormActivate);
}

void TTagAllRecords::closeEvent(QCloseEvent* event)
{
    if (running_) {
        // While tagging, closing is refused and turned into the Cancel question; the walk itself
        // decides when it stops.
        event->ignore();
        CancelButtonClick();
        return;
    }
    QDialog::closeEvent(event);
}

void TTagAllRecords::reject()
{
    if (running_)
        CancelButtonClick();
    else
        QDialog::reject();
}

void TTagAllRecords::CancelButtonClick()
{
    // No question is asked once a cancel is pending or after the walk has ended, and a No answer
    // leaves tagging running. On Yes, the record being written is finished and the walk stops
    // before the next one.
    if (running_ && !cancel_.isCancelled() && platform::AskYesNo(QStringLiteral("Cancel Tagging?"), QStringLiteral("CANCEL")))
        cancel_.cancel();
}

void TTagAllRecords::FormActivate()
{
    running_ = true;
    // The flag is reset and the count zeroed before the walk, so the label shows "0 tagged" from
    // the start.
    cancel_.reset();
    tagged_ = 0;
    showCount();
    const std::optional<QString> failure = tagRecords();
    // running_ is cleared before the final state is shown, so that Ok and closing work again.
    running_ = false;
    stoppedEarly_ = cancel_.isCancelled() || failure.has_value();

    StatusLabel->setText(stoppedEarly_ ? QStringLiteral("Cancelled before completion") : QStringLiteral("Complete"));
    CounterLabel->clear();
    CancelButton->hide();
    OkButton->show();
    OkButton->setDefault(true);
    OkButton->setFocus();
    if (failure)
        platform::ShowInformation(QStringLiteral("Tagging stopped after ") + QString::number(tagged_)
                                  + QStringLiteral(" tagged records.\r\n\r\n") + *failure);
    // Emitted after Ok is shown, whatever the outcome.
    emit taggingFinished();
}

std::optional<QString> TTagAllRecords::tagRecords()
{
    // held lives until tagRecords returns, so the table's display is given back even when the walk
    // fails.
    platform::DisabledControls held(table_);
    std::optional<QString> failure = platform::failureOf([this] {
        // Looked up once before the walk; every record then reuses the same field object.
        platform::DataField* tag = table_.fieldByName(QStringLiteral("TAG"));
        table_.first();
        while (!table_.eof() && !cancel_.isCancelled()) {
            table_.edit();
            tag->setAsString(tagId_);
            table_.post();
            ++tagged_;
            table_.next();
            if (keepResponsive())
                break;
        }
    });
    // An edit the failure left open is dropped.
    if (failure)
        (void)platform::failureOf([this] { table_.cancel(); });
    const std::optional<QString> firstFailure = platform::failureOf([this] {
        if (table_.isActive())
            table_.first();
    });
    // The walk's failure takes precedence; a failure of the final first() is reported only when
    // the walk itself succeeded.
    return failure ? failure : firstFailure;
}

bool TTagAllRecords::keepResponsive()
{
    // The count at the first record, then when it is time.
    return cancel_.keepResponsiveEvery(kEventsIntervalMs, [this] {
        if (!sinceCount_.isValid() || sinceCount_.elapsed() >= kCountIntervalMs) {
            showCount();
            sinceCount_.start();
        }
    });
}

void TTagAllRecords::showCount()
{
    CounterLabel->setText(QString::number(tagged_) + QStringLiteral(" tagged"));
}

void ShowTagAll(QWidget* parent, platform::DataTable& table, const QString& tagId)
{
    TTagAllRecords dialog(table, tagId, parent);
    dialog.exec();
}

}  // namespace app
