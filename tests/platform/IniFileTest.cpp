/*
 * Checks IniFile against the reading rules of Windows profile files and against its own rules for
 * rewriting them: lookups ignore case, the first of duplicate keys and sections wins, values are
 * trimmed, and files in UTF-8 or Windows-1252 both decode. Writes change only the lines they must,
 * keep line ends, comments and lines they do not understand, put new keys and sections in set
 * places, and replace the file through a temporary file, leaving it untouched when nothing changes
 * or a name is refused. Each test works in its own QTemporaryDir, and a second IniFile on the same
 * path sees the first one's writes.
 */
#include "platform/system/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/system/ProgramDir.h"
#include "platform/system/SettingsFile.h"
#include "TempProgramDir.h"

using platform::IniFile;

namespace {

// Returns an empty array when the file cannot be opened, so a comparison fails instead of the test
// crashing.
QByteArray readAllOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates the file and writes the bytes; a short write fails the test.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class IniFileTest : public ::testing::Test {
protected:
    // Every test uses the same file name inside its own temporary folder, which is removed when
    // the fixture ends.
    QString path(const QString& name = QStringLiteral("QUILLP.ini")) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

// One read check: the file's bytes, the section and key asked for, and the value that must come
// back.
struct ReadCase {
    const char* name;
    QByteArray content;
    const char* section;
    const char* key;
    const char* expected;  // nullptr: the default comes back
};

TEST_F(IniFileTest, ReadsTheWindowsWay)
{
    // Only the first [A] is searched, so a later [a] is ignored even for keys the first lacks;
    // "Caf\xE9" is not valid UTF-8, so that file is read as Windows-1252 and its é comes back as
    // the UTF-8 bytes C3 A9.
    const ReadCase cases[] = {
        {"exact", "[Misc]\nGettingStarted=1\n", "Misc", "GettingStarted", "1"},
        {"section and key ignore case", "[Misc]\nGettingStarted=1\n", "mISC", "GETTINGSTARTED", "1"},
        {"blanks around = and value trimmed", "[A]\n  Key \t=  two  words  \n", "A", "key", "two  words"},
        {"blanks inside the header", "[ Adding ]\nPlugDate=1\n", "Adding", "PlugDate", "1"},
        {"first of duplicate keys", "[A]\nk=first\nK=second\n", "A", "k", "first"},
        {"first of duplicate sections", "[A]\nk=1\n[B]\nk=2\n[a]\nk=3\nj=4\n", "A", "k", "1"},
        {"later duplicate section not searched", "[A]\nk=1\n[B]\nk=2\n[a]\nj=4\n", "A", "j", nullptr},
        {"key of another section", "[A]\nk=1\n[B]\nj=2\n", "B", "k", nullptr},
        {"comment is no key", "[A]\n;k=1\nk=2\n", "A", "k", "2"},
        {"key before any section", "k=0\n[A]\nj=1\n", "A", "k", nullptr},
        {"CR LF lines", "[A]\r\nk=v\r\n", "A", "k", "v"},
        {"no newline at end", "[A]\nk=v", "A", "k", "v"},
        {"empty value is a value", "[A]\nk=\n", "A", "k", ""},
        {"value keeps = and ;", "[A]\nk=a=b;c\n", "A", "k", "a=b;c"},
        {"missing key", "[A]\nk=1\n", "A", "other", nullptr},
        {"missing section", "[A]\nk=1\n", "B", "k", nullptr},
        {"line without = is no key", "[A]\nk\nk=2\n", "A", "k", "2"},
        {"UTF-8 value", "[A]\nk=Caf\xC3\xA9\n", "A", "k", "Caf\xC3\xA9"},
        {"Windows-1252 file", "[A]\nk=Caf\xE9\n", "A", "k", "Caf\xC3\xA9"},
    };
    // Each case rewrites the one file and builds a new IniFile, so no case sees another's content.
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(path(), c.content);
        const IniFile ini(path());
        // The sentinel default differs from every expected value, the empty one included, so a
        // missing key and an empty value are told apart.
        const QString expected = c.expected ? QString::fromUtf8(c.expected) : QStringLiteral("<default>");
        EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("<default>")),
                  expected);
        // valueExists must agree with readString: true exactly when the file supplies a value.
        EXPECT_EQ(ini.valueExists(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), c.expected != nullptr);
    }
}

TEST_F(IniFileTest, NumbersAndFlags)
{
    struct Case {
        const char* value;  // nullptr: no key at all
        int integer;        // with default 7
        bool flag;          // with default true
    };
    // Integers must be plain decimal with an optional sign and surrounding blanks, within int
    // range: "12abc", "1.5", "0x10" and "99999999999" (past 2147483647) all give the default 7.
    // Flags are false only for a value that reads as 0; any other integer, even -1, is true, and
    // an unreadable value keeps the default.
    const Case cases[] = {
        {"0", 0, false},       {"1", 1, true},          {"2", 2, true},         {"-1", -1, true},
        {" 12 ", 12, true},    {"+5", 5, true},         {"abc", 7, true},       {"12abc", 7, true},
        {"", 7, true},         {"1.5", 7, true},        {"0x10", 7, true},      {"99999999999", 7, true},
        {nullptr, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "<missing>");
        // The missing-key case keeps the section, with no key in it.
        writeAll(path(), c.value ? QByteArray("[A]\nk=") + c.value + "\n" : QByteArray("[A]\n"));
        const IniFile ini(path());
        EXPECT_EQ(ini.readInteger(QStringLiteral("A"), QStringLiteral("k"), 7), c.integer);
        EXPECT_EQ(ini.readBool(QStringLiteral("A"), QStringLiteral("k"), true), c.flag);
    }
    // A zero read with a false default must still come from the file.
    writeAll(path(), "[A]\nk=0\nj=3\n");
    // One file, three keys: the flag follows the stored value when there is one and the default
    // only when the key is absent.
    const IniFile ini(path());
    EXPECT_FALSE(ini.readBool(QStringLiteral("A"), QStringLiteral("k"), true));
    EXPECT_TRUE(ini.readBool(QStringLiteral("A"), QStringLiteral("j"), false));
    EXPECT_FALSE(ini.readBool(QStringLiteral("A"), QStringLiteral("missing"), false));
}

TEST_F(IniFileTest, MissingFileReadsAsEmptyAndFirstWriteCreatesIt)
{
    // Neither sub nor folder exists yet; the first write below must create them.
    const QString file = dir_.filePath(QStringLiteral("sub/folder/QUILLP.ini"));
    IniFile ini(file);
    EXPECT_EQ(ini.readString(QStringLiteral("Misc"), QStringLiteral("GlobalTagId"), QStringLiteral("x")),
              QStringLiteral("x"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Adding"), QStringLiteral("PlugDate"), 0), 0);
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Misc")));
    EXPECT_TRUE(ini.readSection(QStringLiteral("Misc")).isEmpty());
    EXPECT_FALSE(QFile::exists(file)) << "reading must not create the file";

    ASSERT_TRUE(ini.writeBool(QStringLiteral("Misc"), QStringLiteral("GettingStarted"), true));
    EXPECT_EQ(readAllOf(file), QByteArray("[Misc]\nGettingStarted=1\n"));
    // The names differ only in case, so the existing line is rewritten and keeps its spelling
    // "[Misc]" and "GettingStarted".
    ASSERT_TRUE(ini.writeBool(QStringLiteral("misc"), QStringLiteral("gettingstarted"), false));
    EXPECT_EQ(readAllOf(file), QByteArray("[Misc]\nGettingStarted=0\n"));
}

TEST_F(IniFileTest, RewriteChangesOnlyTheLineItMust)
{
    // The file holds a key before any section, blank lines, a key with blanks around '=', a line
    // without '=' and comments; everything but the changed lines must survive byte for byte.
    const QByteArray original =
        "; written by hand\n"
        "stray=global\n"
        "\n"
        "[Adding]\n"
        "PlugDate = 0\n"
        "garbage line\n"
        "; a comment inside\n"
        "DefaultCountry=USA\n"
        "\n"
        "[MRU]\n"
        "Item1=/data/ADD0001.DBF\n";
    writeAll(path(), original);
    IniFile ini(path());

    // Names match in any case; the rewritten line loses the blanks around '=' while every other
    // line stays.
    ASSERT_TRUE(ini.writeInteger(QStringLiteral("ADDING"), QStringLiteral("plugdate"), 1));
    QByteArray expected = original;
    expected.replace("PlugDate = 0\n", "PlugDate=1\n");
    EXPECT_EQ(readAllOf(path()), expected);

    // A new key of an existing section goes after its last line, before the
    // blank line that separates it from the next section.
    ASSERT_TRUE(ini.writeString(QStringLiteral("Adding"), QStringLiteral("CarryOrg"), QStringLiteral("1")));
    // DefaultCountry=USA is the last line of [Adding] before its blank line, so CarryOrg follows
    // it.
    expected.replace("DefaultCountry=USA\n", "DefaultCountry=USA\nCarryOrg=1\n");
    EXPECT_EQ(readAllOf(path()), expected);

    // A new section goes at the end, after a blank line.
    ASSERT_TRUE(ini.writeString(QStringLiteral("Dialing"), QStringLiteral("Port"), QStringLiteral("COM2")));
    expected += "\n[Dialing]\nPort=COM2\n";
    EXPECT_EQ(readAllOf(path()), expected);

    // Only real keys are listed, in file order and in the file's spelling; the garbage line and
    // the comment are left out.
    EXPECT_EQ(ini.readSection(QStringLiteral("adding")),
              QStringList({QStringLiteral("PlugDate"), QStringLiteral("DefaultCountry"), QStringLiteral("CarryOrg")}));

    // Nothing but the settings file is left in the folder: the temporary
    // file was renamed into place.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("QUILLP.ini")});
}

// Several keys in one rewrite: new and existing keys, a new section; a
// refused key writes none of them; values stored so already leave the file
// as it is (the same file, not a copy put in its place).
TEST_F(IniFileTest, SeveralValuesInOneRewriteAndNoneWhenNothingChanges)
{
    // A blank line separates the sections, so a new key of [Form] must go before it.
    writeAll(path(), "[Form]\nleft=1\n\n[Other]\nx=2\n");
    IniFile ini(path());
    // "Left" matches "left" and keeps the file's spelling; "Top" is new and follows it.
    ASSERT_TRUE(ini.writeValues(QStringLiteral("Form"), {{QStringLiteral("Left"), QStringLiteral("5")},
                                                         {QStringLiteral("Top"), QStringLiteral("6")}}));
    ASSERT_TRUE(ini.writeValues(QStringLiteral("New"), {{QStringLiteral("a"), QStringLiteral("1")}}));
    EXPECT_EQ(readAllOf(path()), "[Form]\nleft=5\nTop=6\n\n[Other]\nx=2\n\n[New]\na=1\n");
    // "bad=key" is refused, so Left=7 is not written either: the call writes all of its values or
    // none.
    EXPECT_FALSE(ini.writeValues(QStringLiteral("Form"), {{QStringLiteral("Left"), QStringLiteral("7")},
                                                          {QStringLiteral("bad=key"), QStringLiteral("1")}}));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Form"), QStringLiteral("Left"), 0), 5);

    // The file's inode number: a rewrite through a renamed temporary file gives a new one, an
    // untouched file keeps it; 0 when stat fails.
    auto inode = [this] {
        struct stat info {};
        return ::stat(QFile::encodeName(path()).constData(), &info) == 0 ? info.st_ino : ino_t{0};
    };
    const ino_t before = inode();
    // " 5 " reads back as "5" and names match in any case, so both values already stand and the
    // file is not rewritten.
    EXPECT_TRUE(ini.writeValues(QStringLiteral("form"), {{QStringLiteral("LEFT"), QStringLiteral(" 5 ")},
                                                         {QStringLiteral("Top"), QStringLiteral("6")}}));
    EXPECT_TRUE(ini.writeInteger(QStringLiteral("Other"), QStringLiteral("x"), 2));
    EXPECT_EQ(inode(), before);
    // A real change goes through the temporary file, so the inode changes.
    EXPECT_TRUE(ini.writeInteger(QStringLiteral("Other"), QStringLiteral("x"), 3));
    EXPECT_NE(inode(), before);
}

TEST_F(IniFileTest, KeepsCrLfLineEndsAndOnlyTheFirstDuplicateChanges)
{
    writeAll(path(), "[A]\r\nk=1\r\nk=2\r\n");
    IniFile ini(path());
    // Only the first k changes, the same one a read would take, and the CR LF ends stay.
    ASSERT_TRUE(ini.writeString(QStringLiteral("a"), QStringLiteral("K"), QStringLiteral("9")));
    EXPECT_EQ(readAllOf(path()), QByteArray("[A]\r\nk=9\r\nk=2\r\n"));
}

TEST_F(IniFileTest, ValuesStayOnOneLineAndBadNamesAreRefused)
{
    IniFile ini(path());
    // The CR LF pair becomes a single space, keeping the value on its own line.
    ASSERT_TRUE(ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("one\r\ntwo")));
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("one two"));
    // A value cannot smuggle in a section or a key of its own.
    ASSERT_TRUE(ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v\n[Evil]\nz=1")));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Evil")));
    // Each line break became a space, so the would-be header is only text inside k's value.
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("v [Evil] z=1"));

    // Every write below is refused (a key holding '=', an empty key, a key starting with ';', a
    // section holding ']' or a line break) and the file's bytes must not change.
    const QByteArray before = readAllOf(path());
    EXPECT_FALSE(ini.writeString(QStringLiteral("A"), QStringLiteral("a=b"), QStringLiteral("1")));
    EXPECT_FALSE(ini.writeString(QStringLiteral("A"), QStringLiteral(""), QStringLiteral("1")));
    EXPECT_FALSE(ini.writeString(QStringLiteral("A"), QStringLiteral(";k"), QStringLiteral("1")));
    EXPECT_FALSE(ini.writeString(QStringLiteral("A]x"), QStringLiteral("k"), QStringLiteral("1")));
    EXPECT_FALSE(ini.writeString(QStringLiteral("A\nB"), QStringLiteral("k"), QStringLiteral("1")));
    EXPECT_EQ(readAllOf(path()), before);
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNotOverwritten)
{
    // A folder where the file should be: it can be neither read nor replaced.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("QUILLP.ini")));
    IniFile ini(path());
    // The folder cannot be read as a file, so reads give the default.
    EXPECT_EQ(ini.readInteger(QStringLiteral("A"), QStringLiteral("k"), 4), 4);
    // The write fails rather than replacing the folder with a new file.
    EXPECT_FALSE(ini.writeInteger(QStringLiteral("A"), QStringLiteral("k"), 1));
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

TEST_F(IniFileTest, TwoObjectsOnOneFileSeeEachOthersWrites)
{
    IniFile first(path());
    IniFile second(path());
    ASSERT_TRUE(first.writeString(QStringLiteral("A"), QStringLiteral("one"), QStringLiteral("1")));
    // That "one" survives second's write shows a write reads the file afresh rather than using
    // what the object saw when it was made.
    ASSERT_TRUE(second.writeString(QStringLiteral("A"), QStringLiteral("two"), QStringLiteral("2")));
    EXPECT_EQ(first.readString(QStringLiteral("A"), QStringLiteral("two")), QStringLiteral("2"));
    EXPECT_EQ(second.readString(QStringLiteral("A"), QStringLiteral("one")), QStringLiteral("1"));
}

TEST_F(IniFileTest, DeleteKeyAndEraseSection)
{
    writeAll(path(), "[A]\nk=1\nj=2\n[B]\nk=3\n");
    IniFile ini(path());
    // Names match in any case; only k's line goes, and the rest of [A] and all of [B] stay.
    ASSERT_TRUE(ini.deleteKey(QStringLiteral("a"), QStringLiteral("K")));
    EXPECT_EQ(readAllOf(path()), QByteArray("[A]\nj=2\n[B]\nk=3\n"));
    // Deleting a key that is not there still reports success.
    ASSERT_TRUE(ini.deleteKey(QStringLiteral("A"), QStringLiteral("absent")));
    // The header and every key of [A] go.
    ASSERT_TRUE(ini.eraseSection(QStringLiteral("a")));
    EXPECT_EQ(readAllOf(path()), QByteArray("[B]\nk=3\n"));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("A")));
}

TEST(SettingsFileTest, IsQuillpIniInTheProgramFolder)
{
    TempProgramDir home;
    ASSERT_TRUE(home.isValid());
    // While home lives, ProgramDir() reports its path, which ends in a separator since the file
    // name is appended directly.
    EXPECT_EQ(platform::ProgramDir(), home.path());
    EXPECT_EQ(platform::SettingsFile(), home.path() + QStringLiteral("QUILLP.ini"));
}

}  // namespace
