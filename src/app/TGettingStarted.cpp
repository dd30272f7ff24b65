/*
 * Shows the frameless "Getting Started" window: a heading, a GettingStartedPage whose link clicks
 * open help topics, and a "do not show" tick box next to Ok. The tick box is loaded from the
 * preferences when the window is built and written back in done(). Every close path passes through
 * done(), Esc included, because reject() calls it. ShowGettingStarted runs the window modally.
 */
#include "app/TGettingStarted.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "platform/ui/DialogHelpers.h"
#include "app/GettingStartedPage.h"
#include "data/Preferences.h"
#include "platform/help/Help.h"
#include "platform/ui/FormPlacement.h"
#include "platform/ui/WhatsThis.h"

namespace app {

namespace {

// Maps upper-case link text to help topics; more than one link can share a topic, as ADD and
// CHANGE do.
const std::pair<const char*, int> kLinkContexts[] = {
    {"NEW", 1037},
    {"DBASE", 1021},
    {"ASCII", 1023},
    {"ADD", 1030},
    {"CHANGE", 1030},
    {"FIND", 1026},
    {"DELETE", 2099},
    {"TECHNICAL SUPPORT", 1015},
    {"FREQUENTLY ASKED QUESTIONS", 2098},
};

}  // namespace

TGettingStarted::TGettingStarted(QWidget* parent) : QDialog(parent)
{
    createControls();
    layOutControls();
    connectControls();
    loadSettings();
    OkButton->setFocus();
    platform::CenterOnMainWindow(this);
}

void TGettingStarted::createControls()
{
    setObjectName(QStringLiteral("GettingStarted"));
    setWindowTitle(QStringLiteral("Getting Started"));
    // With no title bar there is no close button, so the window closes only through Ok or Esc.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    // Without a title bar the window draws its own edge.
    Border = new QFrame(this);
    Border->setObjectName(QStringLiteral("Border"));
    Border->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Border->setLineWidth(2);

    HeadingLabel = new QLabel(QStringLiteral("Getting Started"), Border);
    HeadingLabel->setObjectName(QStringLiteral("HeadingLabel"));
    QFont heading = HeadingLabel->font();
    heading.setBold(true);
    heading.setPointSize(heading.pointSize() + 6);
    HeadingLabel->setFont(heading);

    Page = new GettingStartedPage(Border);
    platform::setWhatsThisText(Page, QStringLiteral("Click on a green word to read about it in Help"));

    DontShowCheckBox = new QCheckBox(QStringLiteral("Do not show this screen at start up"), Border);
    DontShowCheckBox->setObjectName(QStringLiteral("DontShowCheckBox"));
    platform::setWhatsThisText(DontShowCheckBox,
                           QStringLiteral("Check this if you do not want to see this screen when the program "
                                          "starts. You can still open it from the Help menu"));

    OkButton = platform::makeButton(Border, "OkButton", QStringLiteral("Ok"), QStringLiteral("Click here to close this screen"),
                          true);
}

void TGettingStarted::layOutControls()
{
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(DontShowCheckBox);
    bottom->addStretch();
    bottom->addWidget(OkButton);

    auto* inner = new QVBoxLayout(Border);
    inner->addWidget(HeadingLabel);
    inner->addWidget(Page, 1);
    inner->addLayout(bottom);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Border);

    // Sizes the window to fit its content, then makes it at least two-thirds as tall as the page's
    // minimum width: a minimum width of 600 gives a height of at least 400.
    adjustSize();
    resize(width(), std::max(height(), Page->minimumWidth() * 2 / 3));
    // Fixing the size stops the layout from resizing the window later.
    setFixedSize(size());
}

void TGettingStarted::connectControls()
{
    connect(Page, &GettingStartedPage::linkClicked, this, &TGettingStarted::PageLinkClick);
    connect(OkButton, &QPushButton::clicked, this, &TGettingStarted::accept);
}

void TGettingStarted::loadSettings()
{
    DontShowCheckBox->setChecked(data::readGettingStarted());
}

int TGettingStarted::linkContext(const QString& linkText)
{
    // Matching ignores case, so "Add" becomes "ADD" and opens topic 1030.
    const QString key = linkText.toUpper();
    for (const auto& [text, context] : kLinkContexts) {
        if (key == QLatin1String(text))
            return context;
    }
    // 0 means the link has no topic; PageLinkClick then opens nothing.
    return 0;
}

void TGettingStarted::done(int result)
{
    // A failed write only means the window shows again at the next start:
    // nothing is lost, so it is not worth a message box of its own.
    data::writeGettingStarted(DontShowCheckBox->isChecked());
    QDialog::done(result);
}

void TGettingStarted::PageLinkClick(const QString& text)
{
    if (const int context = linkContext(text))
        platform::ShowHelpTopic(context);
}

void ShowGettingStarted(QWidget* parent)
{
    // A stack window: the preference is written in done() before exec() returns.
    TGettingStarted window(parent);
    window.exec();
}

}  // namespace app
