/*
 * Runs the list side of the label window: it opens the label definitions table, shows the current
 * definition's sheet figures and a drawing of it, and carries out New, Modify, Delete and Clone so
 * that each row and its layout file change together. The current row is read into the working copy
 * setup_. Modify and New turn that copy into a LabelDesignRequest, and runDesigner hands it to the
 * installed designer or to editWithoutDesigner. storeLabel then writes the row and the file,
 * putting both back when a step fails. OpenLabelTable must succeed before the window is shown,
 * because the first showEvent binds the print surface, reads the setup and sets the buttons. After
 * that, every grid move refreshes the info fields through showSetup.
 */
#include "labels/TLabelSetupScreen.h"

#include "data/AddressBook.h"
#include "data/SystemTables.h"
#include "labels/LabelLayoutChoice.h"
#include "labels/SheetPicture.h"
#include "layout/LayoutDocument.h"
#include "layout/LayoutFileNames.h"
#include "layout/LayoutSurface.h"
#include "bulkmail/core/PresortFile.h"
#include "platform/system/ProgramDir.h"
#include "layout/TKLabelObjectFiler.h"
#include "platform/db/Cp1252.h"
#include "platform/db/DataSource.h"
#include "platform/db/DataTable.h"
#include "platform/dbcontrols/DbGrid.h"
#include "platform/help/Help.h"
#include "platform/ui/DialogHelpers.h"
#include "platform/system/ExceptionText.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/CancelFlag.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ShowingErrors.h"
#include "platform/ui/UserInterface.h"
#include "platform/ui/WhatsThis.h"

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace labels {
namespace {

// Help topic number that the Help button passes to ShowHelpTopic.
constexpr int kHelpContext = 1075;
// Display width of the Description column, which is the only grid column OpenLabelTable leaves
// visible.
constexpr int kDescriptionWidth = 50;
// Description handed to the designer for a new label, and also stored when the description typed
// is blank.
const QString kNewLabelDescription = QStringLiteral("<New Label>");
// Shown by Clone when the selected row names no existing layout file.
const QString kFileRemoved = QStringLiteral("Label definition file has been removed from the sysdata directory");

LabelDesigner& installedDesigner()
{
    // One designer shared by every window, built on first use. It stays an empty std::function
    // until setLabelDesigner installs one.
    static LabelDesigner designer;
    return designer;
}

QString shownLength(float value)
{
    // Fixed notation with three decimals, e.g. 1.0 shows as "1.000" and 2.625 as "2.625".
    return QString::number(value, 'f', 3);
}

// The BINARY values of the table's rows, read from the file without moving
// the cursor; with `liveOnly`, rows marked deleted are left out.
QStringList layoutNamesOfRows(const xbase::Table& table, bool liveOnly, uint32_t exceptRecno = 0)
{
    QStringList names;
    // A table without a BINARY field gives an empty list, so newLayoutName sees no name as taken
    // and layoutSharedWithOtherRow finds no sharing.
    const int index = table.fieldIndex("BINARY");
    if (index < 0)
        return names;
    const xbase::Field& field = table.fields()[static_cast<size_t>(index)];
    // Walks the raw records by number, so neither the DataTable's "not DELETED()" query nor its
    // cursor affects the result. The default exceptRecno of 0 never matches, because numbering
    // starts at 1.
    for (uint32_t recno = 1; recno <= table.recordCount(); ++recno) {
        if (recno == exceptRecno || (liveOnly && table.dbf().isDeleted(recno)))
            continue;
        // The fixed-width field bytes are decoded as CP-1252 and trimmed, so surrounding
        // whitespace does not take part in later comparisons.
        const char* bytes = table.dbf().record(recno) + field.offset;
        names << platform::Cp1252::decode(std::string_view(bytes, field.length)).trimmed();
    }
    return names;
}

// The layout file a BINARY value names in the sysdata folder; nothing when
// the value is not a layout file name.
std::optional<QString> layoutPathOf(const QString& binary)
{
    return layout::layoutFilePath(data::sysdataDir(), binary, layout::LayoutKind::Label);
}

}  // namespace

QString presortListPath()
{
    // Resolved against the program's folder, not the sysdata folder that holds the layout files.
    return QDir(platform::ProgramDir()).filePath(QLatin1String(bulkmail::kPresortFileName));
}

std::optional<QString> labelLayoutPath(const QString& binary)
{
    // Public wrapper so that the printing code resolves layout files exactly as the commands here
    // do.
    return layoutPathOf(binary);
}

void TLabelSetupScreen::setLabelDesigner(LabelDesigner designer)
{
    // Every window reads installedDesigner() when runDesigner is called, so this takes effect for
    // windows that are already open too. An empty function sends later edits to
    // editWithoutDesigner.
    installedDesigner() = std::move(designer);
}

bool TLabelSetupScreen::hasLabelDesigner()
{
    // True while a callable is stored.
    return bool(installedDesigner());
}

TLabelSetupScreen::TLabelSetupScreen(data::AddressBook& book, QWidget* parent)
    : QDialog(parent), book_(book), labels_(new platform::DataTable(this)),
      labelsSource_(new platform::DataSource(this))
{
    // Both objects are children of the dialog and are deleted with it. The grid reaches the label
    // table only through this data source.
    labelsSource_->setDataSet(labels_);
    labelsSource_->setAutoEdit(false);
    // Created here but bound to the address table only on first show.
    LabelPanel = std::make_unique<layout::LayoutSurface>();
    // Order matters: connectControls and connectPrintControls use the button pointers that
    // createControls sets. createPrintControls, called from createControls, reads the address
    // book's filter.
    createControls();
    connectControls();
    connectPrintControls();
    fillPrinterCombo();
    setHelpTexts();
}

TLabelSetupScreen::~TLabelSetupScreen()
{
    // The table is left open after a successful OpenLabelTable, so it is closed here. A failed
    // open has already closed it.
    if (labels_->isActive())
        labels_->close();
}

void TLabelSetupScreen::createControls()
{
    setObjectName(QStringLiteral("LabelSetupScreen"));
    setWindowTitle(QStringLiteral("Print Labels"));
    // Only the title hint is given with CustomizeWindowHint, so the title bar shows no close
    // button and the window is left through Ok.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(8);
    setFont(arial);

    auto* gridPanel = new QGroupBox(QStringLiteral("Select Label"), this);
    QFont boldTitle = gridPanel->font();
    boldTitle.setBold(true);
    // The group box title is bold. The grid then gets the dialog's plain font back, since it would
    // otherwise inherit the bold one.
    gridPanel->setFont(boldTitle);
    LabelSetupGrid = new platform::DbGrid(gridPanel);
    LabelSetupGrid->setObjectName(QStringLiteral("LabelSetupGrid"));
    LabelSetupGrid->setFont(font());
    LabelSetupGrid->setDataSource(labelsSource_);
    (new QVBoxLayout(gridPanel))->addWidget(LabelSetupGrid);

    fsheetname = makeInfoField(this, "fsheetname");
    flabelheight = makeInfoField(this, "flabelheight");
    flabelwidth = makeInfoField(this, "flabelwidth");
    fnumberacross = makeInfoField(this, "fnumberacross");
    fnumberdown = makeInfoField(this, "fnumberdown");
    fpapersize = makeInfoField(this, "fpapersize");
    fpaperwidth = makeInfoField(this, "fpaperwidth");
    fpaperheight = makeInfoField(this, "fpaperheight");
    sheetPicture_ = new SheetPicture(this);

    const auto button = [this](const char* name, const char* caption, const char* help) {
        return platform::makeButton(this, name, QLatin1String(caption), QLatin1String(help));
    };
    ModifyButton = button("ModifyButton", "Modify", "Click here to change the selected label.");
    NewButton = button("NewButton", "New", "Click here to make a new label.");
    DeleteButton = button("DeleteButton", "Delete", "Click here to delete the selected label.");
    CloneButton = button("CloneButton", "Clone", "Click here to make a copy of the selected label.");
    PrintNow = button("PrintNow", "Print", "Click here to print labels.");
    Previewbutton = button("Previewbutton", "Preview", "Click here to preview labels.");
    ReturnButton = button("ReturnButton", "Ok", "Click here to close this window.");
    Helpbutton = button("Helpbutton", "Help", "Click here for help on labels.");
    MouseHelpButton = platform::makeMouseHelpButton(this);

    auto* info = new QGridLayout;
    info->addWidget(new QLabel(QStringLiteral("Sheet Name"), this), 0, 0, 1, 3);
    info->addWidget(fsheetname, 1, 0, 1, 3);
    // Caption and value pairs placed three to a row below the Sheet Name line.
    const std::pair<const char*, QLabel*> fields[] = {
        {"Label Height", flabelheight}, {"Label Width", flabelwidth}, {"# Across", fnumberacross},
        {"# Down", fnumberdown},        {"Paper Size", fpapersize},   {"Paper Width", fpaperwidth},
        {"Paper Height", fpaperheight}};
    int cell = 0;
    for (const auto& [caption, field] : fields) {
        // Each pair takes a caption row and a value row. Cells 0-2 use rows 2/3, cells 3-5 use
        // rows 4/5, and cell 6 (Paper Height) uses rows 6/7 in column 0. Rows 0/1 hold Sheet Name,
        // spanning all three columns.
        const int row = 2 + (cell / 3) * 2;
        info->addWidget(new QLabel(QLatin1String(caption), this), row, cell % 3);
        info->addWidget(field, row + 1, cell % 3);
        ++cell;
    }
    auto* labelButtons = new QHBoxLayout;
    for (QPushButton* each : {ModifyButton, NewButton, DeleteButton, CloneButton})
        labelButtons->addWidget(each);
    labelButtons->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(gridPanel, 1);
    left->addLayout(labelButtons);
    auto* sheet = new QHBoxLayout;
    sheet->addLayout(info, 1);
    sheet->addWidget(sheetPicture_);
    auto* right = new QVBoxLayout;
    right->addLayout(sheet);
    right->addWidget(createPrintControls());
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    // Equal stretch factors give the grid side and the sheet/print side half the width each.
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    for (QWidget* each : std::initializer_list<QWidget*>{ReturnButton, PrintNow, Previewbutton, Helpbutton,
                                                         MouseHelpButton})
        bottom->addWidget(each);
    bottom->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(592, 413);
}

QWidget* TLabelSetupScreen::createPrintControls()
{
    // One container with zero margins holds both print group boxes, so they align with the sheet
    // figures above. SetLabelButtons hides each box on its own.
    auto* panels = new QWidget(this);
    DBWhatToPrintPanel = new QGroupBox(QStringLiteral("What to Print"), panels);
    DBWhatToPrintPanel->setObjectName(QStringLiteral("DBWhatToPrintPanel"));
    rbQAll = new QRadioButton(QStringLiteral("All records"), DBWhatToPrintPanel);
    rbQAll->setObjectName(QStringLiteral("rbQAll"));
    rbQFilter = new QRadioButton(QStringLiteral("Records matching filter"), DBWhatToPrintPanel);
    rbQFilter->setObjectName(QStringLiteral("rbQFilter"));
    rbOnlyThis = new QRadioButton(QStringLiteral("Only current record"), DBWhatToPrintPanel);
    rbOnlyThis->setObjectName(QStringLiteral("rbOnlyThis"));
    StartCurrentCheck = new QCheckBox(QStringLiteral("Start from current record"), DBWhatToPrintPanel);
    StartCurrentCheck->setObjectName(QStringLiteral("StartCurrentCheck"));
    PresortCheck = new QCheckBox(QStringLiteral("Presort for Bulk Mail"), DBWhatToPrintPanel);
    PresortCheck->setObjectName(QStringLiteral("PresortCheck"));
    // Without a filter there are no records matching one.
    const bool filtered = !book_.FilterExpression().isEmpty();
    rbQFilter->setEnabled(filtered);
    (filtered ? rbQFilter : rbQAll)->setChecked(true);
    auto* what = new QVBoxLayout(DBWhatToPrintPanel);
    for (QWidget* each : std::initializer_list<QWidget*>{rbQAll, rbQFilter, rbOnlyThis, StartCurrentCheck, PresortCheck})
        what->addWidget(each);

    PrinterSelectionPanel = new QGroupBox(QStringLiteral("Printer"), panels);
    PrinterSelectionPanel->setObjectName(QStringLiteral("PrinterSelectionPanel"));
    PrinterCombo = new QComboBox(PrinterSelectionPanel);
    PrinterCombo->setObjectName(QStringLiteral("PrinterCombo"));
    (new QVBoxLayout(PrinterSelectionPanel))->addWidget(PrinterCombo);

    auto* layout = new QVBoxLayout(panels);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBWhatToPrintPanel);
    layout->addWidget(PrinterSelectionPanel);
    return panels;
}

void TLabelSetupScreen::connectControls()
{
    // Every label command runs through platform::runShowingError, the same wrapper that showEvent
    // and the print buttons use.
    const auto guarded = [this](QAbstractButton* button, void (TLabelSetupScreen::*handler)()) {
        connect(button, &QAbstractButton::clicked, this,
                [this, handler] { platform::runShowingError([&] { (this->*handler)(); }); });
    };
    guarded(ModifyButton, &TLabelSetupScreen::ModifyButtonClick);
    guarded(NewButton, &TLabelSetupScreen::NewButtonClick);
    guarded(DeleteButton, &TLabelSetupScreen::DeleteButtonClick);
    guarded(CloneButton, &TLabelSetupScreen::CloneButtonClick);
    // Ok only closes the window, because each command stores its own changes when it finishes.
    connect(ReturnButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(Helpbutton, &QPushButton::clicked, this, [] { platform::ShowHelpTopic(kHelpContext); });
    // The info fields follow every cursor move, and also any change of the data source's data set.
    connect(labels_, &platform::DataTable::afterScroll, this, [this] { showSetup(); });
    connect(labelsSource_, &platform::DataSource::dataSetChanged, this, [this] { showSetup(); });
}

void TLabelSetupScreen::setHelpTexts()
{
    platform::setWhatsThisText(LabelSetupGrid, QStringLiteral("This grid shows all currently available labels"));
    platform::setWhatsThisText(sheetPicture_, QStringLiteral("The sheet of the selected label, to scale."));
}

bool TLabelSetupScreen::OpenLabelTable()
{
    // An exception thrown inside the block becomes the failure text shown below, including the
    // runtime_error raised for a failed open.
    const std::optional<QString> failure = platform::failureOf([this] {
        const data::Outcome opened = data::OpenLabelTable(*labels_);
        if (!opened)
            throw std::runtime_error((opened.text().isEmpty() ? data::systemTableFailureMessage(data::SystemTable::Label)
                                                              : opened.text())
                                         .toStdString());
        // Description order is set only when the table has a DESCRIPT tag with a positive ordinal.
        // Otherwise the rows keep the table's natural order.
        if (xbase::Table* engine = labels_->engine(); engine && engine->tagOrdinal("DESCRIPT") > 0)
            engine->setOrder("DESCRIPT");
        // Deleted rows are hidden from the grid. layoutNamesOfRows reads the file directly and
        // still sees them.
        labels_->setQuery(QStringLiteral("not DELETED()"));
        labels_->first();
    });
    if (failure) {
        // Closing on failure leaves the table inactive, so hasCurrentRow is false and the
        // destructor does not close it again.
        if (labels_->isActive())
            labels_->close();
        platform::ShowInformation(*failure);
        return false;
    }
    // Hides every field, then shows only the description with its caption and width.
    for (int i = 0; i < labels_->fieldCount(); ++i)
        labels_->field(i)->setVisible(false);
    platform::DataField* description = labels_->fieldByName(QStringLiteral("DESCRIPT"));
    description->setVisible(true);
    description->setDisplayLabel(QStringLiteral("Description"));
    description->setDisplayWidth(kDescriptionWidth);
    return true;
}

void TLabelSetupScreen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent runs on every show. The flag limits this setup to the first one, after the table
    // has been opened.
    if (firstActivation_) {
        firstActivation_ = false;
        platform::runShowingError([this] {
            // The print surface works on the address table that printing walks.
            LabelPanel->setDataSet(&book_.TableQPW());
            ReadLabelSetup();
            showSetup();
            SetLabelButtons();
            // A presort list of an earlier window is never printed from.
            QFile::remove(presortListPath());
        });
    }
}

bool TLabelSetupScreen::hasCurrentRow() const
{
    // A recNo of recordCount()+1 counts as past the last row. For example, with 0 rows a recNo of
    // 1 means there is no current row.
    return labels_->isActive() && labels_->recNo() != labels_->recordCount() + 1;
}

void TLabelSetupScreen::ReadLabelSetup()
{
    // During New, setup_ holds the values NewButtonClick set. The reread inside ModifyButtonClick
    // must not replace them with the current row.
    if (newLabel_)
        return;
    // With no current row the working copy becomes the empty-table defaults.
    setup_ = hasCurrentRow() ? readLabelRow(*labels_) : emptyTableDefaults();
}

void TLabelSetupScreen::WriteLabelSetup()
{
    // The row must already be in append or edit state; storeLabel calls append() or edit() first.
    writeLabelRow(*labels_, setup_);
}

void TLabelSetupScreen::showSetup()
{
    // While a row is being appended or edited the fields keep what they show. With no row at all
    // they are cleared and the picture is emptied.
    if (!hasCurrentRow() || labels_->isEditing()) {
        if (!labels_->isEditing()) {
            for (QLabel* field : {fsheetname, flabelheight, flabelwidth, fnumberacross, fnumberdown, fpapersize,
                                  fpaperwidth, fpaperheight})
                field->clear();
            sheetPicture_->setSheet(std::nullopt);
        }
        return;
    }
    // Reads the row itself rather than setup_, so the fields follow the grid cursor even when the
    // working copy was read earlier.
    const LabelSetup shown = readLabelRow(*labels_);
    // A blank template description marks a sheet typed by hand.
    fsheetname->setText(shown.templateDescription.isEmpty() ? QStringLiteral("[User Defined]")
                                                            : shown.templateDescription);
    flabelheight->setText(shownLength(shown.labelHeight));
    flabelwidth->setText(shownLength(shown.labelWidth));
    fnumberacross->setText(QString::number(shown.across));
    fnumberdown->setText(QString::number(shown.down));
    fpapersize->setText(shown.paperSize);
    fpaperwidth->setText(shownLength(shown.sheetWidth));
    fpaperheight->setText(shownLength(shown.sheetDepth));
    sheetPicture_->setSheet(shown);
}

void TLabelSetupScreen::setShown(QWidget* control, bool shown)
{
    // A control listed in hiddenUntilBuilt_ stays hidden whatever `shown` says, so SetLabelButtons
    // cannot reveal it.
    control->setVisible(shown && !hiddenUntilBuilt_.contains(control));
}

void TLabelSetupScreen::SetLabelButtons()
{
    // With no current row every command except New is disabled, the grid too, and both print
    // panels are hidden.
    const bool any = hasCurrentRow();
    for (QWidget* control :
         std::initializer_list<QWidget*>{ModifyButton, PrintNow, Previewbutton, DeleteButton, CloneButton, LabelSetupGrid})
        control->setEnabled(any);
    setShown(DBWhatToPrintPanel, any);
    setShown(PrinterSelectionPanel, any);
}

// ---------------------------------------------------------------------------
// Layout files

QString TLabelSetupScreen::newLayoutName() const
{
    // All BINARY values, deleted rows included, count as taken, so a new label never gets a name
    // that a deleted row still holds.
    const QString name = layout::newLayoutFileName(data::sysdataDir(), layout::LayoutKind::Label,
                                                   layoutNamesOfRows(*labels_->engine(), false));
    // An empty name means no free name is left. The user is told here, and callers only need to
    // check for empty.
    if (name.isEmpty())
        platform::ShowInformation(QStringLiteral("There is no free name left for a label layout file in the sysdata "
                                                 "directory (BIN00001.L to BIN99999.L are all in use)"));
    return name;
}

std::optional<QByteArray> TLabelSetupScreen::readLayout(const QString& path) const
{
    QString failure;
    QByteArray bytes;
    try {
        bytes = layout::TKLabelObjectFiler::readLayoutFile(path);
        // Parsing only checks that the bytes form a layout. The result is discarded and the file's
        // bytes are returned unchanged.
        layout::LayoutDocument::fromBytes(bytes, layout::LayoutFileKind::Layout);
        return bytes;
    } catch (const layout::StreamError& error) {
        // A StreamError carries its own message; any other exception is turned into text by
        // exceptionText.
        failure = error.message();
    } catch (const std::exception& error) {
        failure = platform::exceptionText(error);
    }
    // The file is not touched, and callers stop their command when nothing comes back.
    platform::ShowInformation(QStringLiteral("The label layout file %1 cannot be read: %2\r\nIt is left as it is.")
                                  .arg(QFileInfo(path).fileName(), failure));
    return std::nullopt;
}

bool TLabelSetupScreen::layoutSharedWithOtherRow(const QString& binary) const
{
    // The comparison ignores case and surrounding spaces, so "bin00001.l " matches "BIN00001.L".
    const QString name = binary.trimmed().toUpper();
    // Only live rows are checked, and the current row is skipped by its record number. The current
    // row must therefore still be the one being deleted.
    for (const QString& other : layoutNamesOfRows(*labels_->engine(), true, labels_->recNo())) {
        if (other.toUpper() == name)
            return true;
    }
    return false;
}

bool TLabelSetupScreen::storeLabel(const LabelSetup& setup, const QByteArray& layout, bool isNew)
{
    const QString label = setup.descript;
    const auto refuse = [&](const QString& why) {
        platform::ShowInformation(QStringLiteral("The label \"%1\" could not be saved:\r\n%2").arg(label, why));
        return false;
    };
    // Checked before anything is touched, so a refusal leaves the table and the files as they
    // were.
    if (const std::optional<QString> problem = storageProblem(setup))
        return refuse(*problem);
    const std::optional<QString> path = layoutPathOf(setup.binary);
    if (!path)
        return refuse(QStringLiteral("No layout file name"));
    // What to put back should the row not be stored.
    const bool existed = QFileInfo(*path).isFile();
    QByteArray previous;
    // The old bytes are read first. If they cannot be read, the command stops before anything is
    // written.
    if (existed) {
        if (const std::optional<QString> failure =
                platform::failureOf([&] { previous = layout::TKLabelObjectFiler::readLayoutFile(*path); }))
            return refuse(*failure);
    }
    const std::optional<QString> failure = platform::failureOf([&] {
        if (isNew)
            labels_->append();
        else
            labels_->edit();
        // WriteLabelSetup writes from setup_, so the definition is copied there first.
        setup_ = setup;
        WriteLabelSetup();
        // The file is written before the row is posted, so a failed write leaves the row unposted
        // and still cancellable.
        layout::TKLabelObjectFiler::writeLayoutFile(*path, layout);
        labels_->post();
    });
    if (!failure)
        return true;
    // Cancelling runs in its own wrapper, so a failing cancel is shown but does not stop the file
    // restore below.
    platform::runShowingError([&] {
        if (labels_->isEditing())
            labels_->cancel();
    });
    // An existing file gets its earlier bytes back, and a file this call created is removed.
    if (existed)
        platform::failureOf([&] { layout::TKLabelObjectFiler::writeLayoutFile(*path, previous); });
    else
        QFile::remove(*path);
    return refuse(*failure);
}

// ---------------------------------------------------------------------------
// Commands

void TLabelSetupScreen::NewButtonClick()
{
    // The defaults are built from the current description. newLabel_ makes ModifyButtonClick treat
    // the label as new and keeps ReadLabelSetup from overwriting these values.
    setup_ = newLabelDefaults(setup_.descript);
    newLabel_ = true;
    ModifyButtonClick();
}

void TLabelSetupScreen::ModifyButtonClick()
{
    // Runs on every exit, including the early returns and a cancelled designer, so newLabel_ never
    // stays set after a command.
    const auto done = qScopeGuard([this] {
        newLabel_ = false;
        SetLabelButtons();
    });
    // Modify needs a current row; New does not.
    if (!newLabel_ && !hasCurrentRow())
        return;
    LabelDesignRequest request;
    {
        // The busy cursor covers only preparing the request and is released before the designer
        // opens.
        platform::BusyCursor busy;
        ReadLabelSetup();
        request.parent = this;
        request.book = &book_;
        request.labelTable = labels_;
        request.isNew = newLabel_;
        request.setup = setup_;
        if (newLabel_) {
            request.description = kNewLabelDescription;
            // A new label gets a fresh file name and an empty object list. No name left ends the
            // command.
            request.setup.binary = newLayoutName();
            if (request.setup.binary.isEmpty())
                return;
            request.layout = layout::TKLabelObjectFiler::objectListBytes({});
        } else {
            request.description = setup_.descript;
            const std::optional<QString> path = layoutPathOf(setup_.binary);
            // An existing file is read and checked. An unreadable one stops the command and is
            // left as it is.
            if (path && QFileInfo(*path).isFile()) {
                const std::optional<QByteArray> bytes = readLayout(*path);
                if (!bytes)
                    return;
                request.layout = *bytes;
            } else {
                // The file is gone (or never had a usable name): the label
                // starts empty under a new name.
                request.setup.binary = newLayoutName();
                if (request.setup.binary.isEmpty())
                    return;
                request.layout = layout::TKLabelObjectFiler::objectListBytes({});
            }
        }
    }
    // A cancelled designer stores nothing.
    if (!runDesigner(request))
        return;
    LabelSetup stored = request.setup;
    // The description is cut to the table's field length.
    stored.descript = request.description.left(kDescriptionLength);
    // newLabel_ is still set here, because the scope guard resets it only on return, so New
    // appends a row and Modify edits the current one.
    storeLabel(stored, request.layout, newLabel_);
}

bool TLabelSetupScreen::runDesigner(LabelDesignRequest& request)
{
    // The name stays the one given: the designer does not choose files.
    const QString binary = request.setup.binary;
    const bool stored = hasLabelDesigner() ? installedDesigner()(request) : editWithoutDesigner(request);
    // The file name chosen before the designer runs is put back whatever the designer changed.
    request.setup.binary = binary;
    return stored;
}

bool TLabelSetupScreen::editWithoutDesigner(LabelDesignRequest& request)
{
    LabelSetup changed = request.setup;
    // The sheet layout is asked for first. Cancelling it ends the step before the description is
    // asked.
    if (!chooseLabelLayout(changed, this))
        return false;
    platform::TextInputRequest ask;
    ask.title = request.isNew ? QStringLiteral("New Label") : QStringLiteral("Modify Label");
    ask.prompt = QStringLiteral("Description:");
    ask.text = request.description;
    ask.maxLength = kDescriptionLength;
    const std::optional<QString> description = platform::UserInterface::current().getText(ask);
    if (!description)
        return false;
    request.setup = changed;
    // A blank or all-space entry is stored as the new-label description.
    request.description = description->trimmed().isEmpty() ? kNewLabelDescription : description->trimmed();
    // request.layout is left as given, so Modify keeps its layout bytes and New stores the empty
    // object list.
    return true;
}

void TLabelSetupScreen::DeleteButtonClick()
{
    if (!hasCurrentRow())
        return;
    const QString description = labels_->fieldByName(QStringLiteral("DESCRIPT"))->asString().trimmed();
    if (!platform::AskYesNo(QStringLiteral("Delete \"") + description + QStringLiteral("\"?"), QStringLiteral("DELETE")))
        return;
    // Rereading makes setup_.binary the current row's value before the row is deleted.
    ReadLabelSetup();
    const QString binary = setup_.binary;
    // A file another row also names (written by another tool) stays for it.
    const bool shared = layoutSharedWithOtherRow(binary);
    labels_->deleteRecord();
    const std::optional<QString> path = layoutPathOf(binary);
    // The file is removed only when the name resolves, no live row shares it and it exists. A
    // failed removal is reported, but the row stays deleted.
    if (path && !shared && QFileInfo(*path).isFile() && !QFile::remove(*path))
        platform::ShowInformation(QStringLiteral("The label layout file %1 could not be removed").arg(binary));
    // Queued events are handled first, so SetLabelButtons reads the row state after the deletion.
    platform::processPendingEvents();
    SetLabelButtons();
}

void TLabelSetupScreen::CloneButtonClick()
{
    if (!hasCurrentRow())
        return;
    const QString description = labels_->fieldByName(QStringLiteral("DESCRIPT"))->asString().trimmed();
    if (!platform::AskYesNo(QStringLiteral("Clone \"") + description + QStringLiteral("\"?"), QStringLiteral("CLONE")))
        return;
    // Refreshes the buttons on every exit, including each early return below.
    const auto done = qScopeGuard([this] { SetLabelButtons(); });
    ReadLabelSetup();
    const std::optional<QString> path = layoutPathOf(setup_.binary);
    // Without the original's file no row is added.
    if (!path || !QFileInfo(*path).isFile()) {
        platform::ShowInformation(kFileRemoved);
        return;
    }
    // The copy is written anew from the layout as loaded.
    const std::optional<QByteArray> original = readLayout(*path);
    if (!original)
        return;
    const QByteArray copy =
        layout::LayoutDocument::fromBytes(*original, layout::LayoutFileKind::Layout)->bytes();
    LabelSetup clone = setup_;
    // The prefix is added before truncating, so a long description loses its end and keeps "Clone
    // of :".
    clone.descript = (QStringLiteral("Clone of :") + clone.descript).left(kDescriptionLength);
    // A fresh name, so the clone never shares the original's layout file.
    clone.binary = newLayoutName();
    if (clone.binary.isEmpty())
        return;
    storeLabel(clone, copy, true);
}

}  // namespace labels
