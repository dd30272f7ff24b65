/*
 * Turns layout objects into a layout stream and back. Writing puts each object in a record, its
 * class and name followed by its property table's values, and wraps the records in lists. Reading
 * creates each object by class name through LayoutClasses, names it against a working copy of its
 * owner's names and fills its properties. Only after a whole list has been read (for a report, all
 * four lists) does placeObjects put the objects on a surface and set them up. Files are read whole
 * under a size limit and written through QSaveFile.
 */
#include "layout/TKLabelObjectFiler.h"

#include "layout/ComponentOwner.h"
#include "layout/LayoutClasses.h"
#include "layout/LayoutSurface.h"
#include "layout/PropertyRows.h"
#include "layout/PropertyTable.h"
#include "xbase/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <map>

namespace layout {

namespace {

// For example, "Label_2" passes, while "2Label", "Straße" (ß is outside ASCII), an empty name and
// any name longer than 63 characters fail.
bool isIdentifier(const QString& name)
{
    if (name.isEmpty() || name.size() > 63 || name[0].isDigit())
        return false;
    for (QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

// An object read keeps its stored name when that is an identifier no other
// component of the owner has, so that a layout loaded and saved again is the
// same file; otherwise (a paste, a clone, a name in use or no identifier) it
// is named "Component" + the smallest free n.
QString nameForObjectRead(const QString& stored, const ComponentOwner& names)
{
    if (isIdentifier(stored) && !names.hasName(stored))
        return stored;
    return names.uniqueName(QStringLiteral("Component"), 0);
}

// Reads one record in this order: the signature, the class name, the stored name, name and value
// pairs up to the list end, and the record end.
std::unique_ptr<TKGraphicControl> readObject(StreamReader& reader, ComponentOwner& names, bool paste)
{
    reader.readRecordSignature();
    // The offset of the class name is kept so that a failure about the class points at the name,
    // not at the place where the reader stopped.
    const qint64 classAt = reader.offset();
    const QByteArray className = reader.readShortString();
    if (className.isEmpty())
        reader.failAt(classAt, QString::fromLatin1(kInvalidStreamFormat), QStringLiteral("empty class name"));
    std::unique_ptr<TKGraphicControl> object = LayoutClasses::instance().create(className);
    if (!object)
        reader.failAt(classAt, QString::fromLatin1(kClassNotFound).arg(decodeText(className)),
                      QStringLiteral("no layout object class of this name is registered"));
    const QString name = nameForObjectRead(decodeText(reader.readShortString()), names);
    // The name is added at once, so a later object in the same list that stored the same name is
    // named "Component" + n instead.
    names.addName(name);
    object->setName(name);

    // Reading mode stays on while stream values set the properties, and it is cleared only after
    // the paste offset, so that move also happens while reading.
    object->setReading(true);
    object->prepareForReading();
    const PropertyTable& properties = object->properties();
    while (!reader.atListEnd()) {
        const qint64 nameAt = reader.offset();
        const QByteArray property = reader.readPropertyName();
        const PropertyTable::Row* row = properties.find(property);
        // An unknown property ends the whole read instead of being skipped, and the message names
        // both the class and the property.
        if (!row)
            reader.failAt(nameAt, QString::fromLatin1(kPropertyDoesNotExist),
                          QStringLiteral("%1 has no property %2").arg(QString::fromLatin1(className), decodeText(property)));
        const StreamValue value = reader.readValue();
        row->read(*object, value);
    }
    reader.readRecordEnd();
    // A pasted object moves 15 right and 15 down and keeps its size, so it does not lie exactly on
    // top of the object it was copied from.
    if (paste)
        object->setBounds(object->left() + 15, object->top() + 15, object->width(), object->height());
    object->setReading(false);
    return object;
}

// The names of each owner, taken as objects are read and kept only when
// every list was read.
using OwnerNames = std::map<const ComponentOwner*, ComponentOwner>;

// Surfaces that share one owner share one name set here, so a name taken on one panel counts on
// the next. The first lookup stores a copy of the owner, so reading never changes the owner
// itself.
ComponentOwner& namesOf(OwnerNames& all, LayoutSurface& surface)
{
    const auto found = all.find(&surface.owner());
    if (found != all.end())
        return found->second;
    return all.emplace(&surface.owner(), surface.owner()).first->second;
}

}  // namespace

// ---- Streams ----

void TKLabelObjectFiler::writeObject(StreamWriter& writer, const TKGraphicControl& object)
{
    writer.writeRecordBegin(object.className(), encodeText(object.name(), "Name"));
    object.properties().write(object, writer);
    writer.writeRecordEnd();
}

void TKLabelObjectFiler::writeObjectList(StreamWriter& writer, const std::vector<const TKGraphicControl*>& objects)
{
    writer.writeListBegin();
    for (const TKGraphicControl* object : objects)
        writeObject(writer, *object);
    writer.writeListEnd();
}

QByteArray TKLabelObjectFiler::objectListBytes(const std::vector<const TKGraphicControl*>& objects)
{
    StreamWriter writer;
    writeObjectList(writer, objects);
    return writer.takeBytes();
}

TKLabelObjectFiler::ObjectList TKLabelObjectFiler::readObjectList(StreamReader& reader, ComponentOwner& names,
                                                                  bool paste)
{
    ObjectList objects;
    reader.readListBegin();
    while (!reader.atListEnd()) {
        // The count is checked before each object, so a list may hold exactly kMaxObjectsPerList
        // (20000) objects; reading a 20001st object fails.
        if (static_cast<int>(objects.size()) >= kMaxObjectsPerList)
            reader.fail(QString::fromLatin1(kInvalidStreamFormat),
                        QStringLiteral("more than %1 objects in one list").arg(kMaxObjectsPerList));
        objects.push_back(readObject(reader, names, paste));
    }
    reader.readListEnd();
    return objects;
}

void TKLabelObjectFiler::placeObjects(LayoutSurface& surface, ObjectList objects)
{
    for (std::unique_ptr<TKGraphicControl>& object : objects) {
        // surface.add takes ownership and returns the object it now holds. setUp runs only once
        // the object is on the surface.
        TKGraphicControl* placed = surface.add(std::move(object));
        placed->setUp();
    }
}

void TKLabelObjectFiler::loadObjectList(LayoutSurface& surface, const QByteArray& bytes, bool paste)
{
    StreamReader reader(bytes);
    // This works on a copy of the owner's names, so if the read throws, the owner keeps its names
    // and nothing is added to the surface.
    ComponentOwner names = surface.owner();
    ObjectList objects = readObjectList(reader, names, paste);
    placeObjects(surface, std::move(objects));
}

// ---- Files ----

QByteArray TKLabelObjectFiler::readLayoutFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw xbase::Error(xbase::ErrorKind::Io, "Cannot open the layout file: " + file.errorString().toStdString(),
                           QFile::encodeName(path).toStdString());
    // The size is checked before reading, so an oversized file is refused without being loaded;
    // 256 * 1024 * 1024 >> 20 gives the "256 MB" in the message.
    if (file.size() > kMaxLayoutFileBytes)
        throw xbase::Error(xbase::ErrorKind::Corrupt,
                           "The layout file is larger than " + std::to_string(kMaxLayoutFileBytes >> 20) + " MB",
                           QFile::encodeName(path).toStdString());
    // The read is capped at the same limit as the size check.
    QByteArray bytes = file.read(kMaxLayoutFileBytes);
    // A read error throws rather than returning the bytes read so far.
    if (file.error() != QFileDevice::NoError)
        throw xbase::Error(xbase::ErrorKind::Io, "Cannot read the layout file: " + file.errorString().toStdString(),
                           QFile::encodeName(path).toStdString());
    return bytes;
}

void TKLabelObjectFiler::writeLayoutFile(const QString& path, const QByteArray& bytes)
{
    // The old file stays until the new one is written whole.
    QSaveFile file(path);
    // The || chain stops at the first step that fails, and errorString reports that step. A write
    // shorter than the bytes given also counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw xbase::Error(xbase::ErrorKind::Io, "Cannot write the layout file: " + file.errorString().toStdString(),
                           QFile::encodeName(path).toStdString());
}

void TKLabelObjectFiler::SaveObjects(const LayoutSurface& surface, const QString& path)
{
    std::vector<const TKGraphicControl*> objects;
    // Objects are written in the surface's index order, which is the order in which placeObjects
    // adds them back.
    for (int i = 0; i < surface.count(); ++i)
        objects.push_back(surface.object(i));
    writeLayoutFile(path, objectListBytes(objects));
}

void TKLabelObjectFiler::SaveSelection(const std::vector<TKGraphicControl*>& selection, const QString& path)
{
    if (selection.empty())
        return;
    // The range constructor turns the non-const pointers of the selection into the const pointers
    // that objectListBytes takes.
    writeLayoutFile(path, objectListBytes({selection.begin(), selection.end()}));
}

void TKLabelObjectFiler::SaveObject(const TKGraphicControl& object, const QString& path)
{
    writeLayoutFile(path, objectListBytes({&object}));
}

void TKLabelObjectFiler::LoadObjects(LayoutSurface& surface, const QString& path)
{
    // A path that is not a regular file, such as a missing file or a folder, returns without
    // changing anything and without an error.
    if (!QFileInfo(path).isFile())
        return;
    loadObjectList(surface, readLayoutFile(path), false);
}

void TKLabelObjectFiler::PasteObjects(LayoutSurface& surface, const QString& path)
{
    if (!QFileInfo(path).isFile())
        return;
    loadObjectList(surface, readLayoutFile(path), true);
}

void TKLabelObjectFiler::CloneObject(const TKGraphicControl& object, LayoutSurface& surface)
{
    // The clone takes the same path through bytes as a file. The original's name is already taken
    // in the owner, so the copy is named "Component" + n, and it is not offset.
    loadObjectList(surface, objectListBytes({&object}), false);
}

void TKLabelObjectFiler::SaveReportLayout(const std::array<const LayoutSurface*, 3>& panels,
                                          const ReportWriter& writer, const QString& path)
{
    StreamWriter stream;
    for (const LayoutSurface* panel : panels) {
        std::vector<const TKGraphicControl*> objects;
        // A null panel still writes an empty list, so a report file always holds three object
        // lists before the report's own list.
        for (int i = 0; panel && i < panel->count(); ++i)
            objects.push_back(panel->object(i));
        writeObjectList(stream, objects);
    }
    stream.writeListBegin();
    // Without a writer, the fourth list is empty.
    if (writer)
        writer(stream);
    stream.writeListEnd();
    writeLayoutFile(path, stream.takeBytes());
}

void TKLabelObjectFiler::LoadReportLayout(const std::array<LayoutSurface*, 3>& panels, const ReportReader& reader,
                                          const QString& path)
{
    if (!QFileInfo(path).isFile())
        return;
    const QByteArray bytes = readLayoutFile(path);
    StreamReader stream(bytes);
    OwnerNames names;
    std::array<ObjectList, 3> lists;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        // A null panel's list is still read, to move the reader past it, against a fresh name set
        // of its own. Its objects are never placed and are destroyed with lists.
        ComponentOwner unowned;
        lists[i] = readObjectList(stream, panels[i] ? namesOf(names, *panels[i]) : unowned, false);
    }
    // The report's list is read before any object is placed, so a failure there also leaves every
    // panel unchanged.
    stream.readListBegin();
    if (reader)
        reader(stream);
    stream.readListEnd();
    for (std::size_t i = 0; i < panels.size(); ++i) {
        if (panels[i])
            placeObjects(*panels[i], std::move(lists[i]));
    }
}

}  // namespace layout
