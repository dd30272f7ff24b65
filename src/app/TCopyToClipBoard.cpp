/*
 * Builds the "Copy Record To Clipboard" dialog as five tick boxes, all ticked when it is built,
 * over an Ok/Cancel row, and turns the ticks into data::RecordTextGroups through groups().
 * ToClipboard1Click first checks that the table has a current record, then runs the dialog
 * modally, and only on Ok builds the record text from the table's fields and the chosen groups
 * before placing it on the system clipboard. The constructor's three steps must run in order,
 * because the layout and the connections use the pointers that createControls fills.
 */
#include "app/TCopyToClipBoard.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/DialogHelpers.h"
#include "platform/db/DataTable.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ShowingErrors.h"
#include "platform/ui/WhatsThis.h"

namespace app {

namespace {

// Every group box starts ticked, so pressing Ok without changing anything copies the whole record;
// the box is parented to the dialog, so Qt deletes it with the dialog.
QCheckBox* makeGroupBox(QWidget* parent, const char* name, const QString& caption, const QString& help)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(true);
    platform::setWhatsThisText(box, help);
    return box;
}

}  // namespace

TCopyToClipBoard::TCopyToClipBoard(QWidget* parent) : QDialog(parent)
{
    createControls();
    layOutControls();
    connectControls();
    platform::finishToolDialog(this);
}

void TCopyToClipBoard::createControls()
{
    setObjectName(QStringLiteral("CopyToClipBoard"));
    setWindowTitle(QStringLiteral("Copy Record To Clipboard"));

    name = makeGroupBox(this, "name", QStringLiteral("Name, Organization, Title"),
                        QStringLiteral("Check this to copy the name line, the title and the organization"));
    address = makeGroupBox(this, "address", QStringLiteral("Address"),
                           QStringLiteral("Check this to copy the address lines, the city line and the country"));
    phonenumbers = makeGroupBox(this, "phonenumbers", QStringLiteral("Phone Numbers"),
                                QStringLiteral("Check this to copy phone 1 and phone 2"));
    codes = makeGroupBox(this, "codes", QStringLiteral("Codes"), QStringLiteral("Check this to copy the codes"));
    // "&&" shows a single ampersand.
    comments = makeGroupBox(this, "comments", QStringLiteral("Comments 1 && 2"),
                            QStringLiteral("Check this to copy comment 1 and comment 2"));

    OkButton = platform::makeButton(this, "OkButton", QStringLiteral("Ok"),
                          QStringLiteral("Click here to copy the checked parts of the record to the clipboard"), true);
    CancelButton = platform::makeButton(this, "CancelButton", QStringLiteral("Cancel"),
                              QStringLiteral("Click here to close without copying"));
    MouseHelpButton = platform::makeMouseHelpButton(this);
}

void TCopyToClipBoard::layOutControls()
{
    auto* layout = new QVBoxLayout(this);
    // The boxes appear top to bottom in the order of this list, not in the order they were
    // created.
    for (QCheckBox* box : {name, address, phonenumbers, codes, comments})
        layout->addWidget(box);
    layout->addSpacing(8);
    layout->addLayout(platform::makeButtonRow({OkButton, CancelButton}, MouseHelpButton));
}

void TCopyToClipBoard::connectControls()
{
    connect(OkButton, &QPushButton::clicked, this, &TCopyToClipBoard::accept);
    connect(CancelButton, &QPushButton::clicked, this, &TCopyToClipBoard::reject);
}

// Read after exec() has returned; the dialog still exists then because it lives on the caller's
// stack.
data::RecordTextGroups TCopyToClipBoard::groups() const
{
    data::RecordTextGroups groups;
    groups.name = name->isChecked();
    groups.address = address->isChecked();
    groups.phones = phonenumbers->isChecked();
    groups.codes = codes->isChecked();
    groups.comments = comments->isChecked();
    return groups;
}

void ToClipboard1Click(QWidget* parent, platform::DataTable& table)
{
    // An empty view or the end of the file: there is no record to copy.
    if (!table.isActive() || table.recNo() > table.recordCount()) {
        QApplication::beep();
        return;
    }
    // exec() blocks until Ok or Cancel; Cancel or closing the window ends the command with nothing
    // copied.
    TCopyToClipBoard dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString text;
    // runShowingError reports any failure to the user and returns false, and in that case the
    // clipboard keeps its previous contents.
    if (!platform::runShowingError([&] { text = data::GetRecordAsString(data::recordTextFields(table), dialog.groups()); }))
        return;
    // The clipboard is set only once the whole text has been built, so it never holds a partial
    // record.
    QApplication::clipboard()->setText(text);
    platform::ShowInformation(QStringLiteral("Record copied to Windows Clipboard"));
}

}  // namespace app
