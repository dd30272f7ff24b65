/*
 * Opens an address file in two layers. OpenQPWFile opens the table and reports, through an out
 * parameter, whether its index checks out. OpenQPWDBF wraps that open with an offer to rebuild the
 * index. The rebuild is passed in as a function: rebuildDialog supplies the modal TQPReindex
 * dialog, and a caller can pass any other rebuild with the same signature.
 */
#include "app/OpenAddressFile.h"

#include "app/TQPReindex.h"
#include "app/TellOutcome.h"
#include "data/AddressFile.h"
#include "platform/db/DataTable.h"
#include "platform/db/DisabledControls.h"
#include "platform/ui/Messages.h"

namespace app {

bool OpenQPWFile(const QString& path, platform::DataTable& table, bool& indexValid)
{
    // Cleared first, so a failed open never leaves a stale true for the caller.
    indexValid = false;
    if (!tellOutcome(data::OpenDBFTable(path, table))) {
        platform::ShowInformation(QStringLiteral("Unable to open ") + path + QStringLiteral("\r\n\r\n * May not be ") +
                                  QStringLiteral("a Quillpost") + QStringLiteral(" file.") + QStringLiteral("\r\n") +
                                  QStringLiteral(" * May be in use by another program or user"));
        return false;
    }
    // The index is checked only after a successful open, through the table's engine.
    indexValid = data::CheckValidIndex(*table.engine());
    return true;
}

RebuildFn rebuildDialog(QWidget* parent)
{
    // The lambda captures parent by value. The dialog lives only for its exec call, and Accepted
    // counts as a successful rebuild.
    return [parent](platform::DataTable& table) {
        TQPReindex dialog(table, parent);
        return dialog.exec() == QDialog::Accepted;
    };
}

bool OpenQPWDBF(const QString& path, platform::DataTable& table, const RebuildFn& rebuild)
{
    if (path.isEmpty())
        return false;
    // The controls see only the end: the file open, or nothing open.
    platform::DisabledControls held(table);
    bool indexValid = false;
    bool open = OpenQPWFile(path, table, indexValid);
    if (open && !indexValid) {
        const QString question = QStringLiteral("The index file for ") + path + QStringLiteral("\r\n") +
                                 QStringLiteral("is missing or invalid. Rebuild now?");
        // The rebuild runs only after a Yes, because && short-circuits. A rebuild that reports
        // success is still checked: the table must be active and its index valid.
        if (platform::AskYesNo(question, QStringLiteral("Warning")) && rebuild(table))
            indexValid = table.isActive() && data::CheckValidIndex(*table.engine());
        if (!indexValid) {
            // A file without its tags is not left open, nor named as the open file.
            table.close();
            open = false;
        }
    }
    return open;
}

}  // namespace app
