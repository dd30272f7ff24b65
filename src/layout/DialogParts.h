#pragma once
// The parts the object property dialogs share: the "Ok", "Cancel" and
// "Help" buttons with the mouse-help button, and the dialog's size.
#include <QString>

class QBoxLayout;
class QDialog;
class QPushButton;

namespace layout {

// Adds the button row to `layout`: Ok (default, accepts), Cancel (rejects),
// Help (opens the help topic; none for a topic of 0) and the mouse-help
// button. Gives Ok back.
QPushButton* addDialogButtons(QDialog* dialog, QBoxLayout* layout, int helpTopic);
// Fixes the dialog's size (at least width x height) and centres it over the
// main window.
void finishObjectDialog(QDialog* dialog, int width, int height);

}  // namespace layout
