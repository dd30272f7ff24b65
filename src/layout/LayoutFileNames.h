#pragma once
// Layout file names: every stored layout is a file "BIN" + five digits +
// ".L" (label), ".E" (envelope) or ".R" (report) in the sysdata folder, and
// the layout's row in LABEL.DBF, ENVELOPE.DBF or REPORT.DBF holds the bare
// name in its BINARY field.
//
// A BINARY value comes from a table that may be damaged or foreign: it is
// turned into a path only through layoutFilePath(), which accepts nothing
// but a bare name of that form, so that no table can make the program read,
// write or delete a file outside the sysdata folder.
#include <QString>
#include <QStringList>

#include <optional>

namespace layout {

enum class LayoutKind { Label, Envelope, Report };

// 'L', 'E' or 'R'.
QChar layoutExtension(LayoutKind kind);
// ProgramDir + "sysdata/".
QString SysdataDir();
// Whether `name` is "BIN" + five digits + "." + the kind's extension, in any
// letter case, with nothing before or after.
bool isLayoutFileName(const QString& name, LayoutKind kind);
// The first name from BIN00001 to BIN99999 with the kind's extension that no
// file or folder in `folder` has (in any letter case) and that no name in `taken` (the
// BINARY values of the layout table's rows, any case) holds, so that two rows
// never share a file. Written in upper case. Empty when all are in use.
QString newLayoutFileName(const QString& folder, LayoutKind kind, const QStringList& taken = {});
// The path of the file a BINARY value names: the existing file of that name
// in `folder` in any letter case, else the name as written in `folder`.
// Nothing when the value is not a bare layout file name of the kind.
std::optional<QString> layoutFilePath(const QString& folder, const QString& binaryValue, LayoutKind kind);

}  // namespace layout
