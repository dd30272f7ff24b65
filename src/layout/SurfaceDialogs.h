#pragma once
// SurfaceDialogs: the object property dialogs the design surfaces show, as
// modal dialogs over `parent`. The objects' popup menus reach them through
// the surface (LayoutSurface::setDialogs).
#include "layout/ObjectDialogs.h"

class QWidget;

namespace layout {

class SurfaceDialogs : public ObjectDialogs {
public:
    explicit SurfaceDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    std::optional<LayoutFont> chooseFont(const LayoutFont& font) override;
    std::optional<TColor> chooseColor(TColor color) override;
    std::optional<QString> editLabelText(const QString& text) override;
    std::optional<Effects3D> edit3DEffects(const Effects3D& effects, const LayoutFont& font,
                                           const QString& caption) override;
    std::optional<int> chooseField(const QStringList& labels, int preselected) override;
    std::optional<CounterSettings> editCounter(const CounterSettings& settings) override;
    std::optional<SymbolChoice> chooseSymbol(const SymbolChoice& current) override;
    std::optional<QStringList> editLines(const QStringList& lines, const LayoutFont& font) override;
    std::optional<ImageChoice> browseImage(const ImageChoice& current) override;
    std::optional<AddressSwitches> editAddressLayout(const AddressSwitches& switches) override;

private:
    QWidget* parent_;
};

}  // namespace layout
