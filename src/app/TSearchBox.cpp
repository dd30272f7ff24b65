/*
 * Runs a modal dialog that asks for a sort order and the start of a key, then hands both to the
 * caller. The constructor builds, lays out and connects the controls in that order, and then
 * preselects the caller's current order. SearchOrderChange keeps the edit's label naming the
 * picked order and moves the focus to the edit. searchWithBox drives the whole exchange: it shows
 * the box, applies the picked order through the caller's callback, and only then seeks the text in
 * the table.
 */
#include "app/TSearchBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/DialogHelpers.h"
#include "platform/db/DataTable.h"
#include "data/SortOrders.h"
#include "platform/help/Help.h"
#include "platform/ui/WhatsThis.h"

namespace app {

namespace {

constexpr int kHelpContext = 1026;
// A key is at most a few fields wide; longer text cannot match anything.
constexpr int kSearchTextLength = 255;

}  // namespace

TSearchBox::TSearchBox(const QString& currentOrderName, QWidget* parent) : QDialog(parent)
{
    createControls();
    layOutControls();
    connectControls();
    const data::SortOrder* current = data::sortOrderNamed(currentOrderName);
    // A name that data::sortOrderNamed does not recognise selects the first entry, index 0.
    SearchOrder->setCurrentIndex(current ? SearchOrder->findText(QLatin1String(current->name)) : 0);
    // Called directly because setting the index the combo already holds emits no
    // currentIndexChanged. Right after filling, that index is the first entry, and without this
    // call the label would name no order.
    SearchOrderChange();
    platform::finishToolDialog(this);
}

void TSearchBox::createControls()
{
    setObjectName(QStringLiteral("SearchBox"));
    setWindowTitle(QStringLiteral("Search"));

    SearchOrder = new QComboBox(this);
    SearchOrder->setObjectName(QStringLiteral("SearchOrder"));
    // Entries follow the order of data::kSortOrders; orderName later reads back the entry's text,
    // not its index.
    for (const data::SortOrder& order : data::kSortOrders)
        SearchOrder->addItem(QLatin1String(order.name));
    platform::setWhatsThisText(SearchOrder, QStringLiteral("Pick the sort order to search in. The records are "
                                                           "shown in this order afterwards"));
    SearchOrderLabel = new QLabel(QStringLiteral("Search &Order"), this);
    SearchOrderLabel->setObjectName(QStringLiteral("SearchOrderLabel"));
    SearchOrderLabel->setBuddy(SearchOrder);

    SearchFor = new QLineEdit(this);
    SearchFor->setObjectName(QStringLiteral("SearchFor"));
    SearchFor->setMaxLength(kSearchTextLength);
    platform::setWhatsThisText(SearchFor, QStringLiteral("Type the beginning of what you are looking for; "
                                                         "letter case does not matter"));
    SearchForLabel = new QLabel(QStringLiteral("&Search for"), this);
    SearchForLabel->setObjectName(QStringLiteral("SearchForLabel"));
    SearchForLabel->setBuddy(SearchFor);

    OkButton = platform::makeButton(this, "OkButton", QStringLiteral("Ok"),
                          QStringLiteral("Click here to find the first record that starts with the text"), true);
    HelpButton = platform::makeButton(this, "HelpButton", QStringLiteral("Help"),
                            QStringLiteral("Click here for help on searching"));
    CancelButton = platform::makeButton(this, "CancelButton", QStringLiteral("Cancel"),
                              QStringLiteral("Click here to close without searching"));
    MouseHelpButton = platform::makeMouseHelpButton(this);
}

void TSearchBox::layOutControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SearchOrderLabel);
    layout->addWidget(SearchOrder);
    layout->addWidget(SearchForLabel);
    layout->addWidget(SearchFor);
    layout->addLayout(platform::makeButtonRow({OkButton, HelpButton, CancelButton}, MouseHelpButton));
    // Room for the longest label the orders give.
    SearchForLabel->setMinimumWidth(
        SearchForLabel->fontMetrics().horizontalAdvance(QStringLiteral("Search Organization starting with...")));
}

void TSearchBox::connectControls()
{
    connect(SearchOrder, &QComboBox::currentIndexChanged, this, &TSearchBox::SearchOrderChange);
    connect(OkButton, &QPushButton::clicked, this, &TSearchBox::accept);
    connect(HelpButton, &QPushButton::clicked, this, &TSearchBox::HelpButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TSearchBox::reject);
}

QString TSearchBox::orderName() const
{
    return SearchOrder->currentText();
}

QString TSearchBox::searchText() const
{
    return SearchFor->text();
}

void TSearchBox::SearchOrderChange()
{
    // For an order named Last Name the label reads "Search Last Name starting with...". The
    // minimum width set in layOutControls reserves room for text of this length.
    SearchForLabel->setText(QStringLiteral("Search ") + orderName() + QStringLiteral(" starting with..."));
    SearchFor->setFocus();
}

void TSearchBox::HelpButtonClick()
{
    platform::ShowHelpTopic(kHelpContext);
}

bool searchWithBox(platform::DataTable& table, const QString& currentOrderName,
                   const std::function<void(const QString&)>& setOrderTo, QWidget* parent)
{
    TSearchBox box(currentOrderName, parent);
    // Cancel and an empty text both return false before setOrderTo runs, so the table's order
    // changes only when a search is actually made.
    if (box.exec() != QDialog::Accepted || box.searchText().isEmpty())
        return false;
    // The order is switched first so that data::searchStartingWith seeks in the picked order's
    // key, not in the order the table had before.
    setOrderTo(box.orderName());
    return data::searchStartingWith(table, box.searchText());
}

}  // namespace app
