// "Tag All Filter Matches": the dialog "Tagging" tags every record of the
// view of a real address file, with its running count, its Cancel question
// and the failures that stop it; the table's display is always given back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <set>
#include <vector>

#include "AppTestSupport.h"
#include "app/TTagAllRecords.h"
#include "data/AddressFile.h"
#include "data/NewFieldLengths.h"
#include "platform/TempProgramDir.h"
#include "platform/db/DataTable.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "xbase/Table.h"

using app::TTagAllRecords;

namespace {

constexpr uint32_t kRecords = 300;
const QString kTagId = QStringLiteral("272WJBX");
const QString kAdamsQuery = QStringLiteral("UPPER(LNAME)=\"ADAMS\" .and. !ISDEL");
const QString kStoppedPrefix = QStringLiteral("Tagging stopped after ");

// The TAG a record has before tagging: every eleventh carries an older tag.
QString oldTag(uint32_t recno)
{
    return recno % 11 == 0 ? QStringLiteral("OLDTAG") : QString();
}

class TagAllRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = home_.path() + "ADD0001.DBF";
        ASSERT_TRUE(data::CreateAddressFile(path_, data::NewFieldLengths()));
        auto engine = xbase::Table::open(path_.toStdString());
        // Adams and Baker in turn; every seventh record deleted through the program.
        for (uint32_t recno = 1; recno <= kRecords; ++recno) {
            engine->append();
            engine->setString(engine->fieldIndex("LNAME"), recno % 2 ? "Adams" : "Baker");
            engine->setString(engine->fieldIndex("ISDEL"), recno % 7 == 0 ? "T" : "F");
            engine->setString(engine->fieldIndex("TAG"), oldTag(recno).toStdString());
            engine->post();
        }
        engine->close();
        openTable(xbase::OpenMode::Exclusive);
    }

    void openTable(xbase::OpenMode mode)
    {
        table_.close();
        table_.open(path_, mode);
        table_.engine()->setOrder("LNAME");
    }

    // Sets the query; returns the records of the view and, in firstInOrder,
    // the first of them in the current order.
    std::set<uint32_t> view(const QString& query, uint32_t* firstInOrder = nullptr)
    {
        table_.setQuery(query);
        std::set<uint32_t> records;
        for (bool more = table_.first() && !table_.isEmpty(); more; more = table_.next())
            records.insert(table_.recNo());
        table_.first();
        if (firstInOrder)
            *firstInOrder = table_.recNo();
        return records;
    }

    // The TAG of every record as the file holds it (index = record number).
    std::vector<QString> fileTags() const
    {
        auto engine = xbase::Table::open(path_.toStdString(), xbase::OpenMode::ReadOnly);
        std::vector<QString> values(1);
        for (uint32_t recno = 1; recno <= engine->recordCount(); ++recno) {
            engine->go(recno);
            values.push_back(QString::fromStdString(engine->getString(engine->fieldIndex("TAG"))));
        }
        return values;
    }

    // Records tagged with kTagId, as the file holds them.
    std::set<uint32_t> taggedInFile() const
    {
        const std::vector<QString> tags = fileTags();
        std::set<uint32_t> tagged;
        for (uint32_t recno = 1; recno < tags.size(); ++recno) {
            if (tags[recno] == kTagId)
                tagged.insert(recno);
            else
                EXPECT_EQ(tags[recno], oldTag(recno)) << recno;
        }
        return tagged;
    }

    // Shows the dialog and waits until its walk has ended.
    static void run(TTagAllRecords& dialog)
    {
        bool finished = false;
        QObject::connect(&dialog, &TTagAllRecords::taggingFinished, [&finished] { finished = true; });
        dialog.show();
        ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished; }, 30'000));
    }

    template <class T>
    static T* child(const QWidget& dialog, const char* name)
    {
        return dialog.findChild<T*>(QLatin1String(name));
    }

    // The dialog as it stands when its walk has ended.
    static void expectEnded(const TTagAllRecords& dialog, const char* status)
    {
        EXPECT_FALSE(dialog.running());
        EXPECT_EQ(child<QLabel>(dialog, "StatusLabel")->text(), status);
        EXPECT_TRUE(child<QLabel>(dialog, "CounterLabel")->text().isEmpty());
        EXPECT_TRUE(child<QPushButton>(dialog, "CancelButton")->isHidden());
        EXPECT_FALSE(child<QPushButton>(dialog, "OkButton")->isHidden());
        EXPECT_TRUE(dialog.isVisible());
    }

    // The table afterwards: browsing, its display given back, at the first record.
    void expectTableGivenBack(uint32_t firstInOrder) const
    {
        EXPECT_FALSE(table_.controlsDisabled());
        EXPECT_EQ(table_.state(), platform::DataState::Browse);
        EXPECT_EQ(table_.recNo(), firstInOrder);
    }

    TempProgramDir home_;
    platform::ScriptedUserInterface user_;
    QString path_;
    platform::DataTable table_;
};

TEST_F(TagAllRecordsTest, TagsEveryRecordOfTheViewAndNoOther)
{
    uint32_t first = 0;
    const std::set<uint32_t> adams = view(kAdamsQuery, &first);
    ASSERT_GT(adams.size(), 100u);
    table_.goTo(*adams.rbegin());

    TTagAllRecords dialog(table_, kTagId);
    EXPECT_EQ(dialog.windowTitle(), "Tagging");
    EXPECT_EQ(child<QLabel>(dialog, "StatusLabel")->text(), "Tagging Records");
    EXPECT_EQ(child<QPushButton>(dialog, "CancelButton")->text(), "Cancel");
    EXPECT_EQ(child<QPushButton>(dialog, "OkButton")->text(), "Ok");
    EXPECT_TRUE(child<QPushButton>(dialog, "OkButton")->isHidden());

    // While the walk runs the display is held and the count moves in a
    // label that keeps its size.
    auto* counter = child<QLabel>(dialog, "CounterLabel");
    const QSize counterSize = counter->size();
    QStringList counts;
    bool heldWhileRunning = true;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!dialog.running())
            return;
        heldWhileRunning = heldWhileRunning && table_.controlsDisabled() && counter->size() == counterSize;
        if (counts.isEmpty() || counts.back() != counter->text())
            counts << counter->text();
    });
    watch.start(0);
    run(dialog);
    watch.stop();

    expectEnded(dialog, "Complete");
    EXPECT_FALSE(dialog.stoppedEarly());
    EXPECT_EQ(dialog.taggedCount(), static_cast<int>(adams.size()));
    EXPECT_TRUE(heldWhileRunning);
    EXPECT_EQ(counts.value(0), "1 tagged");
    expectTableGivenBack(first);
    EXPECT_TRUE(user_.shown().empty()) << user_.messageTexts().join('|').toStdString();

    child<QPushButton>(dialog, "OkButton")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    table_.close();
    EXPECT_EQ(taggedInFile(), adams);
    // The TAG index followed every write.
    auto engine = xbase::Table::open(path_.toStdString(), xbase::OpenMode::ReadOnly);
    EXPECT_TRUE(engine->checkIndexes().empty());
    engine->setQuery("UPPER(TAG)=\"" + kTagId.toStdString() + "\"");
    EXPECT_EQ(engine->queryCount(), adams.size());
}

// With the filter "not tagged" each record leaves the view as it is
// tagged; the walk still reaches every one.
TEST_F(TagAllRecordsTest, RecordsLeavingTheViewAsTheyAreTaggedAreAllTagged)
{
    const QString untagged = QStringLiteral("(!(UPPER(TAG)=\"") + kTagId + QStringLiteral("\")).and. !ISDEL");
    const std::set<uint32_t> before = view(untagged);
    TTagAllRecords dialog(table_, kTagId);
    run(dialog);
    expectEnded(dialog, "Complete");
    EXPECT_EQ(dialog.taggedCount(), static_cast<int>(before.size()));
    EXPECT_TRUE(table_.isEmpty());  // the view has nothing left
    EXPECT_FALSE(table_.controlsDisabled());
    table_.close();
    EXPECT_EQ(taggedInFile(), before);
}

// Cancel asks "Cancel Tagging?"; Yes stops at the next record, No goes on.
// Escape and the window's close box ask the same.
TEST_F(TagAllRecordsTest, CancelAsksAndStopsOnlyOnYes)
{
    const struct {
        const char* what;
        platform::MessageAnswer answer;
        std::function<void(TTagAllRecords&)> ask;
    } cases[] = {
        {"Cancel, Yes", platform::MessageAnswer::Yes,
         [](TTagAllRecords& d) { child<QPushButton>(d, "CancelButton")->click(); }},
        {"Escape, Yes", platform::MessageAnswer::Yes, [](TTagAllRecords& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"Cancel, No", platform::MessageAnswer::No,
         [](TTagAllRecords& d) { child<QPushButton>(d, "CancelButton")->click(); }},
        {"close box, No", platform::MessageAnswer::No, [](TTagAllRecords& d) { d.close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openTable(xbase::OpenMode::Exclusive);
        uint32_t first = 0;
        const std::set<uint32_t> adams = view(kAdamsQuery, &first);
        user_.clear();
        user_.answer(c.answer);

        TTagAllRecords dialog(table_, kTagId);
        // At the first chance the walk gives to events: after its first record.
        int askedAfter = -1;
        QTimer ask;
        QObject::connect(&ask, &QTimer::timeout, [&] {
            if (askedAfter >= 0 || !dialog.running())
                return;
            askedAfter = dialog.taggedCount();
            c.ask(dialog);
        });
        ask.start(0);
        run(dialog);
        ask.stop();

        ASSERT_EQ(user_.shown().size(), 1u);
        EXPECT_EQ(user_.shown()[0].message.text, "Cancel Tagging?");
        EXPECT_EQ(user_.shown()[0].message.title, "CANCEL");
        EXPECT_EQ(user_.shown()[0].message.buttons, platform::MessageButtons::YesNo);
        EXPECT_TRUE(user_.problems().isEmpty());
        EXPECT_EQ(askedAfter, 1);
        const bool stopped = c.answer == platform::MessageAnswer::Yes;
        expectEnded(dialog, stopped ? "Cancelled before completion" : "Complete");
        EXPECT_EQ(dialog.stoppedEarly(), stopped);
        EXPECT_EQ(dialog.taggedCount(), stopped ? 1 : static_cast<int>(adams.size()));
        expectTableGivenBack(first);

        // After the walk Escape only closes.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(user_.shown().size(), 1u);

        table_.close();
        EXPECT_EQ(taggedInFile().size(), stopped ? 1u : adams.size());
        auto engine = xbase::Table::open(path_.toStdString());  // as before, for the next case
        for (uint32_t recno = 1; recno <= kRecords; ++recno) {
            engine->go(recno);
            engine->edit();
            engine->setString(engine->fieldIndex("TAG"), oldTag(recno).toStdString());
            engine->post();
        }
    }
}

// A table that refuses the writing stops the walk: the user is told why,
// the record being written keeps its old TAG, and the display comes back.
TEST_F(TagAllRecordsTest, AFailureStopsTheWalkAndTellsWhy)
{
    const QString marker = path_.left(path_.size() - 4) + QStringLiteral(".CDX.pending");
    const struct {
        const char* what;
        QString tagId;
        std::function<void()> before;
        std::function<void()> after;
        const char* reason;
    } cases[] = {
        {"the file opened read-only", kTagId, [this] { openTable(xbase::OpenMode::ReadOnly); }, [] {}, "read-only"},
        {"a tag identifier wider than TAG", QStringLiteral("TOOLONGID"), [] {}, [] {}, "TAG"},
        // The index's change marker cannot be written: an I/O error on the
        // first post, after the record was put into edit.
        {"an index that cannot be written", kTagId, [&marker] { ASSERT_TRUE(QDir().mkpath(marker)); },
         [&marker] { ASSERT_TRUE(QDir().rmdir(marker)); }, ".pending"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openTable(xbase::OpenMode::Exclusive);
        c.before();
        uint32_t first = 0;
        view(kAdamsQuery, &first);
        user_.clear();

        TTagAllRecords dialog(table_, c.tagId);
        run(dialog);

        expectEnded(dialog, "Cancelled before completion");
        EXPECT_TRUE(dialog.stoppedEarly());
        EXPECT_EQ(dialog.taggedCount(), 0);
        ASSERT_EQ(user_.messageTexts().size(), 1);
        const QString message = user_.messageTexts().at(0);
        EXPECT_TRUE(message.startsWith(kStoppedPrefix + "0 tagged records.\r\n\r\n")) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << message.toStdString();
        expectTableGivenBack(first);
        dialog.accept();
        c.after();
        table_.close();
        EXPECT_TRUE(taggedInFile().empty());
    }
}

// The index fails half-way: what was tagged stays tagged and is counted.
TEST_F(TagAllRecordsTest, AFailureHalfWayKeepsWhatWasTagged)
{
    uint32_t first = 0;
    const std::set<uint32_t> adams = view(kAdamsQuery, &first);
    const QString marker = path_.left(path_.size() - 4) + QStringLiteral(".CDX.pending");
    TTagAllRecords dialog(table_, kTagId);

    // Each time the walk lets events through, the time between two of them
    // passes, so that the walk lets them through after every record and the
    // table writes its held index changes (every quarter second) while the
    // walk goes on. From the third record on the marker of held changes is a
    // folder: the next write of the index fails.
    QTimer slow;
    bool blocked = false;
    QObject::connect(&slow, &QTimer::timeout, [&] {
        QThread::msleep(21);
        if (blocked || dialog.taggedCount() < 3)
            return;
        QFile::remove(marker);
        blocked = QDir().mkpath(marker);
    });
    slow.start(0);
    run(dialog);
    slow.stop();

    ASSERT_TRUE(blocked);
    expectEnded(dialog, "Cancelled before completion");
    const int tagged = dialog.taggedCount();
    EXPECT_GE(tagged, 3);
    EXPECT_LT(tagged, static_cast<int>(adams.size()));
    ASSERT_EQ(user_.messageTexts().size(), 1);
    EXPECT_TRUE(user_.messageTexts().at(0).startsWith(kStoppedPrefix + QString::number(tagged) + " tagged records."))
        << user_.messageTexts().at(0).toStdString();
    expectTableGivenBack(first);

    ASSERT_TRUE(QDir().rmdir(marker));
    table_.close();
    const std::set<uint32_t> inFile = taggedInFile();
    EXPECT_GE(inFile.size(), static_cast<size_t>(tagged));
    EXPECT_LE(inFile.size(), static_cast<size_t>(tagged) + 1);  // the record whose index write failed
    EXPECT_TRUE(std::includes(adams.begin(), adams.end(), inFile.begin(), inFile.end()));
}

TEST_F(TagAllRecordsTest, ShowTagAllRunsTheDialogUntilOk)
{
    const std::set<uint32_t> adams = view(kAdamsQuery);
    bool sawRunning = false;
    whenModal<TTagAllRecords>([&sawRunning](TTagAllRecords* dialog) {
        sawRunning = true;
        auto close = [dialog] { child<QPushButton>(*dialog, "OkButton")->click(); };
        if (child<QPushButton>(*dialog, "OkButton")->isHidden())
            QObject::connect(dialog, &TTagAllRecords::taggingFinished, dialog, close, Qt::QueuedConnection);
        else
            close();
    });
    app::ShowTagAll(nullptr, table_, kTagId);
    EXPECT_TRUE(sawRunning);
    EXPECT_FALSE(table_.controlsDisabled());
    table_.close();
    EXPECT_EQ(taggedInFile(), adams);
}

}  // namespace
