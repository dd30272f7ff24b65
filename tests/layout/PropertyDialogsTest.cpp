// The object property dialogs: their controls, limits and results, driven
// through the controls, and the real dialogs shown modally over a surface.
#include "LayoutTestSupport.h"

#include "layout/ColorCombo.h"
#include "layout/Kf3d.h"
#include "layout/Kfsel.h"
#include "layout/Kgetctr.h"
#include "layout/Kgetsym.h"
#include "layout/Kgettext.h"
#include "layout/Kimageb.h"
#include "layout/Kmlted.h"
#include "layout/Kplabel.h"
#include "layout/LayoutFontDialog.h"
#include "layout/SurfaceDialogs.h"
#include "layout/TAddressLayout.h"
#include "platform/TempProgramDir.h"
#include "platform/help/HelpBrowser.h"
#include "platform/help/HelpWindow.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace layout;

namespace {

// Answers the next modal dialog of type D with `answer` (which clicks a button).
template <class D>
void whenShown(std::function<void(D&)> answer)
{
    // The lambda is queued on the event loop, so it runs only once the next call enters the
    // dialog's modal loop; whenShown must therefore be called before the call that shows the
    // dialog, and each queued answer serves one dialog.
    QTimer::singleShot(0, [answer] {
        // qobject_cast gives null both when no modal widget is active and when the active one is
        // of another type, and either case is a failure.
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "the dialog was not shown";
            // Closing whatever modal widget is up lets its loop return, so the test goes on to
            // fail instead of waiting for a click that never comes.
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        // `answer` must end the dialog, usually by clicking OK or Cancel; otherwise the modal loop
        // keeps running.
        answer(*dialog);
    });
}

// Finds a push button by its object name; the result is null when the dialog has none, so a caller
// that clicks must check first or be sure it exists.
QPushButton* button(QWidget& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QLatin1String(name));
}

// Each case builds a dialog and checks its title, that it is at least the given size, that OK is
// the default button and that Help opens the page named after the topic number.
TEST(PropertyDialogs, EachDialogHasItsTitleSizeAndHelpTopic)
{
    TempProgramDir home;
    struct Case {
        std::function<std::unique_ptr<QDialog>()> make;
        const char* title;
        // A lower bound, since the dialog may be larger; {0, 0} leaves the size of the multi-line
        // editor unchecked.
        QSize size;
        int topic;
    };
    // The lambdas that take `font` by reference rely on it living until the loop below has made
    // every dialog.
    const LayoutFont font;
    const Case cases[] = {
        {[] { return std::make_unique<TGetLabelText>(QString()); }, "Text", {356, 133}, 40004},
        {[&] { return std::make_unique<TKFont3DEffects>(Effects3D(), font); }, "Text 3D Effects", {467, 338}, 40008},
        {[] { return std::make_unique<TKImageBrowser>(ImageChoice()); }, "Load Image File (BMP/WMF)", {534, 286},
         40003},
        {[] { return std::make_unique<TFieldSelectionBox>(QStringList{"Name"}, 0); }, "Select Field", {310, 249},
         40007},
        {[] { return std::make_unique<TGetCounter>(CounterSettings()); }, "Counter", {304, 247}, 40006},
        {[&] { return std::make_unique<TGetSymbol>(SymbolChoice{font, 0}, nullptr); }, "Symbol Selector",
         {474, 327}, 40005},
        {[&] { return std::make_unique<TMultiLineTextEditor>(QStringList(), font); }, "Multi-line Text Editor",
         {0, 0}, 40001},
    };
    for (const Case& c : cases) {
        // Labels any failure in this iteration with the dialog's title.
        SCOPED_TRACE(c.title);
        const std::unique_ptr<QDialog> dialog = c.make();
        EXPECT_EQ(dialog->windowTitle(), c.title);
        EXPECT_GE(dialog->width(), c.size.width());
        EXPECT_GE(dialog->height(), c.size.height());
        EXPECT_TRUE(button(*dialog, "OkButton")->isDefault());
        // Stops this case before the click below could go through a null button.
        ASSERT_NE(button(*dialog, "HelpButton"), nullptr);
        button(*dialog, "HelpButton")->click();
        // Only the file name of the help browser's source is compared, so where the help folder
        // lies does not matter.
        EXPECT_EQ(QFileInfo(platform::HelpWindow::instance()->browser()->source().toLocalFile()).fileName(),
                  QString::number(c.topic) + QStringLiteral(".html"));
    }
    // The help window opened by the clicks is deleted so it does not carry over into later tests.
    delete platform::HelpWindow::instance();
}

// editLabelText shows the dialog modally and gives the edited text on OK and no value on Cancel.
TEST(PropertyDialogs, TextDialogShowsAndReturnsTheText)
{
    SurfaceDialogs dialogs;
    whenShown<TGetLabelText>([](TGetLabelText& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Text");
        // The dialog starts with the text it was given.
        EXPECT_EQ(dialog.LabelText->text(), "old");
        dialog.LabelText->setText(QStringLiteral("new text"));
        button(dialog, "OkButton")->click();
    });
    EXPECT_EQ(dialogs.editLabelText(QStringLiteral("old")), QStringLiteral("new text"));

    whenShown<TGetLabelText>([](TGetLabelText& dialog) {
        dialog.LabelText->setText(QStringLiteral("thrown away"));
        button(dialog, "CancelButton")->click();
    });
    // Cancel discards the edit, giving no value rather than the typed text or the old one.
    EXPECT_EQ(dialogs.editLabelText(QStringLiteral("old")), std::nullopt);
}

TEST(PropertyDialogs, CounterDialogKeepsItsLimits)
{
    // repeatEach 3, startingNumber -20, textBefore "No. ", textAfter "!", leadingZeros 4, in the
    // order the checks below read them back.
    const CounterSettings settings{3, -20, QStringLiteral("No. "), QStringLiteral("!"), 4};
    TGetCounter dialog(settings);
    EXPECT_EQ(dialog.windowTitle(), "Counter");
    // settings() reads the values back from the controls, so this confirms each one reached its
    // control.
    const CounterSettings shown = dialog.settings();
    EXPECT_EQ(shown.repeatEach, 3);
    EXPECT_EQ(shown.startingNumber, -20);
    EXPECT_EQ(shown.textBefore, "No. ");
    EXPECT_EQ(shown.textAfter, "!");
    EXPECT_EQ(shown.leadingZeros, 4);

    // Out-of-range values are clamped by the controls: 0 repeats becomes 1, 10 leading zeros
    // becomes 9 and 1000 repeats becomes 999, while the starting number takes the largest int.
    dialog.RepeatFor->setValue(0);
    dialog.LeadingZeros->setValue(10);
    dialog.StartingNumber->setValue(2147483647);
    EXPECT_EQ(dialog.settings().repeatEach, 1);
    EXPECT_EQ(dialog.settings().leadingZeros, 9);
    EXPECT_EQ(dialog.settings().startingNumber, 2147483647);
    dialog.RepeatFor->setValue(1000);
    EXPECT_EQ(dialog.settings().repeatEach, 999);
}

TEST(PropertyDialogs, FieldSelectionOffersItsEntries)
{
    // Row 1 ("City") is selected at the start.
    TFieldSelectionBox dialog({QStringLiteral("Name"), QStringLiteral("City"), QStringLiteral("Zip")}, 1);
    EXPECT_EQ(dialog.windowTitle(), "Select Field");
    EXPECT_EQ(dialog.chosen(), 1);
    dialog.ListOfFields->setCurrentRow(2);
    EXPECT_EQ(dialog.chosen(), 2);

    // An index past the single entry leaves nothing selected: chosen() is -1 and OK stays
    // disabled, so OK cannot accept an empty choice.
    TFieldSelectionBox none({QStringLiteral("Name")}, 7);
    EXPECT_EQ(none.chosen(), -1);
    EXPECT_FALSE(button(none, "OkButton")->isEnabled());
}

TEST(PropertyDialogs, SymbolSelectorListsTheCharactersInTheChosenFont)
{
    LayoutFont wingdings;
    wingdings.name = QStringLiteral("Wingdings");
    wingdings.setSize(36);
    std::optional<LayoutFont> answer;
    LayoutFont offered;
    // The list starts at character 32, so entry '[' - 32 is 91 - 32 = 59; the callback is what the
    // font button calls: it records the font it is offered and returns `answer`, which stays empty
    // until set below.
    TGetSymbol dialog(SymbolChoice{wingdings, '[' - 32}, [&](const LayoutFont& font) {
        offered = font;
        return answer;
    });
    EXPECT_EQ(dialog.windowTitle(), "Symbol Selector");
    // Characters 32 to 0xFF give 255 - 32 + 1 = 224 entries, the first a space and the last 0xFF.
    ASSERT_EQ(dialog.SymbolList->count(), 224);
    EXPECT_EQ(dialog.SymbolList->item(0)->text(), " ");
    EXPECT_EQ(dialog.SymbolList->item(223)->text(), QString(QChar(0xFF)));
    EXPECT_EQ(dialog.SymbolList->currentRow(), 59);
    // The button shows the list's own 20 pt, not the 36 pt of the font given.
    EXPECT_EQ(dialog.Fontbutton->text(), "Wingdings, 20pt ");

    LayoutFont chosen = wingdings;
    chosen.name = QStringLiteral("Symbol");
    chosen.bold = true;
    chosen.italic = true;
    chosen.setSize(48);
    answer = chosen;
    dialog.Fontbutton->click();
    // The callback gets the dialog's current font, still the 36 pt Wingdings.
    EXPECT_EQ(offered, wingdings);
    EXPECT_EQ(dialog.Fontbutton->text(), "Symbol, 20pt Italic ") << "the list keeps its own size";
    dialog.SymbolList->setCurrentRow(10);
    // choice() returns the font the callback gave in full, its 48 pt included, though the button
    // shows 20 pt.
    EXPECT_EQ(dialog.choice().font, chosen);
    EXPECT_EQ(dialog.choice().entry, 10);

    // A character outside the list starts at the first entry.
    TGetSymbol outside(SymbolChoice{wingdings, -1}, {});
    // Entry -1 lies outside the list, so the choice falls back to 0; an empty callback is accepted
    // when the font button is never clicked.
    EXPECT_EQ(outside.choice().entry, 0);
}

TEST(PropertyDialogs, SymbolListColumnsFollowTheFontSize)
{
    // Point sizes paired with column counts at the edges of each band: 6 to 10 points give 14
    // columns, 11 to 20 give 10, 21 to 30 give 8, and both 5 and 73 give a single column.
    const std::pair<int, int> cases[] = {{5, 1}, {6, 14}, {10, 14}, {11, 10}, {20, 10}, {21, 8}, {30, 8}, {31, 6},
                                         {41, 4}, {51, 3}, {60, 3}, {61, 2}, {72, 2}, {73, 1}};
    for (const auto& [points, columns] : cases)
        EXPECT_EQ(TGetSymbol::columnsFor(points), columns) << points;
}

TEST(PropertyDialogs, ThreeDEffectsPreviewAtOnceAndCancelKeepsTheObject)
{
    // depthHighlight 0 and depthShadow 3 come first, as effects() reads them back below; the two
    // directions and three colours follow.
    const Effects3D effects{0, 3, THighlightDirection::hdUpLeft, TShadowDirection::sdDownRight, clAqua, clGray,
                            clBlack};
    LayoutFont font;
    TKFont3DEffects dialog(effects, font);
    EXPECT_EQ(dialog.windowTitle(), "Text 3D Effects");
    // The combos show each direction by name and each depth as its number.
    EXPECT_EQ(dialog.ShadowDirection->currentText(), "Lower Right");
    EXPECT_EQ(dialog.ShadowDepth->currentText(), "3");
    EXPECT_EQ(dialog.HighlightDirection->currentText(), "Upper Left");
    EXPECT_EQ(dialog.sample().caption(), "Sample");

    // The sample follows a change at once, before OK.
    dialog.ShadowDirection->setCurrentIndex(0);
    EXPECT_EQ(dialog.sample().effects().directionShadow, TShadowDirection::sdNone);
    dialog.HighLightDepth->setCurrentIndex(10);
    dialog.FontColorCombo->setColor(0x0000FF);
    dialog.HighLightColorCombo->setColor(0x123456);
    // effects() reads every control, so the untouched shadow depth still comes back as 3.
    const Effects3D chosen = dialog.effects();
    EXPECT_EQ(chosen.depthHighlight, 10);
    EXPECT_EQ(chosen.fontColor, 0x0000FF);
    EXPECT_EQ(chosen.colorHighlight, 0x123456);
    EXPECT_EQ(chosen.depthShadow, 3);

    // Through the object's menu: Cancel leaves the object as it was, OK takes the choice.
    LayoutSurface surface;
    SurfaceDialogs dialogs;
    // The surface shows its dialogs through `dialogs`, which is what the object's menu opens.
    surface.setDialogs(&dialogs);
    auto* text = layouttest::addObject<TKPLabel>(surface);
    text->setEffects(effects);
    whenShown<TKFont3DEffects>([](TKFont3DEffects& shown) {
        shown.ShadowDirection->setCurrentIndex(0);
        button(shown, "CancelButton")->click();
    });
    // Triggering the menu entry by its text opens the dialog modally, and the answer queued above
    // handles it.
    text->menu().trigger(u"3D Effects");
    // The preview changed inside the dialog, but Cancel leaves the object's effects as they were
    // given.
    EXPECT_EQ(text->effects(), effects);
    whenShown<TKFont3DEffects>([](TKFont3DEffects& shown) {
        shown.ShadowDirection->setCurrentIndex(0);
        shown.FontColorCombo->setColor(0x00FF00);
        button(shown, "OkButton")->click();
    });
    text->menu().trigger(u"3D Effects");
    EXPECT_EQ(text->effects().directionShadow, TShadowDirection::sdNone);
    // The font colour chosen in the dialog lands on the object's font, not in its effects.
    EXPECT_EQ(text->font().color, 0x00FF00);
}

TEST(PropertyDialogs, ThreeDEffectsKeepADepthWithoutAnEntry)
{
    const Effects3D effects{12, 3, THighlightDirection::hdUpLeft, TShadowDirection::sdDownRight, clAqua, clGray,
                            clBlack};
    TKFont3DEffects dialog(effects, LayoutFont());
    // 12 has no entry in the highlight depth list, so nothing is selected.
    EXPECT_EQ(dialog.HighLightDepth->currentIndex(), -1);
    dialog.ShadowDepth->setCurrentIndex(5);
    // An untouched depth without an entry is returned as given, while a depth picked in its list
    // is taken from the list.
    EXPECT_EQ(dialog.effects().depthHighlight, 12);
    EXPECT_EQ(dialog.effects().depthShadow, 5);
}

// Each test gets a fresh folder holding one readable 30 x 20 BMP, a .wmf that is not a metafile, a
// text file and a subfolder; `user` records the messages the dialog shows.
class ImageBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(folder.filePath(QStringLiteral("RED.BMP")), "BMP"));
        layouttest::writeBytes(folder.filePath(QStringLiteral("broken.wmf")), QByteArrayLiteral("not a metafile"));
        layouttest::writeBytes(folder.filePath(QStringLiteral("notes.txt")), QByteArrayLiteral("text"));
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    }

    QTemporaryDir folder;
    platform::ScriptedUserInterface user;
};

// Only the two picture files are listed, ordered without regard to case ("broken.wmf" before
// "RED.BMP", though 'R' comes before 'b' by code), and the subfolder appears in the folder list.
TEST_F(ImageBrowser, ListsPicturesAndPreviewsThem)
{
    // ImageChoice is path, stretch and autoSize; a starting path opens the folder it lies in.
    TKImageBrowser dialog(ImageChoice{folder.filePath(QStringLiteral("RED.BMP")), true, false});
    EXPECT_EQ(dialog.windowTitle(), "Load Image File (BMP/WMF)");
    ASSERT_EQ(dialog.FileList->count(), 2);
    EXPECT_EQ(dialog.FileList->item(0)->text(), "broken.wmf");
    EXPECT_EQ(dialog.FileList->item(1)->text(), "RED.BMP");
    EXPECT_TRUE(dialog.DirectoryList->findItems(QStringLiteral("sub"), Qt::MatchExactly).size() == 1);

    dialog.FileList->setCurrentRow(1);
    EXPECT_FALSE(dialog.previewPicture().isNull());
    // The chosen path is built on the folder's canonical path, so a temporary folder reached
    // through a link still compares equal.
    EXPECT_EQ(dialog.choice().path, QDir(folder.path()).canonicalPath() + QStringLiteral("/RED.BMP"));
    EXPECT_TRUE(user.messageTexts().isEmpty());

    // A file that cannot be read: the error, an empty preview, nothing chosen.
    dialog.FileList->setCurrentRow(0);
    // The failure is reported once, through the user interface, as "Error loading file!".
    EXPECT_EQ(user.messageTexts(), QStringList{"Error loading file!"});
    EXPECT_TRUE(dialog.previewPicture().isNull());
    EXPECT_TRUE(dialog.choice().path.isEmpty());
}

TEST_F(ImageBrowser, StretchAndAutoSizeExcludeEachOther)
{
    TKImageBrowser dialog(ImageChoice{QString(), true, false});
    // With no starting path the folder is set directly; row 1 is then RED.BMP.
    dialog.setFolder(folder.path());
    dialog.FileList->setCurrentRow(1);
    dialog.CBAutoSize->click();
    EXPECT_TRUE(dialog.CBAutoSize->isChecked());
    EXPECT_FALSE(dialog.CBStretch->isChecked());
    // Auto size shows the picture at its own 30 x 20.
    EXPECT_EQ(dialog.previewSize(), QSize(30, 20));
    dialog.CBStretch->click();
    EXPECT_TRUE(dialog.CBStretch->isChecked());
    EXPECT_FALSE(dialog.CBAutoSize->isChecked());
    // Stretch fills the image panel less 10 pixels in each direction.
    EXPECT_EQ(dialog.previewSize(), dialog.ImagePanel->size() - QSize(10, 10));
    const ImageChoice chosen = dialog.choice();
    EXPECT_TRUE(chosen.stretch);
    EXPECT_FALSE(chosen.autoSize);
}

TEST(PropertyDialogs, MultiLineEditorLimitsTypingButKeepsLongerText)
{
    TMultiLineTextEditor dialog({QStringLiteral("one"), QStringLiteral("two")}, LayoutFont());
    EXPECT_EQ(dialog.windowTitle(), "Multi-line Text Editor");
    EXPECT_EQ(dialog.lines(), (QStringList{"one", "two"}));

    // 253 characters stored; a line break would make 255.
    const QString full = QString(248, QLatin1Char('a')) + QStringLiteral("\nbbb");
    // The line break counts as two stored characters: 248 + 2 + 3 = 253, so one more Return would
    // reach 255, above the limit.
    ASSERT_EQ(TMultiLineTextEditor::storedLength(full), 253);
    dialog.Memo->setPlainText(full);
    dialog.Memo->moveCursor(QTextCursor::End);
    // Return is refused and the text stays as it was.
    QTest::keyClick(dialog.Memo, Qt::Key_Return);
    EXPECT_EQ(dialog.Memo->toPlainText(), full);
    // One more character makes 254, which is allowed; the next, 'd', is refused, so 254 is the
    // most that typing can reach.
    QTest::keyClicks(dialog.Memo, QStringLiteral("c"));
    EXPECT_EQ(TMultiLineTextEditor::storedLength(dialog.Memo->toPlainText()), 254);
    QTest::keyClicks(dialog.Memo, QStringLiteral("d"));
    EXPECT_EQ(TMultiLineTextEditor::storedLength(dialog.Memo->toPlainText()), 254);

    // A stored text longer than the limit is kept whole and can be shortened.
    const QStringList stored{QString(300, QLatin1Char('x'))};
    // 300 characters exceed the limit, yet they are loaded whole and returned unchanged.
    TMultiLineTextEditor longer(stored, LayoutFont());
    EXPECT_EQ(longer.lines(), stored);
    longer.Memo->moveCursor(QTextCursor::End);
    // Deleting works above the limit, but typing 'y' afterwards is refused, leaving 299.
    QTest::keyClick(longer.Memo, Qt::Key_Backspace);
    EXPECT_EQ(longer.lines().at(0).size(), 299);
    QTest::keyClicks(longer.Memo, QStringLiteral("y"));
    EXPECT_EQ(longer.lines().at(0).size(), 299);

    // No lines in gives no lines out, not one empty line.
    TMultiLineTextEditor empty({}, LayoutFont());
    EXPECT_TRUE(empty.lines().isEmpty());
}

TEST(PropertyDialogs, FontDialogReturnsStyleAndColourAndKeepsAnUnknownName)
{
    LayoutFont font;
    font.name = QStringLiteral("No Such Font Anywhere");
    font.setSize(12);
    font.color = 0x123456;
    TKFontDialog dialog(font);
    // An unchanged dialog returns the font it was given, even with a name no installed font has.
    EXPECT_EQ(dialog.font(), font) << "nothing changed, nothing returned different";
    // A colour that is not in the list is shown under "Custom".
    EXPECT_EQ(dialog.FontColor->currentText(), "Custom");

    dialog.FontSize->setValue(20);
    dialog.Bold->setChecked(true);
    dialog.FontColor->setColor(0x0000FF);
    LayoutFont chosen = dialog.font();
    EXPECT_EQ(chosen.name, "No Such Font Anywhere");
    EXPECT_EQ(chosen.size(), 20);
    EXPECT_TRUE(chosen.bold);
    EXPECT_EQ(chosen.color, 0x0000FF);

    // A real choice returns the family the combo reports, which may differ from the name asked for
    // when that font is not installed.
    dialog.FontName->setCurrentFont(QFont(QStringLiteral("Liberation Serif")));
    EXPECT_EQ(dialog.font().name, dialog.FontName->currentFont().family());
}

TEST(PropertyDialogs, ColourDropDownKeepsAColourOfItsOwn)
{
    ColorCombo combo;
    combo.setColor(0x808080);
    // 0x808080 is one of the named colours, "Gray".
    EXPECT_EQ(combo.currentText(), "Gray");
    combo.setColor(0x010203);
    EXPECT_EQ(combo.color(), 0x010203);
    // A second colour of its own replaces the first: there is one "Custom" entry, the last, and
    // the count stays 17.
    combo.setColor(0x040506);
    EXPECT_EQ(combo.findText(QStringLiteral("Custom")), combo.count() - 1);
    EXPECT_EQ(combo.count(), 17);
}

TEST(PropertyDialogs, AddressLayoutDialogIsTheSurfaces)
{
    SurfaceDialogs dialogs;
    AddressSwitches switches;
    switches.usePhone = false;
    whenShown<TAddressLayout>([](TAddressLayout& dialog) {
        dialog.PhoneCheck->setChecked(true);
        dialog.OKButton->click();
    });
    // editAddressLayout returns the switches on OK, so usePhone turned on in the dialog comes back
    // true.
    const std::optional<AddressSwitches> chosen = dialogs.editAddressLayout(switches);
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->usePhone);
}

TEST(PropertyDialogs, ColourDialogGoesThroughTheUserInterface)
{
    platform::ScriptedUserInterface user;
    user.answerColor(QColor(0x11, 0x22, 0x33));
    SurfaceDialogs dialogs;
    // QColor(0x11, 0x22, 0x33) comes back as 0x332211, red in the low byte and blue in the high
    // one.
    EXPECT_EQ(dialogs.chooseColor(clWhite), 0x332211);
    user.answerDialogCancelled();
    // A cancelled colour dialog gives no value.
    EXPECT_EQ(dialogs.chooseColor(clWhite), std::nullopt);
}

}  // namespace
