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

QString ProposalName(int n)
{
    return QStringLiteral("ADD") + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

}  // namespace

QString DataFolder()
{
    return platform::ProgramDir() + QStringLiteral("DATA/");
}

QString ProposeNewDatabaseName()
{
    for (int n = 1; n <= kLastProposal; ++n) {
        const QString name = ProposalName(n);
        if (platform::FindFileNoCase(NewDatabasePath(name)).isEmpty())
            return name;
    }
    return ProposalName(1);
}

QString NewDatabasePath(const QString& name)
{
    return DataFolder() + name + QStringLiteral(".DBF");
}

QString CreateNewDatabase(QWidget* parent)
{
    TNewDataBaseName dialog(ProposeNewDatabaseName(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QString path = NewDatabasePath(dialog.name());
    if (!platform::FindFileNoCase(path).isEmpty()) {
        platform::ShowInformation(QStringLiteral("That file already exists.Please select another name"));
        return QString();
    }
    // The failures CreateAddressFile expects come back in its words; anything
    // else is told here, so that no exception reaches the caller's slot.
    data::Outcome created = data::Outcome::failure();
    const std::optional<QString> failure =
        platform::failureOf([&] { created = data::CreateAddressFile(path, data::CurrentNewFieldLengths()); });
    if (failure) {
        platform::ShowInformation(QStringLiteral("Create failed") + QStringLiteral("\r\n") + *failure);
        return QString();
    }
    return tellOutcome(created) ? path : QString();
}

}  // namespace app
