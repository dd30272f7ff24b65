// The manual entry dialog: inches and millimetres (the value kept whole,
// only shown rounded), the pitch raised when a size is left, the paper and
// shape lists, and the checks of Ok in their order with their messages.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "labels/TLabelEdit.h"
#include "platform/ui/ScriptedUserInterface.h"

using labels::LabelSetup;
using labels::LengthEdit;
using labels::TLabelEdit;

namespace {

class LabelEditTest : public ::testing::Test {
protected:
    void open(const LabelSetup& setup = labels::newLabelDefaults(QStringLiteral("Edited")))
    {
        dialog_ = std::make_unique<TLabelEdit>(setup);
        dialog_->show();
        dialog_->activateWindow();
        // The dialog must be the active window before typed keys and focus changes can reach it. A
        // failed wait returns from this helper only.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    }
    LengthEdit* length(const char* name) { return dialog_->findChild<LengthEdit*>(QLatin1String(name)); }
    QSpinBox* spin(const char* name) { return dialog_->findChild<QSpinBox*>(QLatin1String(name)); }
    QComboBox* list(const char* name) { return dialog_->findChild<QComboBox*>(QLatin1String(name)); }
    void useMillimetres() { dialog_->findChild<QRadioButton*>(QStringLiteral("MMButton"))->click(); }
    void useInches() { dialog_->findChild<QRadioButton*>(QStringLiteral("Inchesbutton"))->click(); }
    // Types the text over the edit's and leaves it with Enter.
    void type(const char* name, const QString& text)
    {
        LengthEdit* edit = length(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Return commits the value and moves the focus on; the pitch raising checked below happens
        // at this point.
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void pressOk() { dialog_->findChild<QPushButton*>(QStringLiteral("OKButton"))->click(); }

    platform::ScriptedUserInterface user_;
    std::unique_ptr<TLabelEdit> dialog_;
};

}  // namespace

TEST_F(LabelEditTest, MillimetresShowTheValueRoundedAndKeepItWhole)
{
    LabelSetup setup = labels::newLabelDefaults(QStringLiteral("Edited"));
    setup.labelHeight = 1.0f;
    open(setup);
    // Inches are shown to three decimals.
    EXPECT_EQ(length("elblHeight")->text(), "1.000");
    EXPECT_EQ(length("eleftmarg")->text(), "0.188");
    useMillimetres();
    // 1.0 × 25.4 = 25.4 shows as 25, and 0.188 × 25.4 = 4.775 shows as 5. Switching back shows
    // 1.000 and 0.188, so the rounded millimetres never replaced the kept inches.
    EXPECT_EQ(length("elblHeight")->text(), "25");
    EXPECT_EQ(length("elblwidth")->text(), "67");
    EXPECT_EQ(length("eleftmarg")->text(), "5");
    useInches();
    EXPECT_EQ(length("elblHeight")->text(), "1.000");
    EXPECT_EQ(length("eleftmarg")->text(), "0.188");
    useMillimetres();
    useMillimetres();  // choosing the same unit again converts nothing
    EXPECT_EQ(length("elblHeight")->text(), "25");
}

TEST_F(LabelEditTest, ValuesTypedInMillimetresAreTakenInInchesToAThousandth)
{
    open();
    useMillimetres();
    // 67 / 25.4 = 2.6378, kept as 2.638; 70 / 25.4 = 2.7559, kept as 2.756.
    type("elblwidth", QStringLiteral("67"));
    type("eHorizPitch", QStringLiteral("70"));
    pressOk();
    ASSERT_TRUE(user_.messageTexts().isEmpty()) << user_.messageTexts().join(u'|').toStdString();
    EXPECT_FLOAT_EQ(dialog_->result().labelWidth, 2.638f);
    EXPECT_FLOAT_EQ(dialog_->result().horizPitch, 2.756f);
    // Untouched values come back as they were, not as the whole millimetres shown.
    EXPECT_FLOAT_EQ(dialog_->result().labelHeight, 1.0f);
    EXPECT_FLOAT_EQ(dialog_->result().leftMargin, 0.188f);
    // Once accepted, result equals what valuesTaken reads from the controls.
    EXPECT_EQ(dialog_->result(), dialog_->valuesTaken());
    EXPECT_EQ(dialog_->result().descript, "Edited");
}

TEST_F(LabelEditTest, LeavingASizeRaisesItsPitch)
{
    open();
    // 3.5 is above the horizontal pitch, so the pitch rises to 3.500. In the next step 0.5 is
    // below the vertical pitch of 1.010, which stays.
    type("elblwidth", QStringLiteral("3.5"));
    EXPECT_EQ(length("eHorizPitch")->text(), "3.500");
    EXPECT_TRUE(length("elblHeight")->hasFocus());  // Enter moved on
    type("elblHeight", QStringLiteral("0.5"));
    EXPECT_EQ(length("eVertPitch")->text(), "1.010");  // already larger: kept
}

TEST_F(LabelEditTest, PaperAndShapeLists)
{
    LabelSetup setup = labels::newLabelDefaults(QStringLiteral("Edited"));
    // Neither "XX" nor "USERP" matches an entry. No paper is chosen, and the shape list falls on
    // Round, which is taken as "EL".
    setup.shape = QStringLiteral("XX");
    setup.paperSize = QStringLiteral("USERP");
    open(setup);
    EXPECT_EQ(list("epapersize")->currentIndex(), -1);
    EXPECT_EQ(list("eLabelShape")->currentText(), "Round");
    // Nothing chosen: the paper code stays.
    EXPECT_EQ(dialog_->valuesTaken().paperSize, "USERP");
    EXPECT_EQ(dialog_->valuesTaken().shape, "EL");

    useMillimetres();
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // the test emits it to run the handler. Entry 3 fills in 297 by 210 mm.
    list("epapersize")->setCurrentIndex(3);
    emit list("epapersize")->activated(3);
    EXPECT_EQ(length("esheetwidth")->text(), "297");
    EXPECT_EQ(length("esheetdepth")->text(), "210");
    list("epapersize")->setCurrentIndex(5);
    emit list("epapersize")->activated(5);  // "Other": the sizes stay
    EXPECT_EQ(length("esheetwidth")->text(), "297");
    list("eLabelShape")->setCurrentIndex(1);
    const LabelSetup taken = dialog_->valuesTaken();
    EXPECT_EQ(taken.paperSize, "USERP");
    // 297 / 25.4 = 11.69 inches. After ending on "Other", the paper code is still the one the
    // dialog opened with, and shape entry 1 is taken as "SR".
    EXPECT_FLOAT_EQ(taken.sheetWidth, 11.69f);
    EXPECT_EQ(taken.shape, "SR");
}

TEST_F(LabelEditTest, OkChecksTheValuesInOrder)
{
    struct Value {
        const char* edit;
        double inches;
    };
    struct Case {
        std::vector<Value> values;
        int across;
        int down;
        const char* message;  // nullptr: accepted
    };
    // Where it can, a case breaks two rules at once, so the message shows which one is checked
    // first. The order is height, width, horizontal pitch, vertical pitch, page width, page
    // height, then the count and the ranges.
    const Case cases[] = {
        {{{"elblHeight", 0.29}, {"elblwidth", 0.4}}, 3, 10, "Label Height must be at least .3 inches (or 7mm)"},
        {{{"elblwidth", 0.49}, {"eHorizPitch", 0.1}}, 3, 10, "Label Width must be at least .5 inch (or 13mm)"},
        {{{"elblwidth", 3}, {"eHorizPitch", 2.9}, {"eVertPitch", 0.5}}, 2, 2,
         "Horizontal Pitch must be at least = Label Width"},
        {{{"eVertPitch", 0.5}, {"esheetwidth", 0.2}}, 1, 2, "Vertical Pitch must be at least = Label Height"},
        {{{"esheetwidth", 0.29}, {"esheetdepth", 0.1}}, 3, 10, "Page Width must be at least .3 inch"},
        {{{"esheetdepth", 0.29}}, 3, 10, "Page Height must be at least .3 inches"},
        {{{"elblHeight", 0.3}, {"elblwidth", 0.5}, {"esheetwidth", 0.3}, {"esheetdepth", 0.3}}, 3, 10, nullptr},
        // One column needs no pitch.
        {{{"elblwidth", 3}, {"eHorizPitch", 0}}, 1, 10, nullptr},
        // What a sheet and the table hold, after those.
        {{{"elblHeight", 0.3}, {"eVertPitch", 0.3}}, 10, 21, "A sheet can have at most 200 labels (# across times # down); this one has 210"},
        {{{"esheetwidth", 120}}, 3, 10, "Paper Width must be between 0 and 99.999 inches"},
        {{{"eleftmarg", 99.9996}}, 3, 10, "Left Margin must be between 0 and 99.999 inches"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message ? c.message : "accepted");
        // Reopened for each case so that no value carries over, and earlier messages are cleared.
        open();
        user_.clear();
        for (const Value& value : c.values)
            length(value.edit)->setValue(value.inches);
        spin("enbracross")->setValue(c.across);
        spin("enbrdown")->setValue(c.down);
        pressOk();
        if (c.message) {
            EXPECT_EQ(user_.messageTexts(), QStringList{QLatin1String(c.message)});
            EXPECT_TRUE(dialog_->isVisible());
            // A refused Ok leaves the dialog open, with result still equal to the defaults it
            // opened with. The accepted case at exactly .3 and .5 shows the limits are inclusive.
            EXPECT_EQ(dialog_->result(), labels::newLabelDefaults(QStringLiteral("Edited")));
        } else {
            EXPECT_TRUE(user_.messageTexts().isEmpty()) << user_.messageTexts().join(u'|').toStdString();
            EXPECT_EQ(dialog_->result().across, c.across);
            EXPECT_EQ(dialog_->result().down, c.down);
        }
    }
}

TEST_F(LabelEditTest, ACountBeyondTheSpinsRangeIsShownAsItIs)
{
    LabelSetup setup = labels::newLabelDefaults(QStringLiteral("Wide"));
    setup.across = 13;
    setup.down = 18;
    // 13 × 18 = 234 labels, which is over 200, so Ok refuses with that count.
    open(setup);
    EXPECT_EQ(spin("enbracross")->value(), 13);
    EXPECT_EQ(spin("enbrdown")->value(), 18);
    pressOk();
    EXPECT_EQ(user_.messageTexts(),
              QStringList{"A sheet can have at most 200 labels (# across times # down); this one has 234"});
}
