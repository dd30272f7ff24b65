#pragma once
// TKLabelPanel: the design surface with drawing tools. With a tool chosen
// (PanelState), a rectangle dragged on the surface, or a click, creates an
// object of the tool's kind there and fires DroppedObjectEvent; the window
// then usually goes back to the pointer.
#include "layout/Kdatapnl.h"

namespace layout {

enum class TLPanelState {
    psPointing, psLabel, psCounterLabel, psSymbolLabel, psDataLabel, psMultiLineLabel, psMultiLineDataLabel,
    psAddressLabel, psRectangle, psEllipse, psRoundRectangle, psLine, psImage, psPostNetBarCode
};

class TKLabelPanel : public TKDataPanel {
    Q_OBJECT

public:
    using TKDataPanel::TKDataPanel;

    TLPanelState PanelState() const { return panelState_; }
    void SetPanelState(TLPanelState state);
    // Creates an object with the active tool: a rectangle narrower than 25
    // becomes 50 wide, one lower than 15 becomes 15 high; then the tool's own
    // settings and dialogs. Nothing with the pointer.
    void CreateObject(const QRect& rect) override;
    void CreateObjectAt(const QRect& rect) { CreateObject(rect); }
    // Creates an object of the tool's kind, whatever tool is active.
    TKGraphicControl* createWithTool(TLPanelState tool, const QRect& rect);

private:
    TLPanelState panelState_ = TLPanelState::psPointing;
};

}  // namespace layout
