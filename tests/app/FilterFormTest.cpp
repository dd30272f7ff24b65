// The filter form, saving and restoring filters, and the hand-off that lends
// the table to another window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

#include "AppTestSupport.h"
#include "MainWindowSupport.h"
#include "app/TAddressQueryForm.h"
#include "app/TTagAllRecords.h"
#include "data/RecentFiles.h"
#include "data/TableHandOff.h"

namespace {

// Each test opens a main window on a five-record file: three Boston, one Salem and one Quincy. The
// filter counts checked below (3, 1, 2 for reversed Boston) come from this mix.
class FilterFormTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The DATA folder is created before dataPath() is used to write the file into it.
        QDir().mkpath(home_.path() + QStringLiteral("DATA"));
        const QString path = dataPath(QStringLiteral("ADD0001.DBF"));
        std::vector<Record> people;
        const char* cities[] = {"Boston", "Boston", "Salem", "Quincy", "Boston"};
        for (int n = 0; n < 5; ++n)
            people.push_back({{"LNAME", QStringLiteral("Person%1").arg(n)}, {"CITY", QLatin1String(cities[n])}});
        makeAddressFile(path, people);
        // The new file is made the only recent file before start() opens the window.
        data::PutMRUList({path});
        start();
    }
    // This reads the main window's FilterStatus label, for example "3 filter matches" or "5
    // records (no filter)".
    QString status() const { return window_->findChild<QLabel*>(QStringLiteral("FilterStatus"))->text(); }
    // Opens the filter form and runs `act` on it while it is shown.
    void withForm(std::function<void(app::TAddressQueryForm*)> act)
    {
        // The handler is registered before the menu action fires, because the action shows the
        // form modally and does not return until it closes.
        whenModal<app::TAddressQueryForm>(std::move(act));
        window_->findChild<QAction*>(QStringLiteral("mnuSetFilter"))->trigger();
    }
    void typeCity(app::TAddressQueryForm* form, const QString& city)
    {
        form->queryBox(data::qvCity)->setText(city);
    }
};

// Each box sits where the card shows its field, 25 pixels lower.
TEST_F(FilterFormTest, TheFormMirrorsTheCard)
{
    withForm([&](app::TAddressQueryForm* form) {
        const struct {
            data::QueryField field;
            const char* card;
        } places[] = {{data::qvLastName, "Last"}, {data::qvCity, "City"}, {data::qvUser2, "User2"},
                      {data::qvDate, "Date"}};
        for (const auto& place : places) {
            SCOPED_TRACE(place.card);
            const QWidget* cardControl = window_->findChild<QWidget*>(QLatin1String(place.card));
            // The card control may be nested, so its origin is mapped into the card's coordinates
            // before it is compared with the form's box geometry.
            const QPoint inCard = cardControl->mapTo(window_->card(), QPoint(0, 0));
            const QRect box = form->queryBox(place.field)->geometry();
            EXPECT_EQ(box.left(), inCard.x());
            EXPECT_EQ(box.width(), cardControl->width());
            EXPECT_EQ(box.top(), inCard.y() + 25);
        }
        EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("qCityLabel"))->text(), "City");
        EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("qDateLabel"))->text(), "Date");
        const QRect tagged = form->findChild<QCheckBox*>(QStringLiteral("qTagged"))->geometry();
        // QRect::right() is left + width - 1, so right() + 1 is the first pixel past the Tagged
        // box; the Reverse box starts 10 pixels after that.
        EXPECT_EQ(form->findChild<QCheckBox*>(QStringLiteral("qReverse"))->x(), tagged.right() + 1 + 10);
        form->reject();
    });
}

TEST_F(FilterFormTest, TestCountsAndOkKeepsTheFilter)
{
    withForm([&](app::TAddressQueryForm* form) {
        typeCity(form, QStringLiteral("bos"));
        // qSetFilterButtonClick() runs the test query and returns its match count. "bos" matches
        // the three Boston records, and the form shows the same count in its match label.
        EXPECT_EQ(form->qSetFilterButtonClick(), 3);
        EXPECT_EQ(form->qMatchCount()->text(), "3 matches");
        form->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    // The typed city is upper-cased and compared against UPPER(CITY+STATE), which is why lowercase
    // "bos" still matches.
    EXPECT_EQ(window_->FilterExpression(), "UPPER(CITY+STATE)=\"BOS\"");
    EXPECT_EQ(status(), "3 filter matches");
    EXPECT_TRUE(window_->findChild<QPushButton*>(QStringLiteral("ClearfilterButton"))->isVisible());

    // Clearing empties the expression, hides nothing from the count, and the status reverts to the
    // full five records.
    window_->findChild<QPushButton*>(QStringLiteral("ClearfilterButton"))->click();
    EXPECT_TRUE(window_->FilterExpression().isEmpty());
    EXPECT_EQ(status(), "5 records (no filter)");
}

TEST_F(FilterFormTest, OkWithoutMatchesStaysAndCancelPutsTheOldFilterBack)
{
    withForm([&](app::TAddressQueryForm* form) {
        typeCity(form, QStringLiteral("Salem"));
        form->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    ASSERT_EQ(status(), "1 filter matches");

    // The flag is captured from inside the handler, because once Cancel closes the form its
    // visibility can no longer be checked from outside.
    bool stayed = false;
    withForm([&](app::TAddressQueryForm* form) {
        typeCity(form, QStringLiteral("Nowhere"));
        // With zero matches, OK does not accept the form; it remains visible and reports "No
        // filter set".
        form->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();  // beeps, stays
        stayed = form->isVisible();
        EXPECT_EQ(form->qMatchCount()->text(), "No filter set");
        form->findChild<QPushButton*>(QStringLiteral("Cancelbutton"))->click();
    });
    EXPECT_TRUE(stayed);
    // Cancel discards the rejected "Nowhere" value and puts the Salem filter back, together with
    // its count of 1.
    EXPECT_EQ(window_->filterState().QueryValues[data::qvCity], "Salem");
    EXPECT_EQ(status(), "1 filter matches");
}

TEST_F(FilterFormTest, AValueTheEngineCannotReadMatchesNothing)
{
    withForm([&](app::TAddressQueryForm* form) {
        // An embedded double quote gives the query engine a value it cannot read. The test count
        // is 0, and no message box appears.
        typeCity(form, QStringLiteral("Bos\"ton"));
        EXPECT_EQ(form->qSetFilterButtonClick(), 0);
        EXPECT_EQ(form->qMatchCount()->text(), "No filter set");
        form->reject();
    });
    EXPECT_EQ(status(), "5 records (no filter)");
    EXPECT_TRUE(user_.shown().empty());
}

TEST_F(FilterFormTest, SavedFiltersComeBackAndDamagedOnesAreReadAsFarAsTheyGo)
{
    // The filter state is set directly, then applied and the buttons refreshed, as the form's OK
    // would do. Reversed Boston leaves the other two records.
    window_->filterState().QueryValues[data::qvCity] = QStringLiteral("Boston");
    window_->filterState().QueryReverse = true;
    window_->ApplyFilter();
    window_->SetButtons();
    const QString saved = home_.path() + QStringLiteral("boston");
    // This scripts the answer of the next file dialog; the path has no extension, and saving
    // appends ".FLT".
    user_.answerFile(saved);  // no extension: ".FLT" is added
    window_->findChild<QAction*>(QStringLiteral("mnuSaveFilter"))->trigger();
    ASSERT_TRUE(QFile::exists(saved + ".FLT"));

    window_->findChild<QAction*>(QStringLiteral("mnuClearFilter"))->trigger();
    ASSERT_TRUE(window_->FilterExpression().isEmpty());
    user_.answerFile(saved + ".FLT");
    window_->findChild<QAction*>(QStringLiteral("mnuRestoreFilter"))->trigger();
    EXPECT_EQ(window_->filterState().QueryValues[data::qvCity], "Boston");
    EXPECT_TRUE(window_->filterState().QueryReverse);
    EXPECT_EQ(status(), "2 filter matches");

    // Saving over it asks first, with No as the default.
    user_.answerFile(saved + ".FLT");
    user_.answerNo();
    window_->findChild<QAction*>(QStringLiteral("mnuSaveFilter"))->trigger();
    // The overwrite prompt joins its two lines with CR LF and defaults to No, and the scripted No
    // leaves the saved file alone.
    EXPECT_EQ(user_.shown().back().message.text, saved + ".FLT already exists.\r\nDo you want to overwrite it?");
    EXPECT_EQ(user_.shown().back().message.defaultAnswer, platform::MessageAnswer::No);

    // Each damaged file is written raw. The city comes from the eighth line (after seven CR LFs),
    // as the second case shows; the lines after it, including thousands of junk lines, do not stop
    // the restore.
    const struct {
        const char* what;
        QByteArray bytes;
        QString city;
    } files[] = {
        {"three lines", "Pers\r\n\r\n\r\n", ""},
        {"three thousand lines",
         QByteArray("\r\n").repeated(7) + "Salem" + QByteArray("\r\n").repeated(11) + "F\r\nF" +
             QByteArray("\r\njunk").repeated(3000),
         "Salem"},
        {"bytes outside the code page", "\r\n\r\n\r\n\r\n\r\n\r\n\r\nSal\x81\x8D\r\n", ""},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        const QString path = home_.path() + QStringLiteral("damaged.flt");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(file.bytes);
        out.close();
        user_.answerFile(path);
        window_->findChild<QAction*>(QStringLiteral("mnuRestoreFilter"))->trigger();
        // Every damaged file restores with Reverse off and leaves the table open, whatever its
        // contents.
        EXPECT_FALSE(window_->filterState().QueryReverse);
        EXPECT_TRUE(window_->TableQPW().isActive());
        // A value that matches nothing clears the filter.
        EXPECT_EQ(window_->filterState().QueryValues[data::qvCity], file.city);
    }

    // A file without the .FLT extension is refused with a message, before it is read.
    user_.answerFile(home_.path() + QStringLiteral("filter.txt"));
    window_->findChild<QAction*>(QStringLiteral("mnuRestoreFilter"))->trigger();
    EXPECT_EQ(user_.messageTexts().back(), "Must be a Filter (.FLT) file");
}

TEST_F(FilterFormTest, TagAllTagsEveryMatchAndGivesTheDisplayBack)
{
    withForm([&](app::TAddressQueryForm* form) {
        typeCity(form, QStringLiteral("Boston"));
        form->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    // This answers Yes to the "Tag all records matching filter?" confirmation, which comes before
    // the tagging dialog.
    user_.answerYes();
    whenModal<app::TTagAllRecords>([](app::TTagAllRecords* dialog) {
        auto close = [dialog] { dialog->findChild<QPushButton*>(QStringLiteral("OkButton"))->click(); };
        // Tagging may still be running when the dialog appears. In that case Ok is clicked only
        // after taggingFinished, and the connection is queued so the click happens after the
        // signal's own handling. Otherwise the dialog is closed at once.
        if (dialog->running())
            QObject::connect(dialog, &app::TTagAllRecords::taggingFinished, dialog, close, Qt::QueuedConnection);
        else
            close();
    });
    window_->findChild<QAction*>(QStringLiteral("mnuTagAllFilterMatches"))->trigger();
    EXPECT_EQ(user_.shown().at(0).message.text, "Tag all records matching filter?");
    EXPECT_EQ(user_.shown().at(0).message.title, "TAG ALL");
    // Once tagging finishes, the table's events and its display controls have been handed back to
    // the main window.
    EXPECT_TRUE(window_->TableEventsEnabled());
    EXPECT_FALSE(window_->TableQPW().controlsDisabled());

    // Only the tagged records remain when the filter asks for them alone.
    window_->filterState().QueryValues[data::qvCity].clear();
    window_->filterState().QueryTaggedOnly = true;
    EXPECT_EQ(window_->ApplyFilter(), 3);
    EXPECT_TRUE(window_->findChild<QCheckBox*>(QStringLiteral("Tagged"))->isChecked());
}

// The hand-off puts query, record, order, display and events back, also
// when the borrowing window throws.
TEST_F(FilterFormTest, AHandOffRestoresTheTableWhateverTheWindowDid)
{
    platform::DataTable& table = window_->TableQPW();
    // Moving to the last record gives the hand-off a position that it must restore, one that
    // differs from the first record.
    table.last();
    const uint32_t record = table.recNo();
    const QString query = table.query();
    // The hand-off object disables table events and controls for its lifetime. The block changes
    // the order and the query, starts an append, and throws; the object's destructor runs during
    // unwinding and must undo all of it.
    EXPECT_THROW(
        {
            data::TableHandOff handOff(*window_, {});
            EXPECT_FALSE(window_->TableEventsEnabled());
            EXPECT_TRUE(table.controlsDisabled());
            window_->SetCurrentOrder(QStringLiteral("CITY"));
            table.setQuery(QStringLiteral("CITY = \"Salem\""));
            table.append();
            throw std::runtime_error("the window failed");
        },
        std::runtime_error);
    EXPECT_TRUE(window_->TableEventsEnabled());
    EXPECT_FALSE(table.controlsDisabled());
    // The half-made appended record is discarded rather than posted, so the count stays at five.
    EXPECT_FALSE(table.isEditing());
    EXPECT_EQ(table.query(), query);
    // LNAME is the order the window had before the block switched it to CITY.
    EXPECT_EQ(window_->CurrentOrder(), "LNAME");
    EXPECT_EQ(table.recNo(), record);
    EXPECT_EQ(table.recordCount(), 5u);
}

}  // namespace
