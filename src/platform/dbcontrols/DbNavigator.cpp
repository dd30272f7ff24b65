/*
 * Builds a row of ten tool buttons from kButtons, where entry i belongs to the flag 1 << i of
 * DbNavigator::Button. run turns each click into the matching DataTable call on the data source's
 * table. updateButtons sets every button's enabled state from whether the table is active, its
 * state, whether it is empty, its position and whether it can be modified. It runs after
 * construction, after each action, and whenever the source reports a state or data change or is
 * destroyed.
 */
#include "platform/dbcontrols/DbNavigator.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

#include "platform/ui/Messages.h"
#include "platform/ui/ShowingErrors.h"

namespace platform {

namespace {

struct ButtonInfo {
    const char* name;
    const char* text;
    const char* hint;
    QStyle::StandardPixmap icon;
};

// The order must follow the bit positions, because entry i stands for flag 1 << i: index 4 is
// Insert (0x010) and index 9 is Refresh (0x200).
const ButtonInfo kButtons[DbNavigator::kButtonCount] = {
    {"NavFirst", "First", "First record", QStyle::SP_MediaSkipBackward},
    {"NavPrior", "Prior", "Prior record", QStyle::SP_MediaSeekBackward},
    {"NavNext", "Next", "Next record", QStyle::SP_MediaSeekForward},
    {"NavLast", "Last", "Last record", QStyle::SP_MediaSkipForward},
    {"NavInsert", "Insert", "Insert record", QStyle::SP_FileDialogNewFolder},
    {"NavDelete", "Delete", "Delete record", QStyle::SP_TrashIcon},
    {"NavEdit", "Edit", "Edit record", QStyle::SP_FileDialogDetailedView},
    {"NavPost", "Post", "Post edit", QStyle::SP_DialogApplyButton},
    {"NavCancel", "Cancel", "Cancel edit", QStyle::SP_DialogCancelButton},
    {"NavRefresh", "Refresh", "Refresh data", QStyle::SP_BrowserReload},
};

// Index 0 gives First (0x001) and index 9 gives Refresh (0x200).
DbNavigator::Button buttonAt(int i)
{
    return static_cast<DbNavigator::Button>(1 << i);
}

int slotOf(DbNavigator::Button b)
{
    for (int i = 0; i < DbNavigator::kButtonCount; ++i) {
        if (buttonAt(i) == b)
            return i;
    }
    // A value that is not a single button flag, such as First | Next, falls back to slot 0, the
    // First button.
    return 0;
}

}  // namespace

DbNavigator::DbNavigator(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < kButtonCount; ++i) {
        auto* b = new QToolButton(this);
        const ButtonInfo& info = kButtons[i];
        b->setObjectName(QLatin1String(info.name));
        b->setText(QLatin1String(info.text));
        b->setToolTip(QLatin1String(info.hint));
        b->setAccessibleName(QLatin1String(info.hint));
        b->setIcon(style()->standardIcon(info.icon));
        b->setFocusPolicy(Qt::TabFocus);  // reachable from the keyboard, not stolen by clicks
        Button which = buttonAt(i);
        // The button is captured by value, so each lambda runs its own action.
        connect(b, &QToolButton::clicked, this, [this, which] { run(which); });
        layout->addWidget(b);
        buttons_[i] = b;
    }
    updateButtons();
}

void DbNavigator::setDataSource(DataSource* source)
{
    // The previous source's connections are dropped, so only the current source drives updates.
    for (auto& c : connections_)
        disconnect(c);
    source_ = source;
    if (source) {
        connections_[0] = connect(source, &DataSource::stateChanged, this, &DbNavigator::updateButtons);
        connections_[1] = connect(source, &DataSource::dataChanged, this, &DbNavigator::updateButtons);
        // When the source goes away, the buttons are updated once more.
        connections_[2] = connect(source, &QObject::destroyed, this, &DbNavigator::updateButtons);
    }
    updateButtons();
}

void DbNavigator::setVisibleButtons(Buttons buttons)
{
    visible_ = buttons;
    // Hidden buttons still have their enabled state kept up to date by updateButtons.
    for (int i = 0; i < kButtonCount; ++i)
        buttons_[i]->setVisible(buttons.testFlag(buttonAt(i)));
}

QToolButton* DbNavigator::button(Button which) const
{
    return buttons_[slotOf(which)];
}

void DbNavigator::clickButton(Button which)
{
    QToolButton* b = button(which);
    // A disabled button does nothing; click() emits clicked, which reaches run.
    if (b->isEnabled())
        b->click();
}

void DbNavigator::run(Button which)
{
    DataTable* t = source_ ? source_->dataSet() : nullptr;
    // Without a source or a table, nothing runs and clicked is not emitted.
    if (!t)
        return;
    runShowingError([&] {
        switch (which) {
        case First: t->first(); break;
        case Prior: t->prior(); break;
        case Next: t->next(); break;
        case Last: t->last(); break;
        case Insert: t->insert(); break;
        case Delete:
            // With confirmation off, the delete happens at once. Answering No leaves the record,
            // but the buttons are still updated and clicked is still emitted.
            if (!confirmDelete_ || AskYesNoDefaultNo(QStringLiteral("Delete record?"), QStringLiteral("Confirm")))
                t->deleteRecord();
            break;
        case Edit: t->edit(); break;
        case Post: t->post(); break;
        case Cancel: t->cancel(); break;
        case Refresh: t->refresh(); break;
        }
    });
    // The update and the signal come after the action whatever it did, so the buttons reflect the
    // table's new state and position.
    updateButtons();
    emit clicked(which);
}

void DbNavigator::updateButtons()
{
    DataTable* t = source_ ? source_->dataSet() : nullptr;
    bool active = t && t->isActive();
    // Only browse mode allows navigation, Insert, Delete, Edit and Refresh. In edit or insert
    // mode, browse is false and editing is true, so only Post and Cancel are enabled.
    bool browse = active && t->state() == DataState::Browse;
    bool editing = active && t->isEditing();
    // hasRecord needs browse mode and a record. First and Prior are off at the beginning, Next and
    // Last at the end.
    bool hasRecord = browse && !t->isEmpty();
    bool writable = active && t->canModify();
    auto set = [&](Button b, bool on) { button(b)->setEnabled(on); };
    set(First, hasRecord && !t->bof());
    set(Prior, hasRecord && !t->bof());
    set(Next, hasRecord && !t->eof());
    set(Last, hasRecord && !t->eof());
    set(Insert, browse && writable);
    set(Delete, hasRecord && writable);
    set(Edit, hasRecord && writable);
    set(Post, editing);
    set(Cancel, editing);
    set(Refresh, browse);
}

}  // namespace platform
