/*
 * Runs the label designer: a dialog around a drawing surface (LabelDesignPanel) where the user
 * places text, shapes, barcodes and address-book fields on one label, sized and shaped as its
 * LabelSetup says. The constructor loads the saved layout bytes into the surface and reads the
 * default font from the settings file. The first show restores the window's placement, sizes the
 * surface in pixels, draws the stock art and, for a new label, adds a mailing-address object.
 * Change Layout swaps the setup and removes a POSTNET barcode that no longer fits.
 * runLabelDesigner builds and runs the dialog, and copies the layout bytes, description and setup
 * back into the request only after Save.
 */
#include "labels/TLabelDesignScreen.h"

#include "data/AddressBook.h"
#include "labels/LabelLayoutChoice.h"
#include "labels/TLabelSetupScreen.h"
#include "layout/Kimbbar.h"
#include "layout/Klpanel.h"
#include "layout/Kpnbar.h"
#include "layout/LayoutTypes.h"
#include "layout/SurfaceDialogs.h"
#include "layout/TKLabelObjectFiler.h"
#include "platform/db/DataTable.h"
#include "platform/help/Help.h"
#include "platform/system/IniFile.h"
#include "platform/system/SettingsFile.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/CancelFlag.h"
#include "platform/ui/DialogHelpers.h"
#include "platform/ui/FormPlacement.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ShowingErrors.h"
#include "platform/ui/WhatsThis.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace labels {

namespace {

constexpr int kHelpContext = 1073;
// LoadPref refuses a stored size above this and falls back to 10.
constexpr int kLargestFontSize = 1638;
// Zoom runs from 50% to 150% in steps of 10. Starting at 100, the spinner can only reach multiples
// of 10 inside that range.
constexpr int kMinZoom = 50;
constexpr int kMaxZoom = 150;
constexpr int kZoomStep = 10;
// The narrowest label a POSTNET barcode fits on, in inches (compared as the
// definition keeps it, single precision, so that 2.85 itself is wide enough).
constexpr float kPostNetWidth = 2.85f;

// Shown above the layout line in place of a template description when the maker is USER.
const QString kUserDefined = QStringLiteral("User Defined Label Layout");
// Shown in FormActivate after a new label's address object has been made.
const QString kNewLabelNote = QStringLiteral(
    "A new label has been created using the Avery 5160\rformat. To change to another label format, click on\r"
    "the Change Layout button.\r\rA Database Mailing Address object has already been \radded to the label.\r\r"
    "For additional assistance, click the Help button");
// Shown alone when the POSTNET tool is picked for a narrow label, and with "Warning: " in front
// when Change Layout leaves a POSTNET barcode on a label that is too narrow for it.
const QString kPostNetTooNarrow =
    QStringLiteral("This label is not wide enough for a \rpostnet barcode. At least 2.85 inches are needed");

// Inches to surface pixels at layout::LayoutPpi, worked in double from the float length and
// rounded by layout::roundEven.
int pixels(float inches)
{
    return layout::roundEven(static_cast<double>(inches) * layout::LayoutPpi);
}

// The label stock's picture as the designer shows it: the art's top-left
// part of the label's size, every pixel that is not white in silver. Art
// comes from the program's resources (":/labelart/<NAME>.bmp"); a name that
// is not a plain resource name, or names none, gives no picture.
platform::Picture artPicture(const QString& art, QSize size)
{
    // Drops any extension and upper-cases, so "flower.bmp" becomes "FLOWER".
    const QString name = art.section(QLatin1Char('.'), 0, 0).toUpper();
    static const QRegularExpression plainName(QStringLiteral("^[A-Z0-9_-]+$"));
    // A name with any character other than letters, digits, underscore or hyphen (a slash or a
    // space, say) gives no picture, as does an empty name or an empty size.
    if (!plainName.match(name).hasMatch() || size.isEmpty())
        return {};
    const QImage source(QStringLiteral(":/labelart/%1.bmp").arg(name));
    // A resource that does not exist loads as a null image.
    if (source.isNull())
        return {};
    // The picture always has the label's size. Art smaller than the label leaves white at the
    // right and bottom, and larger art is cut off.
    QImage art_(size, QImage::Format_RGB32);
    art_.fill(Qt::white);
    const QRgb silver = qRgb(0xC0, 0xC0, 0xC0);
    const QRgb white = qRgb(0xFF, 0xFF, 0xFF);
    for (int y = 0; y < std::min(size.height(), source.height()); ++y) {
        for (int x = 0; x < std::min(size.width(), source.width()); ++x) {
            // Only RGB is compared, with alpha masked off, so every non-white pixel becomes the
            // same silver whatever its colour.
            if ((source.pixel(x, y) & 0xFFFFFF) != (white & 0xFFFFFF))
                art_.setPixel(x, y, silver);
        }
    }
    // Encoded as BMP in memory because platform::Picture is built here from bitmap file bytes.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    art_.save(&buffer, "BMP");
    return platform::Picture::fromBitmapFile(bytes);
}

// One drawing tool: the button's object name, its hint (the hint less its last word becomes the
// button's text) and the panel state it selects.
struct ToolButton {
    const char* name;
    const char* hint;
    layout::TLPanelState state;
};

using S = layout::TLPanelState;
// This is the toolbar's order. Each state's value doubles as the button's id in the tool group, so
// the values must stay distinct and differ from kIMbToolId.
constexpr ToolButton kTools[] = {
    {"Pointerbutton", "Selection tool", S::psPointing},
    {"DrawLabelButton", "Text tool", S::psLabel},
    {"DrawMLTextButton", "Multi-line text tool", S::psMultiLineLabel},
    {"DrawCounterbutton", "Counter tool", S::psCounterLabel},
    {"DrawSymbolButton", "Symbol tool", S::psSymbolLabel},
    {"DrawRectanglebutton", "Rectangle tool", S::psRectangle},
    {"DrawEllipseButton", "Ellipse tool", S::psEllipse},
    {"DrawRoundrectbutton", "Round Rectangle tool", S::psRoundRectangle},
    {"DrawLinebutton", "Line Tool", S::psLine},
    {"DrawImageButton", "Clip Art Tool", S::psImage},
    {"DrawPostNetBarCodeButton", "Postnet Barcode tool", S::psPostNetBarCode},
    {"DrawFieldButton", "Database Field tool", S::psDataLabel},
    {"DrawMemoFieldButton", "Database Memo Field tool", S::psMultiLineDataLabel},
    {"DrawAddressButton", "Database Mailing Address tool", S::psAddressLabel},
};
// The Intelligent Mail barcode tool has no panel state of its own: the
// designer's panel makes it (LabelDesignPanel).
constexpr int kIMbToolId = 100;

}  // namespace

// The label surface with one more tool: the Intelligent Mail barcode, whose
// settings are asked for as it is made (Cancel makes none).
class LabelDesignPanel : public layout::TKLabelPanel {
public:
    using TKLabelPanel::TKLabelPanel;

    // The IMb tool rides on the pointing state. imbTool_ marks it, and CreateObject below checks
    // that flag before the base class makes anything.
    void chooseIMbTool()
    {
        SetPanelState(layout::TLPanelState::psPointing);
        imbTool_ = true;
        setPointing(false);
        setCursor(Qt::DragMoveCursor);
    }
    void chooseTool(layout::TLPanelState state)
    {
        // Leaving the IMb tool restores pointing and the arrow cursor before the new state is set.
        if (imbTool_) {
            imbTool_ = false;
            setPointing(true);
            setCursor(Qt::ArrowCursor);
        }
        SetPanelState(state);
    }
    void CreateObject(const QRect& rect) override
    {
        if (imbTool_)
            createIMbBarCode(rect);
        else
            TKLabelPanel::CreateObject(rect);
    }
    // Places the barcode at the rectangle's top-left at the barcode's own size, so the rectangle's
    // size is not used. ZIP and STREET are its fields, and its settings are asked for next.
    // Cancel, or a surface with no dialogs set, removes it again and returns null.
    layout::TKIMbBarCode* createIMbBarCode(const QRect& rect)
    {
        auto barcode = std::make_unique<layout::TKIMbBarCode>();
        barcode->setZipCodeField(QStringLiteral("ZIP"));
        barcode->setAddressField(QStringLiteral("STREET"));
        const QSize size = barcode->bounds().size();
        auto* object = static_cast<layout::TKIMbBarCode*>(AddObject(std::move(barcode), {rect.topLeft(), size}));
        layout::ObjectDialogs* dialogs = surface().dialogs();
        const std::optional<layout::ImbSettings> chosen =
            dialogs ? dialogs->editIntelligentMail(object->settings()) : std::nullopt;
        if (!chosen) {
            surface().remove(object);
            update();
            return nullptr;
        }
        object->setSettings(*chosen);
        surface().RefreshData();
        return object;
    }

private:
    bool imbTool_ = false;
};

TLabelDesignScreen::TLabelDesignScreen(const LabelDesignRequest& request)
    : QDialog(request.parent),
      setup_(request.setup),
      description_(request.description.left(kDescriptionLength)),
      newLabel_(request.isNew),
      dialogs_(std::make_unique<layout::SurfaceDialogs>(this))
{
    setObjectName(QStringLiteral("TLabelDesignScreen"));
    setWindowTitle(QStringLiteral("Label Design Screen"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    setFont(QFont(QStringLiteral("Arial"), 8));
    createControls();
    // The surface uses this dialog's SurfaceDialogs, which is why the destructor deletes the
    // surface before dialogs_ goes.
    LabelPanel->surface().setDialogs(dialogs_.get());
    // Without an address book the surface gets no data set, and dbNavigatorClick then does
    // nothing.
    if (request.book)
        LabelPanel->setDataSet(&request.book->TableQPW());
    // The layout is loaded before RefreshData so fields can show the current record. Undo is reset
    // afterwards, so loading is not itself an undoable step.
    layout::TKLabelObjectFiler::loadObjectList(LabelPanel->surface(), request.layout, false);
    LabelPanel->RefreshData();
    LabelPanel->resetUndo();
    // LoadPref sets the panel's font, and SetDefaultFontCaption reads it back, so this order is
    // needed.
    LoadPref();
    SetDefaultFontCaption();
    LabelSetupDescription->setText(description_);
    showLayoutLine();
    // Save stays hidden until something changes; see SetsaveButtonVisible.
    SaveButton->hide();
    resize(592, 423);
    // The window sees the keys first, whichever of its controls has the focus.
    for (QWidget* each : findChildren<QWidget*>())
        each->installEventFilter(this);
    // Any change on the surface shows Save, except while suspended_ is set, that is, during
    // zooming or before FormActivate has finished.
    connect(LabelPanel, &layout::TKBasePanel::LabelChangedEvent, this, [this] { SetsaveButtonVisible(); });
    // After an object is dropped, the tool goes back to the pointer.
    connect(LabelPanel, &layout::TKBasePanel::DroppedObjectEvent, this, [this] { chooseTool(Pointerbutton); });
}

// dialogs_ is destroyed with the other members, before QDialog deletes its children. Deleting the
// scroll area here takes the white area and LabelPanel with it first.
TLabelDesignScreen::~TLabelDesignScreen()
{
    // The surface goes before the dialogs it uses.
    delete ScrollBox1;
}

layout::TKLabelPanel& TLabelDesignScreen::panel()
{
    return *LabelPanel;
}

// ---------------------------------------------------------------------------
// Controls

void TLabelDesignScreen::createControls()
{
    LabelPanel = new LabelDesignPanel;
    LabelPanel->setObjectName(QStringLiteral("LabelPanel"));
    LabelPanel->setDrawOutline(true);
    LabelPanel->SetGridSize(layout::TGridSize::gs4x4);
    LabelPanel->SetDisplayDataValues(true);
    LabelPanel->setMouseTracking(true);
    // Kept hidden until FormActivate has sized it to the label.
    LabelPanel->hide();

    auto* area = new QWidget;
    area->setAutoFillBackground(true);
    QPalette white = area->palette();
    white.setColor(QPalette::Window, Qt::white);
    area->setPalette(white);
    auto* areaLayout = new QGridLayout(area);
    areaLayout->setContentsMargins(5, 5, 5, 5);
    // Aligned top-left so the surface keeps its own pixel size inside the resizable scroll area
    // rather than being stretched.
    areaLayout->addWidget(LabelPanel, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setWidget(area);

    // Top bar, tool bar, the scrolling surface (the only part given extra height) and the bottom
    // bar, with no margins or spacing.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createTopBar());
    layout->addWidget(createToolBar());
    layout->addWidget(ScrollBox1, 1);
    layout->addWidget(createBottomBar());
}

QWidget* TLabelDesignScreen::createTopBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel4"));
    const auto label = [&](const char* name, const QString& text) {
        auto* shown = new QLabel(text, bar);
        shown->setObjectName(QLatin1String(name));
        return shown;
    };
    TemplateType = label("TemplateType", QString());
    QFont bold = TemplateType->font();
    bold.setBold(true);
    TemplateType->setFont(bold);
    LabelSetupDescriptionLabel = label("LabelSetupDescriptionLabel", QStringLiteral("Description:"));
    LabelSetupDescription = new QLineEdit(bar);
    LabelSetupDescription->setObjectName(QStringLiteral("LabelSetupDescription"));
    // The edit accepts up to 60 characters, as the field holds, but only the first
    // kDescriptionLength are kept.
    LabelSetupDescription->setMaxLength(60);
    LabelSetupDescriptionLabel->setBuddy(LabelSetupDescription);
    Label1 = label("Label1", QStringLiteral("Layout:"));
    LayoutDescription = label("LayoutDescription", QString());
    DefaultFontbutton = new QPushButton(bar);
    DefaultFontbutton->setObjectName(QStringLiteral("DefaultFontbutton"));
    DefaultFontbutton->setToolTip(QStringLiteral("The font new text on the label starts with"));
    // The position readout: white text on a dark ground.
    auto* readout = new QWidget(bar);
    readout->setAutoFillBackground(true);
    QPalette dark = readout->palette();
    dark.setColor(QPalette::Window, QColor(0, 0, 0x80));
    dark.setColor(QPalette::WindowText, Qt::white);
    readout->setPalette(dark);
    auto* readoutLayout = new QVBoxLayout(readout);
    CoordinateLeft = new QLabel(QStringLiteral("Left:"), readout);
    CoordinateLeft->setObjectName(QStringLiteral("CoordinateLeft"));
    CoordinateTop = new QLabel(QStringLiteral("Top:"), readout);
    CoordinateTop->setObjectName(QStringLiteral("CoordinateTop"));
    readoutLayout->addWidget(CoordinateLeft);
    readoutLayout->addWidget(CoordinateTop);
    readout->setMinimumWidth(90);

    auto* grid = new QGridLayout(bar);
    grid->addWidget(TemplateType, 0, 0, 1, 2);
    grid->addWidget(LabelSetupDescriptionLabel, 1, 0);
    grid->addWidget(LabelSetupDescription, 1, 1);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(LayoutDescription, 2, 1);
    grid->addWidget(DefaultFontbutton, 1, 2);
    // The position readout spans all three rows at the right.
    grid->addWidget(readout, 0, 3, 3, 1);
    grid->setColumnStretch(1, 1);

    // textEdited fires only on the user's typing, so the constructor's setText does not reveal
    // Save.
    connect(LabelSetupDescription, &QLineEdit::textEdited, this, [this](const QString& text) {
        description_ = text.left(kDescriptionLength);
        SetsaveButtonVisible();
    });
    connect(DefaultFontbutton, &QPushButton::clicked, this, [this] { DefaultFontbuttonClick(); });
    return bar;
}

QWidget* TLabelDesignScreen::createToolBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel2"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(1);
    const auto button = [&](const char* name, const QString& hint, const QString& text) {
        auto* made = new QToolButton(bar);
        made->setObjectName(QLatin1String(name));
        made->setText(text);
        made->setToolTip(hint);
        made->setCheckable(true);
        platform::setWhatsThisText(made, hint);
        row->addWidget(made);
        return made;
    };
    tools_ = new QButtonGroup(this);
    tools_->setExclusive(true);
    for (const ToolButton& tool : kTools) {
        const QString hint = QString::fromLatin1(tool.hint);
        // The text is the hint without its last word, so "Round Rectangle tool" shows "Round
        // Rectangle".
        QToolButton* made = button(tool.name, hint, hint.section(QLatin1Char(' '), 0, -2));
        // The panel state's value becomes the button id, which chooseTool turns back into a state.
        tools_->addButton(made, static_cast<int>(tool.state));
        if (tool.state == S::psPointing)
            Pointerbutton = made;
        // The IMb button is placed right after the POSTNET one, with kIMbToolId as its id.
        if (tool.state == S::psPostNetBarCode) {
            DrawPostNetBarCodeButton = made;
            DrawIMbBarCodeButton =
                button("DrawIMbBarCodeButton", QStringLiteral("Intelligent Mail Barcode tool"), QStringLiteral("IMb"));
            tools_->addButton(DrawIMbBarCodeButton, kIMbToolId);
        }
    }
    // Pointerbutton is always set by the loop, because kTools holds psPointing.
    Pointerbutton->setChecked(true);
    // chooseTool is given the button rather than the id so that it can check it, or fall back to
    // the pointer button.
    connect(tools_, &QButtonGroup::idClicked, this, [this](int id) { chooseTool(tools_->button(id)); });

    row->addSpacing(8);
    // These four are checkable but not in the tool group, so each toggles on its own.
    ShowGrid = button("ShowGrid", QStringLiteral("Show grid"), QStringLiteral("Grid"));
    SnapToGrid = button("SnapToGrid", QStringLiteral("Snap to Grid"), QStringLiteral("Snap"));
    ShowArt = button("ShowArt", QStringLiteral("Show art"), QStringLiteral("Art"));
    ShowFieldNamesButton = button("ShowFieldNamesButton", QStringLiteral("Toggle display of field names or field values"),
                                  QStringLiteral("Names"));
    connect(ShowGrid, &QToolButton::toggled, this, [this](bool down) { LabelPanel->SetShowGrid(down); });
    connect(SnapToGrid, &QToolButton::toggled, this, [this](bool down) { LabelPanel->SetSnapToGrid(down); });
    // Art uses clicked, not toggled, so setChecked in FormActivate and ChangeLayoutButtonClick
    // does not redraw by itself; both call DoDrawArt directly.
    connect(ShowArt, &QToolButton::clicked, this, [this] { DoDrawArt(); });
    connect(ShowFieldNamesButton, &QToolButton::toggled, this,
            [this](bool down) { LabelPanel->SetDisplayDataValues(!down); });

    row->addSpacing(8);
    ZoomCaption = new QLabel(QStringLiteral("100%"), bar);
    ZoomCaption->setObjectName(QStringLiteral("ZoomCaption"));
    ZoomCaption->setFont(QFont(QStringLiteral("Arial"), 10));
    QPalette navy = ZoomCaption->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    ZoomCaption->setPalette(navy);
    ZoomCaption->setMinimumWidth(40);
    const QString zoomHint =
        QStringLiteral("Press plus (+) or minus (-) to \rincrease or decrease the zoom percentage");
    auto* spinner = new QWidget(bar);
    spinner->setObjectName(QStringLiteral("ZoomSpinner"));
    auto* arrows = new QVBoxLayout(spinner);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    ZoomUp = new QToolButton(spinner);
    ZoomUp->setObjectName(QStringLiteral("ZoomUp"));
    ZoomUp->setArrowType(Qt::UpArrow);
    ZoomDown = new QToolButton(spinner);
    ZoomDown->setObjectName(QStringLiteral("ZoomDown"));
    ZoomDown->setArrowType(Qt::DownArrow);
    for (QToolButton* arrow : {ZoomUp, ZoomDown}) {
        arrow->setToolTip(zoomHint);
        platform::setWhatsThisText(arrow, zoomHint);
        arrow->setFixedHeight(11);
        arrows->addWidget(arrow);
    }
    connect(ZoomUp, &QToolButton::clicked, this, [this] { ZoomSpinnerUpClick(); });
    connect(ZoomDown, &QToolButton::clicked, this, [this] { ZoomSpinnerDownClick(); });
    row->addWidget(ZoomCaption);
    row->addWidget(spinner);
    row->addStretch(1);
    return bar;
}

QWidget* TLabelDesignScreen::createBottomBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel1"));
    auto* row = new QHBoxLayout(bar);
    const auto push = [&](const char* name, const QString& text) {
        auto* made = new QPushButton(text, bar);
        made->setObjectName(QLatin1String(name));
        // Auto-default is off so Enter does not press these buttons; Save alone is made the
        // default.
        made->setAutoDefault(false);
        row->addWidget(made);
        return made;
    };
    CancelButton = push("CancelButton", QStringLiteral("Cancel"));
    SaveButton = push("SaveButton", QStringLiteral("Save"));
    SaveButton->setDefault(true);
    Helpbutton = push("Helpbutton", QStringLiteral("Help"));
    MouseHelpButton = platform::makeMouseHelpButton(this);
    row->addWidget(MouseHelpButton);
    row->addSpacing(12);
    ChangeLayoutButton = push("ChangeLayoutButton", QStringLiteral("Change Layout"));
    row->addStretch(1);
    const QString navigatorHint = QStringLiteral("Move to the First/Previous/Next/Last database records");
    const auto step = [&](const char* name, Qt::ArrowType arrow, const QString& text, NavigatorButton which) {
        auto* made = new QToolButton(bar);
        made->setObjectName(QLatin1String(name));
        made->setText(text);
        // First and Last show text; Prior and Next show arrows.
        if (arrow != Qt::NoArrow)
            made->setArrowType(arrow);
        made->setToolTip(navigatorHint);
        platform::setWhatsThisText(made, navigatorHint);
        row->addWidget(made);
        // which is captured by value, so each button keeps its own step.
        connect(made, &QToolButton::clicked, this, [this, which] { dbNavigatorClick(which); });
        return made;
    };
    RecordFirst = step("RecordFirst", Qt::NoArrow, QStringLiteral("|<"), NavigatorButton::First);
    RecordPrev = step("RecordPrev", Qt::LeftArrow, QString(), NavigatorButton::Prior);
    RecordNext = step("RecordNext", Qt::RightArrow, QString(), NavigatorButton::Next);
    RecordLast = step("RecordLast", Qt::NoArrow, QStringLiteral(">|"), NavigatorButton::Last);

    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
    connect(Helpbutton, &QPushButton::clicked, this, [] { platform::ShowHelpTopic(kHelpContext); });
    connect(ChangeLayoutButton, &QPushButton::clicked, this,
            [this] { platform::runShowingError([this] { ChangeLayoutButtonClick(); }); });
    return bar;
}

// ---------------------------------------------------------------------------
// Opening and closing

void TLabelDesignScreen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormActivate runs on the first show only; later show events leave the surface and zoom as
    // they are.
    if (!activated_) {
        activated_ = true;
        platform::runShowingError([this] { FormActivate(); });
    }
}

void TLabelDesignScreen::FormActivate()
{
    platform::RestoreFormPlacement(this);
    // The surface is sized here rather than in the constructor, at 100% inside
    // SetLabelSizeFromInches.
    SetLabelSizeFromInches(setup_.shape, setup_.labelWidth, setup_.labelHeight);
    showLayoutLine();
    LabelPanel->show();
    SetArtButton();
    // Art is shown from the start whenever the definition names some.
    ShowArt->setChecked(ShowArt->isEnabled());
    DoDrawArt();
    SaveButton->hide();
    // From here on, surface changes reveal Save; the setup steps above do not.
    suspended_ = false;
    if (newLabel_) {
        // The address object fills the surface less a margin. It starts 5 px in from the top-left,
        // and a width of width − 15 from x = 5 ends 10 px short of the right edge; the bottom
        // works the same way.
        LabelPanel->createWithTool(S::psAddressLabel,
                                   QRect(5, 5, LabelPanel->width() - 15, LabelPanel->height() - 15));
        chooseTool(Pointerbutton);
        // The new object is left selected.
        LabelPanel->selectAll();
        platform::ShowInformation(kNewLabelNote);
    }
}

void TLabelDesignScreen::done(int result)
{
    // accept, reject and Escape all end in done, so the placement is saved on every close.
    platform::SaveFormPlacement(this);
    QDialog::done(result);
}

void TLabelDesignScreen::SaveButtonClick()
{
    // Objects the panel counts as stray are removed before takeResult reads the layout.
    LabelPanel->RemoveStrayObjects();
    // Read from the edit again, cut to kDescriptionLength, rather than relying on the last
    // textEdited.
    description_ = LabelSetupDescription->text().left(kDescriptionLength);
    accept();
}

void TLabelDesignScreen::takeResult(LabelDesignRequest& request)
{
    // The layout is kept at its real size, whatever the zoom.
    zoomTo(100);
    // The surface's objects are filed in its own order into the bytes the request carries back.
    std::vector<const layout::TKGraphicControl*> objects;
    const layout::LayoutSurface& surface = LabelPanel->surface();
    for (int i = 0; i < surface.count(); ++i)
        objects.push_back(surface.object(i));
    request.layout = layout::TKLabelObjectFiler::objectListBytes(objects);
    request.description = description_;
    // setup_ includes any layout chosen through Change Layout.
    request.setup = setup_;
}

void TLabelDesignScreen::SetsaveButtonVisible()
{
    // While suspended_ is set (zooming, or before FormActivate finishes), changes do not reveal
    // Save.
    if (!suspended_)
        SaveButton->show();
}

// ---------------------------------------------------------------------------
// The label's size and sheet layout

void TLabelDesignScreen::SetLabelSizeFromInches(const QString& shape, float width, float height)
{
    // Compared at 100% so labelSize_ always holds the unscaled size; the user's zoom is restored
    // at the end.
    const int zoom = zoomPercent_;
    zoomTo(100);
    const QSize size(pixels(width), pixels(height));
    // Nothing changes on the surface when both the pixel size and the shape code are as before. An
    // unknown shape code leaves the panel's shape as it was but still resizes.
    if (size != labelSize_ || shape != lastShapeCode_) {
        using T = layout::TLabelShapeType;
        if (shape == QLatin1String("RR"))
            LabelPanel->SetShape(T::lsRoundRect);
        else if (shape == QLatin1String("SR"))
            LabelPanel->SetShape(T::lsRectangle);
        else if (shape == QLatin1String("EL"))
            LabelPanel->SetShape(T::lsEllipse);
        labelSize_ = size;
        LabelPanel->setSurfaceSize(size.width(), size.height());
        LabelPanel->NotifyChanged();
    }
    lastShapeCode_ = shape;
    // zoomTo rescales the surface from the new labelSize_.
    zoomTo(zoom);
}

void TLabelDesignScreen::ChangeLayoutButtonClick()
{
    // Works on a copy, so a cancelled layout choice leaves setup_ untouched.
    LabelSetup chosen = setup_;
    if (!chooseLabelLayout(chosen, this))
        return;
    setup_ = chosen;
    SetLabelSizeFromInches(setup_.shape, setup_.labelWidth, setup_.labelHeight);
    // Objects are pulled back inside a label that may now be smaller.
    LabelPanel->KeepObjectsInside();
    SetArtButton();
    ShowArt->setChecked(ShowArt->isEnabled());
    DoDrawArt();
    showLayoutLine();
    SetsaveButtonVisible();
    // Compared as floats: a 2.625 in wide label is below 2.85 and loses its barcode, while exactly
    // 2.85 keeps it. The warning shows once, and only the first POSTNET barcode is removed.
    if (setup_.labelWidth < kPostNetWidth) {
        const layout::LayoutSurface& surface = LabelPanel->surface();
        for (int i = 0; i < surface.count(); ++i) {
            if (dynamic_cast<layout::TKPostNetBarCode*>(surface.object(i))) {
                platform::ShowInformation(QStringLiteral("Warning: ") + kPostNetTooNarrow);
                removeFirstPostNetBarCode();
                break;
            }
        }
    }
}

void TLabelDesignScreen::removeFirstPostNetBarCode()
{
    layout::LayoutSurface& surface = LabelPanel->surface();
    for (int i = 0; i < surface.count(); ++i) {
        layout::TKGraphicControl* object = surface.object(i);
        if (!dynamic_cast<layout::TKPostNetBarCode*>(object))
            continue;
        // Taken out of the selection before it is removed from the surface.
        LabelPanel->handle().RemoveFromSelection(object);
        surface.remove(object);
        LabelPanel->NotifyChanged();
        LabelPanel->update();
        return;
    }
}

void TLabelDesignScreen::showLayoutLine()
{
    TemplateType->setText(setup_.maker == QLatin1String("USER") ? kUserDefined : setup_.templateDescription);
    // For example "2.625 x 1.000 in, 3 across, 10 down, Letter", with lengths always to three
    // decimals.
    LayoutDescription->setText(QStringLiteral("%1 x %2 in, %3 across, %4 down, %5")
                                   .arg(QString::number(setup_.labelWidth, 'f', 3),
                                        QString::number(setup_.labelHeight, 'f', 3))
                                   .arg(setup_.across)
                                   .arg(setup_.down)
                                   .arg(setup_.paperSize.trimmed()));
}

void TLabelDesignScreen::SetArtButton()
{
    // Enabled when the definition names any art. Whether the resource exists is found out only in
    // artPicture, which gives an empty picture when it does not.
    ShowArt->setEnabled(!setup_.art.trimmed().isEmpty());
}

void TLabelDesignScreen::DoDrawArt()
{
    // Art that is off or disabled clears the picture rather than leaving the old one.
    if (ShowArt->isChecked() && ShowArt->isEnabled()) {
        LabelPanel->setPicture(artPicture(setup_.art.trimmed(), labelSize_));
    } else {
        LabelPanel->setPicture({});
    }
    LabelPanel->update();
}

// ---------------------------------------------------------------------------
// Tools, zoom, records, position

void TLabelDesignScreen::chooseTool(QAbstractButton* button)
{
    // Checked here because chooseTool is also called from code, after a drop and after refusing
    // POSTNET.
    button->setChecked(true);
    const int id = tools_->id(button);
    if (id == kIMbToolId) {
        LabelPanel->chooseIMbTool();
        return;
    }
    // Every other id is a TLPanelState value set in createToolBar.
    const auto state = static_cast<layout::TLPanelState>(id);
    // Refusing POSTNET on a narrow label falls back to the pointer through this same method, so
    // the pointer button is checked again.
    if (state == S::psPostNetBarCode && setup_.labelWidth < kPostNetWidth) {
        platform::ShowInformation(kPostNetTooNarrow);
        chooseTool(Pointerbutton);
        return;
    }
    LabelPanel->chooseTool(state);
}

void TLabelDesignScreen::ZoomSpinnerUpClick()
{
    // The limits are checked here, so the keypad plus and minus stop at the same ends.
    if (zoomPercent_ < kMaxZoom)
        zoomTo(zoomPercent_ + kZoomStep);
}

void TLabelDesignScreen::ZoomSpinnerDownClick()
{
    if (zoomPercent_ > kMinZoom)
        zoomTo(zoomPercent_ - kZoomStep);
}

void TLabelDesignScreen::zoomTo(int percent)
{
    // suspended_ is saved and restored, so a zoom inside SetLabelSizeFromInches or FormActivate
    // does not end the suspension early.
    const bool wasSuspended = suspended_;
    suspended_ = true;
    LabelPanel->handle().ClearSelection();
    LabelPanel->SetScale(static_cast<float>(percent) / 100.0f);
    // The size follows from the label's own, so that zooming in and out
    // never leaves the surface a pixel off.
    if (labelSize_.isValid())
        LabelPanel->setSurfaceSize(layout::roundEven(labelSize_.width() * percent / 100.0),
                                   layout::roundEven(labelSize_.height() * percent / 100.0));
    zoomPercent_ = percent;
    ZoomCaption->setText(QString::number(percent) + QLatin1Char('%'));
    suspended_ = wasSuspended;
}

void TLabelDesignScreen::dbNavigatorClick(NavigatorButton button)
{
    platform::DataTable* table = LabelPanel->DataSet();
    if (!table)
        return;
    // The move, the refresh and the counter steps run inside platform::runShowingError.
    platform::runShowingError([&] {
        switch (button) {
        case NavigatorButton::First: table->first(); break;
        case NavigatorButton::Prior: table->prior(); break;
        case NavigatorButton::Next: table->next(); break;
        case NavigatorButton::Last: table->last(); break;
        }
        LabelPanel->RefreshData();
        // Stepping through the records steps the counters as printing does.
        layout::LayoutSurface& surface = LabelPanel->surface();
        for (int i = 0; i < surface.count(); ++i) {
            // First resets every object's counter. Every other button, Prior included, advances
            // it, so counters follow the clicks rather than the record numbers.
            if (button == NavigatorButton::First)
                surface.object(i)->ResetCounter();
            else
                surface.object(i)->AdvanceCounter();
        }
        LabelPanel->update();
    });
}

void TLabelDesignScreen::showPosition(QPoint pointer)
{
    // While a selection handle is visible, the readout shows the handle's top-left instead of the
    // pointer. Pixels become inches at LayoutPpi, to two decimals.
    const QPoint at = LabelPanel->handle().visible() ? LabelPanel->handle().bounds().topLeft() : pointer;
    const auto inches = [](int pixel) { return QString::number(double(pixel) / layout::LayoutPpi, 'f', 2); };
    CoordinateLeft->setText(QStringLiteral("Left: ") + inches(at.x()));
    CoordinateTop->setText(QStringLiteral("Top: ") + inches(at.y()));
}

// ---------------------------------------------------------------------------
// Default font

void TLabelDesignScreen::LoadPref()
{
    const platform::IniFile settings(platform::SettingsFile());
    const QString section = QLatin1String(kLabelSettingsSection);
    layout::LayoutFont font = LabelPanel->layoutFont();
    font.name = settings.readString(section, QStringLiteral("DefaultFontName"), QStringLiteral("Arial")).trimmed();
    // A name that is blank after trimming falls back to the same default.
    if (font.name.isEmpty())
        font.name = QStringLiteral("Arial");
    // A size the settings file should not hold (0 or below would give text
    // of no height) falls back to the default.
    int size = settings.readInteger(section, QStringLiteral("DefaultFontSize"), 10);
    if (size <= 0 || size > kLargestFontSize)
        size = 10;
    font.setSize(size);
    font.bold = settings.readBool(section, QStringLiteral("DefaultFontBold"), false);
    font.italic = settings.readBool(section, QStringLiteral("DefaultFontItalic"), false);
    LabelPanel->setLayoutFont(font);
}

void TLabelDesignScreen::SavePref()
{
    platform::IniFile settings(platform::SettingsFile());
    const QString section = QLatin1String(kLabelSettingsSection);
    const layout::LayoutFont& font = LabelPanel->layoutFont();
    // The && chain stops at the first failed write, and one message covers any failure.
    const bool written = settings.writeString(section, QStringLiteral("DefaultFontName"), font.name)
                         && settings.writeInteger(section, QStringLiteral("DefaultFontSize"), font.size())
                         && settings.writeBool(section, QStringLiteral("DefaultFontBold"), font.bold)
                         && settings.writeBool(section, QStringLiteral("DefaultFontItalic"), font.italic);
    if (!written)
        platform::ShowInformation(QStringLiteral("The default font could not be stored in the settings file %1")
                                      .arg(platform::SettingsFile()));
}

void TLabelDesignScreen::DefaultFontbuttonClick()
{
    const std::optional<layout::LayoutFont> chosen = dialogs_->chooseFont(LabelPanel->layoutFont());
    // Cancelling the font dialog changes nothing and writes nothing.
    if (!chosen)
        return;
    LabelPanel->setLayoutFont(*chosen);
    SavePref();
    SetDefaultFontCaption();
}

void TLabelDesignScreen::SetDefaultFontCaption()
{
    const layout::LayoutFont& font = LabelPanel->layoutFont();
    // For example "Default Font: Arial, 10 pt , bold", with the bold and italic parts each added
    // only when set.
    QString caption = QStringLiteral("Default Font: ") + font.name + QStringLiteral(", ") +
                      QString::number(font.size()) + QStringLiteral(" pt ");
    if (font.bold)
        caption += QStringLiteral(", bold");
    if (font.italic)
        caption += QStringLiteral(", italic");
    DefaultFontbutton->setText(caption);
}

// ---------------------------------------------------------------------------
// Keys and the pointer

bool TLabelDesignScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Only moves over the surface count; the surface's mouse tracking makes them arrive with no
    // button pressed.
    if (event->type() == QEvent::MouseMove && watched == LabelPanel) {
        showPosition(static_cast<QMouseEvent*>(event)->position().toPoint());
    } else if (event->type() == QEvent::KeyPress && !forwardingKey_) {
        if (formKeyDown(static_cast<QKeyEvent*>(event)))
            return true;
    } else if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Zoom reacts only to the release of the keypad's plus and minus; the main keyboard's keys
        // are not caught here.
        if (key->modifiers() & Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Plus) {
                ZoomSpinnerUpClick();
                return true;
            }
            if (key->key() == Qt::Key_Minus) {
                ZoomSpinnerDownClick();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TLabelDesignScreen::formKeyDown(QKeyEvent* event)
{
    // While the description has focus, every key, Home and End included, stays with the edit.
    if (LabelSetupDescription->hasFocus())
        return false;
    QScrollBar* bar = ScrollBox1->verticalScrollBar();
    switch (event->key()) {
    // The page keys move the scroll bar by one single step, not a page.
    case Qt::Key_PageUp: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
    case Qt::Key_PageDown: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
    case Qt::Key_Home: bar->triggerAction(QAbstractSlider::SliderToMinimum); return true;
    case Qt::Key_End: bar->triggerAction(QAbstractSlider::SliderToMaximum); return true;
    default: break;
    }
    // The surface's own keys reach it from anywhere in the window, once.
    if (LabelPanel->hasFocus())
        return false;
    // Control alone, compared exactly, so Ctrl+Shift+Z is not forwarded.
    const bool control = event->modifiers() == Qt::ControlModifier;
    const int key = event->key();
    const bool surfaceKey =
        key == Qt::Key_Delete
        || (control && (key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X || key == Qt::Key_Z || key == Qt::Key_Y));
    if (!surfaceKey)
        return false;
    forwardingKey_ = true;
    // A copy with the same key, modifiers and text is delivered synchronously to the surface, and
    // returning true keeps the original from the control that had focus.
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
    QCoreApplication::sendEvent(LabelPanel, &copy);
    forwardingKey_ = false;
    return true;
}

// ---------------------------------------------------------------------------

bool runLabelDesigner(LabelDesignRequest& request)
{
    std::unique_ptr<TLabelDesignScreen> designer;
    {
        // The busy cursor lasts only while the dialog is being built, not while it runs.
        platform::BusyCursor busy;
        const std::optional<QString> failure =
            platform::failureOf([&] { designer = std::make_unique<TLabelDesignScreen>(request); });
        // A failure while building is shown as a message, and the request is left unchanged.
        if (failure) {
            platform::ShowInformation(QStringLiteral("The label layout cannot be shown: %1").arg(*failure));
            return false;
        }
    }
    // Cancel or closing the window leaves the request as it was; only Save leads to takeResult.
    if (designer->exec() != QDialog::Accepted)
        return false;
    designer->takeResult(request);
    return true;
}

}  // namespace labels
