#pragma once
// TKMultiLineBaseLabel: the base of multi-line text — a list of lines
// (Items) in one font, each aligned left, centred or right, optionally
// wrapped to the object's width as a multi-line edit box wraps them
// (WrappedLines, see EditWrap.h). An object with no line shows "<blank>"
// ("<blank memo>" for a memo object); placeholders are never printed.
//
// Printing works in device units of the report canvas: the line height is
// size ÷ 60 inch, lines that do not fit in the object's height are left out
// and the last one may be cut.
#include "layout/KGraphc.h"

#include <QStringList>

namespace layout {

class ScreenFont;

class TKMultiLineBaseLabel : public TKGraphicControl {
public:
    explicit TKMultiLineBaseLabel(bool memo = false);
    const PropertyTable& properties() const override;

    QStringList items() const { return items_; }
    void setItems(const QStringList& items);
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on) { autoSize_ = on; }
    TAlignment alignment() const { return alignment_; }
    void setAlignment(TAlignment alignment);
    LayoutFont font() const { return font_; }
    void setFont(const LayoutFont& font);
    bool wordWrap() const { return wordWrap_; }
    // Turning word wrap on wraps the lines (RewrapLines).
    void setWordWrap(bool on);
    const QStringList& wrappedLines() const { return wrappedLines_; }
    // The lines shown and printed: WrappedLines with word wrap, else Items.
    const QStringList& shownLines() const { return wordWrap_ ? wrappedLines_ : items_; }

    void BoundsChanged() override;
    void UpdateMenuChecks() override;
    void ApplyFont(const LayoutFont& font) override;
    void PrintObject(platform::ReportCanvas& canvas, double X, double Y) override;
    // Wraps Items to the object's width (word wrap only).
    virtual void RewrapLines();
    // Sizes the object to its lines: as tall as they are, at least as wide
    // as the widest.
    void FitToLines();

protected:
    void paintContent(QPainter& painter) override;
    void buildMenu(MenuItem& menu) override;
    const ScreenFont& zoomedFont() const;
    // Items as data gives them: no change of the layout.
    void showItems(const QStringList& items);
    void setWrappedLines(const QStringList& lines) { wrappedLines_ = lines; }
    void addWordWrapItem(MenuItem& menu);

private:
    QStringList items_;
    bool autoSize_ = false;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    LayoutFont font_;
    bool wordWrap_ = false;
    QStringList wrappedLines_;
    bool memo_;
};

}  // namespace layout
