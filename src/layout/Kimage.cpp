/*
 * Implements the picture object: its stored properties, the binary "Picture.Data" form, the
 * Stretch and AutoSize flags that clear each other, screen painting and printing. pictureData and
 * pictureFromData mirror each other: a one-byte name length and the class name, then for bitmaps
 * and metafiles a four-byte byte count, then the picture bytes; icons carry no count. setPicture,
 * the AutoSize menu action and beforePaint all go through applyAutoSize, which resizes the object
 * only when AutoSize is on and the picture has a non-empty size.
 */
#include "layout/Kimage.h"

#include "layout/LayoutSurface.h"
#include "layout/ObjectDialogs.h"
#include "layout/PropertyRows.h"
#include "platform/picture/MetafileOnPages.h"
#include "platform/print/ReportCanvas.h"
#include "platform/ui/Messages.h"

#include <QDir>

namespace layout {

namespace {

constexpr char kPictureData[] = "Picture.Data";

// PictureKind::None yields an empty name.
QByteArray pictureClass(platform::PictureKind kind)
{
    switch (kind) {
    case platform::PictureKind::Bitmap: return "TBitmap";
    case platform::PictureKind::Metafile: return "TMetafile";
    case platform::PictureKind::Icon: return "TIcon";
    case platform::PictureKind::None: break;
    }
    return {};
}

PropertyTable::Row pictureRow()
{
    return {kPictureData,
            [](const TKGraphicControl& object, StreamWriter& writer) {
                const platform::Picture& picture = static_cast<const TKImage&>(object).picture();
                // A null picture writes nothing, not even the property name, so the stream has no
                // Picture.Data entry for an empty image.
                if (picture.isNull())
                    return;
                writer.writePropertyName(kPictureData);
                writer.writeBinary(TKImage::pictureData(picture));
            },
            [](TKGraphicControl& object, const StreamValue& value) {
                if (value.type != ValueType::Binary)
                    invalidValue(value, kPictureData, QStringLiteral("a binary value was expected"));
                // A decoding failure is passed to invalidValue with the decoder's own reason, so
                // the error names this property.
                try {
                    static_cast<TKImage&>(object).setPicture(TKImage::pictureFromData(value.bytes));
                } catch (const platform::PictureError& error) {
                    invalidValue(value, kPictureData, error.reason());
                }
            }};
}

}  // namespace

const PropertyTable& TKImage::properties() const
{
    using T = TKImage;
    // Built once, on the first call, and chained to the base class's rows; the false and true
    // given for AutoSize and Stretch match the members' initial values.
    static const PropertyTable table(&TKGraphicControl::properties(), {
        rows::boolean<T>("AutoSize", &T::autoSize, &T::setAutoSize, false),
        pictureRow(),
        rows::boolean<T>("Stretch", &T::stretch, &T::setStretch, true),
    });
    return table;
}

QByteArray TKImage::pictureData(const platform::Picture& picture)
{
    const QByteArray name = pictureClass(picture.kind());
    const QByteArray bytes = picture.bytes();
    QByteArray data;
    // The name length fits one byte; the names from pictureClass are at most nine characters.
    data.append(static_cast<char>(name.size()));
    data.append(name);
    // Icons get no count: pictureFromData treats everything after an icon's name as the icon file.
    if (picture.kind() != platform::PictureKind::Icon) {
        const auto length = static_cast<quint32>(bytes.size());
        // The count goes least significant byte first: 1000 (0x000003E8) is written as E8 03 00
        // 00.
        for (int i = 0; i < 4; ++i)
            data.append(static_cast<char>(length >> (8 * i)));
    }
    data.append(bytes);
    return data;
}

platform::Picture TKImage::pictureFromData(const QByteArray& data)
{
    StreamReader reader(data);
    QByteArray name;
    try {
        // A name length byte that points past the end of the data is turned into a PictureError.
        name = reader.readShortString();
    } catch (const StreamError&) {
        throw platform::PictureError(QStringLiteral("the picture's class name runs past the value"));
    }
    // rest starts right after the name, at the reader's offset.
    const QByteArray rest = data.mid(reader.offset());
    if (name == "TIcon")
        return platform::Picture::fromIconFile(rest);
    if (name != "TBitmap" && name != "TMetafile")
        throw platform::PictureError(QStringLiteral("\"%1\" is no picture class").arg(decodeText(name)));
    if (rest.size() < 4)
        throw platform::PictureError(QStringLiteral("%1 without its length").arg(QString::fromLatin1(name)));
    quint32 length = 0;
    // Rebuilds the count from rest[3] down to rest[0], the reverse of the writer: E8 03 00 00
    // gives 1000.
    for (int i = 3; i >= 0; --i)
        length = length << 8 | static_cast<std::uint8_t>(rest[i]);
    // The count must equal the bytes that follow exactly: a count of 1000 with 998 or 1002 bytes
    // after it is rejected.
    if (length != static_cast<quint64>(rest.size() - 4))
        throw platform::PictureError(QStringLiteral("%1: the length says %2 bytes, %3 follow")
                                         .arg(QString::fromLatin1(name))
                                         .arg(length)
                                         .arg(rest.size() - 4));
    const QByteArray bytes = rest.mid(4);
    return name == "TBitmap" ? platform::Picture::fromBitmapFile(bytes) : platform::Picture::fromMetafile(bytes);
}

// Turning AutoSize on clears Stretch; turning it off leaves Stretch as it is. An unchanged value
// returns early without a repaint. Nothing is resized here; applyAutoSize does that.
void TKImage::setAutoSize(bool on)
{
    if (on == autoSize_)
        return;
    autoSize_ = on;
    if (on)
        stretch_ = false;
    repaint();
}

// Turning Stretch on clears AutoSize; turning it off leaves AutoSize alone.
void TKImage::setStretch(bool on)
{
    if (on == stretch_)
        return;
    stretch_ = on;
    if (on)
        autoSize_ = false;
    repaint();
}

void TKImage::setPicture(const platform::Picture& picture)
{
    picture_ = picture;
    applyAutoSize();
    repaint();
}

// Only width and height take the picture's size; the position stays. A picture with a zero width
// or height leaves the bounds as they are.
void TKImage::applyAutoSize()
{
    const QSize size = picture_.size();
    if (autoSize_ && size.width() > 0 && size.height() > 0)
        setBounds(left(), top(), size.width(), size.height());
}

void TKImage::beforePaint()
{
    // Painting applies AutoSize only at zoom 1.0.
    if (scale() == 1.0f)
        applyAutoSize();
}

void TKImage::paintContent(QPainter& painter)
{
    // The half-pixel offsets put the one-pixel frame on the object's outermost pixels instead of
    // half outside them.
    if (picture_.isNull()) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
        return;
    }
    const QSize own = picture_.size();
    // At any zoom other than 1.0 the picture fills the object even without Stretch. At 1.0 without
    // Stretch it is drawn at its own size from the top-left corner, which may be larger or smaller
    // than the object.
    const QRect box = stretch_ || scale() != 1.0f ? QRect(0, 0, width(), height()) : QRect(QPoint(0, 0), own);
    picture_.draw(painter, box);
}

void TKImage::PrintObject(platform::ReportCanvas& canvas, double X, double Y)
{
    // The box runs from the object's left and top edges to its right and bottom edges, each
    // converted by inches relative to the offset X, Y.
    const QRectF box(QPointF(inches(X, left()), inches(Y, top())),
                     QPointF(inches(X, left() + width()), inches(Y, top() + height())));
    // Icons and empty pictures match neither branch and print nothing.
    if (picture_.kind() == platform::PictureKind::Bitmap) {
        canvas.stretchBitmap(box, picture_.image());
    } else if (picture_.kind() == platform::PictureKind::Metafile) {
        platform::installMetafilePlayer();
        canvas.stretchMetafile(box, picture_.bytes());
    }
}

void TKImage::loadImageFromDisk()
{
    ObjectDialogs* dialogs = this->dialogs();
    if (!dialogs)
        return;
    const QString directory = QDir::currentPath();
    // The browser starts with no path and with the object's current Stretch and AutoSize.
    const std::optional<ImageChoice> chosen = dialogs->browseImage(ImageChoice{QString(), stretch_, autoSize_});
    if (chosen && !chosen->path.isEmpty()) {
        try {
            // The file is loaded before the flags are copied, so a throwing load leaves Stretch
            // and AutoSize unchanged as well.
            const platform::Picture loaded = platform::Picture::fromFile(chosen->path);
            stretch_ = chosen->stretch;
            autoSize_ = chosen->autoSize;
            // setPicture applies AutoSize using the flags just taken from the browser.
            setPicture(loaded);
            Changed();
        } catch (const platform::PictureError&) {
            // The picture the object had stays: a failed load loses nothing.
            platform::showError(QStringLiteral("Error loading file!"));
        }
    }
    // The current directory is restored whether a picture was loaded, the browser was cancelled or
    // the load failed.
    QDir::setCurrent(directory);
}

void TKImage::buildMenu(MenuItem& menu)
{
    TKGraphicControl::buildMenu(menu);
    menu.addSeparator();
    menu.add(QStringLiteral("Load Image From Disk"), [this] { loadImageFromDisk(); });
    menu.addSeparator();
    menu.addCheck(QStringLiteral("Stretch to Fit"), [this] {
        setStretch(!stretch_);
        Changed();
    });
    // setAutoSize only changes the flags; the applyAutoSize call is what resizes the object to the
    // picture when AutoSize comes on.
    menu.addCheck(QStringLiteral("AutoSize"), [this] {
        setAutoSize(!autoSize_);
        applyAutoSize();
        Changed();
    });
}

// The items are found by caption, so these strings must match the ones buildMenu adds.
void TKImage::UpdateMenuChecks()
{
    if (MenuItem* item = menu().find(u"Stretch to Fit"))
        item->checked = stretch_;
    if (MenuItem* item = menu().find(u"AutoSize"))
        item->checked = autoSize_;
}

}  // namespace layout
