/*
 * A dialog for choosing a label template from a catalogue table. The user narrows the rows with a
 * manufacturer list, a product-type list, a European-paper check box and a search box. The
 * constructor links a DataSource to the table and hides every field but DESCRIPT, so the grid
 * shows one column. Each filter change runs BuildLabelQuery, which resets the table's query and
 * refreshes the six size labels through showTemplate. On first show, PositionLabelCombos sets the
 * lists from the label's current setup and moves to its template. Ok checks the current row's
 * sheet and lengths before accepting, and the current row stays as the choice.
 */
#include "labels/TSelectLabel.h"

#include "labels/LabelSetup.h"
#include "labels/SheetPicture.h"
#include "platform/db/DataSource.h"
#include "platform/db/DataTable.h"
#include "platform/dbcontrols/DbGrid.h"
#include "platform/help/Help.h"
#include "platform/ui/DialogHelpers.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ShowingErrors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace labels {
namespace {

constexpr int kHelpContext = 1048;
constexpr int kDescriptionWidth = 45;

}  // namespace

TSelectLabel::TSelectLabel(platform::DataTable& templates, const LabelSetup& current, QWidget* parent)
    : QDialog(parent), templates_(templates), source_(new platform::DataSource(this)),
      templateDescription_(current.templateDescription), printer_(current.printer), maker_(current.maker),
      productType_(current.productType)
{
    source_->setDataSet(&templates_);
    source_->setAutoEdit(false);
    // The table may have no engine; then makers_ stays empty, the manufacturer list gets no
    // entries, and the row order is left as it is.
    if (xbase::Table* engine = templates_.engine()) {
        makers_ = makerEntries(*engine);
        // The table is ordered by description only when a DESCRIPT tag is found, meaning an
        // ordinal above zero.
        if (engine->tagOrdinal("DESCRIPT") > 0)
            engine->setOrder("DESCRIPT");
    }
    // Every field is hidden first, so only the description column set up below appears in the
    // grid.
    for (int i = 0; i < templates_.fieldCount(); ++i)
        templates_.field(i)->setVisible(false);
    if (platform::DataField* description = templates_.findField(QStringLiteral("DESCRIPT"))) {
        description->setVisible(true);
        description->setDisplayLabel(QStringLiteral("Description"));
        description->setDisplayWidth(kDescriptionWidth);
    }
    createControls();
    // The size labels follow the current row, whether it moves by scrolling or because the data
    // set is swapped.
    connect(&templates_, &platform::DataTable::afterScroll, this, [this] { showTemplate(); });
    connect(source_, &platform::DataSource::dataSetChanged, this, [this] { showTemplate(); });
}

TSelectLabel::~TSelectLabel() = default;

void TSelectLabel::createControls()
{
    setObjectName(QStringLiteral("SelectLabel"));
    setWindowTitle(QStringLiteral("Select Label Template"));
    eManuFac = new QComboBox(this);
    eManuFac->setObjectName(QStringLiteral("eManuFac"));
    // makers_ is filled in the constructor before this runs, so combo index i is makers_[i];
    // BuildLabelQuery indexes makers_ with the combo's current index and depends on this order.
    for (const MakerEntry& maker : makers_)
        eManuFac->addItem(maker.text);
    eManuFac->setMaxVisibleItems(20);
    eProdType = new QComboBox(this);
    eProdType->setObjectName(QStringLiteral("eProdType"));
    eProdType->addItems(productTypeEntries());
    EuropeanPaper = new QCheckBox(QStringLiteral("European paper sizes only (A4, A5)"), this);
    EuropeanPaper->setObjectName(QStringLiteral("EuropeanPaper"));
    eSearch = new QLineEdit(this);
    eSearch->setObjectName(QStringLiteral("eSearch"));
    eSearch->setPlaceholderText(QStringLiteral("Part number or words of the description"));
    eSearch->setMaxLength(60);
    eSearch->setClearButtonEnabled(true);
    LabelGrid = new platform::DbGrid(this);
    LabelGrid->setObjectName(QStringLiteral("LabelGrid"));
    LabelGrid->setDataSource(source_);
    LabelGrid->installEventFilter(this);
    flabelheight = makeInfoField(this, "flabelheight");
    flabelwidth = makeInfoField(this, "flabelwidth");
    fnumberacross = makeInfoField(this, "fnumberacross");
    fnumberdown = makeInfoField(this, "fnumberdown");
    fpaperwidth = makeInfoField(this, "fpaperwidth");
    fpaperheight = makeInfoField(this, "fpaperheight");
    OKButton = platform::makeButton(this, "OKButton", QStringLiteral("Ok"),
                                    QStringLiteral("Click here to take the selected template."), true);
    Cancelbutton = platform::makeButton(this, "Cancelbutton", QStringLiteral("Cancel"),
                                        QStringLiteral("Click here to close this window without choosing."));
    Helpbutton = platform::makeButton(this, "Helpbutton", QStringLiteral("Help"),
                                      QStringLiteral("Click here for help on choosing a template."));

    // runShowingError wraps the rebuild, so a failing query is reported from inside the signal
    // handler and does not propagate out of it.
    const auto rebuild = [this] { platform::runShowingError([this] { BuildLabelQuery(); }); };
    connect(eManuFac, &QComboBox::currentIndexChanged, this, rebuild);
    connect(eProdType, &QComboBox::currentIndexChanged, this, rebuild);
    connect(EuropeanPaper, &QCheckBox::toggled, this, rebuild);
    // The query is rebuilt on every edit of the search text, one keystroke at a time.
    connect(eSearch, &QLineEdit::textChanged, this, rebuild);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(Cancelbutton, &QPushButton::clicked, this, &QDialog::reject);
    connect(Helpbutton, &QPushButton::clicked, this, [] { platform::ShowHelpTopic(kHelpContext); });

    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("Manufacturer"), this), 0, 0);
    filters->addWidget(eManuFac, 1, 0);
    filters->addWidget(new QLabel(QStringLiteral("Product Type"), this), 0, 1);
    filters->addWidget(eProdType, 1, 1);
    filters->addWidget(EuropeanPaper, 2, 0, 1, 2);
    auto* searchLabel = new QLabel(QStringLiteral("Sea&rch"), this);
    searchLabel->setBuddy(eSearch);
    filters->addWidget(searchLabel, 3, 0);
    filters->addWidget(eSearch, 4, 0, 1, 2);
    auto* info = new QGridLayout;
    // Each caption goes in row 0 and its value in row 1 of the same column, so the six pairs line
    // up left to right.
    const std::pair<const char*, QLabel*> fields[] = {
        {"Label Height", flabelheight}, {"Label Width", flabelwidth}, {"# Across", fnumberacross},
        {"# Down", fnumberdown},        {"Paper Width", fpaperwidth}, {"Paper Height", fpaperheight}};
    int column = 0;
    for (const auto& [caption, field] : fields) {
        info->addWidget(new QLabel(QLatin1String(caption), this), 0, column);
        info->addWidget(field, 1, column++);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* each : {OKButton, Cancelbutton, Helpbutton})
        buttons->addWidget(each);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(LabelGrid, 1);
    layout->addLayout(info);
    layout->addLayout(buttons);
    resize(520, 440);
}

void TSelectLabel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The lists are set from the label's setup only on the first show, so showing the dialog again
    // keeps the user's choices.
    if (firstActivation_) {
        firstActivation_ = false;
        platform::runShowingError([this] { PositionLabelCombos(); });
    }
}

bool TSelectLabel::eventFilter(QObject* watched, QEvent* event)
{
    // The grid only chooses; Insert adds nothing.
    if (watched == LabelGrid && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert)
        return true;
    return QDialog::eventFilter(watched, event);
}

void TSelectLabel::PositionLabelCombos()
{
    // A maker of "USER" is compared trimmed and without regard to case. It is replaced by fixed
    // defaults, and the template search below is skipped.
    const bool userDefined = maker_.trimmed().compare(QLatin1String("USER"), Qt::CaseInsensitive) == 0;
    if (userDefined) {
        maker_ = QStringLiteral("AVERY");
        printer_ = QStringLiteral("LJ");
        productType_ = QStringLiteral("ADDRESS/SHIPPING LABELS");
    }
    // Both lists stay quiet while their indexes are set, so no rebuild is triggered here; the
    // single BuildLabelQuery call below applies both changes.
    const QSignalBlocker makerQuiet(eManuFac);
    const QSignalBlocker productQuiet(eProdType);
    eManuFac->setCurrentIndex(makerEntryFor(makers_, maker_, printer_));
    // MatchFixedString compares without regard to case, so "address/shipping labels" finds
    // "ADDRESS/SHIPPING LABELS". When no entry matches, the last entry is chosen.
    const int product = eProdType->findText(productType_.trimmed(), Qt::MatchFixedString);
    eProdType->setCurrentIndex(product >= 0 ? product : eProdType->count() - 1);
    BuildLabelQuery();
    if (userDefined || templates_.isEmpty())
        return;
    // The label's template, else the last one stays current.
    const QString wanted = templateDescription_.trimmed();
    // fieldByName is used without a null check, so the catalogue must have a DESCRIPT field at
    // this point.
    platform::DataField* description = templates_.fieldByName(QStringLiteral("DESCRIPT"));
    // This is a linear scan from the first row, comparing trimmed text on both sides; for example,
    // "5160 Address  " matches a wanted "5160 Address". The loop ends on a match or when next()
    // fails.
    templates_.first();
    while (description->asString().trimmed() != wanted && templates_.next()) {
    }
    showTemplate();
}

void TSelectLabel::BuildLabelQuery()
{
    const int maker = eManuFac->currentIndex();
    // An empty list gives an index of -1; a default MakerEntry is passed then, rather than
    // indexing makers_ out of range.
    const MakerEntry chosen = maker >= 0 ? makers_[static_cast<size_t>(maker)] : MakerEntry{};
    templates_.setQuery(labels::BuildLabelQuery(chosen, eProdType->currentText(), EuropeanPaper->isChecked(),
                                                eSearch->text()));
    // With no rows left, Ok and the grid are disabled, so no empty choice can be taken.
    const bool any = templates_.queryCount() > 0;
    OKButton->setEnabled(any);
    LabelGrid->setEnabled(any);
    showTemplate();
}

void TSelectLabel::showTemplate()
{
    QLabel* const fields[] = {flabelheight, flabelwidth, fnumberacross, fnumberdown, fpaperwidth, fpaperheight};
    // The labels are blanked when there is no readable row: the table is closed, empty, or in edit
    // mode.
    if (!templates_.isActive() || templates_.isEmpty() || templates_.isEditing()) {
        for (QLabel* field : fields)
            field->clear();
        return;
    }
    const LabelSetup shown = readLabelRow(templates_);
    // Sizes show three decimals, so 1 becomes "1.000"; the counts across and down show as whole
    // numbers.
    flabelheight->setText(QString::number(shown.labelHeight, 'f', 3));
    flabelwidth->setText(QString::number(shown.labelWidth, 'f', 3));
    fnumberacross->setText(QString::number(shown.across));
    fnumberdown->setText(QString::number(shown.down));
    fpaperwidth->setText(QString::number(shown.sheetWidth, 'f', 3));
    fpaperheight->setText(QString::number(shown.sheetDepth, 'f', 3));
}

void TSelectLabel::OKButtonClick()
{
    // Guards the case where Ok is reached while the query has left no rows.
    if (templates_.isEmpty())
        return;
    const LabelSetup chosen = readLabelRow(templates_);
    // The sheet's counts are checked first, and the lengths only when the counts pass. The first
    // message found is shown, and the dialog stays open.
    std::optional<QString> fault = sheetProblem(chosen.across, chosen.down);
    if (!fault)
        fault = lengthProblem(chosen);
    if (fault) {
        platform::ShowInformation(*fault);
        return;
    }
    accept();
}

}  // namespace labels
