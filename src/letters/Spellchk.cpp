/*
 * Runs an interactive spell check over the document of a letter editor view. The first show queues
 * nextWord(0). Each nextWord call asks nextMisspeltWord for the next unknown word from a position,
 * keeps it in current_, fills the suggestion list and the two edit boxes, and selects the word in
 * the editor. When no unknown word is left, finish shows the closing message once and accepts.
 * Replace, Skip and Add each resume from after the current word, so the walk only moves forward;
 * the destructor drops the editor selection so the last word shown is not left highlighted.
 */
#include "letters/Spellchk.h"

#include "letters/LetterEditorView.h"
#include "letters/LetterSpelling.h"
#include "platform/help/Help.h"
#include "platform/spell/Speller.h"
#include "platform/ui/DialogHelpers.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WhatsThis.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>

namespace letters {
namespace {
constexpr int kHelpContext = 1084;
}

TSpellCheckDialog::TSpellCheckDialog(LetterEditorView& view, platform::Speller& speller, QWidget* parent)
    : QDialog(parent), view_(view), speller_(speller)
{
    createControls();
    // Adding needs a user dictionary the speller can write to; when it cannot add, the button is
    // disabled and its tooltip gives the speller's reason.
    Addbutton->setEnabled(speller_.canAddWords());
    if (!speller_.canAddWords())
        Addbutton->setToolTip(speller_.userProblem());
    connect(Replace, &QPushButton::clicked, this, &TSpellCheckDialog::ReplaceClick);
    connect(GetNextWordButton, &QPushButton::clicked, this, &TSpellCheckDialog::GetNextWordButtonClick);
    connect(Addbutton, &QPushButton::clicked, this, &TSpellCheckDialog::AddbuttonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &QDialog::reject);
    connect(Helpbutton, &QPushButton::clicked, this, [] { platform::ShowHelpTopic(kHelpContext); });
    // A click or double-click on a suggestion only copies it into the Replace with box; nothing
    // changes in the letter until Replace is pressed.
    connect(WordList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ReplaceAs->setText(item->text()); });
    connect(WordList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { ReplaceAs->setText(item->text()); });
}

TSpellCheckDialog::~TSpellCheckDialog()
{
    // clearSelection keeps the cursor's position and drops only the anchor, so the caret stays
    // where the last shown word was.
    QTextCursor cursor = view_.textCursor();
    cursor.clearSelection();
    view_.setTextCursor(cursor);
}

void TSpellCheckDialog::createControls()
{
    setObjectName(QStringLiteral("SpellCheckDialog"));
    setWindowTitle(QStringLiteral("Spell Check"));
    Word = new QLineEdit(this);
    Word->setObjectName(QStringLiteral("Word"));
    ReplaceAs = new QLineEdit(this);
    ReplaceAs->setObjectName(QStringLiteral("ReplaceAs"));
    WordList = new QListWidget(this);
    WordList->setObjectName(QStringLiteral("WordList"));
    Replace = platform::makeButton(this, "Replace", QStringLiteral("Replace "),
                                   QStringLiteral("Click here to replace the word with the text under \"Replace with\""),
                                   true);
    GetNextWordButton = platform::makeButton(this, "GetNextWordButton", QStringLiteral("&Skip Word"),
                                             QStringLiteral("Click here to leave the word as it is"));
    Addbutton = platform::makeButton(this, "Addbutton", QStringLiteral("&Add Word"),
                                     QStringLiteral("Click here to add the word to your own dictionary"));
    Cancelbutton = platform::makeButton(this, "Cancelbutton", QStringLiteral("Cancel"),
                                        QStringLiteral("Click here to end the spell check"));
    Helpbutton = platform::makeButton(this, "Helpbutton", QStringLiteral("Help"),
                                      QStringLiteral("Click here for help on the spell check"));

    auto* grid = new QGridLayout;
    // Puts a caption in one row of column 0 and its control in the row below, and makes the
    // caption the control's buddy.
    const auto labelled = [&](int row, const QString& caption, QWidget* control) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row + 1, 0);
    };
    labelled(0, QStringLiteral("Possible spelling error"), Word);
    labelled(2, QStringLiteral("Replace with"), ReplaceAs);
    auto* listLabel = new QLabel(QStringLiteral("Possible replacements"), this);
    listLabel->setBuddy(WordList);
    grid->addWidget(listLabel, 0, 1);
    // The suggestion list spans rows 1 to 4 of column 1, level with both edit boxes.
    grid->addWidget(WordList, 1, 1, 4, 1);
    auto* side = new QVBoxLayout;
    for (QPushButton* button : {Replace, GetNextWordButton, Addbutton})
        side->addWidget(button);
    side->addStretch(1);
    // The three walk buttons stack in column 2 across all five rows; the stretch pushes them to
    // the top.
    grid->addLayout(side, 0, 2, 5, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(platform::makeButtonRow({Cancelbutton, Helpbutton}, platform::makeMouseHelpButton(this)));
    resize(517, 238);
}

void TSpellCheckDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!firstActivation_)
        return;
    firstActivation_ = false;
    // Once the dialog is up, so that "Spell check complete" comes after it.
    QTimer::singleShot(0, this, [this] { nextWord(0); });
}

void TSpellCheckDialog::nextWord(int from)
{
    // The found cursor selects the unknown word; an empty result means the end of the document was
    // reached.
    const std::optional<QTextCursor> found = nextMisspeltWord(view_.document(), from, speller_);
    if (!found) {
        finish();
        return;
    }
    current_ = *found;
    const QString word = current_.selectedText();
    const QStringList suggestions = speller_.suggestions(word);
    WordList->clear();
    WordList->addItems(suggestions);
    Word->setText(word);
    // With no suggestions the word itself is proposed, so pressing Replace then puts back the same
    // text.
    ReplaceAs->setText(suggestions.isEmpty() ? word : suggestions.first());
    view_.setTextCursor(current_);
}

void TSpellCheckDialog::finish()
{
    // Only the first call shows the message and closes the dialog.
    if (finished_)
        return;
    finished_ = true;
    // The dialog is hidden before the message box, and done then ends its modal loop with
    // Accepted.
    hide();
    platform::ShowInformation(QStringLiteral("Spell check complete"));
    done(QDialog::Accepted);
}

void TSpellCheckDialog::ReplaceClick()
{
    // current_ stays null until the first unknown word is found, so the buttons do nothing before
    // that.
    if (current_.isNull())
        return;
    // A copy is edited so that current_ is not moved; after the replacement, the copy's position
    // is where the walk resumes.
    QTextCursor edit = current_;
    replaceKeepingFormat(edit, ReplaceAs->text());
    // On after the replacement, so that a replacement that is itself
    // unknown is not offered again.
    nextWord(edit.position());
    view_.relayout();
}

void TSpellCheckDialog::GetNextWordButtonClick()
{
    if (current_.isNull())
        return;
    nextWord(current_.selectionEnd());
}

void TSpellCheckDialog::AddbuttonClick()
{
    if (current_.isNull())
        return;
    // A blank word is not added, but the walk still moves on. If the speller reports a problem, it
    // is shown and the walk stays on this word.
    if (!Word->text().trimmed().isEmpty()) {
        if (const std::optional<QString> problem = speller_.addWord(Word->text())) {
            platform::ShowInformation(*problem);
            return;
        }
    }
    // Resuming at selectionEnd skips the word just added, even though the speller already knows
    // it.
    nextWord(current_.selectionEnd());
}

}  // namespace letters
