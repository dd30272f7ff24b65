/*
 * Builds a dialog with one line edit that starts out holding the given text, a buddy label "Enter
 * Text" and the shared dialog buttons; text() reads the edit's contents back after the dialog
 * closes.
 */
#include "layout/Kgettext.h"

#include "layout/DialogParts.h"
#include "platform/ui/WhatsThis.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace layout {

TGetLabelText::TGetLabelText(const QString& text, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GetLabelText"));
    setWindowTitle(QStringLiteral("Text"));
    LabelText = new QLineEdit(text, this);
    LabelText->setObjectName(QStringLiteral("LabelText"));
    platform::setWhatsThisText(LabelText, QStringLiteral("Type the text the object shows"));
    auto* label = new QLabel(QStringLiteral("Enter Text"), this);
    label->setBuddy(LabelText);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(LabelText);
    addDialogButtons(this, layout, 40004);
    finishObjectDialog(this, 356, 133);
    // Selecting the whole starting text lets the first keystroke replace it rather than add to it.
    LabelText->selectAll();
}

QString TGetLabelText::text() const
{
    return LabelText->text();
}

}  // namespace layout
