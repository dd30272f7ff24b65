#pragma once
// TAddressMain: the program's main window — the address card over the one
// open address file, one record at a time, with the toolbar, the menus and
// the status line from which every other window is opened.
//
// It owns the address table (TableQPW, opened exclusively) and the state
// other windows read through data::AddressBook: the file name, the filter,
// the sort order, the tagging identifier, the table-events switch. Every
// other window is modal and borrows the table through a data::TableHandOff,
// which puts query, record, order and display back however it ends.
//
// The window's commands are its slots; none lets an exception reach Qt's
// event loop. Start-up runs on the first activation (FormActivate).
// Requires: a QApplication exists; one instance per process.
#include <QMainWindow>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <array>
#include <functional>

#include "data/AddressBook.h"
#include "data/FilterQuery.h"
#include "data/Preferences.h"
#include "data/TableHandOff.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace platform {
class DataSource;
class DataTable;
class DbCheckBox;
class DbEdit;
class DbMemo;
}  // namespace platform

namespace app {

class OvertypeFilter;

class TAddressMain : public QMainWindow, public data::AddressBook {
    Q_OBJECT
public:
    explicit TAddressMain(QWidget* parent = nullptr);
    ~TAddressMain() override;

    // --- data::AddressBook ------------------------------------------------
    platform::DataTable& TableQPW() override { return *TableQPW_; }
    platform::DataSource& DataSourceQPW() override { return *DataSourceQPW_; }
    QString CurrentFileName() const override { return CurrentFileName_; }
    QString FilterExpression() const override { return filter_.FilterExpression; }
    int ApplyFilter() override;
    QString CurrentOrder() const override { return CurrentOrder_; }
    void SetCurrentOrder(const QString& tagName) override;
    QString GlobalTagId() const override { return GlobalTagId_; }
    bool TableEventsEnabled() const override { return TableEventsEnabled_; }
    void setTableEventsEnabled(bool on) override { TableEventsEnabled_ = on; }
    void SetExtraFields(bool visible) override;
    void SetButtons() override;

    // --- State the tests and other windows read -----------------------------
    bool Editing() const { return Editing_; }
    bool insertMode() const;
    const data::FilterState& filterState() const { return filter_; }
    data::FilterState& filterState() { return filter_; }
    // The card's control that shows a field, by the field's name (LNAME...),
    // and its label (a button for the date); nullptr for none. The filter
    // form mirrors the card with them.
    QWidget* fieldControl(const QString& fieldName) const;
    QWidget* fieldCaption(const QString& fieldName) const;
    QWidget* card() const { return Card; }
    QCheckBox* taggedBox() const;

    // --- Commands -------------------------------------------------------
    // Opens an address file as the open file (asking to rebuild a damaged
    // index); true when it is open afterwards.
    bool OpenQPWDBF(const QString& path);
    void UpdateFilterStatus();
    // The recent-files list in the settings and in the "&File" menu.
    void UpdateMRUList(const QString& path);
    void UpdateMenuMRUList();

    void RecordFirstClick();
    void RecordPrevClick();
    void RecordNextClick();
    void RecordLastClick();
    void AddButtonClick();
    void EditButtonClick();
    void SaveButtonClick();
    void CancelButtonClick();
    void DeleteButtonClick();
    void mnuCloneClick();
    void DateLabelClick();

    // Sort orders, search, browse, tags, memo search.
    void SetOrderTo(const QString& name);
    void SearchButtonClick();
    void BrowseButtonClick();
    void ToggleTag();
    void ClearTags1Click();
    void SearchMemoButtonClick();
    void SearchMemoNextButtonClick();

    void FilterButtonClick();
    void mnuClearFilterClick();
    void ClearfilterButtonClick();
    void mnuSaveFilterClick();
    void mnuRestoreFilterClick();
    void mnuTagAllFilterMatchesClick();

    // Phone dialer: "Dial Phone &1" dials PHONE, "Dial Phone &2" PHONE2.
    void DialButtonClick(const QString& phoneField);

    // Import and export (QpmainTransfer.cpp).
    void mnuImportASCIIClick();
    void mnuImportDBFClick();
    void mnuImportVCardClick();
    void ImportfromClick();
    void mnuImportFromQuillpost2xFileClick();
    void CopyRecordsOutMnuClick();
    // Form letters (QpmainLetters.cpp).
    void LettersButtonClick();
    // Labels (QpmainLabels.cpp).
    void LabelsButtonClick();
    // Data clean-up: the "&Utilities" menu's tools (QpmainCleanup.cpp).
    void CheckState1Click();
    void DuplicatesReport1Click();
    void CaseConversion1Click();
    void SearchReplaceFieldValues1Click();
    void DeleteRecords1Click();
    // Bulk mail: the ZIP code count (QpmainBulkMail.cpp).
    void CountZipCodes1Click();

signals:
    // After the first activation has run (tests wait for it).
    void startedUp();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* fieldLabel(const QString& fieldName) const;
    // Construction (FormCreate), in order.
    void createTable();
    void createControls();
    QWidget* createNamePanel();
    QWidget* createAddressPage();
    QWidget* createMemoPage();
    QWidget* createBottomBar();
    void createToolBar();
    void createStatusLine();
    void createMenus();
    void createFileMenu();
    void createEditMenu();
    void createRecordMenu();
    void createPrintAndUtilityMenus();
    void createUtilitiesMenu();
    void createHelpMenu();
    void createLettersCommands();
    void createLabelsCommands();
    void connectTable();
    void setHelpTexts();
    static constexpr int kHelpContext = 1029;
    QAction* addMenuAction(QMenu* menu, const char* name, const QString& caption,
                           std::function<void()> handler, const QKeySequence& shortcut = {});
    platform::DbEdit* addFieldEdit(const char* name, const char* field, const QString& caption);

    // Start-up and closing.
    void FormActivate();
    void openStartFile();
    void ShowGettingStartedWindow();
    void FormCloseQuery();
    void keepOnScreen();

    // File commands.
    void NewFileMenuClick();
    void OpenFileMenuClick();
    void MRUITemClick(const QString& path);
    void rebuildThisFile();
    void rebuildSystemFiles();
    void preferencesClick();
    void showFileClosed();

    // Commands run from the keyboard.
    bool FormKeyDown(QWidget* target, QKeyEvent* key);
    void SaveAndOfferAnother();
    bool taggedBoxEvent(QEvent* event);
    void createSortMenu();
    void SetMenuOrder(const QAction* item);
    // The name of the order with the check mark.
    QString currentOrderName() const;
    void ToClipboardClick();
    void AboutClick();

    // Table events.
    void TableAfterInsertOrEdit();
    void TableAfterPost();
    void TableAfterCancel();
    void DataSourceQPWDataChange();

    // Runs a command: catches what it throws (shown in the error box) and
    // ends with SetButtons.
    void runCommand(const std::function<void()>& command);
    // Lends the table to a window: `window` runs between a TableHandOff's
    // save and its restore.
    void runHandedOff(const data::HandOffOptions& options, const std::function<void()>& window);
    bool hasCurrentRecord() const;
    bool isDataEntryControl(const QWidget* control) const;
    // A field edit of the card, or the memo's text area.
    bool isCardEditor(const QObject* object) const;
    // The ASCII, DBF and vCard imports: the main table closed, the window
    // run on a table of its own over the file, the file opened again.
    enum class OwnTableImport { Ascii, Dbf, VCard };
    void importWithOwnTable(OwnTableImport kind);
    void importOlderFile(bool version2);
    // Shows or hides a control that SetButtons governs, keeping hidden the
    // controls whose windows are not built yet.
    void setShown(QWidget* control, bool shown);

    // --- State ------------------------------------------------------------
    platform::DataTable* TableQPW_ = nullptr;
    platform::DataSource* DataSourceQPW_ = nullptr;
    QString CurrentFileName_;
    QString CurrentOrder_;
    data::FilterState filter_;
    QString GlobalTagId_;
    data::Preferences preferences_;
    bool Editing_ = false;
    bool TableEventsEnabled_ = true;
    bool MemoTracking_ = false;
    bool IndexValid_ = false;
    bool FirstActivation_ = true;
    bool MemoMatchFound_ = false;
    QString MemoSearchText_;
    bool settingsWarningShown_ = false;
    QString filterFolder_;  // where the last filter was saved
    OvertypeFilter* overtype_ = nullptr;

    // --- Controls (the window owns them) ------------------------------------
    QStackedWidget* ClientPanel = nullptr;
    QWidget* Card = nullptr;
    QLabel* NoData = nullptr;
    QFrame* NamePanel = nullptr;
    QTabWidget* AddressTabs = nullptr;
    QWidget* AddressPage = nullptr;
    platform::DbEdit* Last = nullptr;
    platform::DbEdit* First = nullptr;
    platform::DbEdit* Middle = nullptr;
    platform::DbEdit* Date = nullptr;
    platform::DbCheckBox* Tagged = nullptr;
    platform::DbMemo* Memo = nullptr;
    QPushButton* DateLabel = nullptr;
    QPushButton* DialButton = nullptr;
    QPushButton* DialButton2 = nullptr;
    QPushButton* SearchMemoButton = nullptr;
    QPushButton* SearchMemoNextButton = nullptr;
    QToolButton* RecordFirst = nullptr;
    QToolButton* RecordPrev = nullptr;
    QToolButton* RecordNext = nullptr;
    QToolButton* RecordLast = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* EditButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* Exitbutton = nullptr;
    QPushButton* ClearfilterButton = nullptr;
    QToolButton* LabelsButton = nullptr;
    QToolButton* LettersButton = nullptr;
    QToolButton* Envelopesbutton = nullptr;
    QToolButton* ReportsButton = nullptr;
    QToolButton* BrowseButton = nullptr;
    QToolButton* SearchButton = nullptr;
    QToolButton* FilterButton = nullptr;
    QToolButton* MouseHelpButton = nullptr;
    QLabel* SortStatus = nullptr;
    QLabel* FilterStatus = nullptr;
    // The card's edits by field name, and their labels.
    std::vector<std::pair<QString, QWidget*>> fieldControls_;
    std::vector<std::pair<QString, QWidget*>> fieldLabels_;
    // A toolbar shows and hides its buttons through their actions.
    QHash<QWidget*, QAction*> toolBarActions_;
    QSet<QWidget*> hiddenUntilBuilt_;

    // --- Menus --------------------------------------------------------------
    QMenu* FileMenu = nullptr;
    QMenu* EditMenu = nullptr;
    QMenu* RecordMenu = nullptr;
    QMenu* SortMenu = nullptr;
    QMenu* UtilitiesMenu = nullptr;
    QMenu* PrintMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QAction* mnuNewFile = nullptr;
    QAction* mnuOpenFile = nullptr;
    QAction* mnuBrowse = nullptr;
    QAction* mnuSearch = nullptr;
    QAction* mnuImport = nullptr;
    QAction* mnuImportDbf = nullptr;
    QAction* mnuImportAscii = nullptr;
    QAction* mnuExport = nullptr;
    QAction* mnuSetFilter = nullptr;
    QAction* mnuClearFilter = nullptr;
    QAction* mnuSaveFilter = nullptr;
    QAction* mnuRestoreFilter = nullptr;
    QAction* ClearTags1 = nullptr;
    QAction* mnuTagAllFilterMatches = nullptr;
    QAction* mnuRebuildIndexes = nullptr;
    QAction* mnuRebuildSystem = nullptr;
    QAction* mnuPreferences = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mruSeparator = nullptr;
    QAction* mnuAdd = nullptr;
    QAction* mnuEdit = nullptr;
    QAction* mnuDelete = nullptr;
    QAction* ToClipboard1 = nullptr;
    QAction* mnuClone = nullptr;
};

}  // namespace app
