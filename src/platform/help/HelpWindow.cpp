/*
 * Keeps one help window, held weakly in g_instance and made again by open after it closes, since
 * it deletes itself on close. It is a top-level window parented to the active modal dialog, or
 * else to the main window, so that modality does not block it. attachTo moves it between owners,
 * and eventFilter hands it on when its owner is hidden by code. Buttons and the search field drive
 * a HelpBrowser, whose history signals enable Back and Forward and whose source changes set the
 * window title.
 */
#include "platform/help/HelpWindow.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/help/HelpBrowser.h"
#include "platform/ui/FormPlacement.h"

namespace platform {

namespace {

// Becomes null when the window is deleted on close.
QPointer<HelpWindow> g_instance;

const QString kTitle = QStringLiteral("Quillpost Help");

// The window the help window must belong to so that it is not blocked.
QWidget* currentOwner(const QWidget* leaving)
{
    QWidget* modal = QApplication::activeModalWidget();
    // A modal widget that is leaving is skipped, so a closing dialog hands the window to the main
    // window.
    if (modal && modal != leaving)
        return modal;
    QWidget* main = MainWindow();
    // Null when the main window itself is leaving, which leaves the help window without a parent.
    return main != leaving ? main : nullptr;
}

QToolButton* makeButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

}  // namespace

HelpWindow* HelpWindow::instance()
{
    return g_instance.data();
}

HelpWindow* HelpWindow::open(int context)
{
    // The window is made on the first call and again after each close.
    if (!g_instance)
        g_instance = new HelpWindow();
    HelpWindow* window = g_instance.data();
    // Nothing is leaving here, so the current modal dialog or the main window becomes the owner.
    window->attachTo(currentOwner(nullptr));
    window->showTopic(context);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The help window is not counted among the windows whose closing ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(kTitle);
    resize(560, 480);

    contentsButton_ = makeButton(this, QStringLiteral("ContentsButton"), QStringLiteral("&Contents"));
    backButton_ = makeButton(this, QStringLiteral("BackButton"), QStringLiteral("&Back"));
    forwardButton_ = makeButton(this, QStringLiteral("ForwardButton"), QStringLiteral("&Forward"));
    searchEdit_ = new QLineEdit(this);
    searchEdit_->setObjectName(QStringLiteral("SearchEdit"));
    searchEdit_->setPlaceholderText(QStringLiteral("Search the help"));
    searchButton_ = makeButton(this, QStringLiteral("SearchButton"), QStringLiteral("&Search"));
    browser_ = new HelpBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    // Both stay disabled until the browser reports history it can move through.
    backButton_->setEnabled(false);
    forwardButton_->setEnabled(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(contentsButton_);
    bar->addWidget(backButton_);
    bar->addWidget(forwardButton_);
    bar->addStretch();
    bar->addWidget(searchEdit_);
    bar->addWidget(searchButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(browser_);

    connect(contentsButton_, &QToolButton::clicked, this, &HelpWindow::showContents);
    connect(backButton_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forwardButton_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, backButton_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forwardButton_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::updateTitle);
    connect(searchButton_, &QToolButton::clicked, this, [this] { search(searchEdit_->text()); });
    connect(searchEdit_, &QLineEdit::returnPressed, this, [this] { search(searchEdit_->text()); });
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

HelpWindow::~HelpWindow()
{
    if (owner_)
        owner_->removeEventFilter(this);
}

void HelpWindow::showTopic(int context)
{
    // Topics may have been installed or changed since the window opened.
    browser_->refreshTopics();
    // Refreshing before the lookup finds a topic installed after the window opened.
    browser_->setSource(browser_->topicUrl(context), QTextDocument::HtmlResource);
}

void HelpWindow::showContents()
{
    browser_->refreshTopics();
    browser_->setSource(HelpBrowser::contentsUrl(), QTextDocument::HtmlResource);
}

void HelpWindow::search(const QString& words)
{
    // Search uses the topics as last read; it does not refresh them.
    browser_->setSource(HelpBrowser::searchUrl(words), QTextDocument::HtmlResource);
}

void HelpWindow::updateTitle()
{
    const QString topic = browser_->documentTitle();
    // A page without a title shows just kTitle; otherwise " - " and the page title are added after
    // it.
    setWindowTitle(topic.isEmpty() ? kTitle : kTitle + QStringLiteral(" - ") + topic);
}

void HelpWindow::attachTo(QWidget* owner)
{
    // Re-attaching to the same owner, or to the window itself, does nothing.
    if (owner == this || owner == owner_.data())
        return;
    if (owner_)
        owner_->removeEventFilter(this);
    const bool visible = isVisible();
    // setParent drops the window's position and size, so they are saved here and set again after.
    const QRect place = geometry();
    setParent(owner, windowFlags());  // stays a window of its own
    setGeometry(place);
    owner_ = owner;
    if (owner_)
        owner_->installEventFilter(this);
    if (visible)
        show();  // a new parent hides a window
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The owner closing would take the help window with it: hand it on
    // first. A minimised owner (a spontaneous hide) keeps it.
    if (watched == owner_.data() && event->type() == QEvent::Hide && !event->spontaneous())
        attachTo(currentOwner(owner_.data()));
    // The event passes on unchanged, so the owner still handles it.
    return QWidget::eventFilter(watched, event);
}

}  // namespace platform
