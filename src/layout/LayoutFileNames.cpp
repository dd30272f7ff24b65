/*
 * Checks, creates and resolves the names of stored layout files: "BIN", five digits, a dot and the
 * kind's letter. isLayoutFileName is the gate for any name read from a table, and layoutFilePath
 * passes a name to a path only after that check. newLayoutFileName builds candidates in ascending
 * order and skips names already in the folder or in the caller's list. Names are compared in upper
 * case.
 */
#include "layout/LayoutFileNames.h"

#include "platform/system/FileNoCase.h"
#include "platform/system/ProgramDir.h"

#include <QDir>
#include <QSet>

namespace layout {

QChar layoutExtension(LayoutKind kind)
{
    switch (kind) {
    case LayoutKind::Label: return QLatin1Char('L');
    case LayoutKind::Envelope: return QLatin1Char('E');
    case LayoutKind::Report: return QLatin1Char('R');
    }
    // Reached only for a value outside the three enumerators, such as an integer cast to
    // LayoutKind.
    return QLatin1Char('L');
}

QString SysdataDir()
{
    return platform::ProgramDir() + QStringLiteral("sysdata/");
}

bool isLayoutFileName(const QString& name, LayoutKind kind)
{
    // Ten characters are three for "BIN", five digits, the dot and the letter. For example,
    // "bin00042.l" passes for Label, and "BIN00042.LX" fails on length.
    if (name.size() != 10 || name.left(3).toUpper() != QLatin1String("BIN") || name[8] != QLatin1Char('.')
        || name[9].toUpper() != layoutExtension(kind))
        return false;
    for (int i = 3; i < 8; ++i) {
        if (name[i] < QLatin1Char('0') || name[i] > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString newLayoutFileName(const QString& folder, LayoutKind kind, const QStringList& taken)
{
    QSet<QString> used;
    // Folders, hidden and system entries count as taken too, and all names are upper-cased so that
    // a lower-case file on disk still blocks its name.
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        used.insert(name.toUpper());
    for (const QString& name : taken)
        used.insert(name.trimmed().toUpper());
    for (int n = 100001; n <= 199999; ++n) {
        // mid(1) drops the leading 1 to give five zero-padded digits: 100042 becomes "00042",
        // giving "BIN00042.L".
        const QString name = QStringLiteral("BIN") + QString::number(n).mid(1) + QLatin1Char('.') + layoutExtension(kind);
        if (!used.contains(name))
            return name;
    }
    return QString();
}

std::optional<QString> layoutFilePath(const QString& folder, const QString& binaryValue, LayoutKind kind)
{
    const QString name = binaryValue.trimmed();
    if (!isLayoutFileName(name, kind))
        return std::nullopt;
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    const QString path = base + name;
    const QString existing = platform::findFileNoCase(path);
    // Falls back to the name as written when findFileNoCase finds nothing, so a new file gets the
    // canonical spelling.
    return existing.isEmpty() ? path : existing;
}

}  // namespace layout
