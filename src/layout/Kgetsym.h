#pragma once
// TGetSymbol ("Symbol Selector"): one character of codes 32 to 255 and the
// font it is drawn in. The list shows the characters in the chosen font's
// name and style at 20 points; the font button opens the font dialog.
#include "layout/ObjectDialogs.h"

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace layout {

class TGetSymbol : public QDialog {
    Q_OBJECT

public:
    using FontChooser = std::function<std::optional<LayoutFont>(const LayoutFont&)>;

    TGetSymbol(const SymbolChoice& current, FontChooser chooseFont, QWidget* parent = nullptr);
    // The font and the entry chosen (entry -1 when none).
    SymbolChoice choice() const;
    // The columns of the list for a font of `points`.
    static int columnsFor(int points);
    void UpdateFontbutton();
    void FontbuttonClick();

    QPushButton* Fontbutton = nullptr;
    QLabel* SelectedChar = nullptr;
    QListWidget* SymbolList = nullptr;

protected:
    // The columns fit the list as it is shown.
    void showEvent(QShowEvent* event) override;

private:
    void showFonts();

    FontChooser chooseFont_;
    LayoutFont selectedFont_;
    LayoutFont listFont_;
    QPushButton* ok_ = nullptr;
};

}  // namespace layout
