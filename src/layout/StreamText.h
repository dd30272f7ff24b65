#pragma once
// StreamText: the text form of a layout file, for people and for comparing
// with other tools: Object Pascal's text form of each object record
// ("object Component0: TKImage", one "Name = value" line per property,
// "end"), framed by comment lines that give the file, its lists and each
// record's offsets, and notes on the pictures. The records are read as they
// stand, without the object classes (StreamReader::readRecord), so any
// well-formed file can be shown, whatever classes it names.
//
// A layout file (.L, .E, .TMP) is one object list; a report file (.R) three
// object lists and the report's settings list. Another name is taken as a
// report when bytes follow its first list.
#include "layout/LayoutStream.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace layout {

enum class LayoutFileKind { Auto, Layout, Report };

// The kind a file's name gives (Auto when it gives none).
LayoutFileKind layoutFileKind(const QString& fileName);

struct StreamTextResult {
    QString text;                      // what could be read, in text form
    std::optional<StreamError> error;  // the first fault, if any
    int objects = 0;
    bool report = false;
};

// The text form of `bytes`; `fileName` is shown as given.
StreamTextResult streamText(const QByteArray& bytes, const QString& fileName, LayoutFileKind kind);

// One object record in Object Pascal's text form.
QString recordText(const StreamRecord& record);

}  // namespace layout
