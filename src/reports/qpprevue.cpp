/*
 * Builds and runs the modal preview window over a recorded page stream. The constructor only
 * creates, lays out and connects the controls. The stream reaches the PreviewView on the first
 * show (FormActivate), after the placement is restored and the layout activated, so the
 * fit-to-page and fit-to-width factors are read against the final viewport size. Buttons, key
 * presses and clicks on the page all act on ScrollBox, whose pageChanged and zoomChanged signals
 * refresh the caption. Closing through done() finishes the view and saves the placement once.
 */
#include "reports/qpprevue.h"

#include "platform/help/Help.h"
#include "platform/print/PreviewView.h"
#include "platform/ui/FormPlacement.h"
#include "platform/ui/WhatsThis.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Help topic number passed to ShowHelpTopic by the Help button.
constexpr int kHelpContext = 1074;

// The magnifying glass of the program's "MAGNIFY" cursor and of the zoom
// buttons: a lens with a handle, and an optional mark inside the lens.
QPixmap magnifierPixmap(int size, QChar mark)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The lens takes 62% of the size, inset by 1.5 pixels, which leaves the lower right corner for
    // the handle. For size 32 the lens is 19.84 wide, so its centre lies near (11.42, 11.42).
    const double lens = size * 0.62;
    const QRectF glass(1.5, 1.5, lens, lens);
    // Pen widths scale with the size but keep a floor, so the 20-pixel button icons still get
    // visible strokes. At size 20 the rim is max(1.5, 1.67) = 1.67 and the handle max(2.5, 2.86) =
    // 2.86.
    painter.setPen(QPen(Qt::black, std::max(1.5, size / 12.0)));
    painter.setBrush(Qt::white);
    painter.drawEllipse(glass);
    painter.setPen(QPen(Qt::black, std::max(2.5, size / 7.0), Qt::SolidLine, Qt::RoundCap));
    // The handle starts inside the lens, 12% of its diameter back from the corner of its bounding
    // box, and runs to 2 pixels short of the pixmap's corner.
    painter.drawLine(QPointF(glass.right() - lens * 0.12, glass.bottom() - lens * 0.12),
                     QPointF(size - 2.0, size - 2.0));
    const QPointF c = glass.center();
    const double arm = lens * 0.25;
    painter.setPen(QPen(Qt::black, std::max(1.0, size / 16.0)));
    painter.setBrush(Qt::NoBrush);
    // '+' and '-' share the horizontal bar and '+' adds the vertical one. A null QChar, as the
    // cursor passes, matches no branch and draws an empty lens.
    if (mark == QLatin1Char('+') || mark == QLatin1Char('-'))
        painter.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
    if (mark == QLatin1Char('+'))
        painter.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
    if (mark == QLatin1Char('w')) {  // page width: arrows to both sides
        painter.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
        painter.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() - arm / 2, c.y() - arm / 2));
        painter.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() - arm / 2, c.y() + arm / 2));
        painter.drawLine(QPointF(c.x() + arm, c.y()), QPointF(c.x() + arm / 2, c.y() - arm / 2));
        painter.drawLine(QPointF(c.x() + arm, c.y()), QPointF(c.x() + arm / 2, c.y() + arm / 2));
    }
    if (mark == QLatin1Char('p'))  // whole page: a sheet
        painter.drawRect(QRectF(c.x() - arm * 0.7, c.y() - arm, arm * 1.4, arm * 2));
    return pixmap;
}

QCursor magnifyCursor()
{
    const QPixmap pixmap = magnifierPixmap(32, QChar());
    // The hot spot is the lens centre, because 0.31 is half of 0.62: 1.5 + 32 × 0.31 = 11.42,
    // truncated to 11.
    const int hot = static_cast<int>(1.5 + 32 * 0.31);
    return QCursor(pixmap, hot, hot);
}

QToolButton* makeToolButton(QWidget* parent, const char* name, const QIcon& icon, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    // With NoFocus, clicking a tool button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    // The tip doubles as the "What's this?" text, which also gives each tool button the context
    // menu.
    platform::setWhatsThisText(button, tip);
    return button;
}

}  // namespace

TPreviewForm::TPreviewForm(std::shared_ptr<const platform::PageStream> stream, QWidget* parent)
    : QDialog(parent), stream_(std::move(stream))
{
    // The pages are not shown here; ScrollBox gets the stream only in FormActivate, on the first
    // show.
    createControls();
    layOutControls();
    connectControls();
}

void TPreviewForm::createControls()
{
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(QStringLiteral("Label Preview"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    ScrollBox = new platform::PreviewView(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // The view never takes the focus. Up and Down reach it only through the form's event filter,
    // whichever control has the focus.
    ScrollBox->setFocusPolicy(Qt::NoFocus);
    // The magnifier cursor over the page goes with the click-to-zoom behaviour of
    // PagePictureMouseDown.
    ScrollBox->pagePicture()->setCursor(magnifyCursor());

    BottomBar = new QFrame(this);
    BottomBar->setObjectName(QStringLiteral("BottomBar"));
    BottomBar->setAutoFillBackground(true);
    QPalette grey = BottomBar->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    BottomBar->setPalette(grey);

    ReturnButton = new QPushButton(QStringLiteral("Ok"), BottomBar);
    ReturnButton->setObjectName(QStringLiteral("ReturnButton"));
    // As the default button, ReturnButton closes the preview through ReturnButtonClick when Enter
    // is pressed.
    ReturnButton->setDefault(true);
    ReturnButton->setAutoDefault(true);
    platform::setWhatsThisText(ReturnButton, QStringLiteral("Click here to close the preview"));

    const QStyle* look = style();
    sbFirstPage = makeToolButton(BottomBar, "sbFirstPage", look->standardIcon(QStyle::SP_MediaSkipBackward),
                                 QStringLiteral("First page"));
    sbPrevPage = makeToolButton(BottomBar, "sbPrevPage", look->standardIcon(QStyle::SP_MediaSeekBackward),
                                QStringLiteral("Previous page"));
    sbNextPage = makeToolButton(BottomBar, "sbNextPage", look->standardIcon(QStyle::SP_MediaSeekForward),
                                QStringLiteral("Next page"));
    sbLastPAge = makeToolButton(BottomBar, "sbLastPAge", look->standardIcon(QStyle::SP_MediaSkipForward),
                                QStringLiteral("Last page"));
    sbZoomIn = makeToolButton(BottomBar, "sbZoomIn", QIcon(magnifierPixmap(20, QLatin1Char('+'))),
                              QStringLiteral("Zoom in"));
    sbZoomOut = makeToolButton(BottomBar, "sbZoomOut", QIcon(magnifierPixmap(20, QLatin1Char('-'))),
                               QStringLiteral("Zoom out"));
    sbZoomPageWidth = makeToolButton(BottomBar, "sbZoomPageWidth", QIcon(magnifierPixmap(20, QLatin1Char('w'))),
                                     QStringLiteral("Fit the page width"));
    sbZoomPage = makeToolButton(BottomBar, "sbZoomPage", QIcon(magnifierPixmap(20, QLatin1Char('p'))),
                                QStringLiteral("Fit the whole page"));
    zbZoom100 = makeToolButton(BottomBar, "zbZoom100", QIcon(), QStringLiteral("Zoom 100 percent"));
    zbZoom100->setText(QStringLiteral("100%"));
    zbZoom100->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Helpbutton = new QPushButton(QStringLiteral("Help"), BottomBar);
    Helpbutton->setObjectName(QStringLiteral("Helpbutton"));
    // Not auto-default, so focusing Helpbutton does not take the default role away from
    // ReturnButton.
    Helpbutton->setAutoDefault(false);
    platform::setWhatsThisText(Helpbutton, QStringLiteral("Click here for help on the preview"));
    MouseHelpButton = makeToolButton(BottomBar, "MouseHelpButton",
                                     look->standardIcon(QStyle::SP_TitleBarContextHelpButton),
                                     QStringLiteral("What's this?"));
}

void TPreviewForm::layOutControls()
{
    auto* bar = new QHBoxLayout(BottomBar);
    bar->setContentsMargins(6, 4, 6, 4);
    bar->addWidget(ReturnButton);
    bar->addSpacing(12);
    for (QToolButton* button : {sbFirstPage, sbPrevPage, sbNextPage, sbLastPAge})
        bar->addWidget(button);
    bar->addSpacing(12);
    for (QToolButton* button : {sbZoomIn, sbZoomOut, sbZoomPageWidth, sbZoomPage, zbZoom100})
        bar->addWidget(button);
    // The stretch pushes the two help buttons to the right end of the bar.
    bar->addStretch(1);
    bar->addWidget(Helpbutton);
    bar->addWidget(MouseHelpButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch factor 1 gives the view all extra height, while the bar keeps its own height.
    layout->addWidget(ScrollBox, 1);
    layout->addWidget(BottomBar);

    // A first size for a window without a saved placement: most of the screen.
    QSize size(760, 900);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}

void TPreviewForm::connectControls()
{
    connect(ReturnButton, &QPushButton::clicked, this, &TPreviewForm::ReturnButtonClick);
    connect(sbFirstPage, &QToolButton::clicked, this, &TPreviewForm::sbFirstPageClick);
    connect(sbPrevPage, &QToolButton::clicked, this, &TPreviewForm::sbPrevPageClick);
    connect(sbNextPage, &QToolButton::clicked, this, &TPreviewForm::sbNextPageClick);
    connect(sbLastPAge, &QToolButton::clicked, this, &TPreviewForm::sbLastPAgeClick);
    connect(sbZoomIn, &QToolButton::clicked, this, &TPreviewForm::sbZoomInClick);
    connect(sbZoomOut, &QToolButton::clicked, this, &TPreviewForm::sbZoomOutClick);
    connect(sbZoomPageWidth, &QToolButton::clicked, this, &TPreviewForm::sbZoomPageWidthClick);
    connect(sbZoomPage, &QToolButton::clicked, this, &TPreviewForm::sbZoomPageClick);
    connect(zbZoom100, &QToolButton::clicked, this, &TPreviewForm::zbZoom100Click);
    connect(Helpbutton, &QPushButton::clicked, this, &TPreviewForm::HelpbuttonClick);
    platform::connectMouseHelpButton(MouseHelpButton);
    connect(ScrollBox, &platform::PreviewView::pageChanged, this, &TPreviewForm::PreviewPageChange);
    connect(ScrollBox, &platform::PreviewView::zoomChanged, this, &TPreviewForm::PreviewZoomChange);
    // pagePressed gives the button and a point in viewport coordinates, which PagePictureMouseDown
    // passes to zoomAt as the point to zoom around.
    connect(ScrollBox, &platform::PreviewView::pagePressed, this, &TPreviewForm::PagePictureMouseDown);

    // Keyboard preview: Up and Down scroll whatever control has the focus.
    watchKeys(this);
}

TPreviewForm::~TPreviewForm() = default;

void TPreviewForm::watchKeys(QObject* object)
{
    // The filter goes on the form and on every widget below it that exists at this point. Widgets
    // created later are not watched.
    object->installEventFilter(this);
    for (QObject* child : object->children()) {
        // Non-widget children such as layouts are skipped, but the widgets they manage are still
        // reached as children of their parent widget.
        if (child->isWidgetType())
            watchKeys(child);
    }
}

void TPreviewForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent fires on every show, including after the window was hidden. The flag runs
    // FormActivate only on the first one.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TPreviewForm::FormActivate()
{
    // Placement is restored and the layout activated before start(), so the view already has its
    // final size when the fit factors are computed.
    platform::RestoreFormPlacement(this);
    if (layout())
        layout()->activate();
    ScrollBox->start(stream_);
    // Mode 1 fits the whole page, mode 2 fits the page width, and any other value is taken as a
    // zoom in percent.
    if (initialZoom_ == 1)
        ScrollBox->setZoom(ScrollBox->zoomPageFactor());
    else if (initialZoom_ == 2)
        ScrollBox->setZoom(ScrollBox->zoomPageWidthFactor());
    else
        ScrollBox->setZoom(initialZoom_);
    // With zero or one page the four page buttons are hidden, and nothing here shows them again.
    if (ScrollBox->pageCount() < 2) {
        for (QToolButton* button : {sbFirstPage, sbPrevPage, sbNextPage, sbLastPAge})
            button->hide();
    }
    updateCaption();
}

void TPreviewForm::done(int result)
{
    // done() can be reached more than once, through accept, reject or Esc, and closed_ runs
    // FormClose only on the first call.
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}

void TPreviewForm::FormClose()
{
    // The view is finished only while it shows; a form closed before its first show never started
    // it.
    if (ScrollBox->showing())
        ScrollBox->finish();
    // The placement is saved only when it was restored on activation, so a form never shown does
    // not overwrite the saved placement.
    if (activated_)
        platform::SaveFormPlacement(this);
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only keys without modifiers are taken, so Shift+Up and similar keys go on to the
        // control. Returning true keeps the handled key from the watched control.
        if (key->modifiers() == Qt::NoModifier && FormKeyDown(key->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TPreviewForm::FormKeyDown(int key)
{
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    QScrollBar* bar = ScrollBox->verticalScrollBar();
    const int step = bar->singleStep();
    // Example: with value 10 and step 20, Up gives -10, which is clamped to the minimum 0, so the
    // view stops at the top.
    const int target = key == Qt::Key_Up ? bar->value() - step : bar->value() + step;
    bar->setValue(std::clamp(target, bar->minimum(), bar->maximum()));
    return true;
}

void TPreviewForm::ReturnButtonClick()
{
    accept();
}

void TPreviewForm::sbFirstPageClick()
{
    ScrollBox->gotoPage(ScrollBox->firstPage());
}

void TPreviewForm::sbPrevPageClick()
{
    ScrollBox->prevPage();
}

void TPreviewForm::sbNextPageClick()
{
    ScrollBox->nextPage();
}

void TPreviewForm::sbLastPAgeClick()
{
    ScrollBox->gotoPage(ScrollBox->pageCount());
}

void TPreviewForm::sbZoomInClick()
{
    ScrollBox->zoomIn();
}

void TPreviewForm::sbZoomOutClick()
{
    ScrollBox->zoomOut();
}

void TPreviewForm::sbZoomPageWidthClick()
{
    ScrollBox->setZoom(ScrollBox->zoomPageWidthFactor());
}

void TPreviewForm::sbZoomPageClick()
{
    ScrollBox->setZoom(ScrollBox->zoomPageFactor());
}

void TPreviewForm::zbZoom100Click()
{
    ScrollBox->setZoom(100.0);
}

void TPreviewForm::HelpbuttonClick()
{
    platform::ShowHelpTopic(kHelpContext);
}

void TPreviewForm::PreviewPageChange()
{
    updateCaption();
}

void TPreviewForm::PreviewZoomChange()
{
    updateCaption();
    ScrollBox->pagePicture()->update();
}

void TPreviewForm::PagePictureMouseDown(Qt::MouseButton button, const QPoint& viewportPoint)
{
    // A left click zooms in by kZoomStep around the clicked point; a right or middle click zooms
    // out by the same step. Other buttons do nothing.
    if (button == Qt::LeftButton)
        ScrollBox->zoomAt(ScrollBox->zoom() + platform::PreviewView::kZoomStep, viewportPoint);
    else if (button == Qt::RightButton || button == Qt::MiddleButton)
        ScrollBox->zoomAt(ScrollBox->zoom() - platform::PreviewView::kZoomStep, viewportPoint);
}

void TPreviewForm::updateCaption()
{
    // The page number counts from the first page: with firstPage 3 and currentPage 4 the caption
    // shows page 2.
    const int page = ScrollBox->currentPage() - ScrollBox->firstPage() + 1;
    // The zoom is truncated, not rounded, so 99.9 shows as 99.
    const int zoom = static_cast<int>(std::trunc(ScrollBox->zoom()));
    setWindowTitle(QStringLiteral("Preview Page ") + QString::number(page) + QStringLiteral(" of ")
                   + QString::number(ScrollBox->pageCount()) + QStringLiteral(" ( ") + QString::number(zoom)
                   + QStringLiteral("% )"));
}
