// TAddressMain: construction — the table, the controls of the address card,
// the toolbar, the status line and the menus. The commands are in
// QpmainCommands.cpp, the enabling rules and the keyboard in
// QpmainButtons.cpp.
#include "app/Qpmain.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/AppIcon.h"
#include "platform/ui/DialogHelpers.h"
#include "app/Overtype.h"
#include "data/AddressCalcFields.h"
#include "data/AddressFile.h"
#include "platform/db/DataSource.h"
#include "platform/db/DataTable.h"
#include "platform/dbcontrols/DbCheckBox.h"
#include "platform/dbcontrols/DbEdit.h"
#include "platform/dbcontrols/DbMemo.h"
#include "platform/ui/FormPlacement.h"
#include "platform/ui/WhatsThis.h"

namespace app {
namespace {


// setBuddy ties the caption to its edit, so a mnemonic in the caption moves focus to the edit.
QLabel* captionFor(QWidget* buddy, const QString& caption)
{
    auto* label = new QLabel(caption);
    label->setBuddy(buddy);
    return label;
}

// Text-only, auto-raised toolbar buttons that never take focus, so a click leaves the keyboard
// focus in the card's edit.
QToolButton* toolButton(const char* name, const QString& caption, const QString& hint)
{
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// An edit of the card: its control name, its field and its caption.
struct CardField {
    // Becomes the edit's objectName; addFieldEdit appends "Label" to it for the caption's
    // objectName.
    const char* control;
    // The key under which the edit and caption are registered; fieldControl and fieldCaption match
    // it case-insensitively.
    const char* field;
    const char* caption;
};

// The address page's two columns, in tab order.
constexpr CardField kAddressColumn[] = {
    {"Street", "STREET", "Address 1"}, {"Street2", "STREET2", "Address 2"}, {"City", "CITY", "City"},
    {"State", "STATE", "State or Prov"}, {"Zip", "ZIP", "Zip or Postal "}, {"Country", "COUNTRY", "Country"},
};
// Seven rows against the address column's six. The address column's spare row takes the date, and
// the row below the phone column holds Tagged.
constexpr CardField kPhoneColumn[] = {
    {"Phone", "PHONE", "Phone 1"}, {"Phone2", "PHONE2", "Phone 2"}, {"Fax", "FAX", "Fax"},
    {"Email", "EMAIL", "E-mail"},  {"Codes", "CODES", "Codes"},     {"User1", "USER1", "Comment 1"},
    {"User2", "USER2", "Comment 2"},
};

// Arrow-only navigation buttons that never take focus, like the toolbar's.
QToolButton* arrowButton(const char* name, Qt::ArrowType arrow, const QString& hint)
{
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setArrowType(arrow);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

// The steps run in a fixed order. overtype_ must exist before createControls, whose edits it
// watches. The table and its data source come before the controls that bind to DataSourceQPW_.
// connectTable and setHelpTexts run once every control exists.
TAddressMain::TAddressMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TAddressMain"));
    setWindowTitle(QStringLiteral("Quillpost"));
    setWindowIcon(applicationIcon());
    QFont font(QStringLiteral("Arial"));
    // The family becomes Arial, but the point size stays the application's.
    font.setPointSize(QApplication::font().pointSize());
    setFont(font);
    platform::setMainWindow(this);
    overtype_ = new OvertypeFilter(this);
    createTable();
    createControls();
    createToolBar();
    createStatusLine();
    createMenus();
    connectTable();
    setHelpTexts();
    // The filter is installed on the application, so it sees events for every object, not only
    // this window's.
    qApp->installEventFilter(this);
}

TAddressMain::~TAddressMain()
{
    // The filter was installed on the application rather than on the window, so it is removed
    // explicitly when the window is destroyed.
    qApp->removeEventFilter(this);
}

void TAddressMain::createTable()
{
    // Owned by the window through its parent.
    TableQPW_ = new platform::DataTable(this);
    data::configureAddressFields(*TableQPW_);
    TableQPW_->setCalcFieldsHandler(
        [this](platform::DataTable& table) { data::calculateAddressFields(table, GlobalTagId_); });
    DataSourceQPW_ = new platform::DataSource(this);
    DataSourceQPW_->setDataSet(TableQPW_);
}

void TAddressMain::createControls()
{
    Card = new QWidget;
    Card->setObjectName(QStringLiteral("Card"));
    auto* cardLayout = new QVBoxLayout(Card);
    cardLayout->addWidget(createNamePanel());
    AddressTabs = new QTabWidget;
    AddressTabs->setObjectName(QStringLiteral("AddressTabs"));
    AddressTabs->addTab(createAddressPage(), QStringLiteral("Address &Information"));
    AddressTabs->addTab(createMemoPage(), QStringLiteral("&Memo"));
    // Stretch 1 gives the tabs all spare height between the name panel and the bottom bar.
    cardLayout->addWidget(AddressTabs, 1);
    cardLayout->addWidget(createBottomBar());

    NoData = new QLabel;
    NoData->setObjectName(QStringLiteral("NoData"));
    NoData->setAlignment(Qt::AlignCenter);
    NoData->setWordWrap(true);
    QFont big = NoData->font();
    big.setPointSize(20);
    big.setBold(true);
    big.setItalic(true);
    NoData->setFont(big);
    NoData->setStyleSheet(QStringLiteral("color: green"));

    // The card is page 0 and the no-data label page 1. Which one shows is decided by the stack's
    // current widget.
    ClientPanel = new QStackedWidget;
    ClientPanel->setObjectName(QStringLiteral("ClientPanel"));
    ClientPanel->addWidget(Card);
    ClientPanel->addWidget(NoData);
    setCentralWidget(ClientPanel);
}

platform::DbEdit* TAddressMain::addFieldEdit(const char* name, const char* field, const QString& caption)
{
    auto* edit = new platform::DbEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setDataSource(DataSourceQPW_);
    edit->setDataField(QLatin1String(field));
    platform::enterMovesFocus(edit);
    overtype_->watch(edit);
    auto* label = captionFor(edit, caption);
    label->setObjectName(QLatin1String(name) + QStringLiteral("Label"));
    // Entries keep creation order. With a duplicate field name, the case-insensitive lookups would
    // find only the first entry.
    fieldControls_.emplace_back(QLatin1String(field), edit);
    fieldLabels_.emplace_back(QLatin1String(field), label);
    return edit;
}

QWidget* TAddressMain::createNamePanel()
{
    NamePanel = new QFrame;
    NamePanel->setObjectName(QStringLiteral("NamePanel"));
    NamePanel->setFrameShape(QFrame::StyledPanel);
    Last = addFieldEdit("Last", "LNAME", QStringLiteral("Last"));
    First = addFieldEdit("First", "FNAME", QStringLiteral("First"));
    Middle = addFieldEdit("Middle", "MIDDLE", QStringLiteral("MI"));
    Middle->setForceUpperCase(true);
    // Wide enough for three W's plus 12 pixels.
    Middle->setMaximumWidth(Middle->fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 12);
    auto* prefix = addFieldEdit("Prefix", "PREFIX", QStringLiteral("Prefix"));
    auto* title = addFieldEdit("Title", "TITLE", QStringLiteral("Title"));
    auto* org = addFieldEdit("Org", "ORG", QStringLiteral("Org"));

    // Three grid rows: Last/First/MI; then Prefix and Title, with Title spanning columns 3-5; then
    // Org, spanning columns 1-5. Columns 1 and 3 share the extra width equally.
    auto* grid = new QGridLayout(NamePanel);
    grid->addWidget(fieldLabel(QStringLiteral("LNAME")), 0, 0);
    grid->addWidget(Last, 0, 1);
    grid->addWidget(fieldLabel(QStringLiteral("FNAME")), 0, 2);
    grid->addWidget(First, 0, 3);
    grid->addWidget(fieldLabel(QStringLiteral("MIDDLE")), 0, 4);
    grid->addWidget(Middle, 0, 5);
    grid->addWidget(fieldLabel(QStringLiteral("PREFIX")), 1, 0);
    grid->addWidget(prefix, 1, 1);
    grid->addWidget(fieldLabel(QStringLiteral("TITLE")), 1, 2);
    grid->addWidget(title, 1, 3, 1, 3);
    grid->addWidget(fieldLabel(QStringLiteral("ORG")), 2, 0);
    grid->addWidget(org, 2, 1, 1, 5);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 3);
    return NamePanel;
}

QWidget* TAddressMain::createAddressPage()
{
    AddressPage = new QWidget;
    AddressPage->setObjectName(QStringLiteral("AddressPage"));
    // The two loops create and register all thirteen edits and captions; addColumn then places
    // them by field name.
    for (const CardField& field : kAddressColumn)
        addFieldEdit(field.control, field.field, QString::fromLatin1(field.caption));
    for (const CardField& field : kPhoneColumn)
        addFieldEdit(field.control, field.field, QString::fromLatin1(field.caption));

    // Bound to the calculated DisplayDate but registered under DATE, so looking up "DATE" finds
    // this edit. Unlike the edits made by addFieldEdit, it is not watched by overtype_.
    Date = new platform::DbEdit;
    Date->setObjectName(QStringLiteral("Date"));
    Date->setDataSource(DataSourceQPW_);
    Date->setDataField(QStringLiteral("DisplayDate"));
    platform::enterMovesFocus(Date);
    // The date's caption is a button, not a label, so fieldLabel("DATE") gives null while
    // fieldCaption("DATE") gives the button.
    DateLabel = platform::makeButton(nullptr, "DateLabel", QStringLiteral("Date"), QString());
    fieldControls_.emplace_back(QStringLiteral("DATE"), Date);
    fieldLabels_.emplace_back(QStringLiteral("DATE"), DateLabel);
    Tagged = new platform::DbCheckBox(QStringLiteral("Tagged"));
    Tagged->setObjectName(QStringLiteral("Tagged"));
    Tagged->setDataSource(DataSourceQPW_);
    Tagged->setDataField(QStringLiteral("Tagged"));
    DialButton = platform::makeButton(nullptr, "DialButton", QStringLiteral("Dial Phone &1"), QString());
    DialButton2 = platform::makeButton(nullptr, "DialButton2", QStringLiteral("Dial Phone &2"), QString());

    auto* grid = new QGridLayout(AddressPage);
    // Puts each field's caption and edit in a pair of columns from row 0 downwards. It returns the
    // number of rows used, so the next widget can go directly below.
    auto addColumn = [&](const auto& fields, int column) {
        int row = 0;
        for (const CardField& field : fields) {
            grid->addWidget(fieldLabel(QLatin1String(field.field)), row, column);
            grid->addWidget(fieldControl(QLatin1String(field.field)), row, column + 1);
            ++row;
        }
        return row;
    };
    const int addressRows = addColumn(kAddressColumn, 0);
    // Row 6, directly under Country.
    grid->addWidget(DateLabel, addressRows, 0);
    grid->addWidget(Date, addressRows, 1);
    const int phoneRows = addColumn(kPhoneColumn, 2);
    grid->addWidget(DialButton, 0, 4);
    grid->addWidget(DialButton2, 1, 4);
    // Row 7, directly under the Comment 2 row, in the edit column.
    grid->addWidget(Tagged, phoneRows, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The empty stretching row below Tagged keeps the grid packed at the top.
    grid->setRowStretch(phoneRows + 1, 1);
    return AddressPage;
}

QWidget* TAddressMain::createMemoPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("MemoPage"));
    Memo = new platform::DbMemo;
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setDataSource(DataSourceQPW_);
    Memo->setDataField(QStringLiteral("MEMO"));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    overtype_->watch(Memo);
    SearchMemoButton = platform::makeButton(nullptr, "SearchMemoButton", QStringLiteral("Search &Memo"), QString());
    SearchMemoNextButton = platform::makeButton(nullptr, "SearchMemoNextButton", QStringLiteral("Find &Next"), QString());
    // Find Next starts hidden.
    SearchMemoNextButton->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SearchMemoButton);
    buttons->addWidget(SearchMemoNextButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Memo, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget* TAddressMain::createBottomBar()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("BottomBar"));
    RecordFirst = arrowButton("RecordFirst", Qt::UpArrow, QStringLiteral("First record (Ctrl+Up)"));
    RecordPrev = arrowButton("RecordPrev", Qt::LeftArrow, QStringLiteral("Previous record (Ctrl+Left, Page Up)"));
    RecordNext = arrowButton("RecordNext", Qt::RightArrow, QStringLiteral("Next record (Ctrl+Right, Page Down)"));
    RecordLast = arrowButton("RecordLast", Qt::DownArrow, QStringLiteral("Last record (Ctrl+Down)"));
    SaveButton = platform::makeButton(bar, "SaveButton", QStringLiteral("&Save"), QString());
    CancelButton = platform::makeButton(bar, "CancelButton", QStringLiteral("&Cancel"), QString());
    AddButton = platform::makeButton(bar, "AddButton", QStringLiteral("&Add"), QString());
    EditButton = platform::makeButton(bar, "EditButton", QStringLiteral("&Edit"), QString());
    DeleteButton = platform::makeButton(bar, "DeleteButton", QStringLiteral("&Delete"), QString());
    Exitbutton = platform::makeButton(bar, "Exitbutton", QStringLiteral("E&xit"), QString());
    ClearfilterButton = platform::makeButton(bar, "ClearfilterButton", QStringLiteral("Clear Filter"), QString());
    // Save, Cancel and Clear Filter start hidden.
    SaveButton->hide();
    CancelButton->hide();
    ClearfilterButton->hide();

    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    // Left to right: the four arrows, a 12-pixel gap, the six command buttons, then Clear Filter
    // pushed to the right edge by the stretch.
    for (QWidget* button : {RecordFirst, RecordPrev, RecordNext, RecordLast})
        layout->addWidget(button);
    layout->addSpacing(12);
    for (QWidget* button : std::initializer_list<QWidget*>{SaveButton, CancelButton, AddButton, EditButton,
                                                           DeleteButton, Exitbutton})
        layout->addWidget(button);
    layout->addStretch();
    layout->addWidget(ClearfilterButton);
    return bar;
}

void TAddressMain::createToolBar()
{
    auto* bar = addToolBar(QStringLiteral("Commands"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    LabelsButton = toolButton("LabelsButton", QStringLiteral("Labels"),
                              QStringLiteral("Click here or press CTRL+L to print/design labels"));
    LettersButton = toolButton("LettersButton", QStringLiteral("Letters"),
                               QStringLiteral("Click here or press CTRL+T to print/design letters"));
    Envelopesbutton = toolButton("Envelopesbutton", QStringLiteral("Envelopes"),
                                 QStringLiteral("Click here or press CTRL+E to print/design envelopes"));
    ReportsButton = toolButton("ReportsButton", QStringLiteral("Reports"),
                               QStringLiteral("Click here or press CTRL+R to print/design reports"));
    BrowseButton = toolButton("BrowseButton", QStringLiteral("Browse"),
                              QStringLiteral("Click here or press CTRL+B for a table view of the database"));
    SearchButton = toolButton("SearchButton", QStringLiteral("Search"),
                              QStringLiteral("Click here or press CTRL+S to search for a specific value"));
    FilterButton = toolButton("FilterButton", QStringLiteral("Filter"),
                              QStringLiteral("Click here or press CTRL+F to set or change a filter"));
    MouseHelpButton = platform::makeMouseHelpButton(this);
    MouseHelpButton->setToolTip(QStringLiteral("Click here for mouse help"));
    // Each button's QAction is kept because a widget added to a QToolBar is shown or hidden
    // through the action that addWidget returns.
    for (QToolButton* button : {LabelsButton, LettersButton, Envelopesbutton, ReportsButton, BrowseButton,
                                SearchButton, FilterButton})
        toolBarActions_.insert(button, bar->addWidget(button));
    auto* spacer = new QWidget;
    // The expanding spacer pushes the mouse-help button to the far end of the toolbar.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    bar->addWidget(MouseHelpButton);
}

void TAddressMain::createStatusLine()
{
    SortStatus = new QLabel;
    SortStatus->setObjectName(QStringLiteral("SortStatus"));
    FilterStatus = new QLabel;
    FilterStatus->setObjectName(QStringLiteral("FilterStatus"));
    // The sort status gets three parts of the status line's width for every one part the filter
    // status gets.
    statusBar()->addWidget(SortStatus, 3);
    statusBar()->addWidget(FilterStatus, 1);
}

QWidget* TAddressMain::fieldControl(const QString& fieldName) const
{
    // A linear, case-insensitive scan: the first match, or nullptr for an unknown field.
    for (const auto& [name, control] : fieldControls_)
        if (name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return control;
    return nullptr;
}

QWidget* TAddressMain::fieldCaption(const QString& fieldName) const
{
    for (const auto& [name, label] : fieldLabels_)
        if (name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return label;
    return nullptr;
}

QLabel* TAddressMain::fieldLabel(const QString& fieldName) const
{
    // Null when the caption is not a QLabel, as for DATE, whose caption is a button.
    return qobject_cast<QLabel*>(fieldCaption(fieldName));
}

QCheckBox* TAddressMain::taggedBox() const
{
    return Tagged;
}

bool TAddressMain::insertMode() const
{
    // One flag is shared by every watched edit, so it answers for the whole card.
    return overtype_->insertMode();
}

}  // namespace app
