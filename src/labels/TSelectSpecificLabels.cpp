/*
 * A dialog for choosing which positions of a label sheet are printed, how many labels each record
 * gets, and which printer is used. The SheetPositions widget keeps references to the dialog's
 * sheet_, scale_ and selected_, and asks the dialog for each position's rectangle. A press goes to
 * togglePositionAt, and the widget then repaints. All and None rewrite the sheet's own positions
 * and repaint. The printer list writes to the shared print setup as soon as the user picks an
 * entry. Ok sets portrait orientation and accepts only when at least one position is on.
 */
#include "labels/TSelectSpecificLabels.h"

#include "platform/help/Help.h"
#include "platform/print/PrintSetup.h"
#include "platform/ui/DialogHelpers.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace labels {

namespace {

constexpr int kHelpContext = 1019;
constexpr double kScreenPpi = 96;  // the layout's pixels per inch

// The sheet picture: paints the dialog's positions, a press toggles one.
class SheetPositions : public QWidget {
public:
    // Holds references into the dialog's members, so it reads the same selection vector that
    // togglePositionAt and SelectAllClick change.
    SheetPositions(TSelectSpecificLabels& dialog, const LabelSheet& sheet, double scale,
                   const std::vector<bool>& selected, QWidget* parent)
        : QWidget(parent), dialog_(dialog), sheet_(sheet), scale_(scale), selected_(selected)
    {
        // Leaves a 10-pixel border on each side. For example, an 8.5-inch width at 19.2 pixels per
        // inch gives int(163.2) + 20 = 183 pixels.
        setMinimumSize(int(sheet.sheetWidth * scale) + 20, int(sheet.sheetDepth * scale) + 20);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        // The sheet outline uses the same 10-pixel offset that positionRect adds, so the positions
        // fall inside it.
        painter.drawRect(10, 10, int(sheet_.sheetWidth * scale_), int(sheet_.sheetDepth * scale_));
        for (int r = 0; r < sheet_.down; ++r)
            for (int c = 0; c < sheet_.across; ++c) {
                // Positions are stored row by row: index = row * across + column. A selected
                // position is filled red.
                painter.setBrush(selected_[size_t(r * sheet_.across + c)] ? Qt::red : Qt::white);
                painter.drawRect(dialog_.positionRect(r, c));
            }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        dialog_.togglePositionAt(event->position().toPoint());
        update();
    }

private:
    TSelectSpecificLabels& dialog_;
    const LabelSheet& sheet_;
    double scale_;
    const std::vector<bool>& selected_;
};

}  // namespace

TSelectSpecificLabels::TSelectSpecificLabels(const LabelSheet& sheet, std::vector<bool> selected, bool presort,
                                             QWidget* parent)
    : QDialog(parent), sheet_(sheet), selected_(std::move(selected)), scale_(0.2 * kScreenPpi)
{
    setObjectName(QStringLiteral("SelectSpecificLabels"));
    setWindowTitle(QStringLiteral("Labels Print"));
    // A shorter vector is padded with selected positions up to kSheetPositions, and a longer one
    // is cut to that length. This happens before the picture is built on it.
    selected_.resize(kSheetPositions, true);

    auto* PagePanel = new QFrame(this);
    PagePanel->setObjectName(QStringLiteral("PagePanel"));
    auto* PageLabel = new QLabel(QStringLiteral(" Select Labels To Print"), PagePanel);
    PageLabel->setObjectName(QStringLiteral("PageLabel"));
    PageLabel->setStyleSheet(QStringLiteral("background: black; color: white; font-weight: bold"));
    PaintBox1 = new SheetPositions(*this, sheet_, scale_, selected_, PagePanel);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    auto* SelectAll = platform::makeButton(PagePanel, "SelectAll", QStringLiteral("&All"),
                                           QStringLiteral("Click here to print on every label of the sheet"));
    auto* Selectnone = platform::makeButton(PagePanel, "Selectnone", QStringLiteral("&None"),
                                            QStringLiteral("Click here to clear every label of the sheet"));
    auto* pageButtons = new QHBoxLayout;
    pageButtons->addWidget(SelectAll);
    pageButtons->addWidget(Selectnone);
    pageButtons->addStretch(1);
    auto* page = new QVBoxLayout(PagePanel);
    page->addWidget(PageLabel);
    page->addWidget(PaintBox1, 1);
    page->addLayout(pageButtons);

    NumberOfCaption = new QLabel(QStringLiteral("Number of each label to print"), this);
    NumberOfCaption->setObjectName(QStringLiteral("NumberOfCaption"));
    NumberOfEach = new QSpinBox(this);
    NumberOfEach->setObjectName(QStringLiteral("NumberOfEach"));
    NumberOfEach->setRange(1, kMaxCopiesPerRecord);
    NumberOfEach->setValue(1);
    // A presorted run hides the count; copiesPerRecord then reports 1.
    NumberOfCaption->setVisible(!presort);
    NumberOfEach->setVisible(!presort);

    PrinterCombo = new QComboBox(this);
    PrinterCombo->setObjectName(QStringLiteral("PrinterCombo"));
    platform::PrintSetup& printer = platform::PrintSetup::shared();
    PrinterCombo->addItems(printer.printers());
    PrinterCombo->setCurrentIndex(printer.printerIndex());
    // activated fires only when the user picks an entry. The choice goes to the shared setup at
    // once, even if the dialog is later cancelled.
    connect(PrinterCombo, &QComboBox::activated, this,
            [](int index) { platform::PrintSetup::shared().setPrinterIndex(index); });

    auto* OKButton = platform::makeButton(this, "OKButton", QStringLiteral("Ok"),
                                          QStringLiteral("Click here to print on the chosen labels"), true);
    auto* Cancelbutton = platform::makeButton(this, "Cancelbutton", QStringLiteral("Cancel"),
                                              QStringLiteral("Click here to print nothing"));
    auto* Helpbutton = platform::makeButton(this, "Helpbutton", QStringLiteral("Help"),
                                            QStringLiteral("Click here for help on choosing labels"));
    auto* side = new QVBoxLayout;
    side->addWidget(NumberOfCaption);
    side->addWidget(NumberOfEach);
    side->addWidget(new QLabel(QStringLiteral("Printer"), this));
    side->addWidget(PrinterCombo);
    side->addStretch(1);
    QWidget* MouseHelpButton = platform::makeMouseHelpButton(this);
    // An explicit initializer_list is needed because the list mixes QPushButton* and QWidget*
    // entries.
    for (QWidget* each : std::initializer_list<QWidget*>{OKButton, Cancelbutton, Helpbutton, MouseHelpButton})
        side->addWidget(each);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(PagePanel, 1);
    layout->addLayout(side);
    resize(524, 407);

    connect(SelectAll, &QPushButton::clicked, this, [this] { SelectAllClick(true); });
    connect(Selectnone, &QPushButton::clicked, this, [this] { SelectAllClick(false); });
    connect(OKButton, &QPushButton::clicked, this, &TSelectSpecificLabels::OKbuttonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &QDialog::reject);
    connect(Helpbutton, &QPushButton::clicked, this, [] { platform::ShowHelpTopic(kHelpContext); });
}

int TSelectSpecificLabels::copiesPerRecord() const
{
    // isVisibleTo(this) depends only on setVisible, not on whether the dialog is on screen yet, so
    // a presort run gives 1 even before showing.
    return NumberOfEach->isVisibleTo(this) ? std::max(1, NumberOfEach->value()) : 1;
}

QRect TSelectSpecificLabels::positionRect(int row, int column) const
{
    // Each length is truncated to whole pixels separately. For example, a left margin of 0.1875
    // gives int(3.6) = 3, and a pitch of 2.75 gives int(52.8) = 52, so column 1 starts at 3 + 52 +
    // 10 = 65.
    const auto px = [this](double inches) { return int(inches * scale_); };
    int left = px(sheet_.leftMargin) + column * px(sheet_.horizPitch) + 10;
    int top = px(sheet_.topMargin) + row * px(sheet_.vertPitch) + 10;
    // Columns in the right half are shifted by midExtraX, and rows in the lower half by midExtraY.
    // With integer division, across 3 gives 1, so columns 1 and 2 move.
    if (column >= sheet_.across / 2 && sheet_.midExtraX > 0)
        left += px(sheet_.midExtraX);
    if (row >= sheet_.down / 2 && sheet_.midExtraY > 0)
        top += px(sheet_.midExtraY);
    // The rectangle runs from the top-left corner to the bottom-right corner, using the label's
    // own width and height rather than the pitch.
    return QRect(QPoint(left, top), QPoint(left + px(sheet_.labelWidth), top + px(sheet_.labelHeight)));
}

void TSelectSpecificLabels::togglePositionAt(const QPoint& point)
{
    // Every position is tested against the press point; a press that falls outside all of them
    // changes nothing.
    for (int r = 0; r < sheet_.down; ++r)
        for (int c = 0; c < sheet_.across; ++c)
            if (positionRect(r, c).contains(point)) {
                const size_t at = size_t(r * sheet_.across + c);
                selected_[at] = !selected_[at];
                break;
            }
}

void TSelectSpecificLabels::SelectAllClick(bool on)
{
    // Only the sheet's own positions are set; entries beyond positions() keep their values.
    std::fill_n(selected_.begin(), sheet_.positions(), on);
    PaintBox1->update();
}

void TSelectSpecificLabels::OKbuttonClick()
{
    platform::PrintSetup::shared().setOrientation(platform::Orientation::Portrait);
    // Only the sheet's positions are searched, so a selection beyond them does not count.
    if (std::find(selected_.begin(), selected_.begin() + sheet_.positions(), true) ==
        selected_.begin() + sheet_.positions()) {
        platform::ShowInformation(QStringLiteral("You must select at least one card to print"));
        return;
    }
    accept();
}

}  // namespace labels
