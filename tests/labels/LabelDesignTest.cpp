// The label designer on its own: a label at its real size and shape, each
// tool's object, the zoom range, the position readout, record navigation
// with a counter, the default font and its settings, the description, and
// "Change Layout" with the POSTNET width check.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "LabelTestSupport.h"
#include "app/AppTestSupport.h"
#include "app/MainWindowSupport.h"
#include "labels/TChooseLabelLayout.h"
#include "labels/TLabelDesignScreen.h"
#include "labels/TLabelEdit.h"
#include "labels/TLabelSetupScreen.h"
#include "layout/Kimbbar.h"
#include "layout/Klpanel.h"
#include "layout/Kpclabel.h"
#include "layout/Kpdlabel.h"
#include "layout/Kplabel.h"
#include "layout/Kpnbar.h"
#include "layout/LayoutFontDialog.h"
#include "layout/TIMbSettings.h"

using labels::LabelDesignRequest;
using labels::LabelSetup;
using labels::TLabelDesignScreen;
using layout::TLPanelState;

namespace {

// Compared whole: the refused-tool test expects exactly this text, and the Change Layout test
// expects it after "Warning: ". Any change to the wording, including the \r before "postnet",
// fails both tests.
const QString kNarrow = QStringLiteral("This label is not wide enough for a \rpostnet barcode. At least 2.85 inches are needed");

// Collects the text of each Message the scripted interface was asked to show, in the order shown,
// and skips other kinds. This lets a test compare the exact list of messages that one step
// produced.
QStringList told(const platform::ScriptedUserInterface& user)
{
    QStringList texts;
    for (const auto& shown : user.shown()) {
        if (shown.kind == platform::ScriptedUserInterface::Kind::Message)
            texts << shown.message.text;
    }
    return texts;
}

// Accepts every modal dialog that opens while it lives (the dialogs some
// tools open on the new object).
class AcceptDialogs {
public:
    // A 10 ms repeating timer keeps firing inside the nested event loop of exec(). A dialog opened
    // by a tool is therefore accepted soon after it appears, and the click that opened it returns.
    // The timer stops when it is destroyed with this object at the end of the enclosing scope.
    AcceptDialogs()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            // Only an active modal dialog counts. With none open the tick does nothing, so the
            // timer can run through a whole loop of tools.
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->accept();
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

class LabelDesignTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three records in this order: Smith with ZIP 12345, then Jones and Brown with no ZIP. The
        // navigation test walks them in this order.
        makeAddressFile(home_.path() + QStringLiteral("add.DBF"),
                        {{{"LNAME", "Smith"}, {"ZIP", "12345"}}, {{"LNAME", "Jones"}}, {{"LNAME", "Brown"}}});
        data::configureAddressFields(addresses_);
        addresses_.open(home_.path() + QStringLiteral("add.DBF"));
    }
    // Closes the designer first, because its panel holds a pointer to addresses_ that open() set.
    void TearDown() override { designer_.reset(); }

    // Opens the designer on a label of this size (inches) and shape.
    TLabelDesignScreen& open(float width, float height, const QString& shape = QStringLiteral("RR"), bool isNew = false,
                             const QByteArray& layout = layout::TKLabelObjectFiler::objectListBytes({}))
    {
        // Each call builds a fresh request: the description "Parcels" with its defaults,
        // overriding only size, shape, layout and isNew. Calling open again destroys the designer
        // already open, and several tests rely on that to start over.
        LabelDesignRequest request;
        request.isNew = isNew;
        request.description = QStringLiteral("Parcels");
        request.setup = labels::newLabelDefaults(QStringLiteral("Parcels"));
        request.setup.labelWidth = width;
        request.setup.labelHeight = height;
        request.setup.shape = shape;
        request.layout = layout;
        designer_ = std::make_unique<TLabelDesignScreen>(request);
        // The data set is attached and refreshed after construction, so data-bound objects show
        // the first record (Smith) from the start.
        designer_->panel().setDataSet(&addresses_);
        designer_->panel().RefreshData();
        designer_->show();
        return *designer_;
    }
    layout::TKLabelPanel& panel() { return designer_->panel(); }
    layout::LayoutSurface& surface() { return panel().surface(); }
    template <class T = QToolButton>
    T* control(const char* name)
    {
        T* found = designer_->findChild<T*>(QLatin1String(name));
        // A missing child is recorded as a non-fatal failure naming it, and the pointer is
        // returned as found.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* name) { return control<QLabel>(name)->text(); }
    // Draws a rectangle on the surface with the mouse.
    void drag(QPoint from, QPoint to)
    {
        // Coordinates are in the panel's own pixels. The press starts a drawing tool's rectangle,
        // so a new object's top-left is the press point.
        QTest::mousePress(&panel(), Qt::LeftButton, {}, from);
        QTest::mouseMove(&panel(), to);
        QTest::mouseRelease(&panel(), Qt::LeftButton, {}, to);
    }
    TempProgramDir home_;
    void pointAt(QPoint point)
    {
        // Sent straight to the panel with no button held. It only moves the pointer for the
        // position readout and cannot start a drag or a drawing.
        QMouseEvent move(QEvent::MouseMove, point, panel().mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&panel(), &move);
    }
    // Records every message the designer shows instead of showing it; told() reads it back.
    platform::ScriptedUserInterface user_;
    platform::DataTable addresses_;
    std::unique_ptr<TLabelDesignScreen> designer_;
};

}  // namespace

TEST_F(LabelDesignTest, ANewLabelOpensAtItsRealSizeWithAnAddressBlockSelected)
{
    open(2.625f, 1.0f, QStringLiteral("RR"), true);
    // At 100% a label is 96 pixels to the inch: 2.625 × 96 = 252 and 1.0 × 96 = 96. "RR" gives the
    // round-rectangle shape.
    EXPECT_EQ(panel().size(), QSize(252, 96));
    EXPECT_EQ(panel().Shape(), layout::TLabelShapeType::lsRoundRect);
    ASSERT_EQ(surface().count(), 1);
    EXPECT_EQ(surface().object(0)->className(), "TKDMultiLineAddressLabel");
    EXPECT_EQ(surface().object(0)->bounds().topLeft(), QPoint(5, 5));
    EXPECT_TRUE(surface().isSelected(surface().object(0)));
    EXPECT_TRUE(control<QPushButton>("SaveButton")->isVisible());
    EXPECT_EQ(panel().PanelState(), TLPanelState::psPointing);
    // A new label tells the user once which format it was made from, and the template caption
    // names the same format.
    ASSERT_EQ(told(user_).size(), 1);
    EXPECT_TRUE(told(user_)[0].startsWith(QStringLiteral("A new label has been created using the Avery 5160\rformat.")));
    EXPECT_EQ(text("TemplateType"), "Avery 5160  Address");
}

TEST_F(LabelDesignTest, AnOpenedLabelShowsNoSaveUntilItChanges)
{
    open(4.0f, 2.0f, QStringLiteral("EL"), false, labeltest::textLayout({QStringLiteral("Hello")}));
    // 4 × 96 = 384 by 2 × 96 = 192, and "EL" gives an ellipse. Opening an existing layout shows no
    // message.
    EXPECT_EQ(panel().size(), QSize(384, 192));
    EXPECT_EQ(panel().Shape(), layout::TLabelShapeType::lsEllipse);
    EXPECT_EQ(surface().count(), 1);
    EXPECT_FALSE(control<QPushButton>("SaveButton")->isVisible());
    EXPECT_TRUE(told(user_).isEmpty());

    // Typing in the description shows Save; 60 characters keep 50.
    auto* description = control<QLineEdit>("LabelSetupDescription");
    description->setFocus();
    // selectAll first, so the 60 characters replace the old description instead of adding to it.
    description->selectAll();
    QTest::keyClicks(description, QString(60, QLatin1Char('x')));
    EXPECT_TRUE(control<QPushButton>("SaveButton")->isVisible());
    control<QPushButton>("SaveButton")->click();
    // Save accepts the dialog, and takeResult then hands back the request carrying the new
    // description.
    EXPECT_EQ(designer_->result(), QDialog::Accepted);
    LabelDesignRequest back;
    designer_->takeResult(back);
    EXPECT_EQ(back.description, QString(50, QLatin1Char('x')));
}

TEST_F(LabelDesignTest, EachToolMakesItsObjectWhereItIsDrawnAndGivesBackThePointer)
{
    // Each case pairs a toolbar button's object name with the class of object its tool creates.
    // The three shape buttons all make the same class.
    struct Case {
        const char* button;
        QByteArray className;
    };
    const Case cases[] = {
        {"DrawLabelButton", "TKPLabel"},
        {"DrawMLTextButton", "TKMultiLineLabel"},
        {"DrawCounterbutton", "TKCounterLabel"},
        {"DrawSymbolButton", "TKSymbolLabel"},
        {"DrawRectanglebutton", "TKLabelShapes"},
        {"DrawEllipseButton", "TKLabelShapes"},
        {"DrawRoundrectbutton", "TKLabelShapes"},
        {"DrawLinebutton", "TKLineShape"},
        {"DrawImageButton", "TKImage"},
        {"DrawPostNetBarCodeButton", "TKPostNetBarCode"},
        {"DrawFieldButton", "TKPDLabel"},
        {"DrawMemoFieldButton", "TKDMultiLineLabel"},
        {"DrawAddressButton", "TKDMultiLineAddressLabel"},
    };
    // 4 inches is wider than the 2.85 the PostNet tool needs, so every tool in the list is
    // allowed.
    open(4.0f, 2.0f);
    ASSERT_EQ(panel().size(), QSize(384, 192));
    AcceptDialogs accept;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.button);
        // Starting from an empty layout, before equals the case's index. That is why object(9)
        // below is the PostNet barcode, the tenth case.
        const int before = surface().count();
        control(each.button)->click();
        // Choosing a tool leaves pointing mode. After one drawing the panel returns to pointing
        // with the pointer button checked, so each click of a tool makes exactly one object.
        EXPECT_FALSE(panel().Pointing());
        drag({40, 30}, {140, 70});
        ASSERT_EQ(surface().count(), before + 1);
        const layout::TKGraphicControl* made = surface().object(before);
        EXPECT_EQ(made->className(), each.className);
        EXPECT_EQ(made->bounds().topLeft(), QPoint(40, 30));
        EXPECT_TRUE(control("Pointerbutton")->isChecked());
        EXPECT_EQ(panel().PanelState(), TLPanelState::psPointing);
        EXPECT_TRUE(panel().Pointing());
    }
    auto* postnet = dynamic_cast<layout::TKPostNetBarCode*>(surface().object(9));
    ASSERT_NE(postnet, nullptr);
    // A PostNet barcode drawn on the designer comes bound to the ZIP and STREET fields.
    EXPECT_EQ(postnet->zipCodeField(), "ZIP");
    EXPECT_EQ(postnet->addressField(), "STREET");
    // Drawing never resizes the panel, but each new object counts as a change, so Save shows.
    EXPECT_EQ(panel().size(), QSize(384, 192));
    EXPECT_TRUE(control<QPushButton>("SaveButton")->isVisible());
}

TEST_F(LabelDesignTest, TheIntelligentMailToolAsksForItsSettingsAndCancelMakesNone)
{
    open(4.0f, 2.0f);
    whenModal<layout::TIMbSettings>([](layout::TIMbSettings* dialog) {
        // Valid settings are entered. If OK leaves the dialog visible the values were refused, so
        // the failure is reported and the dialog is rejected to keep the test from hanging.
        dialog->ServiceTypeEdit->setText(QStringLiteral("300"));
        dialog->MailerIdEdit->setText(QStringLiteral("123456"));
        dialog->SerialEdit->setText(QStringLiteral("000001234"));
        dialog->OKButton->click();
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the settings were refused";
            dialog->reject();
        }
    });
    control("DrawIMbBarCodeButton")->click();
    // Even a 10 by 10 rectangle makes a barcode, placed at the press point.
    drag({10, 10}, {20, 20});
    ASSERT_EQ(surface().count(), 1);
    auto* barcode = dynamic_cast<layout::TKIMbBarCode*>(surface().object(0));
    ASSERT_NE(barcode, nullptr);
    EXPECT_EQ(barcode->mailerIdentifier(), "123456");
    EXPECT_EQ(barcode->zipCodeField(), "ZIP");
    EXPECT_EQ(barcode->addressField(), "STREET");
    EXPECT_EQ(barcode->bounds().topLeft(), QPoint(10, 10));
    EXPECT_TRUE(control("Pointerbutton")->isChecked());
    EXPECT_TRUE(panel().Pointing());

    // Cancelling the settings creates nothing, yet the panel still returns to pointing.
    whenModal<layout::TIMbSettings>([](layout::TIMbSettings* dialog) { dialog->CancelButton->click(); });
    control("DrawIMbBarCodeButton")->click();
    drag({10, 60}, {20, 70});
    EXPECT_EQ(surface().count(), 1);
    EXPECT_TRUE(panel().Pointing());
}

TEST_F(LabelDesignTest, ThePostNetToolIsRefusedOnANarrowLabel)
{
    // 2.625 is less than 2.85, so the click is refused with the message, the pointer button is
    // checked again, and the drag below draws nothing.
    open(2.625f, 1.0f);
    control("DrawPostNetBarCodeButton")->click();
    EXPECT_EQ(told(user_), QStringList{kNarrow});
    EXPECT_TRUE(control("Pointerbutton")->isChecked());
    EXPECT_FALSE(control("DrawPostNetBarCodeButton")->isChecked());
    drag({10, 10}, {100, 40});
    EXPECT_EQ(surface().count(), 0);

    // 2.85 inches, as the definition keeps it, is wide enough.
    open(2.85f, 1.0f);
    // Drops the first click's message so that only the second click's messages are counted.
    user_.clear();
    control("DrawPostNetBarCodeButton")->click();
    EXPECT_TRUE(told(user_).isEmpty());
    // The tool is accepted and the panel now waits to draw a PostNet barcode.
    EXPECT_EQ(panel().PanelState(), TLPanelState::psPostNetBarCode);
}

TEST_F(LabelDesignTest, ZoomStepsByTenFromFiftyToOneHundredFiftyPercent)
{
    open(2.625f, 1.0f);
    // From 100%, five clicks reach 50% and the other two do nothing. 252 × 0.5 = 126 and 96 × 0.5
    // = 48.
    for (int i = 0; i < 7; ++i)
        control("ZoomDown")->click();
    EXPECT_EQ(text("ZoomCaption"), "50%");
    EXPECT_FLOAT_EQ(panel().Scale(), 0.5f);
    EXPECT_EQ(panel().size(), QSize(126, 48));
    // Keypad plus and minus act on release, wherever the focus is.
    control<QLineEdit>("LabelSetupDescription")->setFocus();
    QTest::keyRelease(control<QLineEdit>("LabelSetupDescription"), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(text("ZoomCaption"), "60%");
    // From 60%, nine clicks reach 150% and the last three are ignored. 252 × 1.5 = 378 and 96 ×
    // 1.5 = 144.
    for (int i = 0; i < 12; ++i)
        control("ZoomUp")->click();
    EXPECT_EQ(text("ZoomCaption"), "150%");
    EXPECT_EQ(panel().size(), QSize(378, 144));
    QTest::keyRelease(&panel(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(text("ZoomCaption"), "140%");
    // Back to 150% before the resize below.
    control("ZoomUp")->click();
    // Zooming never changes the label: Save stays hidden.
    EXPECT_FALSE(control<QPushButton>("SaveButton")->isVisible());

    // A label resized while zoomed keeps the zoom.
    designer_->SetLabelSizeFromInches(QStringLiteral("SR"), 4.0f, 2.0f);
    EXPECT_EQ(text("ZoomCaption"), "150%");
    EXPECT_EQ(panel().size(), QSize(576, 288));
    EXPECT_EQ(panel().Shape(), layout::TLabelShapeType::lsRectangle);
    for (int i = 0; i < 5; ++i)
        control("ZoomDown")->click();
    EXPECT_EQ(panel().size(), QSize(384, 192));
}

TEST_F(LabelDesignTest, TheLayoutHandedBackIsAtFullSizeWhateverTheZoom)
{
    open(4.0f, 2.0f, QStringLiteral("RR"), false, labeltest::textLayout({QStringLiteral("Hello")}));
    // Bounds read at 100%, before any zoom.
    const QRect before = surface().object(0)->bounds();
    control("ZoomDown")->click();
    control("ZoomDown")->click();
    // Saved at 80%. The layout bytes equal those opened and the object's bounds read as before, so
    // the zoom never reaches the saved positions.
    designer_->SaveButtonClick();
    LabelDesignRequest back;
    designer_->takeResult(back);
    EXPECT_EQ(back.layout, labeltest::textLayout({QStringLiteral("Hello")}));
    EXPECT_EQ(surface().object(0)->bounds(), before);
}

TEST_F(LabelDesignTest, ThePositionReadoutShowsThePointerOrTheSelectionInInches)
{
    open(4.0f, 2.0f, QStringLiteral("RR"), false, labeltest::textLayout({QStringLiteral("Hello")}));
    // 96 / 96 = 1.00 inch from the left and 48 / 96 = 0.50 inch from the top, shown to two places.
    pointAt({96, 48});
    EXPECT_EQ(text("CoordinateLeft"), "Left: 1.00");
    EXPECT_EQ(text("CoordinateTop"), "Top: 0.50");
    // With a selection, the readout follows the selection and not the pointer. (5 − 2) / 96 =
    // 0.03125, which is shown as 0.03.
    panel().selectAll();
    pointAt({200, 150});
    // The text object lies at (5, 5); its handle 2 pixels outside.
    EXPECT_EQ(text("CoordinateLeft"), "Left: 0.03");
    EXPECT_EQ(text("CoordinateTop"), "Top: 0.03");
}

TEST_F(LabelDesignTest, RecordNavigationShowsTheRecordAndStepsTheCounters)
{
    open(4.0f, 2.0f);
    // The counter is made as its tool would make it, without the mouse. A label bound to LNAME is
    // added beside it, and RefreshData shows the current record.
    auto* counter = static_cast<layout::TKCounterLabel*>(panel().createWithTool(TLPanelState::psCounterLabel, {5, 5, 60, 20}));
    auto* name = new layout::TKPDLabel;
    name->setDataFieldName(QStringLiteral("LNAME"));
    name->setDataFieldDescript(addresses_.fieldByName(QStringLiteral("LNAME"))->displayLabel());
    panel().AddObject(std::unique_ptr<layout::TKGraphicControl>(name), {5, 40, 100, 20});
    panel().RefreshData();
    EXPECT_EQ(name->caption(), "Smith");
    // Counter values are compared to this start, so the test holds whatever the counter begins at.
    const qint32 start = counter->currentValue();

    struct Step {
        const char* button;
        const char* record;
        int counted;  // labels counted since the start
    };
    // "Previous" counts a label as "next" does; "first" starts again.
    const Step steps[] = {{"RecordNext", "Jones", 1}, {"RecordNext", "Brown", 2}, {"RecordPrev", "Jones", 3},
                          {"RecordLast", "Brown", 4}, {"RecordFirst", "Smith", 0}, {"RecordNext", "Jones", 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button);
        control(step.button)->click();
        EXPECT_EQ(name->caption(), step.record);
        // Checking after every step catches both a missed step and a double step.
        EXPECT_EQ(counter->currentValue(), start + step.counted);
    }
}

TEST_F(LabelDesignTest, TheDefaultFontComesFromTheSettingsAndIsWrittenOnlyOnOk)
{
    // Writes into the settings file the designer reads when it opens, so each open below sees the
    // values written just before it.
    platform::IniFile settings(platform::SettingsFile());
    const QString section = QStringLiteral("Label");
    // A size the file should not hold falls back to 10.
    for (const char* size : {"0", "-4", "abc"}) {
        SCOPED_TRACE(size);
        settings.writeString(section, QStringLiteral("DefaultFontSize"), QLatin1String(size));
        // Italic is still read while the bad size falls back, so one bad key does not discard the
        // others.
        settings.writeString(section, QStringLiteral("DefaultFontItalic"), QStringLiteral("1"));
        open(4.0f, 2.0f);
        // The expected strings show the format: name, size, "pt ", then ", italic" or ", bold" for
        // each style that is on.
        EXPECT_EQ(control<QPushButton>("DefaultFontbutton")->text(), "Default Font: Arial, 10 pt , italic");
        EXPECT_EQ(panel().layoutFont().size(), 10);
        EXPECT_TRUE(panel().layoutFont().italic);
    }
    settings.writeString(section, QStringLiteral("DefaultFontSize"), QStringLiteral("12"));
    settings.writeString(section, QStringLiteral("DefaultFontItalic"), QStringLiteral("0"));
    open(4.0f, 2.0f);
    // A byte snapshot of the file, used to prove that Cancel writes nothing.
    const QByteArray before = labeltest::readFile(platform::SettingsFile());

    // Cancel writes nothing and changes nothing.
    whenModal<layout::TKFontDialog>([](layout::TKFontDialog* dialog) {
        dialog->Bold->setChecked(true);
        dialog->reject();
    });
    control<QPushButton>("DefaultFontbutton")->click();
    EXPECT_EQ(labeltest::readFile(platform::SettingsFile()), before);
    // Still 12 pt with no bold: the rejected dialog changed nothing.
    EXPECT_EQ(control<QPushButton>("DefaultFontbutton")->text(), "Default Font: Arial, 12 pt ");

    whenModal<layout::TKFontDialog>([](layout::TKFontDialog* dialog) {
        dialog->Bold->setChecked(true);
        // OK with 14 pt and bold writes the size, bold on and italic off, and the button shows
        // them.
        dialog->FontSize->setValue(14);
        dialog->accept();
    });
    control<QPushButton>("DefaultFontbutton")->click();
    EXPECT_EQ(control<QPushButton>("DefaultFontbutton")->text(), "Default Font: Arial, 14 pt , bold");
    EXPECT_EQ(settings.readInteger(section, QStringLiteral("DefaultFontSize"), 0), 14);
    EXPECT_TRUE(settings.readBool(section, QStringLiteral("DefaultFontBold"), false));
    // Each default passed to readBool is the opposite of the expected value, so a missing key
    // cannot pass.
    EXPECT_FALSE(settings.readBool(section, QStringLiteral("DefaultFontItalic"), true));
    // New text takes it.
    auto* counter = static_cast<layout::TKCounterLabel*>(panel().createWithTool(TLPanelState::psCounterLabel, {5, 5, 60, 20}));
    // Objects made after the change take the new default font.
    EXPECT_EQ(counter->font().size(), 14);
    EXPECT_TRUE(counter->font().bold);
}

TEST_F(LabelDesignTest, ChangingToANarrowLayoutByHandRemovesTheFirstPostNetBarcode)
{
    // A 4 by 2 label with one text object; the two PostNet barcodes drawn below it become objects
    // 1 and 2.
    open(4.0f, 2.0f, QStringLiteral("RR"), false, labeltest::textLayout({QStringLiteral("Hello")}));
    control("DrawPostNetBarCodeButton")->click();
    drag({150, 100}, {300, 130});
    control("DrawPostNetBarCodeButton")->click();
    drag({150, 150}, {300, 180});
    ASSERT_EQ(surface().count(), 3);
    // The pointer is kept to prove that this same object survives the change.
    layout::TKGraphicControl* second = surface().object(2);
    whenModal<labels::TChooseLabelLayout>([](labels::TChooseLabelLayout* dialog) {
        // Manual entry in the chooser leads to the label edit dialog. There 2.5 by 1 inch is
        // typed, each field is left with Return, and OK is pressed.
        dialog->findChild<QRadioButton*>(QStringLiteral("EnterLayoutManually"))->setChecked(true);
        dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    whenModal<labels::TLabelEdit>([](labels::TLabelEdit* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "User Defined Label Layout");
        for (auto [name, value] : {std::pair{"elblwidth", "2.5"}, std::pair{"elblHeight", "1"}}) {
            auto* edit = dialog->findChild<labels::LengthEdit*>(QLatin1String(name));
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QLatin1String(value));
            QTest::keyClick(edit, Qt::Key_Return);
        }
        dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    control<QPushButton>("ChangeLayoutButton")->click();
    // Only the warning is shown, not the refusal. The first barcode (object 1) is removed and the
    // second one moves to index 1.
    EXPECT_EQ(told(user_), QStringList{QStringLiteral("Warning: ") + kNarrow});
    // 2.5 × 96 = 240 by 1 × 96 = 96.
    EXPECT_EQ(panel().size(), QSize(240, 96));
    ASSERT_EQ(surface().count(), 2);
    EXPECT_EQ(surface().object(1), second);
    // Objects beyond the new edges are moved in.
    EXPECT_EQ(second->top(), 96 - 10);
    // A hand-made layout changes the template caption, disables ShowArt, marks the label changed,
    // and comes back with maker "USER".
    EXPECT_EQ(text("TemplateType"), "User Defined Label Layout");
    EXPECT_FALSE(control("ShowArt")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("SaveButton")->isVisible());
    LabelDesignRequest back;
    designer_->takeResult(back);
    EXPECT_FLOAT_EQ(back.setup.labelWidth, 2.5f);
    EXPECT_EQ(back.setup.maker, "USER");
}

TEST_F(LabelDesignTest, TheWindowSeesTheKeysFirst)
{
    // An 8 by 10 inch label is 768 by 960 pixels, well beyond the 592 by 423 window, so the scroll
    // box gets a vertical range. processEvents lets the resize settle before the maximum is read.
    open(8.0f, 10.0f, QStringLiteral("SR"), false,
         labeltest::textLayout({QStringLiteral("One"), QStringLiteral("Two")}));
    designer_->resize(592, 423);
    QCoreApplication::processEvents();
    auto* bar = designer_->ScrollBox1->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QToolButton* grid = control("ShowGrid");
    // The focus sits on a toolbar button, yet End, Home and PageDown still scroll the box, so the
    // window handles these keys before the focused control. PageDown moves by one singleStep.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(grid, Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(grid, Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), bar->singleStep());

    // Del reaches the surface from whichever control has the focus.
    panel().handle().AddToSelection(surface().object(0));
    QTest::keyClick(grid, Qt::Key_Delete);
    ASSERT_EQ(surface().count(), 1);
    EXPECT_EQ(static_cast<layout::TKPLabel*>(surface().object(0))->caption(), "Two");
    // Not while the description is being typed.
    panel().handle().AddToSelection(surface().object(0));
    // In the description, Del edits text, and the selected object stays.
    control<QLineEdit>("LabelSetupDescription")->setFocus();
    QTest::keyClick(control<QLineEdit>("LabelSetupDescription"), Qt::Key_Delete);
    EXPECT_EQ(surface().count(), 1);
}
