/*
 * Builds the Symbol Selector: a wrapping list of the character codes 32 to 255, converted from
 * code page 1252 to Unicode and shown in the chosen font's name, style and colour at 20 points,
 * beside a label in the chosen font itself. A new font comes from the caller's FontChooser; it is
 * stored whole, while the list's copy keeps its 20-point size. The chosen row is the entry, the
 * code minus 32.
 */
#include "layout/Kgetsym.h"

#include "layout/DialogParts.h"
#include "layout/ScreenFont.h"
#include "platform/ui/WhatsThis.h"
#include "xbase/CodePage1252.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace layout {

namespace {

// The list shows its characters at this size whatever size the chosen font has.
constexpr int kListPoints = 20;
constexpr int kRowHeight = 30;

}  // namespace

TGetSymbol::TGetSymbol(const SymbolChoice& current, FontChooser chooseFont, QWidget* parent)
    : QDialog(parent), chooseFont_(std::move(chooseFont)), selectedFont_(current.font), listFont_(current.font)
{
    setObjectName(QStringLiteral("GetSymbol"));
    setWindowTitle(QStringLiteral("Symbol Selector"));
    listFont_.setSize(kListPoints);

    Fontbutton = new QPushButton(this);
    Fontbutton->setObjectName(QStringLiteral("Fontbutton"));
    platform::setWhatsThisText(Fontbutton, QStringLiteral("Click here to choose the symbol font"));
    auto* fontLabel = new QLabel(QStringLiteral("&Font"), this);
    fontLabel->setBuddy(Fontbutton);
    SelectedChar = new QLabel(QStringLiteral("["), this);
    SelectedChar->setObjectName(QStringLiteral("SelectedChar"));
    SymbolList = new QListWidget(this);
    SymbolList->setObjectName(QStringLiteral("SymbolList"));
    SymbolList->setFlow(QListView::TopToBottom);
    SymbolList->setWrapping(true);
    SymbolList->setUniformItemSizes(true);
    platform::setWhatsThisText(SymbolList, QStringLiteral("Choose the character the object shows"));
    // Row i holds code i+32, so entry 0 is the space and entry 223 is code 255.
    for (int code = 32; code <= 255; ++code) {
        auto* item = new QListWidgetItem(QString(QChar(xbase::cp1252ToUnicode(static_cast<unsigned char>(code)))));
        item->setTextAlignment(Qt::AlignCenter);
        SymbolList->addItem(item);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(fontLabel);
    top->addWidget(Fontbutton, 1);
    top->addWidget(SelectedChar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(SymbolList, 1);
    ok_ = addDialogButtons(this, layout, 40005);
    connect(Fontbutton, &QPushButton::clicked, this, &TGetSymbol::FontbuttonClick);
    // OK follows the current row and is disabled while no row is current.
    connect(SymbolList, &QListWidget::currentRowChanged, this, [this](int row) { ok_->setEnabled(row >= 0); });
    connect(SymbolList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    // A character outside the list (an empty caption, a control character)
    // starts at the first entry.
    const int entry = current.entry >= 0 && current.entry < SymbolList->count() ? current.entry : 0;
    SymbolList->setCurrentRow(entry);
    finishObjectDialog(this, 474, 327);
    // Sets the fonts and the button text now; the grid is sized again on show, once the viewport
    // has its real width.
    showFonts();
}

// Maps a point size to list columns: 20 points gives 10 and 25 gives 8; sizes below 6 or above 72
// get a single column.
int TGetSymbol::columnsFor(int points)
{
    if (points >= 6 && points <= 10)
        return 14;
    if (points >= 11 && points <= 20)
        return 10;
    if (points >= 21 && points <= 30)
        return 8;
    if (points >= 31 && points <= 40)
        return 6;
    if (points >= 41 && points <= 50)
        return 4;
    if (points >= 51 && points <= 60)
        return 3;
    if (points >= 61 && points <= 72)
        return 2;
    return 1;
}

void TGetSymbol::showFonts()
{
    SelectedChar->setFont(ScreenFont::get(selectedFont_).font());
    SymbolList->setFont(ScreenFont::get(listFont_).font());
    QPalette palette = SymbolList->palette();
    palette.setColor(QPalette::Text, toQColor(listFont_.color));
    SymbolList->setPalette(palette);
    const int columns = columnsFor(listFont_.size());
    // Each column gets an equal share of the viewport width; the max keeps a cell at least one
    // pixel wide when the viewport is narrower than the column count. listFont_ stays at 20
    // points, so this gives 10 columns.
    SymbolList->setGridSize(QSize(std::max(1, SymbolList->viewport()->width() / columns), kRowHeight));
    UpdateFontbutton();
}

void TGetSymbol::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    showFonts();
    if (SymbolList->currentItem())
        SymbolList->scrollToItem(SymbolList->currentItem());
}

void TGetSymbol::UpdateFontbutton()
{
    // Italic wins over bold: a bold italic font shows only "Italic ".
    const QString style = listFont_.italic ? QStringLiteral("Italic ")
                          : listFont_.bold ? QStringLiteral("Bold ")
                                           : QString();
    // A bold font named X gives "X, 20pt Bold "; the size shown is the list's 20 points, not the
    // chosen font's size.
    Fontbutton->setText(listFont_.name + QStringLiteral(", ") + QString::number(listFont_.size()) +
                        QStringLiteral("pt ") + style);
}

void TGetSymbol::FontbuttonClick()
{
    if (!chooseFont_)
        return;
    // A cancelled chooser returns no value and leaves both fonts as they were.
    const std::optional<LayoutFont> chosen = chooseFont_(selectedFont_);
    if (!chosen)
        return;
    selectedFont_ = *chosen;
    // Every field except the size is copied, so the list stays at 20 points.
    listFont_.name = chosen->name;
    listFont_.color = chosen->color;
    listFont_.bold = chosen->bold;
    listFont_.italic = chosen->italic;
    listFont_.underline = chosen->underline;
    listFont_.strikeOut = chosen->strikeOut;
    showFonts();
}

SymbolChoice TGetSymbol::choice() const
{
    return SymbolChoice{selectedFont_, SymbolList->currentItem() ? SymbolList->currentRow() : -1};
}

}  // namespace layout
