#pragma once
// Speller: a spell checker over one Hunspell main dictionary and the user's
// own word list. The main dictionary is a pair of Hunspell files, NAME.aff
// and NAME.dic, in a dictionary folder (the system's Hunspell folder unless
// a test names another, setDictionaryFolder). The user dictionary is a
// plain text file, one word a line (UTF-8), created empty when missing; its
// words are added to the running checker when it opens (FORMAT.md).
//
// A speller whose main dictionary cannot be opened checks nothing
// (isOpen() is false and mainProblem() says why); one whose user
// dictionary cannot be created or written still checks, but canAddWords()
// is false and userProblem() says why.
//
// Words are compared as Hunspell does (case rules of the dictionary: "paris"
// is wrong where "Paris" is right). Answers are cached per word, so a
// highlighter may ask for the same words on every key press.
// Not copyable. Not thread-safe.
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Hunspell;
class QStringDecoder;
class QStringEncoder;

namespace platform {

class Speller {
public:
    // Opens the main dictionary `name` of the dictionary folder and the user
    // dictionary at `userDictionaryPath` (created when missing).
    Speller(const QString& name, const QString& userDictionaryPath);
    ~Speller();
    Speller(const Speller&) = delete;
    Speller& operator=(const Speller&) = delete;

    bool isOpen() const { return hunspell_ != nullptr; }
    const QString& mainProblem() const { return mainProblem_; }
    bool canAddWords() const { return userProblem_.isEmpty(); }
    const QString& userProblem() const { return userProblem_; }
    const QString& dictionaryName() const { return name_; }

    // True for a word the dictionaries know; also true while none is open,
    // so that nothing is marked then.
    bool isCorrect(const QString& word) const;
    // Hunspell's suggestions for the word, best first.
    QStringList suggestions(const QString& word) const;
    // Adds one word to the user dictionary file and to the running checker.
    // The word is trimmed; empty text and text with blanks inside are
    // refused. The result is the reason when nothing was added.
    std::optional<QString> addWord(const QString& word);
    // How many words addWord has added.
    int addedWords() const { return addedWords_; }

    // The folder holding the main dictionaries.
    static QString dictionaryFolder();
    // Another folder (tests); an empty path brings back the system's.
    static void setDictionaryFolder(const QString& folder);
    // The names of the dictionaries of the folder with both files, sorted.
    static QStringList installedDictionaries();
    static bool isInstalled(const QString& name);

    // The Hunspell folder of a Debian system.
    static constexpr const char* kSystemFolder = "/usr/share/hunspell";
    // A user dictionary larger than this is read only this far.
    static constexpr qint64 kMaxUserDictionaryBytes = 8 * 1024 * 1024;

private:
    void openUserDictionary();
    std::string encoded(const QString& word) const;
    QString decoded(const std::string& word) const;

    QString name_;
    QString userPath_;
    std::unique_ptr<Hunspell> hunspell_;
    bool utf8_ = true;
    std::unique_ptr<QStringEncoder> encoder_;
    std::unique_ptr<QStringDecoder> decoder_;
    QString mainProblem_;
    QString userProblem_;
    int addedWords_ = 0;
    mutable QHash<QString, bool> known_;
};

}  // namespace platform
