/*
 * Builds the "Create new database" dialog, checks the typed name on every edit and lets Ok through
 * only for a valid name. The constructor runs creation, layout, connections and loading in that
 * order, because load ends in NameEditChange, which touches OkButton and InvalidNameLabel. The
 * static isValidName is the single rule: NameEditChange uses it to enable Ok and show the red
 * note, and OkButtonClick checks it again before accepting. PgDn goes through the Ok button, so it
 * obeys the same enabled state.
 */
#include "app/TNewDataBaseName.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/DialogHelpers.h"
#include "app/TSpecifyFieldLengths.h"
#include "data/NewFieldLengths.h"
#include "platform/help/Help.h"
#include "platform/ui/WhatsThis.h"

namespace app {

namespace {

// Help topic opened by HelpButtonClick.
constexpr int kHelpContext = 1037;

// ASCII only: an accented letter such as 'é' is outside both ranges, so a name that contains one
// is invalid.
bool isNameStart(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
           || c == QLatin1Char('_');
}

// Any character allowed after the first: a start character or an ASCII digit.
bool isNamePart(QChar c)
{
    return isNameStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

}  // namespace

TNewDataBaseName::TNewDataBaseName(const QString& proposal, QWidget* parent) : QDialog(parent)
{
    createControls();
    layOutControls();
    connectControls();
    load(proposal);
    platform::finishToolDialog(this);
}

void TNewDataBaseName::createControls()
{
    setObjectName(QStringLiteral("NewDataBaseName"));
    setWindowTitle(QStringLiteral("Create new database"));

    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    // The edit itself stops typing and pasting at kMaxNameLength characters, so the user can never
    // enter a longer name.
    NameEdit->setMaxLength(kMaxNameLength);
    platform::enterMovesFocus(NameEdit);
    platform::setWhatsThisText(NameEdit, QStringLiteral("Type the name of the new database, up to 8 characters. "
                                                    "The extension .DBF is added for you"));

    NameLabel = new QLabel(QStringLiteral("Enter the database name (no extension)"), this);
    NameLabel->setObjectName(QStringLiteral("NameLabel"));
    NameLabel->setBuddy(NameEdit);

    InvalidNameLabel = new QLabel(
        QStringLiteral("Invalid name. Must start with A..Z, followed by A..Z,0..9 or \"_\" (underscore)"), this);
    InvalidNameLabel->setObjectName(QStringLiteral("InvalidNameLabel"));
    InvalidNameLabel->setTextFormat(Qt::PlainText);
    InvalidNameLabel->setWordWrap(true);
    // The note is drawn in red through the palette's WindowText role, which the label uses for its
    // text.
    QPalette warning = InvalidNameLabel->palette();
    warning.setColor(QPalette::WindowText, Qt::red);
    InvalidNameLabel->setPalette(warning);

    OkButton = platform::makeButton(this, "OkButton", QStringLiteral("Ok [PgDn]"),
                          QStringLiteral("Click here (or press PgDn) to create the database"), true);
    CancelButton = platform::makeButton(this, "CancelButton", QStringLiteral("Cancel"),
                              QStringLiteral("Click here to close without creating a database"));
    HelpButton = platform::makeButton(this, "HelpButton", QStringLiteral("Help"),
                            QStringLiteral("Click here for help on creating a database"));
    FieldLengthsButton = platform::makeButton(this, "FieldLengthsButton", QStringLiteral("Specify Field Lengths"),
                                    QStringLiteral("Click here to set the number of characters each field of "
                                                   "the new database holds"));
    MouseHelpButton = platform::makeMouseHelpButton(this);

    // A window-wide shortcut, so PgDn works wherever the focus is inside the dialog, not only on
    // the button.
    PageDownShortcut = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    PageDownShortcut->setObjectName(QStringLiteral("PageDownShortcut"));
}

void TNewDataBaseName::layOutControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NameLabel);
    layout->addWidget(NameEdit);
    layout->addWidget(InvalidNameLabel);
    layout->addLayout(platform::makeButtonRow({OkButton, CancelButton, HelpButton, FieldLengthsButton}, MouseHelpButton));
    // The note comes and goes; the dialog keeps one size.
    QSizePolicy keepSpace = InvalidNameLabel->sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true);
    InvalidNameLabel->setSizePolicy(keepSpace);
}

void TNewDataBaseName::connectControls()
{
    connect(NameEdit, &QLineEdit::textChanged, this, &TNewDataBaseName::NameEditChange);
    connect(OkButton, &QPushButton::clicked, this, &TNewDataBaseName::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TNewDataBaseName::reject);
    connect(HelpButton, &QPushButton::clicked, this, &TNewDataBaseName::HelpButtonClick);
    connect(FieldLengthsButton, &QPushButton::clicked, this, &TNewDataBaseName::FieldLengthsButtonClick);
    connect(PageDownShortcut, &QShortcut::activated, this, &TNewDataBaseName::PageDownPress);
}

void TNewDataBaseName::load(const QString& proposal)
{
    data::ReadNewFieldLengths(data::currentNewFieldLengths());
    // A longer proposal is cut to the limit: "ADDRESSES" (9 characters) becomes "ADDRESSE".
    // selectAll lets the first keystroke replace it.
    NameEdit->setText(proposal.left(kMaxNameLength));
    NameEdit->selectAll();
    // Also called directly, because setText emits textChanged only when the text changes. With an
    // empty proposal in the empty edit nothing is emitted, and without this call Ok would stay
    // enabled and the note hidden.
    NameEditChange();
}

QString TNewDataBaseName::name() const
{
    return NameEdit->text();
}

bool TNewDataBaseName::isValidName(const QString& name)
{
    // The empty case is tested first, so front() is never called on an empty string. Example:
    // "_X1" passes, "1ABC" fails here and "AB-C" fails in the loop at '-'.
    if (name.isEmpty() || !isNameStart(name.front()))
        return false;
    for (const QChar c : name) {
        if (!isNamePart(c))
            return false;
    }
    return true;
}

void TNewDataBaseName::NameEditChange()
{
    const bool valid = isValidName(NameEdit->text());
    OkButton->setEnabled(valid);
    InvalidNameLabel->setVisible(!valid);
}

void TNewDataBaseName::OkButtonClick()
{
    // Checked again rather than relying on the button state, so an invalid name is never accepted.
    if (isValidName(NameEdit->text()))
        accept();
}

void TNewDataBaseName::PageDownPress()
{
    // Only while Ok is enabled, that is while the name is valid; click() then reaches
    // OkButtonClick through the clicked connection.
    if (OkButton->isEnabled())
        OkButton->click();
}

void TNewDataBaseName::FieldLengthsButtonClick()
{
    // A modal child on the stack: it is destroyed when this method returns, and its result is not
    // examined here.
    TSpecifyFieldLengths lengths(this);
    lengths.exec();
}

void TNewDataBaseName::HelpButtonClick()
{
    platform::ShowHelpTopic(kHelpContext);
}

}  // namespace app
