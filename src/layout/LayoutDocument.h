#pragma once
// LayoutDocument: a layout file loaded whole onto invisible surfaces — one
// surface for a label or envelope layout or a clipboard file, three for a
// report's bands — with, for a report, the values of its settings list kept
// as they stand so that they are written back unchanged. For the tools and
// for printing a stored layout.
#include "layout/ComponentOwner.h"
#include "layout/LayoutStream.h"
#include "layout/LayoutSurface.h"
#include "layout/StreamText.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace layout {

class LayoutDocument {
public:
    // Reads `bytes` (a layout of `kind`; Auto: a report when bytes follow the
    // first list). Throws StreamError when they are damaged.
    static std::unique_ptr<LayoutDocument> fromBytes(const QByteArray& bytes, LayoutFileKind kind);
    // Reads the file; throws xbase::Error when it cannot be read.
    static std::unique_ptr<LayoutDocument> fromFile(const QString& path, LayoutFileKind kind);

    bool isReport() const { return report_; }
    int surfaceCount() const { return static_cast<int>(surfaces_.size()); }
    LayoutSurface& surface(int index) { return *surfaces_[static_cast<std::size_t>(index)]; }
    int objectCount() const;
    const std::vector<StreamValue>& reportValues() const { return reportValues_; }

    // The layout as written now (the objects' current values).
    QByteArray bytes() const;
    void save(const QString& path) const;

private:
    ComponentOwner owner_;
    bool report_ = false;
    std::vector<std::unique_ptr<LayoutSurface>> surfaces_;
    std::vector<StreamValue> reportValues_;
};

}  // namespace layout
