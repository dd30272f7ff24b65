/*
 * Shows the given field labels in a list and reports the chosen row; OK stays disabled until a row
 * is current, and a double-click accepts at once. The preselected row is applied only when it lies
 * within the list.
 */
#include "layout/Kfsel.h"

#include "layout/DialogParts.h"
#include "platform/ui/WhatsThis.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace layout {

TFieldSelectionBox::TFieldSelectionBox(const QStringList& labels, int preselected, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FieldSelectionBox"));
    setWindowTitle(QStringLiteral("Select Field"));
    ListOfFields = new QListWidget(this);
    ListOfFields->setObjectName(QStringLiteral("ListOfFields"));
    ListOfFields->addItems(labels);
    platform::setWhatsThisText(ListOfFields, QStringLiteral("Choose the field the object shows"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListOfFields);
    ok_ = addDialogButtons(this, layout, 40007);
    // A preselection out of range, such as -1, leaves no row chosen and OK disabled by the
    // enableOk call below.
    if (preselected >= 0 && preselected < labels.size())
        ListOfFields->setCurrentRow(preselected);
    // Nothing chosen, nothing to confirm.
    const auto enableOk = [this] { ok_->setEnabled(chosen() >= 0); };
    connect(ListOfFields, &QListWidget::currentRowChanged, this, enableOk);
    connect(ListOfFields, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    enableOk();
    finishObjectDialog(this, 310, 249);
}

int TFieldSelectionBox::chosen() const
{
    return ListOfFields->currentItem() ? ListOfFields->currentRow() : -1;
}

}  // namespace layout
