/*
 * Turns a chosen drawing tool into a new object on the design surface. SetPanelState records the
 * tool and switches the surface between pointing and placing. CreateObject hands the dragged
 * rectangle and the current tool to createWithTool. That method enlarges a too-small rectangle,
 * builds an object of the tool's kind and sets it up before AddObject. Afterwards it runs the
 * kind's follow-up steps, such as text editing, field choice, a data refresh and fitting to text.
 */
#include "layout/Klpanel.h"

#include "layout/Kimage.h"
#include "layout/Klines.h"
#include "layout/Klshapes.h"
#include "layout/Kpclabel.h"
#include "layout/Kpdlabel.h"
#include "layout/Kplabel.h"
#include "layout/Kpmdalab.h"
#include "layout/Kpmdlab.h"
#include "layout/Kpmlabel.h"
#include "layout/Kpslabel.h"
#include "layout/Kpnbar.h"

namespace layout {

namespace {

// Downcasts the pointer AddObject gives back to the type just built, so type-specific calls can
// follow; static_cast makes no runtime check.
template <class T>
T* added(TKGraphicControl* object)
{
    return static_cast<T*>(object);
}

}  // namespace

void TKLabelPanel::SetPanelState(TLPanelState state)
{
    // Setting the same tool again changes nothing, not even the cursor.
    if (state == panelState_)
        return;
    panelState_ = state;
    setPointing(state == TLPanelState::psPointing);
    // The cursor follows the pointing flag as read back: an arrow with the pointer tool, the
    // drag-move cursor with any drawing tool.
    setCursor(Pointing() ? Qt::ArrowCursor : Qt::DragMoveCursor);
}

void TKLabelPanel::CreateObject(const QRect& rect)
{
    // The created object is not returned here; with the pointer tool nothing is created.
    createWithTool(panelState_, rect);
}

TKGraphicControl* TKLabelPanel::createWithTool(TLPanelState tool, const QRect& drawn)
{
    // Width and height are checked separately: a click giving 10 by 8 becomes 50 by 15, while 30
    // by 40 is kept as drawn.
    QRect rect = drawn;
    if (rect.width() < 25)
        rect.setWidth(50);
    if (rect.height() < 15)
        rect.setHeight(15);
    const LayoutFont& font = layoutFont();
    using S = TLPanelState;
    switch (tool) {
    case S::psPointing:
        return nullptr;
    case S::psLabel: {
        // Settings go on before AddObject; dialogs and fitting run on the pointer AddObject
        // returns.
        auto label = std::make_unique<TKPLabel>();
        label->setCaption(QStringLiteral("<text>"));
        label->setFont(font);
        auto* object = added<TKPLabel>(AddObject(std::move(label), rect));
        object->EditNewText();
        object->FitToText();
        return object;
    }
    case S::psCounterLabel: {
        auto counter = std::make_unique<TKCounterLabel>();
        counter->setStartingnumber(1000);
        counter->setTextBefore(QString());
        counter->setTextAfter(QString());
        counter->setFont(font);
        auto* object = added<TKCounterLabel>(AddObject(std::move(counter), rect));
        object->FitToText();
        return object;
    }
    case S::psSymbolLabel: {
        auto* object = added<TKSymbolLabel>(AddObject(std::make_unique<TKSymbolLabel>(), rect));
        object->chooseSymbol();
        return object;
    }
    case S::psDataLabel: {
        auto field = std::make_unique<TKPDLabel>();
        field->setDataFieldName(QStringLiteral("<field>"));
        field->setFont(font);
        auto* object = added<TKPDLabel>(AddObject(std::move(field), rect));
        // The field is chosen and the surface's data refreshed before FitToText, so the fit runs
        // after both.
        object->chooseField();
        surface().RefreshData();
        object->FitToText();
        return object;
    }
    case S::psMultiLineLabel: {
        auto text = std::make_unique<TKMultiLineLabel>();
        text->setFont(font);
        auto* object = added<TKMultiLineLabel>(AddObject(std::move(text), rect));
        object->editText();
        object->FitToLines();
        return object;
    }
    case S::psMultiLineDataLabel: {
        auto memo = std::make_unique<TKDMultiLineLabel>();
        memo->setDataFieldName(QStringLiteral("Memo"));
        memo->setDataFieldDescript(QStringLiteral("MEMO"));
        memo->setFont(font);
        TKGraphicControl* object = AddObject(std::move(memo), rect);
        surface().RefreshData();
        return object;
    }
    case S::psAddressLabel: {
        auto address = std::make_unique<TKDMultiLineAddressLabel>();
        address->setFont(font);
        auto* object = added<TKDMultiLineAddressLabel>(AddObject(std::move(address), rect));
        surface().RefreshData();
        object->FitToLines();
        return object;
    }
    case S::psRectangle:
    case S::psEllipse:
    case S::psRoundRectangle: {
        auto shape = std::make_unique<TKLabelShapes>();
        // Three tools share one class; the tool alone picks the shape type.
        shape->setShape(tool == S::psRectangle ? TShapeType::stRectangle
                        : tool == S::psEllipse ? TShapeType::stEllipse
                                               : TShapeType::stRoundRect);
        return AddObject(std::move(shape), rect);
    }
    case S::psLine: {
        auto line = std::make_unique<TKLineShape>();
        // A line drawn with the tool starts vertical, not with the class's horizontal default.
        line->setLineStyle(TLineStyle::stVertical);
        return AddObject(std::move(line), rect);
    }
    case S::psImage:
        return AddObject(std::make_unique<TKImage>(), rect);
    case S::psPostNetBarCode: {
        auto barcode = std::make_unique<TKPostNetBarCode>();
        barcode->setZipCodeField(QStringLiteral("ZIP"));
        barcode->setAddressField(QStringLiteral("STREET"));
        TKGraphicControl* object = AddObject(std::move(barcode), rect);
        surface().RefreshData();
        return object;
    }
    }
    // Reached only by a value outside the enumeration, since every listed tool returns above.
    return nullptr;
}

}  // namespace layout
