#pragma once
// The program's icon, an envelope and a quill, for its windows. It is made
// of the PNG renderings (16 to 256 pixels) of packaging/icons/quillpost.svg
// that the build compiles into the program as Qt resources under
// kAppIconResourceFolder ("quillpost-32.png" and so on); the same SVG and
// PNGs are installed for the desktop's icon theme.
// Requires: a QGuiApplication exists.
#include <QIcon>

namespace app {

inline constexpr char kAppIconResourceFolder[] = ":/quillpost/icons/";

QIcon applicationIcon();

}  // namespace app
