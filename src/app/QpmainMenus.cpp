// TAddressMain: the menus, the wiring of buttons to their commands, and the
// "What's this?" texts of the card.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include "app/Qpmain.h"
#include "platform/dbcontrols/DbCheckBox.h"
#include "platform/dbcontrols/DbEdit.h"
#include "platform/dbcontrols/DbMemo.h"
#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"
#include "platform/ui/WhatsThis.h"

namespace app {
namespace {

// "How to Use Help" and "&Contents" open these.
constexpr int kHelpOnHelpContext = 1000;

}  // namespace

// Every action made here runs its handler through runCommand, just as the buttons in createMenus
// do. An empty shortcut leaves the action without one. The action is returned so callers can keep
// it, as createFileMenu does with its mnu members.
QAction* TAddressMain::addMenuAction(QMenu* menu, const char* name, const QString& caption,
                                     std::function<void()> handler, const QKeySequence& shortcut)
{
    auto* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [this, handler] { runCommand(handler); });
    return action;
}

// The call order sets the menu bar order: File, Record, Sort, Utilities, Print, Help. EditMenu is
// never put on the bar. SortMenu is created here and filled by createSortMenu.
void TAddressMain::createMenus()
{
    createFileMenu();
    createEditMenu();
    createRecordMenu();
    SortMenu = menuBar()->addMenu(QStringLiteral("&Sort"));
    SortMenu->setObjectName(QStringLiteral("SortMenu"));
    createSortMenu();
    createPrintAndUtilityMenus();
    createHelpMenu();

    // handler is copied into the connection, so each button keeps its own command for the window's
    // lifetime.
    auto connectButton = [this](QAbstractButton* button, std::function<void()> handler) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] { runCommand(handler); });
    };
    connectButton(RecordFirst, [this] { RecordFirstClick(); });
    connectButton(RecordPrev, [this] { RecordPrevClick(); });
    connectButton(RecordNext, [this] { RecordNextClick(); });
    connectButton(RecordLast, [this] { RecordLastClick(); });
    connectButton(AddButton, [this] { AddButtonClick(); });
    connectButton(EditButton, [this] { EditButtonClick(); });
    connectButton(DeleteButton, [this] { DeleteButtonClick(); });
    connectButton(DateLabel, [this] { DateLabelClick(); });
    connectButton(BrowseButton, [this] { BrowseButtonClick(); });
    connectButton(SearchButton, [this] { SearchButtonClick(); });
    connectButton(SearchMemoButton, [this] { SearchMemoButtonClick(); });
    connectButton(SearchMemoNextButton, [this] { SearchMemoNextButtonClick(); });
    connectButton(SaveButton, [this] { SaveButtonClick(); });
    connectButton(CancelButton, [this] { CancelButtonClick(); });
    connectButton(FilterButton, [this] { FilterButtonClick(); });
    connectButton(ClearfilterButton, [this] { ClearfilterButtonClick(); });
    // Both dial buttons share one handler and are told apart by the field name they pass.
    connectButton(DialButton, [this] { DialButtonClick(QStringLiteral("PHONE")); });
    connectButton(DialButton2, [this] { DialButtonClick(QStringLiteral("PHONE2")); });
    // Exit calls close directly, without runCommand; closeEvent wraps its own work in
    // runShowingError.
    connect(Exitbutton, &QPushButton::clicked, this, &QWidget::close);

    // The windows of these commands come with their own work; until then
    // their buttons and menu items are not shown.
    for (QWidget* control : std::initializer_list<QWidget*>{Envelopesbutton, ReportsButton})
        hiddenUntilBuilt_.insert(control);
    for (QWidget* control : hiddenUntilBuilt_) {
        control->hide();
        if (QAction* action = toolBarActions_.value(control))
            action->setVisible(false);
    }
    // These add items to PrintMenu, so they must come after createPrintAndUtilityMenus.
    createLabelsCommands();
    createLettersCommands();
}

void TAddressMain::createFileMenu()
{
    FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    mnuNewFile = addMenuAction(FileMenu, "NewFileMenu", QStringLiteral("&New Address Database"),
                               [this] { NewFileMenuClick(); });
    mnuOpenFile = addMenuAction(FileMenu, "OpenFileMenu", QStringLiteral("&Open Address DataBase"),
                                [this] { OpenFileMenuClick(); });
    FileMenu->addSeparator();
    mnuBrowse = addMenuAction(FileMenu, "mnuBrowse", QStringLiteral("&Browse"), [this] { BrowseButtonClick(); },
                              QKeySequence(Qt::CTRL | Qt::Key_B));
    mnuSearch = addMenuAction(FileMenu, "mnuSearch", QStringLiteral("&Search"), [this] { SearchButtonClick(); },
                              QKeySequence(Qt::CTRL | Qt::Key_S));
    FileMenu->addSeparator();
    QMenu* import = FileMenu->addMenu(QStringLiteral("&Import"));
    import->setObjectName(QStringLiteral("ImportMenu"));
    // mnuImport keeps the submenu's own action, so the whole Import submenu can be handled as a
    // single item.
    mnuImport = import->menuAction();
    mnuImportDbf = addMenuAction(import, "mnuImportDbf", QStringLiteral("Import from &DBF File"),
                                 [this] { mnuImportDBFClick(); });
    mnuImportAscii = addMenuAction(import, "mnuImportAscii", QStringLiteral("Import from &ASCII File"),
                                   [this] { mnuImportASCIIClick(); });
    // The two Quillpost import items are not kept in members.
    addMenuAction(import, "mnuImport1x", QStringLiteral("Import from Quillpost 1.x DBF"), [this] { ImportfromClick(); });
    addMenuAction(import, "mnuImport2x", QStringLiteral("Import from Quillpost 2.x DBF"),
                  [this] { mnuImportFromQuillpost2xFileClick(); });
    addMenuAction(import, "mnuImportVCard", QStringLiteral("Import from v&Card"), [this] { mnuImportVCardClick(); });
    mnuExport = addMenuAction(FileMenu, "mnuExport", QStringLiteral("&Export "), [this] { CopyRecordsOutMnuClick(); });
    FileMenu->addSeparator();
    mnuSetFilter = addMenuAction(FileMenu, "mnuSetFilter", QStringLiteral("Set &Filter"),
                                 [this] { FilterButtonClick(); }, QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuClearFilter = addMenuAction(FileMenu, "mnuClearFilter", QStringLiteral("&Clear Filter"),
                                   [this] { mnuClearFilterClick(); });
    mnuSaveFilter = addMenuAction(FileMenu, "mnuSaveFilter", QStringLiteral("&Save Filter"),
                                  [this] { mnuSaveFilterClick(); });
    mnuRestoreFilter = addMenuAction(FileMenu, "mnuRestoreFilter", QStringLiteral("&Restore Filter"),
                                     [this] { mnuRestoreFilterClick(); });
    FileMenu->addSeparator();
    ClearTags1 = addMenuAction(FileMenu, "ClearTags1", QStringLiteral("Clear &Tags"), [this] { ClearTags1Click(); });
    mnuTagAllFilterMatches = addMenuAction(FileMenu, "mnuTagAllFilterMatches", QStringLiteral("&Tag All Filter Matches"),
                                           [this] { mnuTagAllFilterMatchesClick(); });
    FileMenu->addSeparator();
    mnuRebuildIndexes = addMenuAction(FileMenu, "mnuRebuildIndexes", QStringLiteral("&Rebuild Indexes for this file"),
                                      [this] { rebuildThisFile(); });
    mnuRebuildSystem = addMenuAction(FileMenu, "mnuRebuildSystem", QStringLiteral("Rebuild S&ystem File indexes"),
                                     [this] { rebuildSystemFiles(); });
    mnuPreferences = addMenuAction(FileMenu, "mnuPreferences", QStringLiteral("Pre&ferences"),
                                   [this] { preferencesClick(); });
    FileMenu->addSeparator();
    // Exit is made directly rather than through addMenuAction, so it bypasses runCommand.
    mnuExit = FileMenu->addAction(QStringLiteral("E&xit "));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    // This must stay the last item added here, because UpdateMenuMRUList removes every action
    // after it and puts the recent files there.
    mruSeparator = FileMenu->addSeparator();
}

// Each action is added to the main window itself, so its shortcut fires anywhere in the window
// although the menu is never shown. The handler calls the named method on whichever widget has
// focus at that moment through QMetaObject::invokeMethod. With no focused widget, nothing is
// called.
void TAddressMain::createEditMenu()
{
    // Not shown: its shortcuts act on the focused edit of the card.
    EditMenu = new QMenu(QStringLiteral("Ed&it"), this);
    EditMenu->setObjectName(QStringLiteral("EditMenu"));
    struct EditCommand {
        const char* name;
        const char* caption;
        QKeySequence::StandardKey key;
        const char* slot;
    };
    const EditCommand commands[] = {
        {"mnuUndo", "&Undo typing", QKeySequence::Undo, "undo"},
        {"mnuCut", "Cu&t", QKeySequence::Cut, "cut"},
        {"mnuCopy", "&Copy", QKeySequence::Copy, "copy"},
        {"mnuPaste", "&Paste", QKeySequence::Paste, "paste"},
    };
    for (const EditCommand& command : commands) {
        QAction* action = EditMenu->addAction(QLatin1String(command.caption));
        action->setObjectName(QLatin1String(command.name));
        action->setShortcut(command.key);
        action->setShortcutContext(Qt::WindowShortcut);
        // slot points at a string literal, which lives for the whole run, so the lambda can keep
        // the bare pointer.
        const char* slot = command.slot;
        connect(action, &QAction::triggered, this, [slot] {
            if (QWidget* focused = QApplication::focusWidget())
                QMetaObject::invokeMethod(focused, slot);
        });
        addAction(action);
    }
}

void TAddressMain::createRecordMenu()
{
    RecordMenu = menuBar()->addMenu(QStringLiteral("&Record"));
    RecordMenu->setObjectName(QStringLiteral("RecordMenu"));
    // Ctrl with the arrow keys steps through records: Up for first, Left for previous, Right for
    // next, Down for last.
    addMenuAction(RecordMenu, "mnuFirst", QStringLiteral("&First"), [this] { RecordFirstClick(); },
                  QKeySequence(Qt::CTRL | Qt::Key_Up));
    addMenuAction(RecordMenu, "mnuPrevious", QStringLiteral("&Previous"), [this] { RecordPrevClick(); },
                  QKeySequence(Qt::CTRL | Qt::Key_Left));
    addMenuAction(RecordMenu, "mnuNext", QStringLiteral("&Next"), [this] { RecordNextClick(); },
                  QKeySequence(Qt::CTRL | Qt::Key_Right));
    addMenuAction(RecordMenu, "mnuLast", QStringLiteral("&Last"), [this] { RecordLastClick(); },
                  QKeySequence(Qt::CTRL | Qt::Key_Down));
    RecordMenu->addSeparator();
    // Add, Edit and Delete use the same handlers as the card's buttons wired in createMenus.
    mnuAdd = addMenuAction(RecordMenu, "mnuAdd", QStringLiteral("&Add"), [this] { AddButtonClick(); });
    mnuEdit = addMenuAction(RecordMenu, "mnuEdit", QStringLiteral("&Edit"), [this] { EditButtonClick(); });
    mnuDelete = addMenuAction(RecordMenu, "mnuDelete", QStringLiteral("&Delete"), [this] { DeleteButtonClick(); });
    RecordMenu->addSeparator();
    ToClipboard1 = addMenuAction(RecordMenu, "ToClipboard1", QStringLiteral("Copy To &Clipboard"),
                                 [this] { ToClipboardClick(); });
    mnuClone = addMenuAction(RecordMenu, "mnuClone", QStringLiteral("Create a Duplicate &Record (Clone)"),
                             [this] { mnuCloneClick(); });
}

// Utilities is added before Print, so it sits to its left on the bar, and it is filled at once by
// createUtilitiesMenu.
void TAddressMain::createPrintAndUtilityMenus()
{
    UtilitiesMenu = menuBar()->addMenu(QStringLiteral("&Utilities"));
    UtilitiesMenu->setObjectName(QStringLiteral("UtilitiesMenu"));
    createUtilitiesMenu();
    PrintMenu = menuBar()->addMenu(QStringLiteral("&Print"));
    PrintMenu->setObjectName(QStringLiteral("PrintMenu"));
}

void TAddressMain::createHelpMenu()
{
    HelpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    // Contents and Search open the help window at kHelpContext, then show its contents or start an
    // empty search.
    addMenuAction(HelpMenu, "mnuContents", QStringLiteral("&Contents"),
                  [] { platform::HelpWindow::open(kHelpContext)->showContents(); });
    addMenuAction(HelpMenu, "mnuGettingStarted", QStringLiteral("&Getting Started"),
                  [this] { ShowGettingStartedWindow(); });
    addMenuAction(HelpMenu, "mnuAbout", QStringLiteral("&About..."), [this] { AboutClick(); });
    addMenuAction(HelpMenu, "mnuSearchHelp", QStringLiteral("Search for Help On"),
                  [] { platform::HelpWindow::open(kHelpContext)->search(QString()); });
    addMenuAction(HelpMenu, "mnuHelpOnHelp", QStringLiteral("How to Use Help"),
                  [] { platform::ShowHelpTopic(kHelpOnHelpContext); });
    // F1 opens the window's own topic.
    auto* contextHelp = new QAction(this);
    // The action belongs to the window rather than to any menu, so its shortcut works anywhere in
    // the window with no visible item.
    contextHelp->setShortcut(QKeySequence::HelpContents);
    connect(contextHelp, &QAction::triggered, this, [] { platform::ShowHelpTopic(kHelpContext); });
    addAction(contextHelp);
}

}  // namespace app
