#pragma once
// TKLabelObjectFiler: writes layout objects as a layout stream and reads them
// back (FORMAT.md beside this file). One list of objects makes a label or
// envelope layout file, the design clipboard file and the in-memory copy of
// "Clone"; a report layout file is three lists and a fourth whose content
// the report code writes and reads itself.
//
// Reading is all or nothing: a list is read whole into new objects before
// any of them is put on a surface, so a damaged stream adds nothing and
// throws StreamError with the reason ("Invalid stream format", "Class %s
// not found", "Property does not exist", "Invalid property value"). An
// object read keeps its stored name when no component of the surface's owner
// has it (so that a layout loaded and saved is the same file), and is named
// "Component" + n, the smallest n free, otherwise; objects are set up, given
// the surface's scale without rescaling, and put on top in stream order;
// pasted objects move 15 pixels right and down.
//
// Writing replaces a file only when the new one is written whole (a
// temporary file renamed into place); failures throw xbase::Error.
#include "layout/LayoutStream.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace layout {

class ComponentOwner;
class LayoutSurface;
class TKGraphicControl;

class TKLabelObjectFiler {
public:
    using ObjectList = std::vector<std::unique_ptr<TKGraphicControl>>;
    // The report code's part of a report layout: its values inside the
    // fourth list (without the list's begin and end bytes).
    using ReportWriter = std::function<void(StreamWriter&)>;
    using ReportReader = std::function<void(StreamReader&)>;

    // The most objects one list may hold, and the largest layout file read.
    static constexpr int kMaxObjectsPerList = 20000;
    static constexpr qint64 kMaxLayoutFileBytes = 256 * 1024 * 1024;

    // ---- Files ----
    void SaveObjects(const LayoutSurface& surface, const QString& path);
    // Nothing happens (no file is touched) when the selection is empty.
    void SaveSelection(const std::vector<TKGraphicControl*>& selection, const QString& path);
    void SaveObject(const TKGraphicControl& object, const QString& path);
    // A missing file loads nothing.
    void LoadObjects(LayoutSurface& surface, const QString& path);
    void PasteObjects(LayoutSurface& surface, const QString& path);
    void CloneObject(const TKGraphicControl& object, LayoutSurface& surface);
    void SaveReportLayout(const std::array<const LayoutSurface*, 3>& panels, const ReportWriter& writer,
                          const QString& path);
    // A missing file loads nothing. The three lists and the report's values
    // are read whole before any object is put on a panel.
    void LoadReportLayout(const std::array<LayoutSurface*, 3>& panels, const ReportReader& reader,
                          const QString& path);

    // ---- Streams ----
    static void writeObject(StreamWriter& writer, const TKGraphicControl& object);
    static void writeObjectList(StreamWriter& writer, const std::vector<const TKGraphicControl*>& objects);
    static QByteArray objectListBytes(const std::vector<const TKGraphicControl*>& objects);
    // Reads one list; new names are taken from (and added to) `names`.
    static ObjectList readObjectList(StreamReader& reader, ComponentOwner& names, bool paste);
    // Puts objects read on the surface, in order, set up.
    static void placeObjects(LayoutSurface& surface, ObjectList objects);
    // Reads `bytes` as one list onto the surface (all or nothing).
    static void loadObjectList(LayoutSurface& surface, const QByteArray& bytes, bool paste);

    // ---- Whole files ----
    // The file's bytes; throws xbase::Error when it cannot be read or is
    // larger than kMaxLayoutFileBytes.
    static QByteArray readLayoutFile(const QString& path);
    static void writeLayoutFile(const QString& path, const QByteArray& bytes);
};

}  // namespace layout
