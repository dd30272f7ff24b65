/*
 * Builds the filter window by copying the card's layout: each query box and its caption sit where
 * the matching card control is, moved down by kTopOffset, with the tag boxes, a hint, a match
 * count and the buttons stacked below. The boxes load from the main window's filter state; Test
 * writes them into it, runs ApplyFilter and shows the count, Clear empties the boxes and tests,
 * and Ok accepts only when the filter matched or nothing was typed. A focus filter on the date box
 * shows its format note.
 */
#include "app/TAddressQueryForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/Beep.h"
#include "platform/ui/DialogHelpers.h"
#include "app/Qpmain.h"
#include "platform/db/DataTable.h"
#include "platform/help/Help.h"
#include "platform/ui/CancelFlag.h"
#include "platform/ui/FormPlacement.h"
#include "platform/ui/WhatsThis.h"

namespace app {
namespace {

constexpr int kHelpContext = 1033;
// The form's boxes sit this far below the card's controls.
constexpr int kTopOffset = 25;
constexpr int kMargin = 10;

// Pairs a box's object name with the card field whose place and caption it takes.
struct QueryBox {
    const char* name;
    const char* field;  // the card's field in the same place
};

// In the order of the query values (data::QueryField).
constexpr std::array<QueryBox, data::kQueryValueCount> kQueryBoxes = {{
    {"qLName", "LNAME"},   {"qFName", "FNAME"},   {"qTitle", "TITLE"}, {"qOrg", "ORG"},
    {"qStreet", "STREET"}, {"qstreet2", "STREET2"}, {"qZip", "ZIP"},   {"qCity", "CITY"},
    {"qState", "STATE"},   {"qCountry", "COUNTRY"}, {"qPhone", "PHONE"}, {"qphone2", "PHONE2"},
    {"qFax", "FAX"},       {"qEmail", "EMAIL"},   {"qDate", "DATE"},   {"qCodes", "CODES"},
    {"quser1", "USER1"},   {"quser2", "USER2"},
}};

const char* const kHint =
    "Hint: to look for only part of a value, first type in a $ and then the value to look for. As an example, to "
    "find all records containing the code letter C in the Codes field, type in $C. Right click on any field or "
    "press HELP for more helpful tips";

const char* const kSyntaxHelp =
    "Records whose value begins with what you type match, in any letter case.\r\n"
    "$text: the text occurs anywhere in the field.\r\n"
    ">, >=, <, <= before a value compare with it.\r\n"
    "a;b: a or b.  a+b: a and b.  a^b: a but not b.";

// Where a card control is, in the card's coordinates, moved down for the form.
QRect placeInForm(const QWidget* control, const QWidget* card)
{
    // E.g. a card control whose top-left is at (120, 40) in the card goes to (120, 65) in the
    // form, at the same size.
    return QRect(control->mapTo(card, QPoint(0, 0)) + QPoint(0, kTopOffset), control->size());
}

QString captionOf(const QWidget* control)
{
    // Labels and buttons give their text as the caption; any other control gives an empty one.
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    return QString();
}

}  // namespace

TAddressQueryForm::TAddressQueryForm(TAddressMain& main, QWidget* parent)
    : QDialog(parent ? parent : &main), main_(main)
{
    setObjectName(QStringLiteral("TAddressQueryForm"));
    setWindowTitle(QStringLiteral("Address Filter"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    createBoxes();
    createTagBoxes();
    // The bottom part starts kMargin below the lowest query box or the Tagged box.
    int bottom = 0;
    for (QLineEdit* box : boxes_)
        bottom = std::max(bottom, box->geometry().bottom());
    bottom = std::max(bottom, qTagged_->geometry().bottom());
    const int height = createBottomPart(bottom + kMargin);
    // The form is as wide as the card but at least 400, e.g. a 350 wide card gives 400; the height
    // comes from the bottom part's layout.
    setFixedSize(std::max(main.card()->width(), 400), height);
    // The state is loaded only after every box exists.
    loadState();
    platform::CenterOnMainWindow(this);
}

void TAddressQueryForm::createBoxes()
{
    const QWidget* card = main_.card();
    // kQueryBoxes is in the order of the query values, so boxes_[i] and QueryValues[i] are always
    // the same field.
    for (size_t i = 0; i < kQueryBoxes.size(); ++i) {
        const QueryBox& query = kQueryBoxes[i];
        auto* box = new QLineEdit(this);
        box->setObjectName(QLatin1String(query.name));
        box->setMaxLength(255);
        // The card must have a control for each field listed, since its place is read without a
        // null check.
        box->setGeometry(placeInForm(main_.fieldControl(QLatin1String(query.field)), card));
        platform::setWhatsThisText(box, QString::fromLatin1(kSyntaxHelp));
        platform::enterMovesFocus(box);
        boxes_[i] = box;
        // A field whose card has no caption gets a box but no label.
        if (const QWidget* caption = main_.fieldCaption(QLatin1String(query.field))) {
            auto* label = new QLabel(captionOf(caption), this);
            label->setObjectName(QLatin1String(query.name) + QStringLiteral("Label"));
            label->setGeometry(placeInForm(caption, card));
            // The buddy lets the label's shortcut move focus to its box.
            label->setBuddy(box);
        }
    }
    QLineEdit* date = boxes_[data::qvDate];
    date->setToolTip(QStringLiteral("Note: enter dates in the form: YYYYMMDD\r(i.e. 19970428 for April 28, 1997)"));
    // The date box's focus events reach eventFilter, which shows and hides the format note.
    date->installEventFilter(this);
    qDateNote_ = new QLabel(QStringLiteral("(YYYYMMDD)"), this);
    qDateNote_->setObjectName(QStringLiteral("qDateNote"));
    // The note sits one pixel below the date box and stays hidden until that box has focus.
    qDateNote_->move(date->geometry().left(), date->geometry().bottom() + 1);
    qDateNote_->adjustSize();
    qDateNote_->hide();
}

void TAddressQueryForm::createTagBoxes()
{
    qTagged_ = new QCheckBox(QStringLiteral("Tagged"), this);
    qTagged_->setObjectName(QStringLiteral("qTagged"));
    // Tagged takes the place of the card's tagged box, and Reverse sits 10 pixels to its right.
    qTagged_->setGeometry(placeInForm(main_.taggedBox(), main_.card()));
    qTagged_->adjustSize();
    qReverse_ = new QCheckBox(QStringLiteral("Reverse"), this);
    qReverse_->setObjectName(QStringLiteral("qReverse"));
    qReverse_->move(qTagged_->geometry().right() + 1 + 10, qTagged_->y());
    qReverse_->adjustSize();
    platform::setWhatsThisText(qTagged_, QStringLiteral("Only the records you have tagged."));
    platform::setWhatsThisText(qReverse_, QStringLiteral("The records that do NOT match the filter."));
}

int TAddressQueryForm::createBottomPart(int top)
{
    // The same width rule as the form, less a margin on each side: a 600 wide card gives 580.
    const int width = std::max(main_.card()->width(), 400) - 2 * kMargin;
    auto* hint = new QLabel(QString::fromLatin1(kHint), this);
    hint->setObjectName(QStringLiteral("HintPanel"));
    hint->setWordWrap(true);
    hint->setFrameShape(QFrame::StyledPanel);
    // The hint's height is that of its wrapped text at this width, plus 8.
    hint->setGeometry(kMargin, top, width, hint->heightForWidth(width) + 8);
    top = hint->geometry().bottom() + kMargin;

    qMatchCount_ = new QLabel(this);
    qMatchCount_->setObjectName(QStringLiteral("qMatchCount"));
    qMatchCount_->setGeometry(kMargin, top, width, qMatchCount_->sizeHint().height());
    top = qMatchCount_->geometry().bottom() + kMargin;

    QPushButton* ok = platform::makeButton(this, "OKButton", QStringLiteral("Ok"), QStringLiteral("Keeps this filter."), true);
    QPushButton* help = platform::makeButton(this, "HelpButton", QStringLiteral("Help"), QStringLiteral("Help on filters."));
    QPushButton* cancel = platform::makeButton(this, "Cancelbutton", QStringLiteral("Cancel"),
                                     QStringLiteral("Closes the form and keeps the filter you had before."));
    QPushButton* test = platform::makeButton(this, "qSetFilterButton", QStringLiteral("Test"),
                                   QStringLiteral("Applies the filter now and counts the matching records."));
    QPushButton* clear = platform::makeButton(this, "qClearButton", QStringLiteral("Clear"),
                                    QStringLiteral("Empties every box, so that there is no filter."));
    int left = kMargin;
    // The buttons go left to right in this order, each sized to its text with 6 pixels between
    // them.
    for (QPushButton* button : {ok, help, cancel, test, clear}) {
        button->adjustSize();
        button->move(left, top);
        left += button->width() + 6;
    }
    connect(ok, &QPushButton::clicked, this, &TAddressQueryForm::OKButtonClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { platform::ShowHelpTopic(kHelpContext); });
    // A lambda is used because the test slot returns the match count, which clicked has no use
    // for.
    connect(test, &QPushButton::clicked, this, [this] { qSetFilterButtonClick(); });
    connect(clear, &QPushButton::clicked, this, &TAddressQueryForm::qClearButtonClick);
    // The form's height is the bottom of the button row plus a margin.
    return top + ok->height() + kMargin;
}

void TAddressQueryForm::loadState()
{
    const data::FilterState& state = main_.filterState();
    for (size_t i = 0; i < boxes_.size(); ++i)
        boxes_[i]->setText(state.QueryValues[i]);
    qTagged_->setChecked(state.QueryTaggedOnly);
    qReverse_->setChecked(state.QueryReverse);
}

void TAddressQueryForm::readBoxes(data::FilterState& state) const
{
    for (size_t i = 0; i < boxes_.size(); ++i)
        state.QueryValues[i] = boxes_[i]->text();
    state.QueryTaggedOnly = qTagged_->isChecked();
    state.QueryReverse = qReverse_->isChecked();
}

int TAddressQueryForm::qSetFilterButtonClick()
{
    // The boxes are written into the main window's own filter state, and pending events are
    // processed so that "Searching..." is painted before the filter runs.
    qMatchCount_->setText(QStringLiteral("Searching..."));
    readBoxes(main_.filterState());
    platform::processPendingEvents();
    const int matches = main_.ApplyFilter();
    // An empty filter expression means no box set a condition, so the count is replaced by "No
    // filter set".
    qMatchCount_->setText(main_.FilterExpression().isEmpty() ? QStringLiteral("No filter set")
                                                             : QString::number(matches) + QStringLiteral(" matches"));
    // After each test the table moves to its first record.
    if (main_.TableQPW().isActive())
        main_.TableQPW().first();
    return matches;
}

void TAddressQueryForm::qClearButtonClick()
{
    for (QLineEdit* box : boxes_)
        box->clear();
    qTagged_->setChecked(false);
    qReverse_->setChecked(false);
    // Clearing tests at once, so the empty filter is applied straight away.
    qSetFilterButtonClick();
}

void TAddressQueryForm::OKButtonClick()
{
    // A filter that matches nothing removes itself, so the form judges what
    // was typed: such a filter keeps the form open to be mended.
    const int matches = qSetFilterButtonClick();
    // E.g. a typed filter that matched 0 records beeps and keeps the form open; with every box
    // empty the typed filter is empty and the form closes.
    if (matches > 0 || typedFilter().isEmpty())
        accept();
    else
        beep();
}

QString TAddressQueryForm::typedFilter() const
{
    // A separate state is built from the boxes, since the main window's may have had its filter
    // removed by ApplyFilter.
    data::FilterState typed;
    readBoxes(typed);
    data::BuildQueryString(typed, main_.GlobalTagId());
    return typed.FilterExpression;
}

bool TAddressQueryForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only the date box's focus is watched; every event is passed on to QDialog::eventFilter, so
    // none is consumed here.
    if (watched == boxes_[data::qvDate]) {
        if (event->type() == QEvent::FocusIn)
            qDateNote_->show();
        else if (event->type() == QEvent::FocusOut)
            qDateNote_->hide();
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace app
