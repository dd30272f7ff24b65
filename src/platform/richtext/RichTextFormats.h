#pragma once
// The properties a rich-text document keeps beyond what Qt's text formats
// model, so that an RTF text read and written again says the same, and the
// inline picture object. A document is laid out on a device of 1440 dots
// per inch (TwipsDevice.h), so most lengths are twips: a block's indent of
// 720 is half an inch (but see kTwipsPerScaledUnit).
#include <QTextFormat>

namespace platform {

// Qt scales some lengths of a text's formats by the device's resolution
// over 96: tab positions, exact and minimum line heights, table column
// widths, borders and padding. These are kept in 1/96 inch, fifteen twips.
inline constexpr double kTwipsPerScaledUnit = 15.0;

enum RichTextProperty : int {
    // Character formats
    kRtfFontCharset = QTextFormat::UserProperty + 1,  // int: the \fcharset of the run's font (0 ANSI)
    kRtfFontKind,                                     // int: RtfFontKind of the run's font
    // Block formats
    kRtfKeep,      // bool: \keep (keep the paragraph on one page; kept, not applied)
    kRtfKeepNext,  // bool: \keepn (keep with the next paragraph; kept, not applied)
    // Picture objects (kPictureObjectType)
    kPictureKind,    // int: PictureKind
    kPictureData,    // QByteArray: the picture's bytes as the RTF text held them
    kPictureImage,   // QImage: the decoded PNG or JPEG picture (absent when it cannot be decoded)
    kPicWidth,       // int: \picw, the picture's own width (pixels, or HIMETRIC for metafiles)
    kPicHeight,      // int: \pich
    kPicGoalWidth,   // int: \picwgoal in twips, the width shown at 100 %
    kPicGoalHeight,  // int: \pichgoal
    kPicScaleX,      // int: \picscalex in percent
    kPicScaleY,      // int: \picscaley
    kPicMetafileMode,  // int: the N of \wmetafileN
};

// The font family of a font table entry (\fnil, \froman, ...).
enum class RtfFontKind : int { Nil, Roman, Swiss, Modern, Script, Decor, Tech, Bidi };

// The object type of an inline picture in a document.
inline constexpr int kPictureObjectType = QTextFormat::UserObject + 1;

enum class PictureKind : int { Png, Jpeg, Wmf, Emf };

}  // namespace platform
