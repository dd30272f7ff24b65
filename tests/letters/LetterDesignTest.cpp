// The letter editor, driven as a user drives it: the toolbar's effect on
// the text, merge fields, find and replace keeping formats, page breaks, the
// paragraph and page settings, the default font, RTF files, the spell check
// over a dictionary of our own, the underline as one types, and the letter
// saved and read again through the letters window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "LetterTestSupport.h"
#include "SpellTestSupport.h"
#include "app/AppTestSupport.h"
#include "app/MainWindowSupport.h"
#include "data/SystemTables.h"
#include "letters/LetterEditorView.h"
#include "letters/LetterFindDialog.h"
#include "letters/LetterMemo.h"
#include "letters/LetterPageDialog.h"
#include "letters/LetterRuler.h"
#include "letters/LetterSpelling.h"
#include "letters/Parprop.h"
#include "letters/Qpletr.h"
#include "letters/Qpletrd.h"
#include "letters/Qpletrpv.h"
#include "letters/Spellchk.h"
#include "platform/PrintTestSupport.h"
#include "platform/print/PrintSetup.h"
#include "platform/print/ScriptedPrinterService.h"
#include "platform/richtext/RichTextFormats.h"
#include "platform/richtext/Rtf.h"

using letters::LetterEditorView;
using letters::TLetterDesign;
using letters::TParagraphPropDlg;

namespace {

// A missing child fails the test with its name, but nullptr is still returned to the caller.
template <class T>
T* child(QObject* window, const char* name)
{
    T* found = window->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Waits until `done` holds (or about two seconds have passed).
bool waitFor(const std::function<bool()>& done)
{
    // qWaitFor keeps processing events while it polls, so queued work in the dialogs can run.
    return QTest::qWaitFor(done, 2000);
}

// The data folder holds one John Smith address record, which the preview merges with. The spell
// dictionary is set to "tiny" before start(), so the editor opens with it.
class LetterDesignTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QDir().mkpath(home_.path() + QStringLiteral("DATA"));
        makeAddressFile(dataPath("add0001.DBF"), {{{"FNAME", "John"}, {"LNAME", "Smith"}}});
        settings().writeString(QStringLiteral("Letter"), QStringLiteral("SpellDictionary"), QStringLiteral("tiny"));
        start();
    }
    void TearDown() override
    {
        // The editor has window_ as its parent, so it is deleted before the base TearDown takes
        // the main window down.
        design_.reset();
        MainWindowTest::TearDown();
    }

    // The editor on letter_, shown.
    TLetterDesign& open(bool isNew = false)
    {
        // Replacing design_ deletes any editor opened earlier in the same test before the new one
        // is made on letter_.
        design_ = std::make_unique<TLetterDesign>(*window_, letter_, isNew, window_.get());
        design_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(design_.get()));
        return *design_;
    }
    LetterEditorView& view() { return design_->editor(); }
    QAction* action(const char* name) { return child<QAction>(design_.get(), name); }
    // The anchor goes at `from` and the cursor ends at `to`, so (5, 5) is a bare cursor with no
    // selection.
    void select(int from, int to)
    {
        QTextCursor cursor(&letter_.document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        view().setTextCursor(cursor);
    }
    // A cursor's charFormat is the format of the character before it, so position + 1 gives the
    // format of the character at `position`.
    QTextCharFormat formatAt(int position)
    {
        QTextCursor cursor(&letter_.document());
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }
    QString text() const { return letter_.document().toPlainText(); }
    QString userDictionary() const
    {
        QFile file(home_.path() + QStringLiteral("quillpu.dct"));
        // "(missing)" tells an absent file apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(missing)");
    }

    TinyDictionaryFolder dictionaries_;
    platform::RichTextDocument letter_;
    std::unique_ptr<TLetterDesign> design_;
};

// "Dear " plain, "frend" bold, ", my " plain, "FRIEND" italic, "." plain.
void makeFormattedLetter(platform::RichTextDocument& letter)
{
    makeLetter(letter, {});
    QTextCursor cursor(&letter.document());
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Times New Roman")});
    plain.setFontPointSize(12);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic = plain;
    italic.setFontItalic(true);
    cursor.insertText(QStringLiteral("Dear "), plain);
    cursor.insertText(QStringLiteral("frend"), bold);
    cursor.insertText(QStringLiteral(", my "), plain);
    cursor.insertText(QStringLiteral("FRIEND"), italic);
    cursor.insertText(QStringLiteral("."), plain);
    letter.relayout();
}

TEST_F(LetterDesignTest, TheWindowOffersWhatItShould)
{
    makeLetter(letter_, {QStringLiteral("Hello")});
    TLetterDesign& design = open();
    EXPECT_EQ(design.windowTitle(), "Letter Designer");
    auto* fields = child<QComboBox>(&design, "InsertFieldCombo");
    // The field list holds 25 entries, and "Full Name" is chosen to begin with.
    EXPECT_EQ(fields->count(), 25);
    EXPECT_EQ(fields->currentText(), "Full Name");
    EXPECT_EQ(child<QWidget>(&design, "FontCombo")->toolTip(), "Font");
    EXPECT_EQ(child<QWidget>(&design, "FontSizeCombo")->toolTip(), "Font Size");
    const std::vector<std::pair<const char*, QKeySequence>> keys = {
        {"Find1", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"Replace1", QKeySequence(Qt::CTRL | Qt::Key_R)},
        {"mnuSpell", QKeySequence(Qt::Key_F7)},
    };
    for (const auto& [name, sequence] : keys)
        EXPECT_EQ(action(name)->shortcut(), sequence) << name;
    EXPECT_TRUE(action("mnuSpell")->isEnabled());
    EXPECT_EQ(action("mnuWordWrap")->text(), "&Word Wrap is OFF");
    EXPECT_TRUE(child<QAction>(&design, "dictionary_tiny")->isChecked());
}

// Each action runs on "world" (6 to 11) in the first paragraph. Character formats must reach
// position 6 and not position 0. Alignment must reach the first paragraph and not the last,
// "Second". The action's checked state must follow the selection.
TEST_F(LetterDesignTest, ToolbarActionsFormatTheSelectionOnly)
{
    struct Case {
        const char* action;
        std::function<bool(const QTextCharFormat&, const QTextBlockFormat&)> applied;
    };
    const std::vector<Case> cases = {
        {"actBold", [](const QTextCharFormat& f, const QTextBlockFormat&) { return f.fontWeight() == QFont::Bold; }},
        {"actItalic", [](const QTextCharFormat& f, const QTextBlockFormat&) { return f.fontItalic(); }},
        {"actUnderline", [](const QTextCharFormat& f, const QTextBlockFormat&) { return f.fontUnderline(); }},
        {"actAlignCenter",
         [](const QTextCharFormat&, const QTextBlockFormat& b) { return b.alignment() == Qt::AlignHCenter; }},
        {"actAlignRight",
         [](const QTextCharFormat&, const QTextBlockFormat& b) { return bool(b.alignment() & Qt::AlignRight); }},
        {"actAlignJustify",
         [](const QTextCharFormat&, const QTextBlockFormat& b) { return b.alignment() == Qt::AlignJustify; }},
    };
    for (const Case& each : cases) {
        makeLetter(letter_, {QStringLiteral("Hello world"), QStringLiteral("Second")});
        open();
        select(6, 11);  // "world"
        action(each.action)->trigger();
        const QTextBlockFormat first = letter_.document().firstBlock().blockFormat();
        EXPECT_TRUE(each.applied(formatAt(6), first)) << each.action;
        EXPECT_FALSE(each.applied(formatAt(0), letter_.document().lastBlock().blockFormat())) << each.action;
        EXPECT_TRUE(action(each.action)->isChecked()) << each.action;
    }
    // Bold again takes it off.
    makeLetter(letter_, {QStringLiteral("Hello world")});
    open();
    select(6, 11);
    action("actBold")->trigger();
    action("actBold")->trigger();
    EXPECT_EQ(formatAt(6).fontWeight(), QFont::Normal);
}

TEST_F(LetterDesignTest, FontSizeAndColourApplyToTheSelection)
{
    makeLetter(letter_, {QStringLiteral("Hello world")});
    TLetterDesign& design = open();
    select(0, 5);
    auto* size = child<QComboBox>(&design, "FontSizeCombo");
    size->setCurrentText(QStringLiteral("18"));
    // setCurrentText does not emit textActivated, which only a user's choice sends, so the signal
    // is emitted by hand.
    emit size->textActivated(QStringLiteral("18"));
    EXPECT_EQ(formatAt(0).fontPointSize(), 18);
    EXPECT_EQ(formatAt(6).fontPointSize(), 12);
    emit size->textActivated(QStringLiteral("huge"));  // not a size: nothing changes
    EXPECT_EQ(formatAt(0).fontPointSize(), 18);
    // Setting the font combo's current font applies the family to the selection without any
    // activation signal.
    child<QFontComboBox>(&design, "FontCombo")->setCurrentFont(QFont(QStringLiteral("Liberation Mono")));
    EXPECT_EQ(formatAt(0).fontFamilies().toStringList().value(0), "Liberation Mono");
    // The scripted user answers the colour dialog with red. problems() stays empty when nothing
    // unexpected was asked.
    user_.answerColor(Qt::red);
    action("actColor")->trigger();
    EXPECT_EQ(formatAt(0).foreground().color(), QColor(Qt::red));
    EXPECT_NE(formatAt(6).foreground().color(), QColor(Qt::red));
    EXPECT_TRUE(user_.problems().isEmpty());
}

TEST_F(LetterDesignTest, InsertFieldPutsTheBracketedNameAtTheCursor)
{
    makeLetter(letter_, {QStringLiteral("Dear ,")});
    TLetterDesign& design = open();
    select(5, 5);
    auto* fields = child<QComboBox>(&design, "InsertFieldCombo");
    // Index 0 is already current, so this shows that activating the chosen field again still
    // inserts it.
    emit fields->activated(0);  // the field already chosen inserts too
    EXPECT_EQ(text(), "Dear [Full Name],");
    const int city = int(fields->findText(QStringLiteral("City+State+Zip")));
    emit fields->activated(city);
    EXPECT_EQ(text(), "Dear [Full Name][City+State+Zip],");
    // 5 + 11 characters of "[Full Name]" + 16 of "[City+State+Zip]" leave the cursor at 32.
    EXPECT_EQ(view().textCursor().position(), 32);
}

TEST_F(LetterDesignTest, ReplaceAllKeepsTheFormatOfEachFoundTextAndNeverLoops)
{
    struct Case {
        const char* find;
        const char* replacement;
        bool matchCase;
        const char* result;
        int count;
    };
    // "r" to "rr" puts the search text back into each replacement, yet the count stays at the 3
    // original matches: the search goes on after each inserted text. Without match case, "friend"
    // finds FRIEND, and "e" finds the E in FRIEND as well.
    const std::vector<Case> cases = {
        {"frend", "friend", false, "Dear friend, my FRIEND.", 1},
        {"friend", "pal", false, "Dear frend, my pal.", 1},
        {"r", "rr", false, "Dearr frrend, my FrrIEND.", 3},
        {"FRIEND", "best FRIEND", true, "Dear frend, my best FRIEND.", 1},
        {"e", "", false, "Dar frnd, my FRIND.", 3},
    };
    for (const Case& each : cases) {
        makeFormattedLetter(letter_);
        open();
        letters::LetterFindDialog dialog(view(), letters::LetterFindDialog::Mode::Replace, design_.get());
        child<QLineEdit>(&dialog, "FindText")->setText(QString::fromLatin1(each.find));
        child<QLineEdit>(&dialog, "ReplaceText")->setText(QString::fromLatin1(each.replacement));
        child<QCheckBox>(&dialog, "MatchCase")->setChecked(each.matchCase);
        EXPECT_EQ(dialog.replaceAll(), each.count) << each.find;
        EXPECT_EQ(text(), QString::fromLatin1(each.result)) << each.find;
    }
    // The replacements took the format of the first character found.
    makeFormattedLetter(letter_);
    open();
    letters::LetterFindDialog dialog(view(), letters::LetterFindDialog::Mode::Replace, design_.get());
    child<QLineEdit>(&dialog, "FindText")->setText(QStringLiteral("friend"));
    child<QLineEdit>(&dialog, "ReplaceText")->setText(QStringLiteral("pal"));
    child<QPushButton>(&dialog, "FindNextButton")->click();
    EXPECT_EQ(view().textCursor().selectedText(), "FRIEND");  // searching "friend" finds FRIEND
    child<QPushButton>(&dialog, "ReplaceButton")->click();
    EXPECT_EQ(text(), "Dear frend, my pal.");
    EXPECT_TRUE(formatAt(15).fontItalic());
    EXPECT_EQ(user_.messageTexts().last(), "\"friend\" was not found.");  // the next find found no more
}

// "one two one two" with the cursor at 5: the first find selects "one" at 8, and the next goes
// round to 0. "three" is not found and is reported once.
TEST_F(LetterDesignTest, FindStartsAtTheCursorAndGoesRoundOnce)
{
    makeLetter(letter_, {QStringLiteral("one two one two")});
    open();
    select(5, 5);
    letters::LetterFindDialog dialog(view(), letters::LetterFindDialog::Mode::Find, design_.get());
    child<QLineEdit>(&dialog, "FindText")->setText(QStringLiteral("one"));
    EXPECT_FALSE(child<QLineEdit>(&dialog, "ReplaceText")->isVisibleTo(&dialog));
    ASSERT_TRUE(dialog.findNext());
    EXPECT_EQ(view().textCursor().selectionStart(), 8);
    ASSERT_TRUE(dialog.findNext());
    EXPECT_EQ(view().textCursor().selectionStart(), 0);
    child<QLineEdit>(&dialog, "FindText")->setText(QStringLiteral("three"));
    EXPECT_FALSE(dialog.findNext());
    EXPECT_EQ(user_.messageTexts(), QStringList{QStringLiteral("\"three\" was not found.")});
    // Ctrl+F and Ctrl+R open the dialogs.
    bool found = false;
    // whenModal handles the next modal dialog of that type. Here it records the title and closes
    // the dialog that Ctrl+F opens.
    whenModal<letters::LetterFindDialog>([&](letters::LetterFindDialog* shown) {
        found = shown->windowTitle() == QLatin1String("Find");
        shown->reject();
    });
    QTest::keyClick(design_.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(found);
}

// About 18,000 characters in one paragraph, so the word sits far below the first screen.
TEST_F(LetterDesignTest, AWordFoundFarDownIsScrolledIntoView)
{
    // One paragraph, far taller than the window, with the word at its end.
    makeLetter(letter_, {QStringLiteral("hello world ").repeated(1500) + QStringLiteral("needle")});
    open();
    const int start = view().verticalScrollBar()->value();
    letters::LetterFindDialog dialog(view(), letters::LetterFindDialog::Mode::Find, design_.get());
    child<QLineEdit>(&dialog, "FindText")->setText(QStringLiteral("needle"));
    ASSERT_TRUE(dialog.findNext());
    const QTextBlock block = letter_.document().lastBlock();
    const QTextLine line = block.layout()->lineAt(block.layout()->lineCount() - 1);
    const QRectF paragraph = letter_.document().documentLayout()->blockBoundingRect(block);
    // The top of the last line in scene coordinates: page margin plus the paragraph's position
    // plus the line's y within it.
    const QPointF top(letter_.pageLayout().marginLeft + paragraph.left(),
                      letter_.pageLayout().marginTop + paragraph.top() + line.y());
    const int shownAt = view().mapFromScene(top).y();
    EXPECT_GE(shownAt, 0);
    EXPECT_LT(shownAt, view().viewport()->height());
    EXPECT_GT(view().verticalScrollBar()->value(), start);
}

// Position 10 lies in "Page two". A No leaves one page. A Yes gives that paragraph a break-before
// rather than adding a paragraph, and the first paragraph keeps its automatic break. Both
// questions are recorded, and the second carries the text and title checked.
TEST_F(LetterDesignTest, APageBreakMarksTheParagraphAtTheCursorAfterAYes)
{
    makeLetter(letter_, {QStringLiteral("Page one"), QStringLiteral("Page two")});
    open();
    select(10, 10);
    user_.answerNo();
    action("InsertPageBreak1")->trigger();
    EXPECT_EQ(letter_.pageCount(), 1);
    user_.answerYes();
    action("InsertPageBreak1")->trigger();
    EXPECT_EQ(letter_.document().lastBlock().blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_EQ(letter_.document().firstBlock().blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_Auto);
    EXPECT_EQ(letter_.document().blockCount(), 2);
    EXPECT_EQ(letter_.pageCount(), 2);
    ASSERT_EQ(user_.shown().size(), 2u);
    EXPECT_EQ(user_.shown().at(1).message.text, "Insert a page break?");
    EXPECT_EQ(user_.shown().at(1).message.title, "PAGE BREAK");
}

TEST_F(LetterDesignTest, TheRulerShowsTheIndentsAndTabsAtTheCursor)
{
    makeLetter(letter_, {QStringLiteral("Plain"), QStringLiteral("Indented")});
    QTextBlockFormat format;
    // The margins here are given in twips, while the tab position is converted into the scaled
    // unit of Qt's tabs.
    format.setLeftMargin(720);
    format.setTextIndent(360);
    format.setRightMargin(1440);
    format.setTabPositions({QTextOption::Tab(2880 / platform::kTwipsPerScaledUnit, QTextOption::LeftTab)});
    QTextCursor(letter_.document().lastBlock()).setBlockFormat(format);
    TLetterDesign& design = open();
    auto* ruler = child<letters::LetterRuler>(&design, "WPRuler1");
    select(1, 1);
    EXPECT_EQ(ruler->marks(), (letters::LetterRuler::Marks{0, 0, 0, {}}));
    select(8, 8);
    // 1080 is the left margin plus the text indent, 720 + 360. The plain paragraph shows zeros and
    // no tabs.
    EXPECT_EQ(ruler->marks(), (letters::LetterRuler::Marks{1080, 720, 1440, {2880}}));
}

TEST(ParagraphDialogTexts, IndentsInInchesAndCentimetresPointsRoundedToEven)
{
    struct Case {
        int twips;
        const char* inches;
        const char* centimetres;
        const char* points;
    };
    // 720 twips are 0.50 inch (1440 to the inch) and 1.27 cm, and 36 points at 20 twips each. 250
    // and 270 give 12.5 and 13.5 points, which round to 12 and 14.
    const std::vector<Case> cases = {
        {720, "0.50", "1.27", "36"},  {240, "0.17", "0.42", "12"}, {250, "0.17", "0.44", "12"},  // 12.5 -> 12
        {270, "0.19", "0.48", "14"},  // 13.5 -> 14
        {-720, "-0.50", "-1.27", "-36"}, {0, "0.00", "0.00", "0"},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(TParagraphPropDlg::indentText(each.twips, false), each.inches) << each.twips;
        EXPECT_EQ(TParagraphPropDlg::indentText(each.twips, true), each.centimetres) << each.twips;
        EXPECT_EQ(TParagraphPropDlg::pointsText(each.twips), each.points) << each.twips;
    }
}

// The dialog tested without a main window: one paragraph with a left margin of 720 and space
// before of 240 twips. user_ catches the messages the dialog shows.
class ParagraphDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        makeLetter(letter_, {QStringLiteral("Paragraph")});
        QTextBlockFormat format;
        format.setLeftMargin(720);
        format.setTopMargin(240);
        cursor_.setBlockFormat(format);
    }
    QTextBlockFormat block() const { return letter_.document().firstBlock().blockFormat(); }
    template <class T>
    T* control(TParagraphPropDlg& dialog, const char* name)
    {
        return child<T>(&dialog, name);
    }
    // The text is typed over the field's selected contents, as a user would replace it.
    void type(TParagraphPropDlg& dialog, const char* edit, const char* text)
    {
        auto* line = control<QLineEdit>(dialog, edit);
        line->selectAll();
        QTest::keyClicks(line, QString::fromLatin1(text));
    }

    platform::ScriptedUserInterface user_;
    platform::RichTextDocument letter_;
    // cursor_ points into letter_'s document, so it has to be declared after letter_.
    QTextCursor cursor_{&letter_.document()};
};

// The space before of 240 twips shows as 12 points. Switching the unit to centimetres shows the
// 720 twips as 1.27. 2.54 cm is stored as 1440 twips.
TEST_F(ParagraphDialogTest, ShowsTheParagraphInEitherUnit)
{
    TParagraphPropDlg dialog(cursor_);
    EXPECT_EQ(dialog.windowTitle(), "Paragraph Properties");
    EXPECT_EQ(control<QLineEdit>(dialog, "LeftIndent")->text(), "0.50");
    EXPECT_EQ(control<QLineEdit>(dialog, "FirstIndent")->text(), "0.50");
    EXPECT_EQ(control<QLineEdit>(dialog, "SpaceBeforePts")->text(), "12");
    EXPECT_EQ(control<QComboBox>(dialog, "FirstIndentCombo")->currentText(), "Same as Left Indent");
    EXPECT_FALSE(control<QLineEdit>(dialog, "FirstIndent")->isEnabled());
    EXPECT_EQ(control<QLineEdit>(dialog, "LeftIndent")->toolTip(),
              "Specify left indent for the paragraph in inches");
    auto* units = control<QComboBox>(dialog, "ComboBox1");
    units->setCurrentIndex(1);
    emit units->activated(1);
    EXPECT_EQ(control<QLineEdit>(dialog, "LeftIndent")->text(), "1.27");
    EXPECT_EQ(control<QLineEdit>(dialog, "RightIndent")->toolTip(),
              "Specify right indent for the paragraph in centimeters");
    type(dialog, "LeftIndent", "2.54");
    dialog.accept();
    EXPECT_EQ(block().leftMargin(), 1440);  // round(2.54 x 566.929)
}

// While the first line is "Same as Left Indent", its field follows the left indent: 0.75 inch is
// 1080 twips for both. The stored text indent is 0, and the space before is kept.
TEST_F(ParagraphDialogTest, SameAsLeftIndentMeansNoExtraFirstLineIndent)
{
    TParagraphPropDlg dialog(cursor_);
    type(dialog, "LeftIndent", "0.75");
    EXPECT_EQ(control<QLineEdit>(dialog, "FirstIndent")->text(), "0.75");
    EXPECT_EQ(dialog.values().first, 1080);
    EXPECT_EQ(dialog.values().left, 1080);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(block().leftMargin(), 1080);
    EXPECT_EQ(block().textIndent(), 0);  // the first line starts with the others
    EXPECT_EQ(block().topMargin(), 240);
}

// The first-line field shows where the first line starts, 1440 - 720 = 720 twips = 0.50 inch, not
// the indent itself. Typing 1.5 inch puts the start at 2160, stored as the indent 2160 - 1440 =
// 720. A line height of 14 points becomes a minimum height of 280 twips.
TEST_F(ParagraphDialogTest, IndentedBySetsWhereTheFirstLineStarts)
{
    QTextBlockFormat hanging;
    hanging.setLeftMargin(1440);
    hanging.setTextIndent(-720);
    cursor_.setBlockFormat(hanging);
    TParagraphPropDlg dialog(cursor_);
    EXPECT_EQ(control<QComboBox>(dialog, "FirstIndentCombo")->currentText(), "Indented by");
    EXPECT_TRUE(control<QLineEdit>(dialog, "FirstIndent")->isEnabled());
    EXPECT_EQ(control<QLineEdit>(dialog, "FirstIndent")->text(), "0.50");
    type(dialog, "FirstIndent", "1.5");
    type(dialog, "LineHeightPts", "14");
    type(dialog, "SpaceAfterPts", "");
    dialog.accept();
    EXPECT_EQ(block().leftMargin(), 1440);
    EXPECT_EQ(block().textIndent(), 720);
    EXPECT_EQ(block().lineHeightType(), QTextBlockFormat::MinimumHeight);
    EXPECT_EQ(block().lineHeight() * platform::kTwipsPerScaledUnit, 280);
    EXPECT_EQ(block().bottomMargin(), 0);
    // Choosing "Same as Left Indent" brings the first line back.
    TParagraphPropDlg again(cursor_);
    auto* mode = control<QComboBox>(again, "FirstIndentCombo");
    mode->setCurrentIndex(0);
    emit mode->activated(0);
    EXPECT_FALSE(control<QLineEdit>(again, "FirstIndent")->isEnabled());
    again.accept();
    EXPECT_EQ(block().textIndent(), 0);
}

// Each bad value in Space Before is refused with a message and the dialog is not accepted. The
// left indent typed in the same dialog is not written either, and stays at 720.
TEST_F(ParagraphDialogTest, ATextThatIsNoNumberIsReportedAndNothingChanges)
{
    for (const char* bad : {"abc", "1e9", "-2"}) {
        TParagraphPropDlg dialog(cursor_);
        type(dialog, "LeftIndent", "1");
        type(dialog, "SpaceBeforePts", bad);
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << bad;
        EXPECT_EQ(user_.messageTexts().last(), QStringLiteral("'%1' is not a valid number here.").arg(QLatin1String(bad)));
        EXPECT_EQ(block().leftMargin(), 720) << bad;
    }
}

// The left and right margins add up to 8.25 inch on the letter's paper. accept() is refused and
// the dialog stays visible until it is rejected, and the letter's RTF is unchanged.
TEST_F(LetterDesignTest, PageSettingsApplyToTheLetterAsItStands)
{
    makeLetter(letter_, {QStringLiteral("Keep this text"), QStringLiteral("and this")});
    open();
    const QByteArray before = platform::writeRtf(letter_);
    // Margins that leave no room are refused, and the dialog stays.
    whenModal<letters::LetterPageDialog>([&](letters::LetterPageDialog* dialog) {
        child<QDoubleSpinBox>(dialog, "MarginLeft")->setValue(4);
        child<QDoubleSpinBox>(dialog, "MarginRight")->setValue(4.25);
        dialog->accept();
        EXPECT_TRUE(dialog->isVisible());
        dialog->reject();
    });
    action("Page1")->trigger();
    EXPECT_EQ(platform::writeRtf(letter_), before);
    EXPECT_TRUE(user_.messageTexts().value(0).startsWith("The page margins leave no room for text"));

    whenModal<letters::LetterPageDialog>([&](letters::LetterPageDialog* dialog) {
        auto* paper = child<QComboBox>(dialog, "PaperCombo");
        EXPECT_EQ(paper->currentText(), "Letter (8.5 x 11 in)");
        paper->setCurrentIndex(paper->findText(QStringLiteral("A4 (210 x 297 mm)")));
        emit paper->activated(paper->currentIndex());
        child<QDoubleSpinBox>(dialog, "MarginLeft")->setValue(0.5);
        dialog->accept();
    });
    action("Page1")->trigger();
    // A4 is 11906 x 16838 twips. The new left margin of 0.5 inch is 720 twips, the right margin
    // keeps 1440, and the document's page width is the paper less both margins.
    const platform::PageLayoutTwips page = letter_.pageLayout();
    EXPECT_EQ(page.paperWidth, 11906);
    EXPECT_EQ(page.paperHeight, 16838);
    EXPECT_EQ(page.marginLeft, 720);
    EXPECT_EQ(page.marginRight, 1440);
    EXPECT_EQ(text(), "Keep this text\nand this");
    EXPECT_EQ(letter_.document().pageSize().width(), 11906 - 720 - 1440);
}

// The default font in the settings applies to text typed into a new letter, whose page stays the
// new-letter layout. An existing letter keeps its own page and its text's font.
TEST_F(LetterDesignTest, ANewLetterWritesInTheDefaultFontAndAnOldOneKeepsItsPage)
{
    platform::IniFile ini = settings();
    ini.writeString(QStringLiteral("Letter"), QStringLiteral("DefaultFontName"), QStringLiteral("Courier New"));
    ini.writeInteger(QStringLiteral("Letter"), QStringLiteral("DefaultFontSize"), 14);
    ini.writeBool(QStringLiteral("Letter"), QStringLiteral("DefaultFontBold"), true);
    letter_.setPageLayout(platform::newLetterLayout());
    open(true);
    QTest::keyClicks(view().viewport(), QStringLiteral("Typed"));
    EXPECT_EQ(text(), "Typed");
    EXPECT_EQ(formatAt(0).fontFamilies().toStringList().value(0), "Courier New");
    EXPECT_EQ(formatAt(0).fontPointSize(), 14);
    EXPECT_EQ(formatAt(0).fontWeight(), QFont::Bold);
    EXPECT_EQ(letter_.pageLayout(), platform::newLetterLayout());

    platform::PageLayoutTwips own = platform::newLetterLayout();
    own.paperWidth = 11906;
    own.marginLeft = 720;
    makeLetter(letter_, {QStringLiteral("Old letter")});
    letter_.setPageLayout(own);
    open(false);
    EXPECT_EQ(letter_.pageLayout(), own);
    EXPECT_EQ(formatAt(0).fontFamilies().toStringList().value(0), "Times New Roman");
}

// The item's text names the face, size and style. After a new font is chosen, the item and all
// four settings follow, with italic cleared. The text typed next uses that font.
TEST_F(LetterDesignTest, TheDefaultFontItemShowsAndKeepsTheFont)
{
    platform::IniFile ini = settings();
    ini.writeString(QStringLiteral("Letter"), QStringLiteral("DefaultFontName"), QStringLiteral("Times New Roman"));
    ini.writeInteger(QStringLiteral("Letter"), QStringLiteral("DefaultFontSize"), 12);
    ini.writeBool(QStringLiteral("Letter"), QStringLiteral("DefaultFontItalic"), true);
    makeLetter(letter_, {QStringLiteral("Text")});
    open();
    EXPECT_EQ(action("mnuDefaultFont")->text(), "&Default Font: Times New Roman, 12 pt , italic");
    QFont chosen(QStringLiteral("Courier New"));
    chosen.setPointSize(11);
    chosen.setBold(true);
    user_.answerFont(chosen);
    action("mnuDefaultFont")->trigger();
    EXPECT_EQ(action("mnuDefaultFont")->text(), "&Default Font: Courier New, 11 pt , bold");
    EXPECT_EQ(ini.readString(QStringLiteral("Letter"), QStringLiteral("DefaultFontName")), "Courier New");
    EXPECT_EQ(ini.readInteger(QStringLiteral("Letter"), QStringLiteral("DefaultFontSize"), 0), 11);
    EXPECT_TRUE(ini.readBool(QStringLiteral("Letter"), QStringLiteral("DefaultFontBold"), false));
    EXPECT_FALSE(ini.readBool(QStringLiteral("Letter"), QStringLiteral("DefaultFontItalic"), true));
    // Typing at the cursor now writes in it.
    QTest::keyClicks(view().viewport(), QStringLiteral("x"));
    EXPECT_EQ(formatAt(0).fontFamilies().toStringList().value(0), "Courier New");
}

// With wrapping at the window the document gets a negative page height, so no pages are laid out.
// Turning it off brings back the page's text size, and the RTF stays the same throughout.
TEST_F(LetterDesignTest, WordWrapAtTheWindowChangesOnlyTheView)
{
    makeLetter(letter_, {QString(400, QLatin1Char('w'))});
    open();
    const QByteArray before = platform::writeRtf(letter_);
    action("mnuWordWrap")->trigger();
    EXPECT_EQ(action("mnuWordWrap")->text(), "&Word Wrap is ON");
    EXPECT_TRUE(view().wordWrapAtWindow());
    EXPECT_LT(letter_.document().pageSize().height(), 0);  // no pages while wrapping at the window
    action("mnuWordWrap")->trigger();
    EXPECT_EQ(action("mnuWordWrap")->text(), "&Word Wrap is OFF");
    EXPECT_EQ(letter_.document().pageSize(), QSizeF(letter_.pageLayout().textWidth(), letter_.pageLayout().textHeight()));
    EXPECT_EQ(platform::writeRtf(letter_), before);
}

// Save As writes the same bytes writeRtf gives, and the file dialog asks for "rtf". A damaged file
// leaves the letter alone with a message. Insert puts the other letter's text at 5 and keeps this
// letter's page. Load takes both the text and the wider page.
TEST_F(LetterDesignTest, RtfFilesAreSavedLoadedAndInserted)
{
    makeFormattedLetter(letter_);
    open();
    const QString saved = home_.path() + QStringLiteral("saved.rtf");
    user_.answerFile(saved);
    action("SaveAsRTF1")->trigger();
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), platform::writeRtf(letter_));
    EXPECT_EQ(user_.shown().back().file.defaultExtension, "rtf");

    // A damaged file is refused and the letter stays as it is.
    const QString damaged = home_.path() + QStringLiteral("damaged.rtf");
    QFile bad(damaged);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{\\rtf1\\ansi {\\b unclosed");
    bad.close();
    const QByteArray before = platform::writeRtf(letter_);
    user_.answerFile(damaged);
    action("LoadRTF1")->trigger();
    EXPECT_EQ(platform::writeRtf(letter_), before);
    EXPECT_TRUE(user_.messageTexts().value(0).startsWith(QStringLiteral("The file ")));
    EXPECT_TRUE(user_.messageTexts().value(0).contains(QStringLiteral("cannot be read.\r\n")));

    // Insert brings the text in at the cursor; the letter keeps its page.
    platform::RichTextDocument other;
    makeLetter(other, {QStringLiteral("INSERTED")});
    platform::PageLayoutTwips wide = platform::newLetterLayout();
    wide.paperWidth = 20160;
    other.setPageLayout(wide);
    const QString insert = home_.path() + QStringLiteral("insert.rtf");
    QFile out(insert);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(platform::writeRtf(other));
    out.close();
    select(5, 5);
    user_.answerFile(insert);
    action("InsertRTF1")->trigger();
    EXPECT_EQ(text(), "Dear INSERTEDfrend, my FRIEND.");
    EXPECT_EQ(letter_.pageLayout(), platform::newLetterLayout());

    // Load replaces text and page.
    user_.answerFile(insert);
    action("LoadRTF1")->trigger();
    EXPECT_EQ(text(), "INSERTED");
    EXPECT_EQ(letter_.pageLayout(), wide);
    EXPECT_TRUE(user_.problems().isEmpty());
}

// "frend" is offered "friend", and replacing keeps its bold. "leter" replaced by itself moves on
// instead of stopping on it again. [Frist] is a merge field and is skipped. "Quillpost" is added
// to the user dictionary. "zorp" is passed over, and "hello" is known. The walk ends with "Spell
// check complete" and no selection.
TEST_F(LetterDesignTest, TheSpellCheckWalksReplacesSkipsAndAddsWords)
{
    makeFormattedLetter(letter_);  // "Dear frend, my FRIEND." with "frend" bold
    QTextCursor end(&letter_.document());
    end.movePosition(QTextCursor::End);
    end.insertBlock();
    end.insertText(QStringLiteral("The leter [Frist] Quillpost zorp hello"));
    open();
    std::vector<QString> words;
    std::vector<QStringList> offered;
    whenModal<letters::TSpellCheckDialog>([&](letters::TSpellCheckDialog* dialog) {
        auto* word = child<QLineEdit>(dialog, "Word");
        auto* replaceAs = child<QLineEdit>(dialog, "ReplaceAs");
        auto* list = child<QListWidget>(dialog, "WordList");
        const auto stopAt = [&](const char* expected) {
            EXPECT_TRUE(waitFor([&] { return word->text() == QLatin1String(expected); })) << expected;
            words.push_back(word->text());
            QStringList items;
            for (int i = 0; i < list->count(); ++i)
                items.append(list->item(i)->text());
            offered.push_back(items);
            EXPECT_EQ(view().textCursor().selectedText(), expected);
        };
        stopAt("frend");
        EXPECT_EQ(replaceAs->text(), "friend");
        child<QPushButton>(dialog, "Replace")->click();
        stopAt("leter");
        // Replacing a word by an unknown word goes on after it.
        replaceAs->setText(QStringLiteral("leter"));
        child<QPushButton>(dialog, "Replace")->click();
        stopAt("Quillpost");
        EXPECT_EQ(child<QPushButton>(dialog, "Replace")->text(), "Replace ");
        child<QPushButton>(dialog, "Addbutton")->click();
        stopAt("zorp");
        // Clearing the list row leaves no suggestion chosen before the walk moves to the next
        // word.
        list->setCurrentRow(-1);
        child<QPushButton>(dialog, "GetNextWordButton")->click();
    });
    action("mnuSpell")->trigger();
    EXPECT_EQ(words, (std::vector<QString>{"frend", "leter", "Quillpost", "zorp"}));
    EXPECT_TRUE(offered.at(0).contains(QStringLiteral("friend")));
    EXPECT_EQ(text(), "Dear friend, my FRIEND.\nThe leter [Frist] Quillpost zorp hello");
    EXPECT_EQ(formatAt(5).fontWeight(), QFont::Bold);  // "friend" in the format of "frend"
    EXPECT_EQ(user_.messageTexts(), QStringList{QStringLiteral("Spell check complete")});
    EXPECT_EQ(userDictionary(), "Quillpost\n");
    EXPECT_FALSE(view().textCursor().hasSelection());
    // The word added is no longer underlined; the others are.
    QStringList underlined;
    const QTextBlock last = letter_.document().lastBlock();
    // The underlines are extra formats on the block's layout, not in its text, and only "leter"
    // and "zorp" keep one.
    for (const QTextLayout::FormatRange& range : last.layout()->formats())
        underlined.append(last.text().mid(range.start, range.length));
    EXPECT_EQ(underlined, (QStringList{QStringLiteral("leter"), QStringLiteral("zorp")}));
}

// Two words are refused with a message and the dialog stays on them. A blank word adds nothing and
// moves on to "leter". Cancel ends the walk with no text changed and no selection.
TEST_F(LetterDesignTest, AddWordTakesOnlyASingleWordAndCancelStopsTheWalk)
{
    makeLetter(letter_, {QStringLiteral("frend leter")});
    open();
    QStringList stops;
    whenModal<letters::TSpellCheckDialog>([&](letters::TSpellCheckDialog* dialog) {
        auto* word = child<QLineEdit>(dialog, "Word");
        EXPECT_TRUE(waitFor([&] { return word->text() == QLatin1String("frend"); }));
        word->setText(QStringLiteral("two words"));
        child<QPushButton>(dialog, "Addbutton")->click();  // refused: the dialog stays on the word
        stops.append(word->text());
        word->setText(QStringLiteral("   "));
        child<QPushButton>(dialog, "Addbutton")->click();  // nothing to add: on to the next word
        stops.append(word->text());
        child<QPushButton>(dialog, "Cancelbutton")->click();
    });
    action("mnuSpell")->trigger();
    EXPECT_EQ(stops, (QStringList{QStringLiteral("two words"), QStringLiteral("leter")}));
    EXPECT_EQ(user_.messageTexts(),
              QStringList{QStringLiteral(
                  "\"two words\" is more than one word: only single words can be added to the user dictionary.")});
    EXPECT_EQ(userDictionary(), "");
    EXPECT_EQ(text(), "frend leter");
    EXPECT_FALSE(view().textCursor().hasSelection());
}

// The merge field and the known words leave nothing to ask about, so the completion message comes
// at once.
TEST_F(LetterDesignTest, ALetterWithoutUnknownWordsIsCompleteAtOnce)
{
    makeLetter(letter_, {QStringLiteral("Dear [First], hello world."), QString()});
    open();
    bool shown = false;
    whenModal<letters::TSpellCheckDialog>([&](letters::TSpellCheckDialog*) { shown = true; });
    action("mnuSpell")->trigger();
    EXPECT_EQ(user_.messageTexts(), QStringList{QStringLiteral("Spell check complete")});
    EXPECT_TRUE(user_.problems().isEmpty());
}

// With the "xx_XX" dictionary not installed, the spell check is disabled, its tooltip says why,
// and F7 shows nothing. Choosing "tiny" enables it and saves that choice in the settings.
TEST_F(LetterDesignTest, WithoutAMainDictionaryTheSpellCheckIsOffAndSaysWhy)
{
    settings().writeString(QStringLiteral("Letter"), QStringLiteral("SpellDictionary"), QStringLiteral("xx_XX"));
    makeLetter(letter_, {QStringLiteral("frend")});
    TLetterDesign& design = open();
    EXPECT_FALSE(action("mnuSpell")->isEnabled());
    EXPECT_TRUE(action("mnuSpell")->toolTip().contains(QStringLiteral("\"xx_XX\" is not installed")));
    QTest::keyClick(&design, Qt::Key_F7);
    EXPECT_TRUE(user_.shown().empty());
    // Choosing an installed dictionary turns it on, and is kept.
    child<QAction>(&design, "dictionary_tiny")->trigger();
    EXPECT_TRUE(action("mnuSpell")->isEnabled());
    EXPECT_EQ(settings().readString(QStringLiteral("Letter"), QStringLiteral("SpellDictionary")), "tiny");
}

// A folder where quillpu.dct should be makes the user dictionary impossible to write, so Add is
// disabled, with the reason in its tooltip.
TEST_F(LetterDesignTest, AUserDictionaryThatCannotBeWrittenTurnsOffAddWord)
{
    ASSERT_TRUE(QDir().mkpath(home_.path() + QStringLiteral("quillpu.dct")));  // a folder in its place
    makeLetter(letter_, {QStringLiteral("frend")});
    open();
    bool addEnabled = true;
    QString reason;
    whenModal<letters::TSpellCheckDialog>([&](letters::TSpellCheckDialog* dialog) {
        auto* add = child<QPushButton>(dialog, "Addbutton");
        addEnabled = add->isEnabled();
        reason = add->toolTip();
        dialog->reject();
    });
    action("mnuSpell")->trigger();
    EXPECT_FALSE(addEnabled);
    EXPECT_TRUE(reason.contains(QStringLiteral("cannot be written")));
}

TEST_F(LetterDesignTest, UnknownWordsAreUnderlinedAsOneTypesButNotMergeFields)
{
    makeLetter(letter_, {QString()});
    open();
    QTest::keyClicks(view().viewport(), QStringLiteral("Dear frend [Frist] hello"));
    // Only wave underlines count, the style the highlighter uses for unknown words. "[Frist]" is a
    // merge field and is not marked.
    const auto underlined = [&] {
        QStringList words;
        const QTextBlock block = letter_.document().firstBlock();
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline)
                words.append(block.text().mid(range.start, range.length));
        }
        return words;
    };
    EXPECT_EQ(underlined(), QStringList{QStringLiteral("frend")});
    // The underline is no part of the letter.
    EXPECT_FALSE(platform::writeRtf(letter_).contains("\\ul"));
    // A word added in the spell check is no longer marked.
    ASSERT_EQ(design_->speller()->addWord(QStringLiteral("frend")), std::nullopt);
    design_->highlighter().rehighlightAll();
    EXPECT_TRUE(underlined().isEmpty());
}

// 16 pixels become 12 points (16 x 72 / 96), 9 points stay 9, and the existing "Start " stays 12.
// The wait lasts until the pixel size is gone from the pasted text.
TEST_F(LetterDesignTest, TextPastedWithPixelSizesComesInInPoints)
{
    makeLetter(letter_, {QStringLiteral("Start ")});
    open();
    select(6, 6);
    auto* pasted = new QMimeData;
    pasted->setHtml(QStringLiteral("<span style=\"font-size:16px\">Big</span> <span style=\"font-size:9pt\">small</span>"));
    QApplication::clipboard()->setMimeData(pasted);
    QTest::keyClick(view().viewport(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return !formatAt(6).hasProperty(QTextFormat::FontPixelSize); }));
    EXPECT_EQ(text(), "Start Big small");
    EXPECT_EQ(formatAt(6).fontPointSize(), 12);  // 16 pixels at 96 to the inch
    EXPECT_EQ(formatAt(10).fontPointSize(), 9);
    EXPECT_EQ(formatAt(0).fontPointSize(), 12);
}

class LetterDesignThroughLettersWindowTest : public LetterDesignTest {
protected:
    // The handler is set before the button click that opens the modal letters window. It runs
    // `act` and then leaves the window through its Return button.
    void inLettersWindow(const std::function<void(letters::TqPLetters*)>& act)
    {
        whenModal<letters::TqPLetters>([act](letters::TqPLetters* window) {
            act(window);
            window->findChild<QPushButton*>(QStringLiteral("ReturnButton"))->click();
        });
        window_->LettersButtonClick();
    }
    // Runs `act` in the editor that `button` of the letters window opens.
    void inEditor(letters::TqPLetters* window, const char* button, const std::function<void(TLetterDesign*)>& act)
    {
        // `opened` shows that the button did open a modal editor.
        bool opened = false;
        whenModal<TLetterDesign>([&](TLetterDesign* design) {
            opened = true;
            act(design);
        });
        child<QPushButton>(window, button)->click();
        EXPECT_TRUE(opened) << button;
    }
    // Reads the rich text stored for the current record of the letters window.
    QString storedText(letters::TqPLetters* window)
    {
        platform::RichTextDocument stored;
        EXPECT_TRUE(window->LoadRichText(stored));
        return stored.document().toPlainText();
    }
};

TEST_F(LetterDesignThroughLettersWindowTest, OkAndTheCloseBoxStoreTheLetterCancelDropsIt)
{
    // The test runs with a scripted PDF printer as the default. The shared print setup is released
    // before and after. Setting the service back to nullptr ends the use of the local `printers`
    // before it goes out of scope.
    platform::ScriptedPrinterService printers;
    printers.addPdfPrinter();
    printers.setDefaultPrinter(platform::kPdfPrinterName);
    platform::PrinterService::setCurrent(&printers);
    platform::PrintSetup::shared().release();
    inLettersWindow([&](letters::TqPLetters* window) {
        // A new letter starts with the description "{untitled}". OK stores the description and the
        // typed text as one record.
        inEditor(window, "NewLetter", [&](TLetterDesign* design) {
            EXPECT_EQ(child<QLineEdit>(design, "Description")->text(), "{untitled}");
            child<QLineEdit>(design, "Description")->setText(QStringLiteral("Greetings"));
            QTest::keyClicks(design->editor().viewport(), QStringLiteral("Hello [First]"));
            child<QPushButton>(design, "OKButton")->click();
        });
        ASSERT_EQ(window->letterTable().queryCount(), 1u);
        EXPECT_EQ(window->letterTable().fieldByName("DESCRIPT")->asString(), "Greetings");
        EXPECT_EQ(storedText(window), "Hello [First]");

        inEditor(window, "ModifyLetter", [&](TLetterDesign* design) {
            EXPECT_EQ(design->editor().document().toPlainText(), "Hello [First]");
            QTest::keyClicks(design->editor().viewport(), QStringLiteral("dropped "));
            child<QPushButton>(design, "Cancelbutton")->click();
        });
        EXPECT_EQ(storedText(window), "Hello [First]");

        inEditor(window, "ModifyLetter", [&](TLetterDesign* design) {
            QTest::keyClicks(design->editor().viewport(), QStringLiteral("Kept "));
            design->close();  // the close box keeps the letter
        });
        // The close box keeps the edit, and Cancel before it dropped its own. Text typed into a
        // reopened letter goes in at its start.
        EXPECT_EQ(storedText(window), "Kept Hello [First]");
    });
    platform::PrintSetup::shared().release();
    platform::PrinterService::setCurrent(nullptr);
}

// The preview merges the text as typed, not as stored, with the address record John Smith.
TEST_F(LetterDesignTest, PreviewShowsTheLetterAsEditedMergedWithTheRecord)
{
    makeLetter(letter_, {QString()});
    open();
    QTest::keyClicks(view().viewport(), QStringLiteral("Dear [First] [Last]"));
    QString merged;
    whenModal<letters::TRTFPreviewForm>([&](letters::TRTFPreviewForm* preview) {
        merged = preview->RTFFinal().document().toPlainText();
        preview->close();
    });
    child<QPushButton>(design_.get(), "Previewbutton")->click();
    EXPECT_EQ(merged, "Dear John Smith");
}

TEST_F(LetterDesignTest, ExecReportsOkAsTwoAndCancelAsMinusOne)
{
    makeLetter(letter_, {QStringLiteral("x")});
    // exec() returns 2 for OK and for the close box, and -1 for Cancel and for Escape.
    const std::vector<std::pair<std::function<void(TLetterDesign*)>, int>> cases = {
        {[](TLetterDesign* d) { child<QPushButton>(d, "OKButton")->click(); }, 2},
        {[](TLetterDesign* d) { child<QPushButton>(d, "Cancelbutton")->click(); }, -1},
        {[](TLetterDesign* d) { QTest::keyClick(d, Qt::Key_Escape); }, -1},
        {[](TLetterDesign* d) { d->close(); }, 2},
    };
    for (const auto& [act, expected] : cases) {
        // A fresh editor is made on the stack for each way of closing.
        TLetterDesign design(*window_, letter_, false, window_.get());
        whenModal<TLetterDesign>(act);
        EXPECT_EQ(design.exec(), expected);
    }
}

}  // namespace
