/*
 * Proposes a free file name, asks the user for a name, and creates the address file in the
 * program's DATA folder. Names are checked with findFileNoCase for both the proposal and the
 * chosen name, so a file such as "add0001.dbf" already counts as taken. createNewDatabase returns
 * the new path only when the dialog is accepted, the name is free, and creation succeeds. In every
 * other case it returns empty.
 */
#include "app/NewDatabase.h"

#include <optional>

#include "app/TNewDataBaseName.h"
#include "app/TellOutcome.h"
#include "data/AddressFile.h"
#include "data/NewFieldLengths.h"
#include "platform/system/FileNoCase.h"
#include "platform/system/ProgramDir.h"
#include "platform/system/ExceptionText.h"
#include "platform/ui/Messages.h"

namespace app {

namespace {

constexpr int kLastProposal = 9999;

QString proposalName(int n)
{
    // Four digits, zero-padded: 7 gives ADD0007 and 9999 gives ADD9999.
    return QStringLiteral("ADD") + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

}  // namespace

QString dataFolder()
{
    return platform::ProgramDir() + QStringLiteral("DATA/");
}

QString proposeNewDatabaseName()
{
    for (int n = 1; n <= kLastProposal; ++n) {
        const QString name = proposalName(n);
        if (platform::findFileNoCase(newDatabasePath(name)).isEmpty())
            return name;
    }
    // When all 9999 names exist, ADD0001 is still proposed. If the user keeps it,
    // createNewDatabase finds the file and refuses it.
    return proposalName(1);
}

QString newDatabasePath(const QString& name)
{
    return dataFolder() + name + QStringLiteral(".DBF");
}

QString createNewDatabase(QWidget* parent)
{
    TNewDataBaseName dialog(proposeNewDatabaseName(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QString path = newDatabasePath(dialog.name());
    if (!platform::findFileNoCase(path).isEmpty()) {
        platform::ShowInformation(QStringLiteral("That file already exists.Please select another name"));
        return QString();
    }
    // The failures CreateAddressFile expects come back in its words; anything
    // else is told here, so that no exception reaches the caller's slot.
    data::Outcome created = data::Outcome::failure();
    const std::optional<QString> failure =
        platform::failureOf([&] { created = data::CreateAddressFile(path, data::currentNewFieldLengths()); });
    if (failure) {
        platform::ShowInformation(QStringLiteral("Create failed") + QStringLiteral("\r\n") + *failure);
        return QString();
    }
    // An exception is reported above. Otherwise the outcome decides: the path on success, empty
    // otherwise.
    return tellOutcome(created) ? path : QString();
}

}  // namespace app
