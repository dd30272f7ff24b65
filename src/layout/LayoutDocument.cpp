/*
 * Builds a document from a layout stream and writes it back. fromBytes reads the object lists, one
 * per surface, plus a report's settings values. bytes writes the surfaces in the same order,
 * followed by those values, so a document that was read saves in the same layout it came in.
 */
#include "layout/LayoutDocument.h"

#include "layout/TKLabelObjectFiler.h"

namespace layout {

std::unique_ptr<LayoutDocument> LayoutDocument::fromBytes(const QByteArray& bytes, LayoutFileKind kind)
{
    auto document = std::make_unique<LayoutDocument>();
    StreamReader reader(bytes);
    ComponentOwner names;
    std::vector<TKLabelObjectFiler::ObjectList> lists;
    lists.push_back(TKLabelObjectFiler::readObjectList(reader, names, false));
    // With Auto, any bytes left after the first object list mark the layout as a report.
    document->report_ = kind == LayoutFileKind::Report || (kind == LayoutFileKind::Auto && !reader.atEnd());
    if (document->report_) {
        // A report holds two more object lists for its other bands, then the settings list, read
        // value by value until the list's end marker.
        lists.push_back(TKLabelObjectFiler::readObjectList(reader, names, false));
        lists.push_back(TKLabelObjectFiler::readObjectList(reader, names, false));
        reader.readListBegin();
        while (!reader.atListEnd())
            document->reportValues_.push_back(reader.readValue());
        reader.readListEnd();
    }
    for (TKLabelObjectFiler::ObjectList& list : lists) {
        // Surfaces are made only after every list has been read, so a damaged stream throws before
        // any surface exists.
        document->surfaces_.push_back(std::make_unique<LayoutSurface>(&document->owner_));
        TKLabelObjectFiler::placeObjects(*document->surfaces_.back(), std::move(list));
    }
    return document;
}

std::unique_ptr<LayoutDocument> LayoutDocument::fromFile(const QString& path, LayoutFileKind kind)
{
    // Auto is resolved from the path by layoutFileKind before the bytes are parsed.
    return fromBytes(TKLabelObjectFiler::readLayoutFile(path), kind == LayoutFileKind::Auto ? layoutFileKind(path) : kind);
}

int LayoutDocument::objectCount() const
{
    int count = 0;
    for (const auto& surface : surfaces_)
        count += surface->count();
    return count;
}

QByteArray LayoutDocument::bytes() const
{
    StreamWriter writer;
    for (const auto& surface : surfaces_) {
        std::vector<const TKGraphicControl*> objects;
        for (int i = 0; i < surface->count(); ++i)
            objects.push_back(surface->object(i));
        TKLabelObjectFiler::writeObjectList(writer, objects);
    }
    if (report_) {
        writer.writeListBegin();
        for (const StreamValue& value : reportValues_)
            writer.writeValue(value);
        writer.writeListEnd();
    }
    return writer.takeBytes();
}

void LayoutDocument::save(const QString& path) const
{
    TKLabelObjectFiler::writeLayoutFile(path, bytes());
}

}  // namespace layout
