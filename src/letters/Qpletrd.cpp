/*
 * The letter designer: a modal dialog that edits, in place, a rich-text letter that belongs to its
 * caller, together with the letter's description. installLetterDesign registers it with TqPLetters
 * as the letter editor: a function that runs the dialog and reports whether it ended with Ok, so
 * the caller knows whether to store the letter. The constructor builds the controls, actions,
 * menus and toolbar, then wires them, loads the saved default font and opens a speller with a
 * spelling highlighter; the first show applies the letter's page and, for a new letter, the
 * default font. Menu and button handlers run through guarded(), so a failure is shown to the user.
 * The font boxes and format buttons follow the cursor through showFormatAtCursor.
 */
#include "letters/Qpletrd.h"

#include "data/AddressBook.h"
#include "data/Preferences.h"
#include "letters/LetterEditorView.h"
#include "letters/LetterFindDialog.h"
#include "letters/LetterMerge.h"
#include "letters/LetterPageDialog.h"
#include "letters/LetterRuler.h"
#include "letters/LetterSpelling.h"
#include "letters/Parprop.h"
#include "letters/Qpletrpv.h"
#include "letters/Spellchk.h"
#include "platform/help/Help.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/Rtf.h"
#include "platform/spell/Speller.h"
#include "platform/system/IniFile.h"
#include "platform/system/ProgramDir.h"
#include "platform/system/SettingsFile.h"
#include "platform/ui/DialogHelpers.h"
#include "platform/ui/FormPlacement.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ShowingErrors.h"
#include "platform/ui/UserInterface.h"
#include "platform/ui/WhatsThis.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace letters {
namespace {

// Help topic number passed to ShowHelpTopic by the Help button.
constexpr int kHelpContext = 1085;
constexpr int kDescriptionWidth = 50;
// Key in the letter section of the settings file that holds the chosen dictionary;
// kDefaultDictionary is used when the key is absent.
const QString kDictionaryKey = QStringLiteral("SpellDictionary");
const QString kDefaultDictionary = QStringLiteral("en_US");
// User word list, looked up in the program directory and given to every speller opened.
const QString kUserDictionary = QStringLiteral("quillpu.dct");
// Shared by the save, load and insert file dialogs.
const QString kRtfFilter = QStringLiteral("Rich Text Format (*.rtf)|*.rtf|All files|*.*");

// Runs a handler at Qt's edge: a failure is shown, never thrown on.
template <class Handler>
auto guarded(TLetterDesign* window, Handler handler)
{
    // The returned lambda takes no arguments, so it can be connected to clicked(bool) and
    // triggered(bool); Qt drops the extra argument.
    return [window, handler] { platform::runShowingError([&] { (window->*handler)(); }); };
}

}  // namespace

// Each call takes the next number, and only the owner of the latest number clears the editor when
// it is destroyed. Example: owner A installs (1), owner B installs (2), A is destroyed; installed
// is 2, not 1, so B's editor stays.
void installLetterDesign(data::AddressBook& book, QObject* owner)
{
    static int installed = 0;
    const int mine = ++installed;
    // The editor leaves with its owner, unless another has come since.
    QObject::connect(owner, &QObject::destroyed, [mine] {
        if (installed == mine)
            TqPLetters::setLetterEditor({});
    });
    // The function holds the address book by reference, so the book must outlive every call of the
    // editor. The document is edited through the request's pointer; the description goes back into
    // the request only on Ok.
    TqPLetters::setLetterEditor([&book](LetterEditorRequest& request) {
        TLetterDesign design(book, *request.document, request.isNew, request.parent);
        design.setDescription(request.description);
        // The close box also ends with kOk (see closeEvent), so only Cancel and Escape give false.
        if (design.exec() != TLetterDesign::kOk)
            return false;
        request.description = design.description();
        return true;
    });
}

TLetterDesign::TLetterDesign(data::AddressBook& book, platform::RichTextDocument& document, bool newLetter,
                             QWidget* parent)
    : QDialog(parent), book_(book), document_(document), newLetter_(newLetter)
{
    // Order matters: createMenus puts its menu bar into the layout that createControls makes,
    // createToolBar fills the toolbar made here with the actions from createActions, and
    // connectControls needs all of them.
    createControls();
    createActions();
    createMenus();
    createToolBar();
    connectControls();
    setHelpTexts();
    // A letter opens on its own page; a new one on 8.5 x 11 inches with
    // one-inch margins (the letters window gives it that page).
    LoadPref();
    // The caption reads the four default-font fields that LoadPref has just filled.
    SetDefaultFontCaption();
    // The highlighter has no parent and is deleted in the destructor. It must exist before
    // openSpeller, which hands it the speller.
    highlighter_ = new SpellHighlighter(&document_.document(), nullptr);
    openSpeller(platform::IniFile(platform::SettingsFile())
                    .readString(data::kLetterSection, kDictionaryKey, kDefaultDictionary));
    showFormatAtCursor();
}

TLetterDesign::~TLetterDesign()
{
    // The underline leaves the document before the speller it asks goes.
    delete highlighter_;
}

void TLetterDesign::createControls()
{
    setObjectName(QStringLiteral("LetterDesign"));
    setWindowTitle(QStringLiteral("Letter Designer"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    InsertFieldCombo = new QComboBox(this);
    InsertFieldCombo->setObjectName(QStringLiteral("InsertFieldCombo"));
    // The combo lists MergeFieldNames in order; FieldClick looks the chosen index up in the same
    // list.
    InsertFieldCombo->addItems(MergeFieldNames());
    InsertFieldCombo->setCurrentIndex(0);
    Description = new QLineEdit(this);
    Description->setObjectName(QStringLiteral("Description"));
    Description->setMaxLength(kDescriptionWidth);

    // The view is given the caller's document, so edits made here are edits to the letter that was
    // passed in.
    WPRichText1 = new LetterEditorView(document_, this);
    WPRuler1 = new LetterRuler(*WPRichText1, this);
    WPToolBar1 = new QToolBar(this);
    WPToolBar1->setObjectName(QStringLiteral("WPToolBar1"));
    WPToolBar1->setEnabled(true);

    OKButton = platform::makeButton(this, "OKButton", QStringLiteral("Ok"),
                                    QStringLiteral("Click here to accept changes and return to the previous screen"),
                                    true);
    Cancelbutton = platform::makeButton(this, "Cancelbutton", QStringLiteral("Cancel"),
                                        QStringLiteral("Click here to cancel and return to the previous screen"));
    Previewbutton = platform::makeButton(this, "Previewbutton", QStringLiteral("Preview"),
                                         QStringLiteral("Click here to preview this letter"));
    Helpbutton = platform::makeButton(this, "Helpbutton", QStringLiteral("Help"),
                                      QStringLiteral("Click here for help on the letter designer"));
    MouseHelpButton = platform::makeMouseHelpButton(this);

    auto* fieldLabel = new QLabel(QStringLiteral("Insert field"), this);
    fieldLabel->setBuddy(InsertFieldCombo);
    auto* descriptionLabel = new QLabel(QStringLiteral("Description"), this);
    descriptionLabel->setBuddy(Description);
    auto* top = new QGridLayout;
    top->addWidget(fieldLabel, 0, 0);
    top->addWidget(InsertFieldCombo, 1, 0);
    top->addWidget(descriptionLabel, 0, 1);
    top->addWidget(Description, 1, 1);
    top->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(WPToolBar1);
    layout->addWidget(WPRuler1);
    layout->addWidget(WPRichText1, 1);
    layout->addLayout(platform::makeButtonRow({OKButton, Cancelbutton, Previewbutton, Helpbutton}, MouseHelpButton));
    // Only the starting size: FormActivate then restores any saved placement over it.
    resize(612, 404);
}

void TLetterDesign::createActions()
{
    // Each action is added to the dialog itself, so its shortcut works anywhere in the window, not
    // only while its menu is open.
    const auto action = [this](const char* name, const QString& caption, QKeySequence keys = {}) {
        auto* made = new QAction(caption, this);
        made->setObjectName(QLatin1String(name));
        made->setShortcut(keys);
        made->setShortcutContext(Qt::WindowShortcut);
        addAction(made);
        return made;
    };
    SaveAsRTF1 = action("SaveAsRTF1", QStringLiteral("&Save as RTF"));
    LoadRTF1 = action("LoadRTF1", QStringLiteral("&Load RTF"));
    InsertRTF1 = action("InsertRTF1", QStringLiteral("&Insert RTF"));
    Find1 = action("Find1", QStringLiteral("&Find"), QKeySequence(Qt::CTRL | Qt::Key_F));
    Replace1 = action("Replace1", QStringLiteral("&Replace"), QKeySequence(Qt::CTRL | Qt::Key_R));
    mnuSpell = action("mnuSpell", QStringLiteral("&Spell Check"), QKeySequence(Qt::Key_F7));
    InsertPageBreak1 = action("InsertPageBreak1", QStringLiteral("&Insert Page Break"));
    Paragraph1 = action("Paragraph1", QStringLiteral("&Paragraph Settings"));
    Page1 = action("Page1", QStringLiteral("Pa&ge Settings"));
    // Starts at OFF, matching FormActivate, which turns wrapping at the window off.
    mnuWordWrap = action("mnuWordWrap", QStringLiteral("&Word Wrap is OFF"));
    mnuDefaultFont = action("mnuDefaultFont", QStringLiteral("&Default Font"));

    const auto toggle = [&](const char* name, const QString& caption, QKeySequence keys) {
        QAction* made = action(name, caption, keys);
        made->setCheckable(true);
        return made;
    };
    actBold = toggle("actBold", QStringLiteral("Bold"), QKeySequence(Qt::CTRL | Qt::Key_B));
    actItalic = toggle("actItalic", QStringLiteral("Italic"), QKeySequence(Qt::CTRL | Qt::Key_I));
    actUnderline = toggle("actUnderline", QStringLiteral("Underline"), QKeySequence(Qt::CTRL | Qt::Key_U));
    actColor = action("actColor", QStringLiteral("Text Colour"));
    // The group is exclusive by default, so checking one alignment unchecks the other three.
    auto* alignments = new QActionGroup(this);
    actAlignLeft = toggle("actAlignLeft", QStringLiteral("Align Left"), QKeySequence(Qt::CTRL | Qt::Key_L));
    actAlignCenter = toggle("actAlignCenter", QStringLiteral("Center"), QKeySequence(Qt::CTRL | Qt::Key_E));
    // No shortcut, because Ctrl+R is already taken by Replace.
    actAlignRight = toggle("actAlignRight", QStringLiteral("Align Right"), QKeySequence());
    actAlignJustify = toggle("actAlignJustify", QStringLiteral("Justify"), QKeySequence(Qt::CTRL | Qt::Key_J));
    for (QAction* each : {actAlignLeft, actAlignCenter, actAlignRight, actAlignJustify})
        alignments->addAction(each);
    // The toolbar shows each style in itself.
    const auto styled = [](QAction* styledAction, const QString& letter, void (QFont::*set)(bool)) {
        QFont font = styledAction->font();
        (font.*set)(true);
        styledAction->setFont(font);
        // On the toolbar each button shows its single letter in its own style; the tooltip keeps
        // the full name.
        styledAction->setToolTip(styledAction->text());
        styledAction->setIconText(letter);
    };
    styled(actBold, QStringLiteral("B"), &QFont::setBold);
    styled(actItalic, QStringLiteral("I"), &QFont::setItalic);
    styled(actUnderline, QStringLiteral("U"), &QFont::setUnderline);
}

void TLetterDesign::createMenus()
{
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    // Set as the layout's menu bar so it sits above the field row; this needs the layout made in
    // createControls.
    layout()->setMenuBar(MainMenu);
    QMenu* file = MainMenu->addMenu(QStringLiteral("&File"));
    file->addActions({SaveAsRTF1, LoadRTF1, InsertRTF1});
    QMenu* edit = MainMenu->addMenu(QStringLiteral("&Edit"));
    edit->setToolTipsVisible(true);  // a disabled spell check tells why
    edit->addActions({Find1, Replace1});
    edit->addSeparator();
    edit->addAction(mnuSpell);
    edit->addSeparator();
    edit->addAction(InsertPageBreak1);
    QMenu* settings = MainMenu->addMenu(QStringLiteral("&Settings"));
    settings->addActions({Paragraph1, Page1});
    settings->addSeparator();
    settings->addActions({mnuWordWrap, mnuDefaultFont});
    settings->addSeparator();
    // Filled by fillDictionaryMenu each time a speller is opened.
    mnuDictionary = settings->addMenu(QStringLiteral("Spelling Dic&tionary"));
    mnuDictionary->setObjectName(QStringLiteral("mnuDictionary"));
}

void TLetterDesign::createToolBar()
{
    FontCombo = new QFontComboBox(WPToolBar1);
    FontCombo->setObjectName(QStringLiteral("FontCombo"));
    FontCombo->setToolTip(QStringLiteral("Font"));
    FontSizeCombo = new QComboBox(WPToolBar1);
    FontSizeCombo->setObjectName(QStringLiteral("FontSizeCombo"));
    FontSizeCombo->setToolTip(QStringLiteral("Font Size"));
    // Editable, so a size missing from the list can be typed; the textActivated handler checks it.
    FontSizeCombo->setEditable(true);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        FontSizeCombo->addItem(QString::number(size));
    WPToolBar1->addWidget(FontCombo);
    WPToolBar1->addWidget(FontSizeCombo);
    WPToolBar1->addSeparator();
    WPToolBar1->addActions({actBold, actItalic, actUnderline, actColor});
    WPToolBar1->addSeparator();
    WPToolBar1->addActions({actAlignLeft, actAlignCenter, actAlignRight, actAlignJustify});
}

void TLetterDesign::connectControls()
{
    // activated fires even when the same entry is chosen again, so one field can be inserted
    // several times in a row.
    connect(InsertFieldCombo, &QComboBox::activated, this,
            [this](int index) { platform::runShowingError([&] { FieldClick(index); }); });
    // Ok, Cancel and Escape all end through done(), which saves the window placement.
    connect(OKButton, &QPushButton::clicked, this, [this] { done(kOk); });
    connect(Cancelbutton, &QPushButton::clicked, this, &TLetterDesign::reject);
    connect(Previewbutton, &QPushButton::clicked, this, guarded(this, &TLetterDesign::PreviewButtonClick));
    connect(Helpbutton, &QPushButton::clicked, this, [] { platform::ShowHelpTopic(kHelpContext); });

    const auto handle = [this](QAction* action, void (TLetterDesign::*handler)()) {
        connect(action, &QAction::triggered, this, guarded(this, handler));
    };
    handle(SaveAsRTF1, &TLetterDesign::SaveAsRtfClick);
    handle(LoadRTF1, &TLetterDesign::LoadRtfClick);
    handle(InsertRTF1, &TLetterDesign::InsertRtfClick);
    handle(Find1, &TLetterDesign::FindClick);
    handle(Replace1, &TLetterDesign::ReplaceClick);
    handle(mnuSpell, &TLetterDesign::mnuSpellClick);
    handle(InsertPageBreak1, &TLetterDesign::InsertPageBreak1Click);
    handle(Paragraph1, &TLetterDesign::Paragraph1Click);
    handle(Page1, &TLetterDesign::Page1Click);
    handle(mnuWordWrap, &TLetterDesign::mnuWordWrapClick);
    handle(mnuDefaultFont, &TLetterDesign::mnuDefaultFontClick);

    // The format holds only the one property the action sets. It is merged into the selection, or
    // into the format for the next typed text, and focus goes back to the editor.
    const auto charFormat = [this](QAction* action, auto apply) {
        connect(action, &QAction::triggered, this, [this, apply](bool on) {
            QTextCharFormat format;
            apply(format, on);
            WPRichText1->mergeCurrentCharFormat(format);
            WPRichText1->setFocus();
        });
    };
    // Unchecking sets the weight back to Normal rather than leaving it unset.
    charFormat(actBold, [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    charFormat(actItalic, [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
    charFormat(actUnderline, [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
    // getColor gives nothing when the colour dialog is cancelled, and the text is then left
    // unchanged.
    connect(actColor, &QAction::triggered, this, [this] {
        const QColor now = WPRichText1->currentCharFormat().foreground().color();
        if (const std::optional<QColor> chosen =
                platform::UserInterface::current().getColor(now, QStringLiteral("Text Colour"))) {
            QTextCharFormat format;
            format.setForeground(*chosen);
            WPRichText1->mergeCurrentCharFormat(format);
        }
    });
    // AlignAbsolute keeps left and right from swapping sides in right-to-left text.
    connect(actAlignLeft, &QAction::triggered, this, [this] { setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); });
    connect(actAlignCenter, &QAction::triggered, this, [this] { setAlignment(Qt::AlignHCenter); });
    connect(actAlignRight, &QAction::triggered, this, [this] { setAlignment(Qt::AlignRight | Qt::AlignAbsolute); });
    connect(actAlignJustify, &QAction::triggered, this, [this] { setAlignment(Qt::AlignJustify); });
    connect(FontCombo, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        QTextCharFormat format;
        format.setFontFamilies({font.family()});
        WPRichText1->mergeCurrentCharFormat(format);
    });
    // Accepts sizes from 1 to 1638 points. Text such as "abc", "0" or "2000" is refused, and
    // showFormatAtCursor puts the size at the cursor back into the box.
    connect(FontSizeCombo, &QComboBox::textActivated, this, [this](const QString& text) {
        bool ok = false;
        const double size = text.toDouble(&ok);
        if (!ok || size < 1 || size > 1638) {
            showFormatAtCursor();
            return;
        }
        QTextCharFormat format;
        format.setFontPointSize(size);
        WPRichText1->mergeCurrentCharFormat(format);
    });
    // Cursor moves are followed as well, because alignment belongs to the paragraph and can change
    // when the character format does not.
    connect(WPRichText1, &LetterEditorView::currentCharFormatChanged, this, [this] { showFormatAtCursor(); });
    connect(WPRichText1, &LetterEditorView::cursorPositionChanged, this, [this] { showFormatAtCursor(); });
}

void TLetterDesign::setHelpTexts()
{
    platform::setWhatsThisText(
        Description, QStringLiteral("Enter the description by which you will recognise this letter. i.e. \"Business "
                                    "Letter #1\""));
    platform::setWhatsThisText(
        InsertFieldCombo,
        QStringLiteral("Click here to insert a field from the database into the letter template. The field will show "
                       "up in the format:  [field name]\r\n\r\nWhen the letter is printed or previewed, a field such "
                       "as [First Name] is replaced by that value of the current record.\r\n\r\n[Full Name] and "
                       "[Name and Address] are macro fields: they combine several fields of the record."));
    platform::setWhatsThisText(WPRichText1, QStringLiteral("Write the letter here."));
    platform::setWhatsThisText(WPRuler1, QStringLiteral("The ruler shows the indents and tab stops of the paragraph "
                                                        "at the cursor."));
}

// --- Activation and closing --------------------------------------------

void TLetterDesign::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only on the first show; a later show does not apply the default font or the saved placement
    // again.
    if (firstActivation_) {
        firstActivation_ = false;
        FormActivate();
    }
}

void TLetterDesign::FormActivate()
{
    WPRichText1->setWordWrapAtWindow(false);
    // The letter's own page, as it was loaded.
    document_.setPageLayout(document_.pageLayout());
    // Only a new letter takes the default font; a stored letter keeps its own fonts.
    if (newLetter_)
        SetDefaultFontNow();
    WPRichText1->relayout();
    WPRuler1->refresh();
    mnuWordWrap->setText(QStringLiteral("&Word Wrap is OFF"));
    // Restores the placement saved by done(), overriding the starting size from createControls.
    platform::RestoreFormPlacement(this);
    WPRichText1->setFocus();
}

void TLetterDesign::closeEvent(QCloseEvent* event)
{
    // The close box keeps the letter, as Ok does.
    event->ignore();
    // The event is ignored so QDialog does not handle the close box as a reject; done(kOk) closes
    // the dialog and saves the placement instead.
    done(kOk);
}

void TLetterDesign::reject()
{
    // Escape also calls reject(), so it too ends as kCancel through done().
    done(kCancel);
}

// Every way the dialog ends passes here, so the placement is saved once for each run.
void TLetterDesign::done(int result)
{
    platform::SaveFormPlacement(this);
    QDialog::done(result);
}

QString TLetterDesign::description() const
{
    return Description->text();
}

void TLetterDesign::setDescription(const QString& description)
{
    Description->setText(description);
}

// --- Editing -------------------------------------------------------------

void TLetterDesign::FieldClick(int index)
{
    // Checked against the same list that filled the combo; an index outside it, such as -1,
    // inserts nothing.
    const QStringList names = MergeFieldNames();
    if (index < 0 || index >= names.size())
        return;
    QTextCursor cursor = WPRichText1->textCursor();
    // A choice of "First Name" inserts "[First Name]", the bracketed form that the merge replaces.
    // Any selected text is replaced by the field.
    cursor.insertText(QLatin1Char('[') + names.at(index) + QLatin1Char(']'));
    WPRichText1->setTextCursor(cursor);
    WPRichText1->relayout();
    WPRichText1->setFocus();
}

void TLetterDesign::setAlignment(Qt::Alignment alignment)
{
    // Only the alignment is merged, so the indents, spacing and tabs of the paragraph stay as they
    // were. Every paragraph that the selection touches is changed.
    QTextBlockFormat format;
    format.setAlignment(alignment);
    QTextCursor cursor = WPRichText1->textCursor();
    cursor.mergeBlockFormat(format);
    WPRichText1->setTextCursor(cursor);
    WPRichText1->setFocus();
}

void TLetterDesign::showFormatAtCursor()
{
    const QTextCharFormat format = WPRichText1->currentCharFormat();
    // The blockers stop setting the boxes from firing their change signals, which would merge a
    // font back into the text.
    const QSignalBlocker fontBlock(FontCombo);
    const QSignalBlocker sizeBlock(FontSizeCombo);
    // Text that names no font is in the document's default font.
    const QFont fallback = document_.document().defaultFont();
    const QStringList families = format.fontFamilies().toStringList();
    FontCombo->setCurrentFont(QFont(families.isEmpty() ? fallback.family() : families.first()));
    // A point size of 0 means the text names no size, so the document's default size is shown.
    const double size = format.fontPointSize() > 0 ? format.fontPointSize() : fallback.pointSizeF();
    FontSizeCombo->setEditText(QString::number(size));
    // Any weight from Bold up counts, so Black text also shows as bold.
    actBold->setChecked(format.fontWeight() >= QFont::Bold);
    actItalic->setChecked(format.fontItalic());
    actUnderline->setChecked(format.fontUnderline());
    const Qt::Alignment alignment = WPRichText1->textCursor().blockFormat().alignment();
    // Centre is tested first and left is the fallback, so an alignment with no horizontal flag
    // shows as left.
    if (alignment & Qt::AlignHCenter)
        actAlignCenter->setChecked(true);
    else if (alignment & Qt::AlignRight)
        actAlignRight->setChecked(true);
    else if (alignment & Qt::AlignJustify)
        actAlignJustify->setChecked(true);
    else
        actAlignLeft->setChecked(true);
}

void TLetterDesign::InsertPageBreak1Click()
{
    // The break goes before the whole paragraph that holds the cursor, or before each paragraph of
    // a selection, not at the cursor's place within the line.
    if (!platform::AskYesNo(QStringLiteral("Insert a page break?"), QStringLiteral("PAGE BREAK")))
        return;
    QTextBlockFormat format;
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor cursor = WPRichText1->textCursor();
    cursor.mergeBlockFormat(format);
    WPRichText1->relayout();
}

void TLetterDesign::Paragraph1Click()
{
    // The dialog works on the cursor's paragraphs; on Ok the indents and tabs may have changed, so
    // the layout and the ruler are refreshed.
    TParagraphPropDlg dialog(WPRichText1->textCursor(), this);
    platform::CenterOnMainWindow(&dialog);
    if (dialog.exec() == QDialog::Accepted) {
        WPRichText1->relayout();
        WPRuler1->refresh();
    }
}

void TLetterDesign::Page1Click()
{
    LetterPageDialog dialog(document_.pageLayout(), this);
    platform::CenterOnMainWindow(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The new page applies to the letter as it stands: nothing is cleared
    // or read again.
    document_.setPageLayout(dialog.layout());
    WPRichText1->relayout();
    WPRuler1->update();
}

void TLetterDesign::mnuWordWrapClick()
{
    // The caption is taken from the new state, so it always matches the view.
    WPRichText1->setWordWrapAtWindow(!WPRichText1->wordWrapAtWindow());
    mnuWordWrap->setText(WPRichText1->wordWrapAtWindow() ? QStringLiteral("&Word Wrap is ON")
                                                         : QStringLiteral("&Word Wrap is OFF"));
    WPRuler1->update();
}

void TLetterDesign::FindClick()
{
    // Find and Replace work on the view and its cursor and are modal.
    LetterFindDialog dialog(*WPRichText1, LetterFindDialog::Mode::Find, this);
    dialog.exec();
}

void TLetterDesign::ReplaceClick()
{
    LetterFindDialog dialog(*WPRichText1, LetterFindDialog::Mode::Replace, this);
    dialog.exec();
}

void TLetterDesign::PreviewButtonClick()
{
    // Previews the document as it stands, edits not yet stored included, merged with the address
    // book.
    TRTFPreviewForm preview(book_, document_, this);
    platform::CenterOnMainWindow(&preview);
    preview.exec();
}

// --- Default font --------------------------------------------------------

void TLetterDesign::LoadPref()
{
    // These four fields drive the menu caption, SetDefaultFontNow and the starting choice of the
    // font dialog.
    const data::DefaultFontPreference font = data::readDefaultFont(data::kLetterSection);
    defaultFontName_ = font.name;
    defaultFontSize_ = font.pointSize;
    defaultFontBold_ = font.bold;
    defaultFontItalic_ = font.italic;
}

void TLetterDesign::SavePref()
{
    data::writeDefaultFont(data::kLetterSection,
                           {defaultFontName_, defaultFontSize_, defaultFontBold_, defaultFontItalic_});
}

void TLetterDesign::SetDefaultFontCaption()
{
    QString caption = QStringLiteral("&Default Font: ") + defaultFontName_ + QStringLiteral(", ")
                      + QString::number(defaultFontSize_) + QStringLiteral(" pt ");
    if (defaultFontBold_)
        caption += QStringLiteral(", bold");
    if (defaultFontItalic_)
        caption += QStringLiteral(", italic");
    mnuDefaultFont->setText(caption);
}

void TLetterDesign::SetDefaultFontNow()
{
    QTextCharFormat format;
    format.setFontFamilies({defaultFontName_});
    format.setFontPointSize(defaultFontSize_);
    format.setFontWeight(defaultFontBold_ ? QFont::Bold : QFont::Normal);
    format.setFontItalic(defaultFontItalic_);
    QTextCursor cursor = WPRichText1->textCursor();
    // The format is merged into the cursor's block only while the document is empty; otherwise
    // only the current format below is set.
    if (document_.document().isEmpty())
        cursor.mergeBlockCharFormat(format);  // the empty paragraph's own height too
    WPRichText1->setTextCursor(cursor);
    // Sets the format for the next typed text, or applies it to a selection; text already written
    // keeps its font.
    WPRichText1->mergeCurrentCharFormat(format);
}

void TLetterDesign::mnuDefaultFontClick()
{
    QFont initial(defaultFontName_);
    initial.setPointSize(defaultFontSize_);
    initial.setBold(defaultFontBold_);
    initial.setItalic(defaultFontItalic_);
    if (const std::optional<QFont> chosen = platform::UserInterface::current().getFont(initial, QStringLiteral("Font"))) {
        defaultFontName_ = chosen->family();
        // Falls back to rounding the fractional size when pointSize is not positive; for example,
        // 10.6 gives int(11.1) = 11.
        defaultFontSize_ = chosen->pointSize() > 0 ? chosen->pointSize() : int(chosen->pointSizeF() + 0.5);
        defaultFontBold_ = chosen->bold();
        defaultFontItalic_ = chosen->italic();
        SetDefaultFontNow();
    }
    // Runs whether or not a font was chosen, so a cancelled dialog writes the unchanged values
    // back.
    SetDefaultFontCaption();
    SavePref();
}

// --- Spelling ------------------------------------------------------------

void TLetterDesign::openSpeller(const QString& name)
{
    // The highlighter lets go of the old speller first, because the assignment below destroys that
    // speller.
    highlighter_->setSpeller(nullptr);
    speller_ = std::make_unique<platform::Speller>(name, platform::ProgramDir() + kUserDictionary);
    // When the dictionary does not open, spell checking is disabled and its tooltip and status
    // text give the reason, and the highlighter is left without a speller, so nothing is
    // underlined.
    mnuSpell->setEnabled(speller_->isOpen());
    mnuSpell->setToolTip(speller_->isOpen() ? QString() : speller_->mainProblem());
    mnuSpell->setStatusTip(mnuSpell->toolTip());
    if (speller_->isOpen())
        highlighter_->setSpeller(speller_.get());
    // Refilled so the check mark follows the dictionary just opened.
    fillDictionaryMenu();
}

void TLetterDesign::fillDictionaryMenu()
{
    mnuDictionary->clear();
    const QStringList names = platform::Speller::installedDictionaries();
    if (names.isEmpty()) {
        QAction* none = mnuDictionary->addAction(QStringLiteral("(no dictionary is installed)"));
        none->setEnabled(false);
        return;
    }
    auto* group = new QActionGroup(mnuDictionary);
    for (const QString& name : names) {
        QAction* item = mnuDictionary->addAction(name);
        item->setObjectName(QStringLiteral("dictionary_") + name);
        item->setCheckable(true);
        item->setChecked(name == speller_->dictionaryName());
        group->addAction(item);
        // The name is captured by value, since the loop variable is gone when the action fires.
        connect(item, &QAction::triggered, this, [this, name] { useDictionary(name); });
    }
}

void TLetterDesign::useDictionary(const QString& name)
{
    // Written before opening, so the choice is kept for the next designer even if this dictionary
    // fails to open.
    platform::IniFile(platform::SettingsFile()).writeString(data::kLetterSection, kDictionaryKey, name);
    openSpeller(name);
}

void TLetterDesign::mnuSpellClick()
{
    if (!speller_->isOpen())
        return;
    // The dialog is closed at the end of the inner scope. If words were added while it was open,
    // the marks are redrawn.
    const int added = speller_->addedWords();
    {
        TSpellCheckDialog dialog(*WPRichText1, *speller_, this);
        platform::CenterOnMainWindow(&dialog);
        dialog.exec();
    }
    if (speller_->addedWords() != added)
        highlighter_->rehighlightAll();  // the words added are no longer marked
}

// --- RTF files -----------------------------------------------------------

bool TLetterDesign::readRtfFile(const QString& path, platform::RichTextDocument& into)
{
    QFile file(path);
    QString failure;
    // The size is checked before the file is opened. The message gives the limit in whole MB by
    // integer division; a limit of 10485760 bytes reads as 10.
    if (QFileInfo(path).size() > platform::RtfLimits::kMaxBytes)
        failure = QStringLiteral("The file is larger than %1 MB.").arg(platform::RtfLimits::kMaxBytes / (1024 * 1024));
    else if (!file.open(QIODevice::ReadOnly))
        failure = file.errorString();
    else if (const std::optional<QString> problem = platform::readRtf(file.readAll(), into))
        failure = *problem;
    if (failure.isEmpty())
        return true;
    // One message covers all three failures: the path with native separators, then the reason.
    platform::ShowInformation(QStringLiteral("The file %1 cannot be read.\r\n").arg(QDir::toNativeSeparators(path))
                              + failure);
    return false;
}

void TLetterDesign::SaveAsRtfClick()
{
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Save as RTF");
    request.filter = kRtfFilter;
    request.defaultExtension = QStringLiteral("rtf");
    request.confirmOverwrite = true;
    const std::optional<QString> path = platform::UserInterface::current().getSaveFileName(request);
    if (!path)
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit. Because of the
    // short-circuit, commit runs only after a complete write, so a failed save leaves any existing
    // file as it was.
    QSaveFile file(*path);
    // The letter as it stands, edits not yet stored included; the description is not part of the
    // file.
    const QByteArray rtf = platform::writeRtf(document_);
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size() || !file.commit())
        platform::ShowInformation(QStringLiteral("The file %1 cannot be written.\r\n").arg(QDir::toNativeSeparators(*path))
                                  + file.errorString());
}

void TLetterDesign::LoadRtfClick()
{
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Load RTF");
    request.filter = kRtfFilter;
    request.fileMustExist = true;
    const std::optional<QString> path = platform::UserInterface::current().getOpenFileName(request);
    if (!path || !readRtfFile(*path, document_))
        return;
    // Undo history is cleared so Undo cannot step back across the loaded file.
    document_.document().clearUndoRedoStacks();
    WPRichText1->relayout();
    WPRuler1->refresh();
}

void TLetterDesign::InsertRtfClick()
{
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Insert RTF");
    request.filter = kRtfFilter;
    request.fileMustExist = true;
    const std::optional<QString> path = platform::UserInterface::current().getOpenFileName(request);
    // The file is read into a separate document, so the letter keeps its text around the cursor
    // and its page layout; only the text of the file is inserted at the cursor.
    platform::RichTextDocument inserted;
    if (!path || !readRtfFile(*path, inserted))
        return;
    // The text comes in; the letter keeps its own page.
    QTextCursor cursor = WPRichText1->textCursor();
    cursor.insertFragment(QTextDocumentFragment(&inserted.document()));
    WPRichText1->setTextCursor(cursor);
    WPRichText1->relayout();
}

}  // namespace letters
