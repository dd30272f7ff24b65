/*
 * Builds a grid window over a data source shared with the caller: the constructor creates, lays
 * out and connects the controls in that order, the navigation buttons step the source's table, and
 * the tag button and a row double click call the toggle function handed in. browseAddresses opens
 * the window modally, reading the field order before and writing it back after. Placement is
 * restored on the first show and saved whenever the dialog finishes.
 */
#include "app/TAddressBrowseForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/Beep.h"
#include "platform/ui/DialogHelpers.h"
#include "app/TellOutcome.h"
#include "data/FieldOrderFile.h"
#include "platform/db/DataSource.h"
#include "platform/dbcontrols/DbGrid.h"
#include "platform/help/Help.h"
#include "platform/ui/FormPlacement.h"
#include "platform/ui/ShowingErrors.h"
#include "platform/ui/WhatsThis.h"

namespace app {

namespace {

constexpr int kHelpContext = 1034;
// The designed size applies until the saved placement is restored on first show.
constexpr QSize kDesignedSize(720, 420);

}  // namespace

TAddressBrowseForm::TAddressBrowseForm(platform::DataSource* source, std::function<void()> toggleTag,
                                       QWidget* parent)
    : QDialog(parent), source_(source), toggleTag_(std::move(toggleTag))
{
    createControls();
    layOutControls();
    connectControls();
    resize(kDesignedSize);
}

void TAddressBrowseForm::createControls()
{
    setObjectName(QStringLiteral("AddressBrowseForm"));
    setWindowTitle(QStringLiteral("Address Browse"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    BrowseGrid = new platform::DbGrid(this);
    BrowseGrid->setObjectName(QStringLiteral("BrowseGrid"));
    BrowseGrid->setDataSource(source_);
    platform::setWhatsThisText(BrowseGrid, QStringLiteral("The records of the file, one per row. Drag a column "
                                                          "title to move the column; double-click a row to tag "
                                                          "or untag the record"));

    // Navigation buttons show only an icon from the current style; the tip is set on the button
    // again after makeButton.
    auto navigation = [this](const char* name, QStyle::StandardPixmap icon, const QString& tip) {
        QPushButton* button = platform::makeButton(this, name, QString(), tip);
        button->setIcon(style()->standardIcon(icon));
        button->setToolTip(tip);
        return button;
    };
    RecordFirst = navigation("RecordFirst", QStyle::SP_MediaSkipBackward, QStringLiteral("First record"));
    RecordPrev = navigation("RecordPrev", QStyle::SP_MediaSeekBackward, QStringLiteral("Previous record"));
    RecordNext = navigation("RecordNext", QStyle::SP_MediaSeekForward, QStringLiteral("Next record"));
    RecordLast = navigation("RecordLast", QStyle::SP_MediaSkipForward, QStringLiteral("Last record"));
    TagButton = platform::makeButton(this, "TagButton", QStringLiteral("&Tag"),
                           QStringLiteral("Click here to tag the current record, or to untag it when it is "
                                          "tagged"));
    OkButton = platform::makeButton(this, "OkButton", QStringLiteral("Ok"), QStringLiteral("Click here to close the browse"));
    HelpButton = platform::makeButton(this, "HelpButton", QStringLiteral("Help"),
                            QStringLiteral("Click here for help on the browse"));
    MouseHelpButton = platform::makeMouseHelpButton(this);
}

void TAddressBrowseForm::layOutControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BrowseGrid, 1);
    layout->addLayout(platform::makeButtonRow({RecordFirst, RecordPrev, RecordNext, RecordLast, TagButton, OkButton, HelpButton},
                                    MouseHelpButton));
}

void TAddressBrowseForm::connectControls()
{
    // First and Last pass false, since landing on an end is expected there; Previous and Next beep
    // when the step reports it did not move.
    connect(RecordFirst, &QPushButton::clicked, this, [this] { navigate(&platform::DataTable::first, false); });
    connect(RecordPrev, &QPushButton::clicked, this, [this] { navigate(&platform::DataTable::prior, true); });
    connect(RecordNext, &QPushButton::clicked, this, [this] { navigate(&platform::DataTable::next, true); });
    connect(RecordLast, &QPushButton::clicked, this, [this] { navigate(&platform::DataTable::last, false); });
    connect(TagButton, &QPushButton::clicked, this, &TAddressBrowseForm::TagButtonClick);
    connect(BrowseGrid, &QAbstractItemView::doubleClicked, this, &TAddressBrowseForm::TagButtonClick);
    connect(OkButton, &QPushButton::clicked, this, &TAddressBrowseForm::accept);
    connect(HelpButton, &QPushButton::clicked, this, &TAddressBrowseForm::HelpButtonClick);
}

platform::DataTable* TAddressBrowseForm::table() const
{
    // With no data source there is no table, and every navigation does nothing.
    return source_ ? source_->dataSet() : nullptr;
}

void TAddressBrowseForm::navigate(bool (platform::DataTable::*step)(), bool beepAtEnd)
{
    platform::DataTable* records = table();
    if (!records || !records->isActive())
        return;
    // moved starts true, so a step that fails with an error shows the error but does not also
    // beep.
    bool moved = true;
    platform::runShowingError([&] { moved = (records->*step)(); });
    if (!moved && beepAtEnd)
        beep();
}

void TAddressBrowseForm::TagButtonClick()
{
    // An empty toggle function makes Tag and a double click do nothing; errors from it are shown
    // to the user.
    if (toggleTag_)
        platform::runShowingError(toggleTag_);
}

void TAddressBrowseForm::HelpButtonClick()
{
    platform::ShowHelpTopic(kHelpContext);
}

void TAddressBrowseForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // placed_ keeps later shows, after a hide, from moving the window back to the saved place.
    if (placed_)
        return;
    placed_ = true;
    platform::RestoreFormPlacement(this);
}

void TAddressBrowseForm::done(int result)
{
    // Placement is saved before QDialog::done, so it is kept whether the window closes by Ok, Esc
    // or the title bar.
    platform::SaveFormPlacement(this);
    QDialog::done(result);
}

void browseAddresses(platform::DataSource& source, const std::function<void()>& toggleTag, QWidget* parent)
{
    platform::DataTable* table = source.dataSet();
    if (!table || !table->isActive())
        return;
    // The field order is read before the edit check, so it is read even when the browse is then
    // refused.
    data::readFieldOrder(*table);
    if (table->isEditing()) {
        beep();
        return;
    }
    TAddressBrowseForm form(&source, toggleTag, parent);
    form.exec();
    // The order is written back however the window was closed, and a failed write is reported.
    tellOutcome(data::writeFieldOrder(*table));
}

}  // namespace app
