#pragma once
// ObjectDialogs: the small dialogs the objects' popup menus open — the font
// and colour dialogs, the text, 3-D effects, field, counter, symbol,
// multi-line text, picture and address layout dialogs. Each call shows its
// dialog with the values given and returns what the user confirmed, or
// nothing on Cancel. The objects decide what happens with the answer; the
// design surface supplies the real dialogs, tests a scripted set.
#include "layout/LayoutTypes.h"
#include "layout/PostalBarcodes.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace layout {

struct Effects3D {
    int depthHighlight = 0;
    int depthShadow = 0;
    THighlightDirection directionHighlight = THighlightDirection::hdUpLeft;
    TShadowDirection directionShadow = TShadowDirection::sdDownRight;
    TColor colorHighlight = clAqua;
    TColor colorShadow = clGray;
    // The text's colour, chosen with its effects; none: the colour stays.
    std::optional<TColor> fontColor;

    friend bool operator==(const Effects3D&, const Effects3D&) = default;
};

struct CounterSettings {
    int repeatEach = 1;
    qint32 startingNumber = 1;
    QString textBefore;
    QString textAfter;
    int leadingZeros = 0;
};

struct SymbolChoice {
    LayoutFont font;
    int entry = 0;  // of the characters 32 ... 255: the character is entry + 32
};

struct ImageChoice {
    QString path;
    bool stretch = true;
    bool autoSize = false;
};

struct AddressSwitches {
    bool useName = true;
    bool useTitle = true;
    bool useCompany = true;
    bool useStreet = true;
    bool useStreet2 = true;
    bool useCityState = true;
    bool useZip = true;
    bool usePhone = false;
    bool useCountry = true;
    TZipFormatOptions zipOptions = TZipFormatOptions::zoAfterState;
    bool upperCase = false;

    friend bool operator==(const AddressSwitches&, const AddressSwitches&) = default;
};

class ObjectDialogs {
public:
    virtual ~ObjectDialogs() = default;

    // The font dialog: name, size, style and colour.
    virtual std::optional<LayoutFont> chooseFont(const LayoutFont& font) = 0;
    virtual std::optional<TColor> chooseColor(TColor color) = 0;
    // TGetLabelText: the text of a text object.
    virtual std::optional<QString> editLabelText(const QString& text) = 0;
    // TKFont3DEffects.
    virtual std::optional<Effects3D> edit3DEffects(const Effects3D& effects, const LayoutFont& font,
                                                   const QString& caption) = 0;
    // TFieldSelectionBox: the index of the chosen entry of `labels`.
    virtual std::optional<int> chooseField(const QStringList& labels, int preselected) = 0;
    // TGetCounter.
    virtual std::optional<CounterSettings> editCounter(const CounterSettings& settings) = 0;
    // TGetSymbol.
    virtual std::optional<SymbolChoice> chooseSymbol(const SymbolChoice& current) = 0;
    // TMultiLineTextEditor: the lines of a multi-line text, in its font.
    virtual std::optional<QStringList> editLines(const QStringList& lines, const LayoutFont& font) = 0;
    // TKImageBrowser: a picture file and the Stretch and AutoSize boxes.
    virtual std::optional<ImageChoice> browseImage(const ImageChoice& current) = 0;
    // TAddressLayout: the parts of the address block and their form.
    virtual std::optional<AddressSwitches> editAddressLayout(const AddressSwitches& switches) = 0;
    // The Intelligent Mail barcode's settings. By default the real dialog
    // over the active window (TIMbSettings.h).
    virtual std::optional<ImbSettings> editIntelligentMail(const ImbSettings& settings);
};

}  // namespace layout
