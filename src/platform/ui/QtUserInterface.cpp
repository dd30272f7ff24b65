/*
 * Carries out the UserInterface calls with real Qt dialogs. Each dialog gets as parent the active
 * modal widget, else the active window, else the main window, and runs modally with exec(). A
 * cancelled dialog yields std::nullopt; a message box closed without a button yields what
 * dismissedAnswer gives for its button set. The toQt overloads map the program's message enums
 * onto QMessageBox values.
 */
#include "platform/ui/QtUserInterface.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "platform/ui/DisplayText.h"
#include "platform/ui/FileFilter.h"
#include "platform/ui/FormPlacement.h"

namespace platform {

namespace {

// Parenting to an open modal dialog keeps the new dialog above it; the result is nullptr when none
// of the three exists.
QWidget* dialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return MainWindow();
}

QMessageBox::Icon toQt(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None: return QMessageBox::NoIcon;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    }
    // Reached only for a value outside the enumerators.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton toQt(MessageAnswer answer)
{
    switch (answer) {
    case MessageAnswer::Ok: return QMessageBox::Ok;
    case MessageAnswer::Cancel: return QMessageBox::Cancel;
    case MessageAnswer::Yes: return QMessageBox::Yes;
    case MessageAnswer::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButtons toQt(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return QMessageBox::Ok;
    case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

void setUpDialog(QFileDialog& dialog, const FileDialogRequest& request)
{
    // Qt's own dialog, because it can match "*.dbf" against "ADD0001.DBF";
    // the desktop's dialogs match patterns case-sensitively.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Clearing CaseSensitive makes the dialog match names and patterns without regard to case.
    dialog.setFilter(dialog.filter() & ~QDir::Filters(QDir::CaseSensitive));
    const QStringList filters = fileDialogNameFilters(request.filter);
    // An empty filter string produces no name filters, and the dialog keeps its own.
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(request.defaultExtension);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    // A name holding a wildcard, such as "*.dbf", is not preselected as if it were a file name.
    const bool pattern = request.fileName.contains(QLatin1Char('*')) || request.fileName.contains(QLatin1Char('?'));
    if (!request.fileName.isEmpty() && !pattern)
        dialog.selectFile(request.fileName);
}

std::optional<QString> runFileDialog(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    // An accepted dialog with nothing selected is treated like a cancelled one.
    if (files.isEmpty())
        return std::nullopt;
    return files.first();
}

}  // namespace

MessageAnswer QtUserInterface::showMessage(const MessageRequest& request)
{
    QMessageBox box(toQt(request.icon), request.title, toDisplayText(request.text), toQt(request.buttons),
                    dialogParent());
    // Plain text, so a text such as "<b>" is shown literally rather than as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(toQt(request.defaultAnswer));
    box.exec();
    // Escape or the close button can leave no standard button clicked; the default branch then
    // maps that to dismissedAnswer.
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    default: return dismissedAnswer(request.buttons);
    }
}

std::optional<QString> QtUserInterface::getText(const TextInputRequest& request)
{
    QInputDialog dialog(dialogParent());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(toDisplayText(request.prompt));
    dialog.setTextValue(request.text);
    // A maxLength of 0 or less means no limit; the limit is set on the dialog's own QLineEdit,
    // found among its children.
    if (request.maxLength > 0) {
        if (auto* edit = dialog.findChild<QLineEdit*>())
            edit->setMaxLength(request.maxLength);
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtUserInterface::getOpenFileName(const FileDialogRequest& request)
{
    QFileDialog dialog(dialogParent(), request.title, request.directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    setUpDialog(dialog, request);
    return runFileDialog(dialog);
}

std::optional<QString> QtUserInterface::getSaveFileName(const FileDialogRequest& request)
{
    QFileDialog dialog(dialogParent(), request.title, request.directory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    setUpDialog(dialog, request);
    return runFileDialog(dialog);
}

std::optional<QFont> QtUserInterface::getFont(const QFont& initial, const QString& title)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, dialogParent(), title);
    if (!ok)
        return std::nullopt;
    return font;
}

std::optional<QColor> QtUserInterface::getColor(const QColor& initial, const QString& title)
{
    const QColor color = QColorDialog::getColor(initial, dialogParent(), title);
    // QColorDialog::getColor returns an invalid colour when the user cancels.
    if (!color.isValid())
        return std::nullopt;
    return color;
}

}  // namespace platform
