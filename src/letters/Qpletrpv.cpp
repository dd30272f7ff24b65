/*
 * Shows a letter template merged with the address book's current record, one page at a time. The
 * constructor copies the template into RTFTemplate_, and FormCreate picks the opening zoom from
 * its page width. On the first show, FormActivate merges the current record into RTFFinal_, sets
 * ready_ and sizes the white panel for the zoom. PaintBox1 then paints the page at pageStart_
 * through drawPage, which reports where the next page starts. The page buttons move along
 * pageStart_, nextPageStart_ and pageStack_. The record buttons drive a hidden navigator and merge
 * again from page one. An event filter on every child turns mouse presses into zoom steps and
 * Up/Down into scrolling.
 */
#include "letters/Qpletrpv.h"

#include "data/AddressBook.h"
#include "letters/LetterMerge.h"
#include "platform/db/DataSource.h"
#include "platform/dbcontrols/DbNavigator.h"
#include "platform/help/Help.h"
#include "platform/richtext/PageRecorder.h"
#include "platform/richtext/Rtf.h"
#include "platform/system/ExceptionText.h"
#include "platform/ui/FormPlacement.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WhatsThis.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace letters {
namespace {

constexpr int kHelpContext = 1086;
const QString kCaption = QStringLiteral("Preview Letters");

// The program's "MAGNIFY" cursor: a lens with a handle.
QCursor magnifyCursor()
{
    // The pixmap is transparent apart from a lens circle spanning 2 to 20 and a handle. The hot
    // spot (11, 11) is the lens centre, so the click point is the middle of the circle.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(2, 2, 18, 18));
    painter.setPen(QPen(Qt::black, 4.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(18, 18), QPointF(29, 29));
    painter.end();
    return QCursor(pixmap, 11, 11);
}

// Shared setup for the bottom bar's tool buttons: flat, never taking focus, with the same text as
// tooltip and What's This help.
QToolButton* toolButton(QWidget* parent, const char* name, const QIcon& icon, const QString& help)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(help);
    platform::setWhatsThisText(button, help);
    return button;
}

QString recordHelp(const char* which)
{
    return QStringLiteral("Click here to move to the %1 record in the database. The preview will be redrawn with "
                          "the new values.")
        .arg(QLatin1String(which));
}

// Twips to screen pixels, the fraction dropped.
int screenPixels(int twips)
{
    // For example, 12240 twips (8.5 in) gives 12240 * 96 / 1440 = 816 pixels. The product is taken
    // in 64 bits so it cannot overflow int before the division.
    return int(qint64(twips) * TRTFPreviewForm::kScreenPpi / 1440);
}

}  // namespace

// The drawing area: the page's text area inside the white panel.
class PreviewPaintBox : public QWidget {
public:
    // Only forwards its paint events to the form's PaintBox1Paint, which the friend declaration
    // lets it call; all drawing state stays in the form.
    PreviewPaintBox(TRTFPreviewForm& form, QWidget* parent) : QWidget(parent), form_(form)
    {
        setObjectName(QStringLiteral("PaintBox1"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        form_.PaintBox1Paint(painter);
    }

private:
    TRTFPreviewForm& form_;
};

TRTFPreviewForm::TRTFPreviewForm(data::AddressBook& book, const platform::RichTextDocument& letterTemplate,
                                 QWidget* parent)
    : QDialog(parent), book_(book)
{
    // RTFFinal_ gets the template's page layout at once, and FormCreate reads RTFTemplate_'s page
    // width, so both must come before the controls and the opening zoom.
    platform::copyRichText(letterTemplate, RTFTemplate_);
    RTFFinal_.setPageLayout(RTFTemplate_.pageLayout());
    createControls();
    FormCreate();
}

TRTFPreviewForm::~TRTFPreviewForm() = default;

QWidget* TRTFPreviewForm::drawingArea() const
{
    return PaintBox1;
}

void TRTFPreviewForm::createControls()
{
    setObjectName(QStringLiteral("RTFPreviewForm"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // The scroll box shows grey (128, 128, 128) around the page, and the panel shows white as the
    // paper.
    ScrollBox->setBackgroundRole(QPalette::Dark);
    QPalette grey = ScrollBox->palette();
    grey.setColor(QPalette::Dark, QColor(128, 128, 128));
    ScrollBox->setPalette(grey);
    ScrollBox->setAlignment(Qt::AlignCenter);
    ScrollBox->setFocusPolicy(Qt::NoFocus);
    Panel = new QWidget;
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setAutoFillBackground(true);
    QPalette white = Panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel->setPalette(white);
    // The panel stays hidden until ZoomChanged gives it the page's size and shows it.
    Panel->hide();
    PaintBox1 = new PreviewPaintBox(*this, Panel);
    ScrollBox->setWidget(Panel);
    // The panel keeps the fixed size that ZoomChanged sets, so scroll bars appear whenever the
    // page at this zoom is larger than the viewport.
    ScrollBox->setWidgetResizable(false);
    const QCursor magnify = magnifyCursor();
    // The grey area, the paper and the text area all get the lens cursor and this form's filter,
    // so a click anywhere on them zooms.
    for (QWidget* widget : {static_cast<QWidget*>(ScrollBox->viewport()), Panel, static_cast<QWidget*>(PaintBox1)}) {
        widget->setCursor(magnify);
        widget->installEventFilter(this);
    }

    BottomBar = new QFrame(this);
    BottomBar->setObjectName(QStringLiteral("BottomBar"));
    ReturnButton = new QPushButton(QStringLiteral("Ok"), BottomBar);
    ReturnButton->setObjectName(QStringLiteral("ReturnButton"));
    ReturnButton->setDefault(true);
    const QStyle* look = style();
    sbZoomIn = toolButton(BottomBar, "sbZoomIn", look->standardIcon(QStyle::SP_ArrowUp),
                          QStringLiteral("Click here to Zoom in."));
    sbZoomOut = toolButton(BottomBar, "sbZoomOut", look->standardIcon(QStyle::SP_ArrowDown),
                           QStringLiteral("Click here to Zoom out."));
    sbZoomPage = toolButton(BottomBar, "sbZoomPage", look->standardIcon(QStyle::SP_FileIcon),
                            QStringLiteral("Click here to see the full page."));
    sbZoomPageWidth = toolButton(BottomBar, "sbZoomPageWidth", look->standardIcon(QStyle::SP_TitleBarMaxButton),
                                 QStringLiteral("Click here to make the width of the page fit into the preview."));
    sbPrevPage = toolButton(BottomBar, "sbPrevPage", look->standardIcon(QStyle::SP_ArrowLeft),
                            QStringLiteral("Click here to see the previous page."));
    sbNextPage = toolButton(BottomBar, "sbNextPage", look->standardIcon(QStyle::SP_ArrowRight),
                            QStringLiteral("Click here to see the next page."));
    bFirst = toolButton(BottomBar, "bFirst", look->standardIcon(QStyle::SP_MediaSkipBackward), recordHelp("first"));
    bPrev = toolButton(BottomBar, "bPrev", look->standardIcon(QStyle::SP_MediaSeekBackward), recordHelp("previous"));
    bNext = toolButton(BottomBar, "bNext", look->standardIcon(QStyle::SP_MediaSeekForward), recordHelp("next"));
    bLast = toolButton(BottomBar, "bLast", look->standardIcon(QStyle::SP_MediaSkipForward), recordHelp("last"));
    Helpbutton = new QPushButton(QStringLiteral("Help"), BottomBar);
    Helpbutton->setObjectName(QStringLiteral("Helpbutton"));
    Helpbutton->setAutoDefault(false);
    MouseHelpButton = toolButton(BottomBar, "MouseHelpButton", look->standardIcon(QStyle::SP_TitleBarContextHelpButton),
                                 QStringLiteral("Click here for mouse help"));
    Navigator = new platform::DbNavigator(this);
    Navigator->setObjectName(QStringLiteral("Navigator"));
    // The hidden navigator works on the book's own data source, so moving it moves the main
    // window's current record too.
    Navigator->setDataSource(&book_.DataSourceQPW());
    Navigator->hide();

    auto* bar = new QHBoxLayout(BottomBar);
    bar->setContentsMargins(6, 4, 6, 4);
    bar->addWidget(ReturnButton);
    bar->addSpacing(8);
    for (QToolButton* button : {sbZoomIn, sbZoomOut, sbZoomPageWidth, sbZoomPage, sbPrevPage, sbNextPage})
        bar->addWidget(button);
    bar->addSpacing(8);
    for (QToolButton* button : {bFirst, bPrev, bNext, bLast})
        bar->addWidget(button);
    bar->addStretch(1);
    bar->addWidget(Helpbutton);
    bar->addWidget(MouseHelpButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ScrollBox, 1);
    layout->addWidget(BottomBar);
    // FormCreate's opening zoom is computed for kDesignWidth, which matches this starting size.
    resize(kDesignWidth, kDesignHeight);

    connect(ReturnButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(sbZoomIn, &QToolButton::clicked, this, &TRTFPreviewForm::SBZoomInClick);
    connect(sbZoomOut, &QToolButton::clicked, this, &TRTFPreviewForm::SBZoomOutClick);
    connect(sbZoomPageWidth, &QToolButton::clicked, this, &TRTFPreviewForm::SBZoomPageWidthClick);
    connect(sbZoomPage, &QToolButton::clicked, this, &TRTFPreviewForm::SBZoomPageClick);
    connect(sbNextPage, &QToolButton::clicked, this, &TRTFPreviewForm::SBNextPageClick);
    connect(sbPrevPage, &QToolButton::clicked, this, &TRTFPreviewForm::SBPrevPageClick);
    const std::pair<QToolButton*, platform::DbNavigator::Button> records[] = {
        {bFirst, platform::DbNavigator::First},
        {bPrev, platform::DbNavigator::Prior},
        {bNext, platform::DbNavigator::Next},
        {bLast, platform::DbNavigator::Last},
    };
    for (const auto& [button, which] : records) {
        // C++17 lambdas cannot capture a structured binding directly, so `which` is copied through
        // an init-capture.
        connect(button, &QToolButton::clicked, this, [this, which = which] {
            Navigator->clickButton(which);
            NavigatorClick();
        });
    }
    connect(Helpbutton, &QPushButton::clicked, this, [] { platform::ShowHelpTopic(kHelpContext); });
    platform::connectMouseHelpButton(MouseHelpButton);
    // Up and Down scroll the page from any control.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void TRTFPreviewForm::FormCreate()
{
    // The opening zoom fits the page width into the window's design size.
    const int pw = screenPixels(RTFTemplate_.pageLayout().paperWidth);
    // For example, a page of 12240 twips is 816 pixels wide, and 608 / 816 * 100 = 74.5 is
    // truncated to a zoom of 74.
    zoom_ = int(std::trunc(double(kDesignWidth) / pw * 100.0));
    pageStart_ = 0;
    pageNumber_ = 1;
    pageStack_.clear();
    // With ready_ false, paint events draw nothing until FormActivate has merged the record.
    ready_ = false;
}

void TRTFPreviewForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormActivate runs only on the first show; showing the window again keeps its merge, page and
    // zoom.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TRTFPreviewForm::FormActivate()
{
    // The steps run in order: merge, then allow painting, then size the panel. Restoring the
    // placement comes last, and any resize it causes then passes the ready_ check and re-fits the
    // panel.
    remerge();
    redraw();
    ready_ = true;
    ZoomChanged();
    platform::RestoreFormPlacement(this);
}

// RTFFinal := the template merged with the main window's current record.
void TRTFPreviewForm::remerge()
{
    // RTFFinal_ is rebuilt from the template each time, so tokens replaced for an earlier record
    // never remain. An exception from the merge is shown as its text instead of being passed on.
    RTFFinal_.clear();
    platform::copyRichText(RTFTemplate_, RTFFinal_);
    RTFFinal_.relayout();
    const std::optional<QString> failure =
        platform::failureOf([this] { ReplaceTokens(RTFFinal_, recordValuesOf(book_.TableQPW())); });
    if (failure)
        platform::showError(*failure);
}

void TRTFPreviewForm::ZoomChanged()
{
    const platform::PageLayoutTwips& page = RTFFinal_.pageLayout();
    const double z = zoom_ * 0.01;
    const int pw = screenPixels(page.paperWidth);
    const int ph = screenPixels(page.paperHeight);
    const int width = int(std::trunc(pw * z));
    const int height = int(std::trunc(ph * z));
    // Halves go to the even neighbour (the default rounding mode).
    const auto margin = [z](int twips) { return int(std::nearbyint(screenPixels(twips) * z)); };
    const int ml = margin(page.marginLeft);
    const int mt = margin(page.marginTop);
    const int mr = margin(page.marginRight);
    const int mb = margin(page.marginBottom);
    // The minimum of 1 keeps both sizes positive when the zoom is tiny or the margins together
    // exceed the page.
    Panel->setFixedSize(std::max(width, 1), std::max(height, 1));
    PaintBox1->setGeometry(ml, mt, std::max(width - (ml + mr), 1), std::max(height - (mt + mb), 1));
    Panel->show();
    redraw();
}

void TRTFPreviewForm::redraw()
{
    // The page drawn next says whether one follows; known before it is painted.
    nextPageStart_ = pageStart_ + 1 < RTFFinal_.pageCount() ? pageStart_ + 1 : 0;
    PaintBox1->update();
}

void TRTFPreviewForm::PaintBox1Paint(QPainter& painter)
{
    if (!ready_)
        return;
    const QRectF area(0, 0, PaintBox1->width(), PaintBox1->height());
    // At zoom 74 this is 96 * 0.74 = 71.04 pixels per inch. drawPage uses it to lay the page's
    // text into the paint box's own rectangle.
    const double pixelsPerInch = kScreenPpi * zoom_ * 0.01;
    const std::optional<QString> failure = platform::failureOf(
        [&] { nextPageStart_ = platform::drawPage(RTFFinal_, pageStart_, painter, area, pixelsPerInch); });
    // drawErrorShown_ is never reset, so this window reports at most one drawing error.
    if (failure && !drawErrorShown_) {
        // Told once, after the paint event: a box cannot open inside it.
        drawErrorShown_ = true;
        QTimer::singleShot(0, this, [] { platform::ShowInformation(QStringLiteral("There was an error drawing the preview")); });
    }
}

void TRTFPreviewForm::setZoom(double zoom)
{
    // The zoom is truncated and kept at 1 or more. Zooming in from 100 gives 125, then 156, and
    // stops because 156 is not below 150. Zooming out gives 75, 56, 42 and stops there.
    zoom_ = std::max(int(std::trunc(zoom)), 1);
    ZoomChanged();
}

void TRTFPreviewForm::SBZoomInClick()
{
    if (zoom_ < 150)
        setZoom(zoom_ * 1.25);
}

void TRTFPreviewForm::SBZoomOutClick()
{
    if (zoom_ > 50)
        setZoom(zoom_ * 0.75);
}

void TRTFPreviewForm::SBZoomPageWidthClick()
{
    const int pw = screenPixels(RTFFinal_.pageLayout().paperWidth);
    // The outer frame width is used. For example, a frame 900 pixels wide and a page 816 pixels
    // wide give 900 / 816 * 100 = 110.29, truncated to 110.
    setZoom(double(frameGeometry().width()) / pw * 100.0);
}

void TRTFPreviewForm::SBZoomPageClick()
{
    const int ph = screenPixels(RTFFinal_.pageLayout().paperHeight);
    setZoom(double(frameGeometry().height()) / ph * 100.0);
}

void TRTFPreviewForm::setPageCaption()
{
    setWindowTitle(QStringLiteral("Preview Letters Page ") + QString::number(pageNumber_));
}

void TRTFPreviewForm::SBNextPageClick()
{
    // A next start of 0 or less means no page follows. The current start is pushed so that Prev
    // returns to exactly this page.
    if (nextPageStart_ <= 0)
        return;
    ++pageNumber_;
    setPageCaption();
    pageStack_.append(pageStart_);
    pageStart_ = nextPageStart_;
    redraw();
}

void TRTFPreviewForm::SBPrevPageClick()
{
    if (pageStack_.isEmpty())
        return;
    --pageNumber_;
    setPageCaption();
    pageStart_ = pageStack_.takeLast();
    redraw();
}

void TRTFPreviewForm::NavigatorClick()
{
    // A different record can change the merged text and its paging, so the page history is dropped
    // and the preview starts again at page one.
    pageNumber_ = 1;
    setPageCaption();
    pageStart_ = 0;
    pageStack_.clear();
    remerge();
    redraw();
}

void TRTFPreviewForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Resizes before the first activation keep the opening zoom; afterwards each resize re-sizes
    // the panel at the current zoom.
    if (ready_)
        ZoomChanged();
}

bool TRTFPreviewForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress
        && (watched == ScrollBox->viewport() || watched == Panel || watched == PaintBox1)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            SBZoomInClick();
        else if (mouse->button() == Qt::RightButton || mouse->button() == Qt::MiddleButton)
            SBZoomOutClick();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The filter sits on every child, so unmodified Up and Down scroll the page even while a
        // button has focus. Other keys pass on.
        if (key->modifiers() == Qt::NoModifier && FormKeyDown(key->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TRTFPreviewForm::FormKeyDown(int key)
{
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    QScrollBar* bar = ScrollBox->verticalScrollBar();
    const int step = bar->singleStep();
    const int target = key == Qt::Key_Up ? bar->value() - step : bar->value() + step;
    // The value stays between 0 and one below the bar's maximum, or at 0 when the maximum is 0 or
    // less.
    bar->setValue(std::clamp(target, 0, std::max(bar->maximum() - 1, 0)));
    return true;
}

void TRTFPreviewForm::done(int result)
{
    // closed_ lets only the first done save the placement and clear the stack. The placement is
    // saved only if the window was ever shown, so a form that never opened keeps the stored
    // placement.
    if (!closed_) {
        closed_ = true;
        pageStack_.clear();
        if (activated_)
            platform::SaveFormPlacement(this);
    }
    QDialog::done(result);
}

}  // namespace letters
