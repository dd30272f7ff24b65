/*
 * Opens one Hunspell dictionary pair from the dictionary folder, reads the user's word list into
 * it, and answers spelling questions. The constructor checks that both files are readable, opens
 * Hunspell, and builds a codec pair when the dictionary's character set is not UTF-8. Words then
 * pass through encoded and decoded on the way into and out of Hunspell. isCorrect caches each
 * answer in known_, and addWord drops a word's cached answer once the word is written. The folder
 * override is one function-local static shared by every speller and by the static queries.
 */
#include "platform/spell/Speller.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {
namespace {

// Shared by all spellers; empty means the system folder is used.
QString& folderOverride()
{
    static QString folder;
    return folder;
}

// Hunspell spells ISO 8859 names without the dash Qt expects.
QByteArray qtEncodingName(const std::string& hunspellName)
{
    // For example, "iso8859-1" becomes "ISO8859-1" and then "ISO-8859-1"; a UTF-8 name passes
    // through unchanged apart from trimming and case.
    QByteArray name = QByteArray::fromStdString(hunspellName).trimmed().toUpper();
    if (name.startsWith("ISO8859"))
        name.insert(3, '-');
    return name;
}

// False for empty text and for text holding any whitespace character.
bool isSingleWord(const QString& word)
{
    return !word.isEmpty() && std::none_of(word.begin(), word.end(), [](QChar c) { return c.isSpace(); });
}

}  // namespace

Speller::Speller(const QString& name, const QString& userDictionaryPath) : name_(name), userPath_(userDictionaryPath)
{
    const QString base = QDir(dictionaryFolder()).filePath(name);
    const QString aff = base + QStringLiteral(".aff");
    const QString dic = base + QStringLiteral(".dic");
    // A name containing '/' is refused, so the two paths stay inside the dictionary folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || !QFileInfo(aff).isReadable()
        || !QFileInfo(dic).isReadable()) {
        mainProblem_ = QStringLiteral("The dictionary \"%1\" is not installed: %2 and %3 are needed.")
                           .arg(name, QDir::toNativeSeparators(aff), QDir::toNativeSeparators(dic));
        // Both problems are set, so canAddWords is false as well as isOpen.
        userProblem_ = mainProblem_;
        return;
    }
    // Hunspell receives the paths in the file system's encoding.
    hunspell_ = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    const QByteArray encoding = qtEncodingName(hunspell_->get_dict_encoding());
    utf8_ = encoding == "UTF-8";
    if (!utf8_) {
        encoder_ = std::make_unique<QStringEncoder>(encoding.constData());
        decoder_ = std::make_unique<QStringDecoder>(encoding.constData());
        if (!encoder_->isValid() || !decoder_->isValid()) {
            // Dropping Hunspell makes isOpen false, so isCorrect accepts every word.
            hunspell_.reset();
            mainProblem_ = QStringLiteral("The dictionary \"%1\" uses the character set %2, which cannot be read.")
                               .arg(name, QString::fromLatin1(encoding));
            userProblem_ = mainProblem_;
            return;
        }
    }
    // Runs last because it adds words to hunspell_, which must be open by now.
    openUserDictionary();
}

Speller::~Speller() = default;

void Speller::openUserDictionary()
{
    QFile file(userPath_);
    // Append mode creates a missing file and proves an existing one writable.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        // A read-only user dictionary still contributes its words; only adding is refused.
        userProblem_ = QStringLiteral("Words cannot be added: the user dictionary %1 cannot be written (%2).")
                           .arg(QDir::toNativeSeparators(userPath_), file.errorString());
        if (!file.open(QIODevice::ReadOnly))
            return;
    }
    // Append mode leaves the position at the end, so reading starts from the beginning again.
    file.seek(0);
    // Anything past the limit is ignored, so the last word read may be cut short.
    const QByteArray content = file.read(kMaxUserDictionaryBytes);
    for (const QByteArray& line : content.split('\n')) {
        // Trimming also removes a trailing carriage return, so CRLF lines are read as well.
        const QString word = QString::fromUtf8(line).trimmed();
        if (isSingleWord(word))
            hunspell_->add(encoded(word));
    }
}

std::string Speller::encoded(const QString& word) const
{
    if (utf8_)
        return word.toStdString();
    return QByteArray((*encoder_)(word)).toStdString();
}

QString Speller::decoded(const std::string& word) const
{
    if (utf8_)
        return QString::fromStdString(word);
    return (*decoder_)(QByteArrayView(word.data(), qsizetype(word.size())));
}

bool Speller::isCorrect(const QString& word) const
{
    if (!hunspell_ || word.isEmpty())
        return true;
    // A cached answer stays valid until addWord removes it.
    if (const auto found = known_.constFind(word); found != known_.cend())
        return *found;
    const bool correct = hunspell_->spell(encoded(word));
    known_.insert(word, correct);
    return correct;
}

QStringList Speller::suggestions(const QString& word) const
{
    QStringList result;
    if (!hunspell_ || word.isEmpty())
        return result;
    // Each suggestion comes back in the dictionary's character set and is decoded.
    for (const std::string& each : hunspell_->suggest(encoded(word)))
        result.append(decoded(each));
    return result;
}

std::optional<QString> Speller::addWord(const QString& text)
{
    // When adding is refused, the reason already recorded for the user dictionary is returned.
    if (!canAddWords())
        return userProblem_;
    const QString word = text.trimmed();
    if (word.isEmpty())
        return QStringLiteral("There is no word to add.");
    if (!isSingleWord(word))
        return QStringLiteral("\"%1\" is more than one word: only single words can be added to the user dictionary.")
            .arg(word);
    QFile file(userPath_);
    const QByteArray line = word.toUtf8() + '\n';
    // The file is written and flushed before the checker learns the word, so a failed write leaves
    // both unchanged.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line) != line.size() || !file.flush())
        return QStringLiteral("The word cannot be added: the user dictionary %1 cannot be written (%2).")
            .arg(QDir::toNativeSeparators(userPath_), file.errorString());
    hunspell_->add(encoded(word));
    // Removes a cached "wrong" answer so that the next isCorrect asks Hunspell again.
    known_.remove(word);
    ++addedWords_;
    return std::nullopt;
}

QString Speller::dictionaryFolder()
{
    return folderOverride().isEmpty() ? QString::fromLatin1(kSystemFolder) : folderOverride();
}

void Speller::setDictionaryFolder(const QString& folder)
{
    folderOverride() = folder;
}

QStringList Speller::installedDictionaries()
{
    QStringList names;
    const QDir folder(dictionaryFolder());
    // Entries are sorted by name, and only .aff files with a matching .dic are kept; "en_US.aff"
    // gives "en_US".
    for (const QFileInfo& aff : folder.entryInfoList({QStringLiteral("*.aff")}, QDir::Files, QDir::Name)) {
        if (folder.exists(aff.completeBaseName() + QStringLiteral(".dic")))
            names.append(aff.completeBaseName());
    }
    return names;
}

bool Speller::isInstalled(const QString& name)
{
    // Scans the folder again on every call.
    return installedDictionaries().contains(name);
}

}  // namespace platform
