// TAddressMain: start-up, opening files, the recent-files list, navigation,
// editing commands, the filter commands and closing.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

#include "app/NewDatabase.h"
#include "app/OpenAddressFile.h"
#include "app/AboutBox.h"
#include "app/Beep.h"
#include "app/TAddressQueryForm.h"
#include "app/TCopyToClipBoard.h"
#include "app/TGettingStarted.h"
#include "app/TPreferences.h"
#include "app/TQPReindex.h"
#include "app/TSystemReindex.h"
#include "app/TTagAllRecords.h"
#include "app/TellOutcome.h"
#include "app/Qpmain.h"
#include "data/AddressFile.h"
#include "data/RecentFiles.h"
#include "data/TableHandOff.h"
#include "platform/db/DataSource.h"
#include "platform/db/DataTable.h"
#include "platform/db/DisabledControls.h"
#include "platform/dbcontrols/DbMemo.h"
#include "platform/print/CheckPrinters.h"
#include "platform/system/FileNoCase.h"
#include "platform/system/ProgramDir.h"
#include "platform/system/SettingsFile.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/CancelFlag.h"
#include "platform/ui/FormPlacement.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ShowingErrors.h"
#include "platform/ui/UserInterface.h"

namespace app {
namespace {

const QString kCaption = QStringLiteral("Quillpost");
const QString kNoDataText = QStringLiteral("Please Open or Create a Quillpost Address file");
// This file is looked up, or created, in the data folder when no recent file is remembered at
// start-up.
const QString kFirstFileName = QStringLiteral("add0001.DBF");
// A window that only reads the table, or changes it on purpose (the filter
// form applies its filter): nothing is held or put back.
constexpr data::HandOffOptions kLendNothing{.suspendDisplay = false,
                                            .eventsOff = false,
                                            .restoreQuery = false,
                                            .restoreRecord = false,
                                            .restoreOrder = false};

// An existing file chosen in the open dialog, with the extension asked for
// (any letter case); another extension is refused in the words given.
std::optional<QString> askFileToOpen(const QString& title, const QString& folder, const QString& filter,
                                     const QString& extension, const QString& wrongExtension)
{
    // Returns nullopt both when the dialog is cancelled and when the chosen file has another
    // extension. QFileInfo::suffix takes only the text after the last dot. With extension "DBF",
    // both "a.dbf" and "a.old.DBF" pass, while "a.dbf.bak" or a name without a dot is refused.
    platform::FileDialogRequest request;
    request.title = title;
    request.directory = folder;
    request.filter = filter;
    request.defaultExtension = extension;
    request.fileMustExist = true;
    const std::optional<QString> path = platform::UserInterface::current().getOpenFileName(request);
    if (path && QFileInfo(*path).suffix().compare(extension, Qt::CaseInsensitive) != 0) {
        platform::ShowInformation(wrongExtension);
        return std::nullopt;
    }
    return path;
}

}  // namespace

// Every menu and button command is wrapped here. The command and the SetButtons refresh run in two
// separate runShowingError calls, so the buttons are recomputed after each command as a step of
// its own.
void TAddressMain::runCommand(const std::function<void()>& command)
{
    platform::runShowingError(command);
    platform::runShowingError([this] { SetButtons(); });
}

// The TableHandOff is a local, so it is built before the window runs and destroyed when window()
// returns or throws. Callers that call ApplyFilter or first() after runHandedOff therefore act on
// the table after the hand-off has ended.
void TAddressMain::runHandedOff(const data::HandOffOptions& options, const std::function<void()>& window)
{
    data::TableHandOff handOff(*this, options);
    window();
}

bool TAddressMain::hasCurrentRecord() const
{
    // A record number one past the record count means there is no current record. For example,
    // with 5 records recNo 5 is a record and recNo 6 is not.
    return TableQPW_->isActive() && TableQPW_->recNo() != TableQPW_->recordCount() + 1;
}

// ---------------------------------------------------------------------------
// Start-up

bool TAddressMain::event(QEvent* event)
{
    // FirstActivation_ limits this to the first Show. The zero-delay timer runs FormActivate once
    // control returns to the event loop, after the show has been handled, and runs it through
    // runCommand.
    if (event->type() == QEvent::Show && FirstActivation_) {
        FirstActivation_ = false;
        QTimer::singleShot(0, this, [this] { runCommand([this] { FormActivate(); }); });
    }
    return QMainWindow::event(event);
}

void TAddressMain::FormActivate()
{
    platform::RestoreFormPlacement(this);
    // The client panel stays hidden while preferences load and the start file opens, and it is
    // shown again at the end.
    ClientPanel->hide();
    setWindowTitle(kCaption);
    NoData->setText(kNoDataText);
    platform::processPendingEvents();
    MemoTracking_ = false;
    TableEventsEnabled_ = true;
    filter_.FilterExpression.clear();

    preferences_ = data::LoadPreferences();
    // This is taken before openStartFile, because the ApplyFilter calls it makes pass
    // GlobalTagId_.
    GlobalTagId_ = preferences_.globalTagId;
    openStartFile();
    if (TableQPW_->isActive())
        ApplyFilter();
    UpdateMenuMRUList();
    SetButtons();
    platform::CheckPrinters();

    // The window is deferred with another zero-delay timer, so start-up finishes, the panel is
    // shown and startedUp is emitted before the Getting Started window appears.
    if (!preferences_.gettingStarted)
        QTimer::singleShot(0, this, [this] { runCommand([this] { ShowGettingStartedWindow(); }); });
    ClientPanel->show();
    emit startedUp();
}

void TAddressMain::openStartFile()
{
    const QString recent = data::GetMRUFile();
    if (!recent.isEmpty()) {
        OpenQPWDBF(recent);
        return;
    }
    // A fresh program folder has no DATA folder yet: make it before the
    // first file is proposed or created.
    QDir().mkpath(dataFolder());
    QString path = platform::findFileNoCase(dataFolder() + kFirstFileName);
    if (path.isEmpty()) {
        path = dataFolder() + kFirstFileName;
        // tellOutcome yields false when creation failed, and the path is then cleared so nothing
        // is opened.
        if (!tellOutcome(data::CreateAddressFile(path, data::currentNewFieldLengths())))
            path.clear();
    }
    if (!path.isEmpty())
        OpenQPWDBF(path);
    else
        showFileClosed();
}

void TAddressMain::ShowGettingStartedWindow()
{
    runHandedOff(kLendNothing, [this] { ShowGettingStarted(this); });
}

// ---------------------------------------------------------------------------
// Opening files

bool TAddressMain::OpenQPWDBF(const QString& path)
{
    // An empty path is refused before any state changes.
    if (path.isEmpty())
        return false;
    bool open = false;
    {
        // The table's controls are disabled only for this block, and held is destroyed before the
        // title and MRU list are updated.
        platform::DisabledControls held(*TableQPW_);
        // app::OpenQPWDBF is given the rebuild dialog. IndexValid_ then just mirrors whether the
        // file ended up open.
        open = app::OpenQPWDBF(path, *TableQPW_, rebuildDialog(this));
        IndexValid_ = open;
        if (open) {
            ClientPanel->setCurrentWidget(Card);
            // The order is set before the filter is applied and before moving to the first record,
            // so the card starts on the first record under that order.
            SetOrderTo(QStringLiteral("Last Name"));
            ApplyFilter();
            TableQPW_->first();
        } else {
            showFileClosed();
        }
    }
    // The open counts as done when the file could be opened at all; a file
    // left closed (its rebuild declined) is not named as the open file.
    if (open) {
        UpdateMRUList(path);
        CurrentFileName_ = path;
        setWindowTitle(kCaption + QStringLiteral(" - ") + path);
    } else {
        CurrentFileName_.clear();
        setWindowTitle(kCaption);
    }
    // Memo search state belongs to the file just left, so its Next button is hidden after every
    // open, whether it succeeded or failed.
    MemoMatchFound_ = false;
    SearchMemoNextButton->hide();
    return open;
}

// Only the page is switched and the order forgotten; the table itself is not closed here.
void TAddressMain::showFileClosed()
{
    NoData->setText(kNoDataText);
    ClientPanel->setCurrentWidget(NoData);
    CurrentOrder_.clear();
}

void TAddressMain::OpenFileMenuClick()
{
    const std::optional<QString> path =
        askFileToOpen(QStringLiteral("Open"), dataFolder(), QStringLiteral("DBF Files|*.dbf"), QStringLiteral("DBF"),
                      QStringLiteral("Must be a DBF file"));
    if (path)
        OpenQPWDBF(*path);
}

// An empty path from createNewDatabase means no file was made. The current table is closed before
// the new file opens, so if that open fails no file is left open. Unlike MRUITemClick, the
// previous file is not reopened.
void TAddressMain::NewFileMenuClick()
{
    QDir().mkpath(dataFolder());
    const QString path = createNewDatabase(this);
    if (path.isEmpty())
        return;
    TableQPW_->close();
    OpenQPWDBF(path);
}

void TAddressMain::rebuildThisFile()
{
    if (!TableQPW_->isActive()) {
        platform::ShowInformation(QStringLiteral("You need to have a database file open first"));
        return;
    }
    // Events stay on during this hand-off, unlike in the cleanup tools.
    runHandedOff({.suspendDisplay = true, .eventsOff = false, .restoreQuery = false, .restoreRecord = false,
                  .restoreOrder = true},
                 [this] { rebuildDialog(this)(*TableQPW_); });
    // The rebuild may leave the table closed, so CheckValidIndex is consulted only while the table
    // is active.
    IndexValid_ = TableQPW_->isActive() && data::CheckValidIndex(*TableQPW_->engine());
    if (!IndexValid_) {
        // A file without its tags is not left open, nor named as the open file.
        TableQPW_->close();
        CurrentFileName_.clear();
        setWindowTitle(kCaption);
        showFileClosed();
        return;
    }
    ApplyFilter();
}

void TAddressMain::rebuildSystemFiles()
{
    runHandedOff(kLendNothing, [this] { ShowSystemReindex(this); });
}

void TAddressMain::preferencesClick()
{
    runHandedOff(kLendNothing, [this] {
        TPreferences dialog(this);
        dialog.exec();
    });
    // Preferences are read again after the dialog, whether it was accepted or not, so GlobalTagId_
    // follows what is stored.
    preferences_ = data::LoadPreferences();
    GlobalTagId_ = preferences_.globalTagId;
}

// ---------------------------------------------------------------------------
// Recent files

void TAddressMain::UpdateMRUList(const QString& path)
{
    // The new list is the stored list with path added by withRecentFile. A failed write is
    // reported once per run through settingsWarningShown_. The menu is rebuilt either way, from
    // whatever GetMRUList then returns.
    if (!data::PutMRUList(data::withRecentFile(data::GetMRUList(), path)) && !settingsWarningShown_) {
        // Told once a run: the program works on, it only forgets.
        settingsWarningShown_ = true;
        platform::ShowInformation(QStringLiteral("Unable to write the settings file ") +
                                  QDir::toNativeSeparators(platform::SettingsFile()) +
                                  QStringLiteral("\r\nRecent files and preferences will not be remembered."));
    }
    UpdateMenuMRUList();
}

void TAddressMain::UpdateMenuMRUList()
{
    const QList<QAction*> actions = FileMenu->actions();
    // createFileMenu adds mruSeparator as its last item, so every action after it is an MRU item
    // and only those are removed.
    for (qsizetype i = actions.indexOf(mruSeparator) + 1; i < actions.size(); ++i) {
        FileMenu->removeAction(actions.at(i));
        // deleteLater is used instead of delete because this runs inside an MRU item's own
        // triggered handler (MRUITemClick, then OpenQPWDBF, then UpdateMRUList). That action must
        // outlive its signal.
        actions.at(i)->deleteLater();
    }
    for (const QString& path : data::GetMRUList()) {
        // The path is the caption; "&&" keeps an ampersand in it from
        // becoming a mnemonic.
        QString caption = path;
        QAction* item = FileMenu->addAction(caption.replace(QLatin1Char('&'), QLatin1String("&&")));
        item->setObjectName(QStringLiteral("MRUItem"));
        item->setData(path);
        // path is captured by value, so each item opens the file it shows.
        connect(item, &QAction::triggered, this, [this, path] { runCommand([this, path] { MRUITemClick(path); }); });
    }
}

void TAddressMain::MRUITemClick(const QString& path)
{
    // previous is empty when no file was open, and then a failed open reopens nothing. Otherwise a
    // failed open falls back to the file that was open before.
    const QString previous = TableQPW_->isActive() ? CurrentFileName_ : QString();
    OpenQPWDBF(path);
    if (!TableQPW_->isActive() && !previous.isEmpty())
        OpenQPWDBF(previous);
}

// ---------------------------------------------------------------------------
// Navigation and editing

void TAddressMain::RecordFirstClick()
{
    if (TableQPW_->isActive())
        TableQPW_->first();
}

void TAddressMain::RecordPrevClick()
{
    if (TableQPW_->isActive() && !TableQPW_->prior())
        beep();
}

void TAddressMain::RecordNextClick()
{
    if (TableQPW_->isActive() && !TableQPW_->next())
        beep();
}

void TAddressMain::RecordLastClick()
{
    if (TableQPW_->isActive())
        TableQPW_->last();
}

void TAddressMain::EditButtonClick()
{
    // Beeps when there is no current record or an edit is already in progress.
    if (!hasCurrentRecord() || TableQPW_->isEditing()) {
        beep();
        return;
    }
    TableQPW_->edit();
}

void TAddressMain::CancelButtonClick()
{
    if (TableQPW_->isEditing())
        TableQPW_->cancel();
}

// ---------------------------------------------------------------------------
// Filters

int TAddressMain::ApplyFilter()
{
    platform::BusyCursor busy;
    // With no table open, the query string is still built into filter_, ready for when a file
    // opens, and 0 matches is reported.
    if (!TableQPW_->isActive()) {
        data::BuildQueryString(filter_, GlobalTagId_);
        return 0;
    }
    const data::FilterOutcome outcome = data::applyFilterTo(*TableQPW_->engine(), filter_, GlobalTagId_);
    // An applied filter has been counted already.
    TableQPW_->resync(outcome.result == data::FilterResult::Applied
                          ? std::optional<uint32_t>(static_cast<uint32_t>(outcome.matches))
                          : std::nullopt);
    // outcome.matches is returned whatever the result; only TooComplex adds a message.
    if (outcome.result == data::FilterResult::TooComplex)
        platform::ShowInformation(QStringLiteral("Sorry - filter is too complex.Please simplify it."));
    return outcome.matches;
}

void TAddressMain::FilterButtonClick()
{
    if (Editing_) {
        beep();
        return;
    }
    // kept is a copy taken before the form opens. The form edits filter_ through *this, and if the
    // form is not accepted filter_ is set back to the copy. ApplyFilter runs in both cases.
    const data::FilterState kept = filter_;
    runHandedOff(kLendNothing, [this, &kept] {
        TAddressQueryForm form(*this);
        if (form.exec() != QDialog::Accepted)
            filter_ = kept;
    });
    ApplyFilter();
}

void TAddressMain::mnuClearFilterClick()
{
    data::ClearQueryVars(filter_);
    ApplyFilter();
    if (TableQPW_->isActive())
        TableQPW_->first();
}

void TAddressMain::ClearfilterButtonClick()
{
    mnuClearFilterClick();
}

void TAddressMain::mnuSaveFilterClick()
{
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Save Filter");
    // filterFolder_ starts empty, so the first save proposes the program folder. After that it
    // proposes the folder of the last chosen path, which is kept even when the overwrite question
    // is declined.
    request.directory = filterFolder_.isEmpty() ? platform::ProgramDir() : filterFolder_;
    request.fileName = QStringLiteral("*.FLT");
    request.filter = QStringLiteral("Filter files|*.FLT");
    request.defaultExtension = QStringLiteral("FLT");
    const std::optional<QString> chosen = platform::UserInterface::current().getSaveFileName(request);
    if (!chosen)
        return;
    // filterSavePath yields nullopt for a name it refuses, and that is reported as a missing .FLT
    // extension.
    const std::optional<QString> path = data::filterSavePath(*chosen);
    if (!path) {
        platform::ShowInformation(QStringLiteral("Must have a .FLT extension"));
        return;
    }
    filterFolder_ = QFileInfo(*path).absolutePath();
    // An existing file, matched in any letter case, is overwritten only after a Yes; No is the
    // default answer.
    if (!platform::findFileNoCase(*path).isEmpty() &&
        !platform::AskYesNoDefaultNo(*path + QStringLiteral(" already exists.\r\nDo you want to overwrite it?"),
                                     QStringLiteral("Warning!")))
        return;
    data::SaveFilterTo(filter_, *path);
}

void TAddressMain::mnuRestoreFilterClick()
{
    // Restore always starts in the program folder, not in filterFolder_. The filter is applied
    // only when the file could be read.
    const std::optional<QString> path =
        askFileToOpen(QStringLiteral("Restore Filter"), platform::ProgramDir(), QStringLiteral("Filter Files|*.flt"),
                      QStringLiteral("FLT"), QStringLiteral("Must be a Filter (.FLT) file"));
    if (!path)
        return;
    if (!data::RestoreFilterFrom(filter_, *path)) {
        platform::ShowInformation(QStringLiteral("Unable to read ") + QDir::toNativeSeparators(*path));
        return;
    }
    ApplyFilter();
}

void TAddressMain::mnuTagAllFilterMatchesClick()
{
    if (!platform::AskYesNo(QStringLiteral("Tag all records matching filter?"), QStringLiteral("TAG ALL")))
        return;
    // This hand-off restores nothing, and the view moves to its first record afterwards.
    runHandedOff({.suspendDisplay = true, .eventsOff = true, .restoreQuery = false, .restoreRecord = false,
                  .restoreOrder = false},
                 [this] { ShowTagAll(this, *TableQPW_, GlobalTagId_); });
    TableQPW_->first();
}

// ---------------------------------------------------------------------------
// Record text and the about box

void TAddressMain::ToClipboardClick()
{
    runHandedOff(kLendNothing, [this] { ToClipboard1Click(this, *TableQPW_); });
}

void TAddressMain::AboutClick()
{
    runHandedOff(kLendNothing, [this] { showAboutBox(this); });
}

// ---------------------------------------------------------------------------
// Closing and placement

void TAddressMain::closeEvent(QCloseEvent* event)
{
    // Closing is never refused: an edit not saved is dropped without asking.
    platform::runShowingError([this] { FormCloseQuery(); });
    // Placement is saved after FormCloseQuery has run, and the event is then accepted.
    platform::SaveFormPlacement(this);
    event->accept();
}

void TAddressMain::FormCloseQuery()
{
    // Any pending edit is cancelled before the table is closed.
    if (TableQPW_->isActive()) {
        if (TableQPW_->isEditing())
            TableQPW_->cancel();
        TableQPW_->close();
    }
}

void TAddressMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    keepOnScreen();
}

// Only a visible window in the normal state is moved. Each axis snaps to the area's near edge only
// when the frame overflows the far side and does not already start at or before the near edge. For
// example, with an area spanning x 0 to 1919, a frame at x 1500 to 2100 moves to x 0, while one at
// x -10 to 2000 stays put.
void TAddressMain::keepOnScreen()
{
    if (windowState() != Qt::WindowNoState || !isVisible())
        return;
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = frameGeometry();
    if (frame.right() > area.right() && frame.left() > area.left())
        frame.moveLeft(area.left());
    if (frame.bottom() > area.bottom() && frame.top() > area.top())
        frame.moveTop(area.top());
    // move takes the frame's top-left, and the call is skipped when nothing changed.
    if (frame.topLeft() != frameGeometry().topLeft())
        move(frame.topLeft());
}

}  // namespace app
