// The speller over a Hunspell dictionary and the user's word list, and the
// words of a letter it is asked about.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include "SpellTestSupport.h"
#include "letters/LetterSpelling.h"

using letters::WordSpan;
using platform::Speller;

namespace {

// Each test gets the tiny dictionary through folder_ and a fresh temporary folder for the user
// word list. Added words therefore never reach another test.
class SpellerTest : public ::testing::Test {
protected:
    QString userPath() const { return dir_.filePath(QStringLiteral("quillpu.dct")); }
    QByteArray userFile() const
    {
        QFile file(userPath());
        // "(missing)" keeps an absent file apart from an existing empty one, which reads as an
        // empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    TinyDictionaryFolder folder_;
    QTemporaryDir dir_;
};

TEST_F(SpellerTest, ChecksAgainstTheMainDictionaryAndSuggests)
{
    Speller speller(QStringLiteral("tiny"), userPath());
    ASSERT_TRUE(speller.isOpen()) << speller.mainProblem().toStdString();
    EXPECT_TRUE(speller.canAddWords());
    for (const char* known : {"dear", "Dear", "friend", "today's", "Smith"})
        EXPECT_TRUE(speller.isCorrect(QString::fromLatin1(known))) << known;
    // "Smith" is expected to pass but "smith" not, while "dear" and "Dear" both pass. A
    // capitalised form of a lower-case word is accepted, but not the reverse.
    for (const char* unknown : {"frend", "leter", "smith", "Quillpost"})
        EXPECT_FALSE(speller.isCorrect(QString::fromLatin1(unknown))) << unknown;
    EXPECT_TRUE(speller.suggestions(QStringLiteral("frend")).contains(QStringLiteral("friend")));
    EXPECT_TRUE(speller.suggestions(QStringLiteral("leter")).contains(QStringLiteral("letter")));
    // The user dictionary is made when missing, empty.
    EXPECT_EQ(userFile(), QByteArray());
    // The fixture folder holds only "tiny", so no system dictionary shows up here.
    EXPECT_EQ(Speller::installedDictionaries(), QStringList{QStringLiteral("tiny")});
}

TEST_F(SpellerTest, AMissingMainDictionaryChecksNothingAndSaysWhy)
{
    // With no main dictionary, the speller stays closed: it accepts every word, suggests nothing,
    // refuses additions and does not create the user file.
    Speller speller(QStringLiteral("xx_XX"), userPath());
    EXPECT_FALSE(speller.isOpen());
    EXPECT_TRUE(speller.mainProblem().contains(QStringLiteral("\"xx_XX\" is not installed")));
    EXPECT_TRUE(speller.isCorrect(QStringLiteral("frend")));
    EXPECT_TRUE(speller.suggestions(QStringLiteral("frend")).isEmpty());
    EXPECT_FALSE(speller.canAddWords());
    EXPECT_FALSE(QFile::exists(userPath()));
    // A name that tries to leave the dictionary folder is no dictionary.
    EXPECT_FALSE(Speller(QStringLiteral("../spell/tiny"), userPath()).isOpen());
}

TEST_F(SpellerTest, UserWordsAreReadAddedAndKeptOneALine)
{
    {
        QFile file(userPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file mixes a CRLF ending, padding spaces, an empty line and a line of several words.
        // Only the first two lines become accepted words.
        file.write("Quillpost\r\n  Zanzibar  \n\nnot one word\n");
    }
    Speller speller(QStringLiteral("tiny"), userPath());
    EXPECT_TRUE(speller.isCorrect(QStringLiteral("Quillpost")));
    EXPECT_TRUE(speller.isCorrect(QStringLiteral("Zanzibar")));
    EXPECT_FALSE(speller.isCorrect(QStringLiteral("Gdansk")));
    // addWord returns nullopt on success and a value when it refuses. The padding is trimmed
    // before the word is kept.
    EXPECT_EQ(speller.addWord(QStringLiteral("  Gdansk ")), std::nullopt);
    EXPECT_TRUE(speller.isCorrect(QStringLiteral("Gdansk")));  // the cached answer goes too
    // The new word is appended after the existing lines, which stay as they were, including the
    // line that is not a word.
    EXPECT_TRUE(userFile().endsWith("not one word\nGdansk\n"));
    // A second speller reads what the first added.
    EXPECT_TRUE(Speller(QStringLiteral("tiny"), userPath()).isCorrect(QStringLiteral("Gdansk")));
}

TEST_F(SpellerTest, AddWordRefusesWhatIsNotOneWord)
{
    Speller speller(QStringLiteral("tiny"), userPath());
    // Empty text, blank text, and text with a space, tab or line break are all refused.
    for (const char* text : {"", "   ", "two words", "tab\tbed", "line\nbreak"}) {
        EXPECT_NE(speller.addWord(QString::fromLatin1(text)), std::nullopt) << text;
    }
    // Refusals leave the user file exactly as the speller made it: empty.
    EXPECT_EQ(userFile(), QByteArray());
}

TEST_F(SpellerTest, AUserDictionaryThatCannotBeMadeOnlyStopsAddingWords)
{
    // A plain file named "file" means "file/quillpu.dct" can never be made, because its parent is
    // not a folder.
    QFile blocker(dir_.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Speller speller(QStringLiteral("tiny"), dir_.filePath(QStringLiteral("file/quillpu.dct")));
    EXPECT_TRUE(speller.isOpen());
    // The main dictionary still works when the user file fails.
    EXPECT_FALSE(speller.isCorrect(QStringLiteral("frend")));
    EXPECT_FALSE(speller.canAddWords());
    EXPECT_TRUE(speller.userProblem().contains(QStringLiteral("cannot be written")));
    EXPECT_NE(speller.addWord(QStringLiteral("Quillpost")), std::nullopt);
    // A refused word is not accepted in memory either.
    EXPECT_FALSE(speller.isCorrect(QStringLiteral("Quillpost")));
}

// The cases show which words checkedWords picks out. Closed bracketed merge fields are skipped
// whole, while an unclosed bracket is no field. Pure numbers are dropped, but words with digits
// are kept. Outer quotes are trimmed, and inner apostrophes stay.
TEST(LetterWords, WordsKeepInnerApostrophesAndSkipMergeFields)
{
    struct Case {
        const char* text;
        std::vector<const char*> words;
    };
    const std::vector<Case> cases = {
        {"Today's letter, 3 pages.", {"Today's", "letter", "pages"}},
        {"Dear [First] [Name and Address]!", {"Dear"}},
        {"[Frist is unclosed", {"Frist", "is", "unclosed"}},
        {"the 4th of 12", {"the", "4th", "of"}},
        {"", {}},
        {"'quoted' words", {"quoted", "words"}},
    };
    for (const Case& each : cases) {
        const QString text = QString::fromLatin1(each.text);
        QStringList found;
        for (const WordSpan& word : letters::checkedWords(text))
            found.append(text.mid(word.start, word.length));
        QStringList expected;
        for (const char* word : each.words)
            expected.append(QString::fromLatin1(word));
        EXPECT_EQ(found, expected) << each.text;
    }
}

TEST_F(SpellerTest, TheNextUnknownWordIsFoundFromAPositionOn)
{
    Speller speller(QStringLiteral("tiny"), userPath());
    QTextDocument document;
    document.setPlainText(QStringLiteral("Dear frend,\n[Frist] the leter\nhello"));
    // Returns a cursor selecting the next unknown word at or after the position, or nothing when
    // none follows.
    std::optional<QTextCursor> found = letters::nextMisspeltWord(document, 0, speller);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->selectedText(), "frend");
    // Searching from the end of the last find moves past it.
    found = letters::nextMisspeltWord(document, found->selectionEnd(), speller);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->selectedText(), "leter");  // [Frist] is a merge field
    // Only "hello" follows, and it is expected to pass.
    EXPECT_FALSE(letters::nextMisspeltWord(document, found->selectionEnd(), speller));
}

}  // namespace
