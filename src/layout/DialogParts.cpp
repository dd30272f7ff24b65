/*
 * Builds the shared button row of the object dialogs and sets their final size. addDialogButtons
 * wires Ok to accept and Cancel to reject, and adds Help only for a positive topic.
 * finishObjectDialog is meant to run after the content is laid out.
 */
#include "layout/DialogParts.h"

#include "platform/help/Help.h"
#include "platform/ui/DialogHelpers.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <QToolButton>

namespace layout {

QPushButton* addDialogButtons(QDialog* dialog, QBoxLayout* layout, int helpTopic)
{
    QPushButton* ok = platform::makeButton(dialog, "OkButton", QStringLiteral("Ok"),
                                           QStringLiteral("Click here to accept the settings"), true);
    QPushButton* cancel = platform::makeButton(dialog, "CancelButton", QStringLiteral("Cancel"),
                                               QStringLiteral("Click here to close without changing anything"));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // A topic of 0 or below gives the row without a Help button.
    if (helpTopic <= 0) {
        layout->addLayout(platform::makeButtonRow({ok, cancel}, platform::makeMouseHelpButton(dialog)));
        return ok;
    }
    QPushButton* help = platform::makeButton(dialog, "HelpButton", QStringLiteral("Help"),
                                             QStringLiteral("Click here for help on this window"));
    // The topic is captured by value, so the button does not depend on the caller's variable.
    QObject::connect(help, &QPushButton::clicked, dialog, [helpTopic] { platform::ShowHelpTopic(helpTopic); });
    layout->addLayout(platform::makeButtonRow({ok, cancel, help}, platform::makeMouseHelpButton(dialog)));
    return ok;
}

void finishObjectDialog(QDialog* dialog, int width, int height)
{
    platform::finishToolDialog(dialog);
    // The size is read after finishToolDialog. expandedTo keeps the larger of each dimension:
    // 300×180 with a minimum of 320×150 becomes 320×180.
    dialog->setFixedSize(dialog->size().expandedTo(QSize(width, height)));
}

}  // namespace layout
