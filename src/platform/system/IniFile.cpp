/*
 * Keeps an INI file as a list of lines with no cache: every read and write calls load(), which
 * decodes and splits the whole file. findSection() and findKey() locate lines by case-insensitive
 * name. Writes change the loaded lines through setValue() or a removal, and save() then replaces
 * the file. When an existing file cannot be read, writes refuse to run, so it is never replaced by
 * a nearly empty one.
 */
#include "platform/system/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <utility>

namespace platform {

namespace {

// The name of a "[section]" line, or a null string when the line is not one.
QString sectionName(const QString& line)
{
    const QString text = line.trimmed();
    if (!text.startsWith(QLatin1Char('[')))
        return {};
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    if (close < 0)
        return {};
    const QString name = text.mid(1, close - 1).trimmed();
    // "[]" gives an empty but non-null name, so it still counts as a header and ends the section
    // before it.
    return name.isNull() ? QStringLiteral("") : name;
}

// Splits a "key=value" line; false for comments, blanks and other lines.
bool splitKeyLine(const QString& line, QString* key, QString* value)
{
    const QString text = line.trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1Char(';')) || text.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    // An '=' in the first position means there is no name; the first '=' splits, so "a=b=c" gives
    // key a and value "b=c".
    if (equals <= 0)
        return false;
    const QString name = text.left(equals).trimmed();
    if (name.isEmpty())
        return false;
    if (key)
        *key = name;
    if (value)
        *value = text.mid(equals + 1).trimmed();
    return true;
}

bool validSection(const QString& section)
{
    return !section.contains(QLatin1Char(']')) && !section.contains(QLatin1Char('\n')) &&
           !section.contains(QLatin1Char('\r'));
}

// Checked after trimming because setValue() stores the trimmed name; a name starting with ';' or
// '[' would read back as a comment or header.
bool validKey(const QString& key)
{
    const QString name = key.trimmed();
    return !name.isEmpty() && !name.contains(QLatin1Char('=')) && !name.contains(QLatin1Char('\n')) &&
           !name.contains(QLatin1Char('\r')) && !name.startsWith(QLatin1Char(';')) &&
           !name.startsWith(QLatin1Char('['));
}

QString oneLine(QString value)
{
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

// Files written by this program are UTF-8; a file that is not valid UTF-8
// came from a Windows tool and is read as Windows-1252.
QString decodeIniText(const QByteArray& bytes, bool* byteOrderMark)
{
    *byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    *byteOrderMark = false;
    // A Windows-1252 file is taken to have no UTF-8 mark, so the flag was cleared above; when this
    // codec is unavailable or reports an error, Latin-1 is used, which accepts every byte.
    QStringDecoder windows1252("windows-1252");
    if (windows1252.isValid()) {
        text = windows1252.decode(bytes);
        if (!windows1252.hasError())
            return text;
    }
    return QString::fromLatin1(bytes);
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

IniFile::Content IniFile::load() const
{
    Content content;
    QFile file(path_);
    // A missing file counts as readable and empty, so the first write creates it.
    if (!file.exists())
        return content;
    if (!file.open(QIODevice::ReadOnly)) {
        // readable=false makes every write give up rather than save over a file it could not see.
        content.readable = false;
        return content;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        content.readable = false;
        return content;
    }
    const QString text = decodeIniText(bytes, &content.byteOrderMark);
    // One CRLF anywhere makes the whole file be written back with CRLF.
    if (text.contains(QLatin1String("\r\n")))
        content.newline = QStringLiteral("\r\n");
    content.lines = text.split(QLatin1Char('\n'));
    // A final line end leaves an empty last piece: "a\nb\n" splits into a, b, "" and becomes two
    // lines; save() ends every line with a line end, so the file round-trips.
    if (!content.lines.isEmpty() && content.lines.last().isEmpty())
        content.lines.removeLast();
    for (QString& line : content.lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return content;
}

bool IniFile::save(const Content& content) const
{
    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QString text;
    for (const QString& line : content.lines) {
        text += line;
        text += content.newline;
    }
    QByteArray bytes = text.toUtf8();
    if (content.byteOrderMark)
        bytes.prepend("\xEF\xBB\xBF");
    // QSaveFile writes a temporary file that commit() renames into place; cancelWriting() leaves
    // the old file as it was.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

IniFile::Section IniFile::findSection(const QStringList& lines, const QString& section)
{
    Section at;
    const QString wanted = section.trimmed();
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = sectionName(lines[i]);
        if (name.isNull())
            continue;
        // Any header after the match, of whatever name, ends the section, and a later header with
        // the same name is never reached. Example: [A], x=1, blank, [B] searched for "a" gives
        // header 0 and end 3.
        if (at.header >= 0) {
            at.end = i;
            return at;
        }
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            at.header = i;
    }
    if (at.header >= 0)
        at.end = int(lines.size());
    return at;
}

int IniFile::findKey(const QStringList& lines, const Section& at, const QString& key)
{
    const QString wanted = key.trimmed();
    // The header test in the condition makes an absent section yield -1 without scanning; keys
    // above the first header are never found.
    for (int i = at.header + 1; at.header >= 0 && i < at.end; ++i) {
        QString name;
        if (splitKeyLine(lines[i], &name, nullptr) && name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Content content = load();
    const int line = findKey(content.lines, findSection(content.lines, section), key);
    QString value;
    // A key with an empty value ("k=") returns "" rather than defaultValue.
    if (line < 0 || !splitKeyLine(content.lines[line], nullptr, &value))
        return defaultValue;
    return value;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    // A missing key gives a null string, which toInt() rejects, so a missing key, "12abc" and
    // "3000000000" all give defaultValue.
    const int value = readString(section, key).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    bool ok = false;
    // Parsed as a 64-bit number, so "2" and "-1" read true and "yes" reads defaultValue.
    const qlonglong value = readString(section, key).toLongLong(&ok, 10);
    return ok ? value != 0 : defaultValue;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    const Content content = load();
    return findKey(content.lines, findSection(content.lines, section), key) >= 0;
}

bool IniFile::sectionExists(const QString& section) const
{
    return findSection(load().lines, section).header >= 0;
}

QStringList IniFile::readSection(const QString& section) const
{
    const Content content = load();
    const Section at = findSection(content.lines, section);
    QStringList keys;
    for (int i = at.header + 1; at.header >= 0 && i < at.end; ++i) {
        QString name;
        if (splitKeyLine(content.lines[i], &name, nullptr) && !keys.contains(name, Qt::CaseInsensitive))
            keys << name;
    }
    return keys;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    return writeValues(section, {{key, value}});
}

bool IniFile::writeValues(const QString& section, const QList<std::pair<QString, QString>>& values)
{
    // Every name is checked before loading, so one invalid key leaves the file untouched instead
    // of partly written.
    if (!validSection(section))
        return false;
    for (const auto& [key, value] : values) {
        if (!validKey(key))
            return false;
    }
    Content content = load();
    if (!content.readable)
        return false;
    bool changed = false;
    // setValue() is placed first so that it runs for every pair; with changed on the left, the
    // pairs after the first change would be skipped.
    for (const auto& [key, value] : values)
        changed = setValue(content.lines, section, key, value) || changed;
    // A value already stored as it is leaves the file untouched.
    return !changed || save(content);
}

bool IniFile::setValue(QStringList& lines, const QString& section, const QString& key, const QString& value)
{
    const QString line = key.trimmed() + QLatin1Char('=') + oneLine(value).trimmed();
    const Section at = findSection(lines, section);
    if (at.header < 0) {
        // A new section goes at the end, after one blank separator unless the file already ends
        // blank: [A], x=1 plus B/k=v becomes [A], x=1, blank, [B], k=v.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']') << line;
        return true;
    }
    const int existing = findKey(lines, at, key);
    if (existing >= 0) {
        // The key keeps the spelling it has in the file.
        QString name;
        splitKeyLine(lines[existing], &name, nullptr);
        const QString replaced = name + QLatin1Char('=') + oneLine(value).trimmed();
        // Equal only when the line already has this exact form; "k = v" differs from "k=v" and is
        // rewritten without the blanks.
        if (replaced == lines[existing])
            return false;
        lines[existing] = replaced;
        return true;
    }
    // A new key goes after the section's last line, before the blank lines
    // that separate it from the next section.
    int lastUsed = at.header;
    // Comments count as used lines, so a new key lands after the section's trailing comments.
    // Example: [A], x=1, blank, [B] with y=2 added to A gives lastUsed 1, so the key is inserted
    // at 2.
    for (int i = at.header + 1; i < at.end; ++i) {
        if (!lines[i].trimmed().isEmpty())
            lastUsed = i;
    }
    lines.insert(lastUsed + 1, line);
    return true;
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::deleteKey(const QString& section, const QString& key)
{
    Content content = load();
    if (!content.readable)
        return false;
    const int line = findKey(content.lines, findSection(content.lines, section), key);
    if (line < 0)
        return true;
    content.lines.removeAt(line);
    return save(content);
}

bool IniFile::eraseSection(const QString& section)
{
    Content content = load();
    if (!content.readable)
        return false;
    const Section at = findSection(content.lines, section);
    if (at.header < 0)
        return true;
    // Removes from the header up to the next header, including the blank lines before it.
    content.lines.erase(content.lines.begin() + at.header, content.lines.begin() + at.end);
    return save(content);
}

}  // namespace platform
