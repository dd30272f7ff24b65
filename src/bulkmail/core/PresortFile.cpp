/*
 * Writes and reads the presort list file. writePresortFile joins presortLines with CR LF and
 * writes them through QSaveFile, turning any open, short-write or commit error into a text.
 * readPresortFile splits the bytes on LF, drops a trailing CR and any empty lines, and rebuilds
 * the groups by the "**" marker. It returns a failure text when the file is missing or unreadable,
 * or when a ZIP5 comes before the first header.
 */
#include "bulkmail/core/PresortFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace bulkmail {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

}  // namespace

std::optional<QString> writePresortFile(const QString& path, const std::vector<PresortGroup>& groups)
{
    QByteArray bytes;
    for (const std::string& line : presortLines(groups)) {
        bytes.append(line.data(), static_cast<qsizetype>(line.size()));
        bytes.append("\r\n", 2);
    }
    QSaveFile file(path);
    // commit moves the temporary file into place; when any step fails, the QSaveFile is discarded
    // uncommitted, so the old file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Unable to write the presort list %1: %2").arg(shown(path), file.errorString());
    return std::nullopt;
}

PresortFileContents readPresortFile(const QString& path)
{
    PresortFileContents contents;
    QFile file(path);
    if (!file.exists()) {
        contents.failure = QStringLiteral("The presort list %1 is missing.").arg(shown(path));
        return contents;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        contents.failure = QStringLiteral("Unable to read the presort list %1: %2").arg(shown(path), file.errorString());
        return contents;
    }
    const QByteArray bytes = file.readAll();
    // readAll reports no error itself, so the device's error state is checked after it.
    if (file.error() != QFileDevice::NoError) {
        contents.failure = QStringLiteral("Unable to read the presort list %1: %2").arg(shown(path), file.errorString());
        return contents;
    }
    int number = 0;
    // Splitting on LF leaves any CR on the line, which is chopped next; a last line with no ending
    // is still read.
    for (QByteArray line : bytes.split('\n')) {
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const std::string text(line.data(), static_cast<size_t>(line.size()));
        // A line holding "**" anywhere counts as a header; isPresortZip keeps '*' out of ZIP5s, so
        // a ZIP5 line cannot be taken for one.
        if (line.contains("**")) {
            contents.groups.push_back({text, {}});
        } else if (contents.groups.empty()) {
            contents.groups.clear();
            contents.failure = QStringLiteral("The presort list %1 is damaged: line %2 comes before any group.")
                                   .arg(shown(path))
                                   .arg(number);
            return contents;
        } else {
            contents.groups.back().zips.push_back(text);
        }
    }
    return contents;
}

}  // namespace bulkmail
