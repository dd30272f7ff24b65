// The filter builder: typed values to the exact expression, applied to a
// real address file; saved filter files; tag identifiers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/FilterQuery.h"
#include "data/TagId.h"
#include "platform/system/Clock.h"
#include "xbase/Table.h"

using namespace data;

namespace {

// One typed value and the condition expected for it on LNAME.
struct ConditionCase {
    const char* value;
    const char* expected;
};

TEST(BuildFieldCondition, EverySyntaxOfAQueryValue)
{
    // A value without a leading operator is an equality test. A leading >=, >, <= or < compares,
    // and $ tests whether the value is contained in the field. The value is upper-cased and quoted
    // but not trimmed. The literal is delimited by the first of double quotes, single quotes or
    // brackets that the value does not contain. A value containing all three is joined from
    // pieces.
    const ConditionCase cases[] = {
        {"smith", "UPPER(LNAME)=\"SMITH\""},
        {" smith ", "UPPER(LNAME)=\" SMITH \""},  // not trimmed
        {">=m", "UPPER(LNAME)>=\"M\""},
        {">m", "UPPER(LNAME)>\"M\""},
        {"<=m", "UPPER(LNAME)<=\"M\""},
        {"<m", "UPPER(LNAME)<\"M\""},
        {"$mit", "\"MIT\"$UPPER(LNAME)"},
        {"a;b", "((UPPER(LNAME)=\"A\").or.(UPPER(LNAME)=\"B\"))"},
        {"a+$b", "((UPPER(LNAME)=\"A\").and.(\"B\"$UPPER(LNAME)))"},
        {"a^b", "((UPPER(LNAME)=\"A\").and..not.(UPPER(LNAME)=\"B\"))"},
        {"a;", "((UPPER(LNAME)=\"A\").or.(UPPER(LNAME)=\"\"))"},
        // ";" splits first, then "+", then "^".
        {"a+b;c^d", "((((UPPER(LNAME)=\"A\").and.(UPPER(LNAME)=\"B\"))).or.(((UPPER(LNAME)=\"C\").and..not.(UPPER(LNAME)=\"D\"))))"},
        // Upper case as the engine's UPPER: ASCII only.
        {"zürich", "UPPER(LNAME)=\"ZüRICH\""},
        // Quotes in a value stay inside its literal.
        {"o'brien", "UPPER(LNAME)=\"O'BRIEN\""},
        {"6\" pipe", "UPPER(LNAME)='6\" PIPE'"},
        {"$\"it's\"", "[\"IT'S\"]$UPPER(LNAME)"},
        {"a\"b'[c]", "UPPER(LNAME)=(\"A\"+'\"'+\"B'[C]\")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildFieldCondition(QStringLiteral("LNAME"), QString::fromUtf8(c.value)), QString::fromUtf8(c.expected))
            << c.value;
    // An overlong operand is cut: 150 characters after ">" give 99 in the literal.
    const QString longOperand(150, QLatin1Char('x'));
    EXPECT_EQ(BuildFieldCondition(QStringLiteral("ZIP"), QStringLiteral(">") + longOperand),
              QStringLiteral("UPPER(ZIP)>\"") + QString(99, QLatin1Char('X')) + QStringLiteral("\""));
    // Empty pieces are kept at both ends and between two delimiters, so ";a;;b;" gives five
    // pieces.
    EXPECT_EQ(SplitByDelimiter(QStringLiteral(";a;;b;"), QLatin1Char(';')),
              (QStringList{QString(), "a", QString(), "b", QString()}));
}

TEST(BuildQueryString, OrderConnectorsFlagsAndReverse)
{
    FilterState state;
    state.QueryValues[qvCodes] = QStringLiteral("$c");
    state.QueryValues[qvCity] = QStringLiteral("spring");
    state.QueryValues[qvLastName] = QStringLiteral("smith");
    state.QueryValues[qvFirstName] = QStringLiteral("   ");  // blanks only: nothing
    state.QueryValues[qvDate] = QStringLiteral(">=2000");
    state.QueryValues[qvUser1] = QStringLiteral("x");
    BuildQueryString(state, QStringLiteral("272WJBX"));
    // The conditions come out in the builder's fixed field order, not the order they were set,
    // joined by " and ". The city value is tested against CITY+STATE.
    EXPECT_EQ(state.FilterExpression,
              "UPPER(LNAME)=\"SMITH\" and UPPER(CITY+STATE)=\"SPRING\" and UPPER(USER1)=\"X\" and "
              "UPPER(DATE)>=\"2000\" and \"C\"$UPPER(CODES)");
    // Tagged-only adds a condition on TAG with the given identifier, and reverse negates the whole
    // expression.
    state.QueryTaggedOnly = true;
    state.QueryReverse = true;
    BuildQueryString(state, QStringLiteral("272WJBX"));
    EXPECT_TRUE(state.FilterExpression.startsWith("(!(UPPER(LNAME)"));
    EXPECT_TRUE(state.FilterExpression.endsWith(" and (UPPER(TAG)=\"272WJBX\")))"));

    ClearQueryVars(state);
    state.QueryReverse = true;  // reverse alone builds nothing
    BuildQueryString(state, QStringLiteral("X"));
    EXPECT_EQ(state.FilterExpression, QString());
    state.QueryTaggedOnly = true;
    BuildQueryString(state, QStringLiteral("X"));
    // With only the tagged flag set, reverse negates the tag condition alone.
    EXPECT_EQ(state.FilterExpression, "(!((UPPER(TAG)=\"X\")))");
}

class ApplyFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        for (const char* ext : {".DBF", ".FPT", ".CDX"})
            QFile::copy(QStringLiteral(QP_FIXTURES_DIR "/xbase/ADDRREF") + ext, dir_.filePath(QStringLiteral("ADDRREF") + ext));
        for (const char* ext : {".DBF", ".FPT", ".CDX"})
            QFile(dir_.filePath(QStringLiteral("ADDRREF") + ext)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        table_ = xbase::Table::open(dir_.filePath(QStringLiteral("ADDRREF.DBF")).toStdString());
    }
    QTemporaryDir dir_;
    std::unique_ptr<xbase::Table> table_;
    FilterState state_;
};

TEST_F(ApplyFilterTest, MatchesTheReferenceCounts)
{
    state_.QueryValues[qvLastName] = QStringLiteral("smith");
    // applyFilterTo appends ".and. !ISDEL" to the built expression and reports how many records
    // match.
    FilterOutcome outcome = applyFilterTo(*table_, state_, QStringLiteral("T0000001"));
    EXPECT_EQ(outcome.result, FilterResult::Applied);
    EXPECT_EQ(outcome.matches, 30);  // UPPER(LNAME) = "SMITH" and !ISDEL, marked records hidden
    EXPECT_EQ(table_->query(), "UPPER(LNAME)=\"SMITH\".and. !ISDEL");

    ClearQueryVars(state_);
    state_.QueryValues[qvCodes] = QStringLiteral("$qqq");  // no codes contain QQQ
    // With no matches, the filter clears the typed values and the table goes back to "!ISDEL"
    // alone.
    outcome = applyFilterTo(*table_, state_, QStringLiteral("T0000001"));
    EXPECT_EQ(outcome.result, FilterResult::NoMatches);
    EXPECT_EQ(state_.QueryValues[qvCodes], QString());  // the filter clears itself
    EXPECT_EQ(table_->query(), "!ISDEL");
    EXPECT_EQ(table_->queryCount(), 261u);

    state_.QueryTaggedOnly = true;
    // The failed filter cleared the codes value, so only the tag condition applies here.
    outcome = applyFilterTo(*table_, state_, QStringLiteral("T0000001"));
    // Tagged "T0000001" in any letter case, not ISDEL, marked records hidden:
    // counted from the reference records.
    EXPECT_EQ(outcome.matches, 55);
    EXPECT_EQ(table_->queryCount(), 55u);
}

TEST_F(ApplyFilterTest, TooLongUnreadableAndEmptyFilters)
{
    // UPPER(LNAME)="..." is 15 characters around the typed value.
    state_.QueryValues[qvLastName] = QString(228, QLatin1Char('a'));
    // 228 typed characters plus the 15 around them give 243.
    BuildQueryString(state_, {});
    ASSERT_EQ(state_.FilterExpression.size(), 243);
    EXPECT_EQ(applyFilterTo(*table_, state_, {}).result, FilterResult::NoMatches);  // accepted, matches nothing
    // One more character makes 244, which is refused as too complex. The value is cleared and the
    // table keeps "!ISDEL".
    state_.QueryValues[qvLastName] = QString(229, QLatin1Char('a'));
    EXPECT_EQ(applyFilterTo(*table_, state_, {}).result, FilterResult::TooComplex);
    EXPECT_EQ(state_.QueryValues[qvLastName], QString());
    EXPECT_EQ(table_->query(), "!ISDEL");

    // A value that would close its literal is searched for as typed, never
    // run as part of the expression.
    for (const char* typed : {"x\" .or. \"x\"=\"x", "x' .or. 'x'='x", "x\"' .or. [x]=[x"}) {
        ClearQueryVars(state_);
        state_.QueryValues[qvLastName] = QString::fromLatin1(typed);
        // Each value, quotes and all, becomes one literal, so no record matches and the query
        // stays "!ISDEL".
        EXPECT_EQ(applyFilterTo(*table_, state_, {}).result, FilterResult::NoMatches) << typed;
        EXPECT_EQ(table_->query(), "!ISDEL");
    }

    ClearQueryVars(state_);
    // With nothing typed there is no filter, and the table keeps "!ISDEL".
    EXPECT_EQ(applyFilterTo(*table_, state_, {}).result, FilterResult::NoFilter);
    EXPECT_EQ(table_->query(), "!ISDEL");
}

TEST(FilterFiles, RoundTripShortFilesAndFlags)
{
    QTemporaryDir dir;
    FilterState state;
    // Every value gets a distinct text (v0, v1 and so on), so a value read back into the wrong
    // place shows.
    for (int i = 0; i < kQueryValueCount; ++i)
        state.QueryValues[static_cast<size_t>(i)] = QStringLiteral("v%1").arg(i);
    state.QueryValues[qvCity] = QStringLiteral("Zürich");
    state.QueryTaggedOnly = true;
    const QString path = dir.filePath(QStringLiteral("a.FLT"));
    SaveFilterTo(state, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // One line per value, then the tagged flag and the reverse flag: 19 CR LF separators, with no
    // line end after the last flag.
    EXPECT_EQ(bytes.count("\r\n"), 19);
    // Text is saved in Latin-1, so ü is the single byte 0xFC.
    EXPECT_TRUE(bytes.contains("Z\xFCrich"));
    EXPECT_TRUE(bytes.endsWith("\r\nT\r\nF"));

    FilterState back;
    ASSERT_TRUE(RestoreFilterFrom(back, path));
    EXPECT_EQ(back.QueryValues, state.QueryValues);
    EXPECT_TRUE(back.QueryTaggedOnly);
    EXPECT_FALSE(back.QueryReverse);

    QFile shortFile(dir.filePath(QStringLiteral("b.flt")));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write("smith\r\n\r\nboss\r\n");
    shortFile.close();
    // Lines are read in order and missing ones leave their values empty. Values from the previous
    // restore are replaced, as the empty qvUser2 shows.
    ASSERT_TRUE(RestoreFilterFrom(back, shortFile.fileName()));
    EXPECT_EQ(back.QueryValues[qvLastName], "smith");
    EXPECT_EQ(back.QueryValues[qvTitle], "boss");
    EXPECT_EQ(back.QueryValues[qvUser2], QString());
    EXPECT_FALSE(back.QueryTaggedOnly);

    QFile lower(dir.filePath(QStringLiteral("c.flt")));
    ASSERT_TRUE(lower.open(QIODevice::WriteOnly));
    // 18 empty value lines, then "t" where the tagged flag goes and "T" for reverse.
    lower.write(QByteArray("\r\n").repeated(18) + "t\r\nT\r\n");
    lower.close();
    ASSERT_TRUE(RestoreFilterFrom(back, lower.fileName()));
    EXPECT_FALSE(back.QueryTaggedOnly);  // "t" is not "T"
    EXPECT_TRUE(back.QueryReverse);
    EXPECT_FALSE(RestoreFilterFrom(back, dir.filePath(QStringLiteral("missing.flt"))));
}

TEST(FilterFiles, SavePathLooksAtTheFileNameOnly)
{
    // The suffix is looked for in the file name only, so a dot in a folder name does not count. A
    // missing suffix gets .FLT, .flt is kept as written, and any other suffix gives no path.
    EXPECT_EQ(filterSavePath("/home/a.b/list"), std::optional<QString>("/home/a.b/list.FLT"));
    EXPECT_EQ(filterSavePath("/home/a/list.flt"), std::optional<QString>("/home/a/list.flt"));
    EXPECT_EQ(filterSavePath("/home/a/list.txt"), std::nullopt);
    EXPECT_EQ(filterSavePath("/home/a.b/list.txt"), std::nullopt);
}

TEST(TagId, Base36AndTheClock)
{
    // Zero gives an empty string rather than "0".
    EXPECT_EQ(ToBase36(0), QString());
    EXPECT_EQ(ToBase36(35), "Z");
    EXPECT_EQ(ToBase36(36), "10");
    EXPECT_EQ(ToBase36(1231235959), "KD1NQV");
    const QDateTime moment(QDate(1997, 4, 28), QTime(14, 5, 9));
    EXPECT_EQ(tagIdAt(moment), "272WJBX");
    // NewTagId reads platform::Clock, which is fixed here at the same moment.
    platform::Clock::setFixed(moment);
    EXPECT_EQ(NewTagId(), "272WJBX");
    // Clear Tags twice in one second still gives a new identifier.
    EXPECT_EQ(NewTagId(QStringLiteral("272WJBX")), "272WJBY");
    // ... and a third one neither of the two before it.
    EXPECT_EQ(NewTagId(QStringLiteral("272WJBY")), "272WJBZ");
    // An identifier made later than the clock reads (the clock set back)
    // is not repeated either.
    EXPECT_EQ(momentOfTagId(QStringLiteral("272WJBX")), moment);
    // A previous identifier three days ahead of the clock gives the identifier one second after
    // it.
    EXPECT_EQ(NewTagId(tagIdAt(moment.addDays(3))), tagIdAt(moment.addDays(3).addSecs(1)));
    // These two early moments give the same identifier.
    EXPECT_EQ(tagIdAt(QDateTime(QDate(1990, 1, 1), QTime(0, 0))), tagIdAt(QDateTime(QDate(1995, 1, 1), QTime(0, 0))));
    // Text that is not an identifier yields no moment.
    EXPECT_EQ(momentOfTagId(QStringLiteral("not an id")), std::nullopt);
    EXPECT_LE(tagIdAt(QDateTime(QDate(2030, 12, 31), QTime(23, 59, 59))).size(), 8);
    // The clock is put back so later tests see real time.
    platform::Clock::useSystemTime();
}

}  // namespace
