/*
 * Hosts one layout file for editing: a TKLabelPanel in a scroll area, a toolbar whose exclusive
 * tool buttons set the panel's placing state, a zoom box, and File, Edit and View menus. The panel
 * reports changes through LabelChangedEvent, which sets the modified mark shown in the title.
 * Closing a modified window asks whether to save, and a failed save keeps the window open.
 * Dropping an object switches back to the Pointer tool.
 */
#include "layout/LayoutEditWindow.h"

#include "layout/Klpanel.h"
#include "layout/SurfaceDialogs.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ShowingErrors.h"
#include "platform/ui/UserInterface.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QMenuBar>
#include <QScrollArea>
#include <QToolBar>

namespace layout {

namespace {

// A toolbar button's caption and the panel state it selects; chooseTool finds a button by this
// caption.
struct Tool {
    const char* caption;
    TLPanelState state;
};

constexpr Tool kTools[] = {
    {"Pointer", TLPanelState::psPointing},
    {"Text", TLPanelState::psLabel},
    {"Counter", TLPanelState::psCounterLabel},
    {"Symbol", TLPanelState::psSymbolLabel},
    {"Field", TLPanelState::psDataLabel},
    {"Multi-line Text", TLPanelState::psMultiLineLabel},
    {"Memo Field", TLPanelState::psMultiLineDataLabel},
    {"Address Block", TLPanelState::psAddressLabel},
    {"Rectangle", TLPanelState::psRectangle},
    {"Ellipse", TLPanelState::psEllipse},
    {"Round Rectangle", TLPanelState::psRoundRectangle},
    {"Line", TLPanelState::psLine},
    {"Picture", TLPanelState::psImage},
    {"POSTNET Barcode", TLPanelState::psPostNetBarCode},
};

// The zoom percentages offered in the combo; index 2, which is 100 %, is selected at start.
constexpr int kZooms[] = {50, 75, 100, 125, 150};

// Room around the objects of a loaded layout.
QSize surfaceSizeFor(const LayoutSurface& surface)
{
    // The size is at least 400 × 300, grown to 50 pixels past the furthest right and bottom object
    // edges, and capped at 4000 each way; an object at left 380 that is 100 wide gives a width of
    // 530.
    int width = 400, height = 300;
    for (int i = 0; i < surface.count(); ++i) {
        const QRect box = surface.object(i)->bounds();
        width = std::max(width, box.left() + box.width() + 50);
        height = std::max(height, box.top() + box.height() + 50);
    }
    return {std::min(width, 4000), std::min(height, 4000)};
}

}  // namespace

LayoutEditWindow::LayoutEditWindow(const QString& path, platform::DataTable* table, QWidget* parent)
    : QMainWindow(parent), path_(path), dialogs_(std::make_unique<SurfaceDialogs>(this))
{
    setObjectName(QStringLiteral("LayoutEditWindow"));
    panel_ = new TKLabelPanel;
    panel_->surface().setDialogs(dialogs_.get());
    // Live field values are turned on exactly when a table is given.
    panel_->setDataSet(table);
    panel_->SetDisplayDataValues(table != nullptr);
    panel_->LoadObjectsFromFile(path);
    // The surface is sized after loading because its size depends on where the loaded objects lie.
    const QSize size = surfaceSizeFor(panel_->surface());
    panel_->setSurfaceSize(size.width(), size.height());
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(panel_);
    scroll->setBackgroundRole(QPalette::Dark);
    setCentralWidget(scroll);
    buildTools();
    buildMenus();
    connect(panel_, &TKBasePanel::LabelChangedEvent, this, [this] { setModified(true); });
    connect(panel_, &TKBasePanel::DroppedObjectEvent, this, [this] { chooseTool(QStringLiteral("Pointer")); });
    // Sets the first title; the change signal is connected only after loading, so reading the file
    // does not mark the window modified.
    setModified(false);
    resize(800, 600);
}

LayoutEditWindow::~LayoutEditWindow()
{
    // The panel goes with the window, before the dialogs it uses.
    delete takeCentralWidget();
}

void LayoutEditWindow::buildTools()
{
    QToolBar* bar = addToolBar(QStringLiteral("Tools"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    tools_ = new QActionGroup(this);
    for (const Tool& tool : kTools) {
        QAction* action = bar->addAction(QString::fromLatin1(tool.caption));
        action->setCheckable(true);
        // Only Pointer starts checked, and the action group keeps a single tool checked at a time.
        action->setChecked(tool.state == TLPanelState::psPointing);
        tools_->addAction(action);
        // The state is copied into each lambda, so every button keeps its own.
        const TLPanelState state = tool.state;
        connect(action, &QAction::triggered, this, [this, state] { panel_->SetPanelState(state); });
    }
    zoom_ = new QComboBox(this);
    zoom_->setObjectName(QStringLiteral("ZoomCombo"));
    for (int percent : kZooms)
        zoom_->addItem(QStringLiteral("%1 %").arg(percent), percent);
    // Selecting 100 % before the connect below leaves the panel's scale untouched at start.
    zoom_->setCurrentIndex(2);
    // The percent stored as item data becomes the scale; for example, 125 gives 1.25.
    connect(zoom_, &QComboBox::currentIndexChanged, this,
            [this] { panel_->SetScale(static_cast<float>(zoom_->currentData().toInt()) / 100.0f); });
    bar->addSeparator();
    bar->addWidget(zoom_);
}

void LayoutEditWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* saveAction = file->addAction(QStringLiteral("&Save"), this, [this] { save(); });
    saveAction->setShortcut(QKeySequence::Save);
    file->addAction(QStringLiteral("&Close"), this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    QAction* undo = panel_->undoStack().createUndoAction(this, QStringLiteral("&Undo"));
    QAction* redo = panel_->undoStack().createRedoAction(this, QStringLiteral("&Redo"));
    // The surface takes Ctrl+Z and Ctrl+Y itself when it has the focus.
    undo->setShortcut(QKeySequence::Undo);
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    edit->addAction(undo);
    edit->addAction(redo);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    // Adds a checkable View item that starts at `on` and sends its toggles to `set`; it captures
    // the menu by reference and is used only inside this function.
    const auto toggle = [&](const QString& caption, bool on, std::function<void(bool)> set) {
        QAction* action = view->addAction(caption);
        action->setCheckable(true);
        action->setChecked(on);
        connect(action, &QAction::toggled, this, std::move(set));
    };
    toggle(QStringLiteral("Show &Grid"), panel_->ShowGrid(), [this](bool on) { panel_->SetShowGrid(on); });
    toggle(QStringLiteral("&Snap To Grid"), panel_->SnapToGrid(), [this](bool on) { panel_->SetSnapToGrid(on); });
    // Checked means an 8 × 8 grid, and unchecked falls back to 4 × 4.
    toggle(QStringLiteral("8 x 8 Grid"), panel_->GridSize() == TGridSize::gs8x8,
           [this](bool on) { panel_->SetGridSize(on ? TGridSize::gs8x8 : TGridSize::gs4x4); });
    toggle(QStringLiteral("&Outline"), panel_->DrawOutline(), [this](bool on) { panel_->setDrawOutline(on); });
    toggle(QStringLiteral("Show &Data"), panel_->DisplayDataValues(),
           [this](bool on) { panel_->SetDisplayDataValues(on); });
}

void LayoutEditWindow::chooseTool(const QString& caption)
{
    // Checking and triggering the action keeps the toolbar and the panel's state in step; an
    // unknown caption does nothing.
    for (QAction* action : tools_->actions()) {
        if (action->text() == caption) {
            action->setChecked(true);
            action->trigger();
            return;
        }
    }
}

bool LayoutEditWindow::save()
{
    // The modified mark clears only when runShowingError reports that the save went through.
    const bool saved = platform::runShowingError([this] { panel_->SaveObjectsToFile(path_); });
    if (saved)
        setModified(false);
    return saved;
}

void LayoutEditWindow::setModified(bool modified)
{
    modified_ = modified;
    // For a path ending in mail.lay this gives "mail.lay * - Layout" while the window is modified.
    setWindowTitle(QFileInfo(path_).fileName() + (modified ? QStringLiteral(" *") : QString()) +
                   QStringLiteral(" - Layout"));
}

void LayoutEditWindow::closeEvent(QCloseEvent* event)
{
    if (modified_) {
        platform::MessageRequest request;
        request.icon = platform::MessageIcon::Question;
        request.title = QStringLiteral("Layout");
        request.text = QStringLiteral("Save the changes to ") + QFileInfo(path_).fileName() + QStringLiteral("?");
        request.buttons = platform::MessageButtons::YesNoCancel;
        request.defaultAnswer = platform::MessageAnswer::Yes;
        const platform::MessageAnswer answer = platform::UserInterface::current().showMessage(request);
        // Cancel, or Yes followed by a failed save, keeps the window open; No closes it without
        // saving.
        if (answer == platform::MessageAnswer::Cancel || (answer == platform::MessageAnswer::Yes && !save())) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

}  // namespace layout
