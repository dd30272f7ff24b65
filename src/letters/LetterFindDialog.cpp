/*
 * Builds the Find or the Replace dialog for one LetterEditorView and searches that view's document
 * with QTextDocument::find, using flags taken from the two check boxes. findNext searches from the
 * end of the view's selection, starts once more from the top when nothing follows, and selects the
 * match through the view so that it scrolls to it. replace rewrites the selection only when the
 * selection itself is a match, while replaceAll rewrites every match in a single undo step; both
 * use replaceKeepingFormat.
 */
#include "letters/LetterFindDialog.h"

#include "letters/LetterEditorView.h"
#include "platform/ui/DialogHelpers.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace letters {

LetterFindDialog::LetterFindDialog(LetterEditorView& view, Mode mode, QWidget* parent) : QDialog(parent), view_(view)
{
    const bool replacing = mode == Mode::Replace;
    setObjectName(replacing ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
    setWindowTitle(replacing ? QStringLiteral("Replace") : QStringLiteral("Find"));
    FindText = new QLineEdit(this);
    FindText->setObjectName(QStringLiteral("FindText"));
    // Text already selected in the letter fills the Find box.
    FindText->setText(view_.textCursor().selectedText());
    ReplaceText = new QLineEdit(this);
    ReplaceText->setObjectName(QStringLiteral("ReplaceText"));
    MatchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    MatchCase->setObjectName(QStringLiteral("MatchCase"));
    WholeWord = new QCheckBox(QStringLiteral("&Whole words only"), this);
    WholeWord->setObjectName(QStringLiteral("WholeWord"));
    FindNextButton = platform::makeButton(this, "FindNextButton", QStringLiteral("&Find Next"),
                                          QStringLiteral("Click here to find the next occurrence"), true);
    ReplaceButton = platform::makeButton(this, "ReplaceButton", QStringLiteral("&Replace"),
                                         QStringLiteral("Click here to replace the text found"));
    ReplaceAllButton = platform::makeButton(this, "ReplaceAllButton", QStringLiteral("Replace &All"),
                                            QStringLiteral("Click here to replace every occurrence in the letter"));
    CloseButton = platform::makeButton(this, "CloseButton", QStringLiteral("Close"),
                                       QStringLiteral("Click here to close this window"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Fi&nd what:"), FindText);
    if (replacing)
        form->addRow(QStringLiteral("Re&place with:"), ReplaceText);
    form->addRow(MatchCase);
    form->addRow(WholeWord);
    // ReplaceText is made in both modes, so replace and replaceAll can always read it; in Find
    // mode it is kept out of the form and hidden.
    ReplaceText->setVisible(replacing);
    ReplaceButton->setVisible(replacing);
    ReplaceAllButton->setVisible(replacing);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {FindNextButton, ReplaceButton, ReplaceAllButton, CloseButton})
        buttons->addWidget(button);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);

    connect(FindNextButton, &QPushButton::clicked, this, [this] { findNext(); });
    connect(ReplaceButton, &QPushButton::clicked, this, [this] { replace(); });
    connect(ReplaceAllButton, &QPushButton::clicked, this, [this] { replaceAll(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
}

QTextDocument::FindFlags LetterFindDialog::flags() const
{
    QTextDocument::FindFlags flags;
    if (MatchCase->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (WholeWord->isChecked())
        flags |= QTextDocument::FindWholeWords;
    return flags;
}

bool LetterFindDialog::findNext()
{
    const QString text = FindText->text();
    if (text.isEmpty())
        return false;
    QTextDocument& document = view_.document();
    // The search starts at the selection's end, so a match already selected is not found again.
    // For example, with 10 to 15 selected, the search begins at 15.
    QTextCursor found = document.find(text, view_.textCursor().selectionEnd(), flags());
    if (found.isNull())
        found = document.find(text, 0, flags());
    if (found.isNull()) {
        platform::ShowInformation(QStringLiteral("\"%1\" was not found.").arg(text));
        return false;
    }
    view_.setTextCursor(found);
    return true;
}

bool LetterFindDialog::selectionMatches() const
{
    const QTextCursor selection = view_.textCursor();
    if (!selection.hasSelection())
        return false;
    // Searching from the selection's start with the same flags, and comparing both ends, tells
    // whether the selection is an exact match; a selection of part of a word fails when Whole
    // words only is checked.
    const QTextCursor again = view_.document().find(FindText->text(), selection.selectionStart(), flags());
    return !again.isNull() && again.selectionStart() == selection.selectionStart()
           && again.selectionEnd() == selection.selectionEnd();
}

void LetterFindDialog::replace()
{
    if (FindText->text().isEmpty())
        return;
    // A selection that is not a match is left untouched, and the search simply moves to the next
    // match.
    if (selectionMatches()) {
        QTextCursor found = view_.textCursor();
        replaceKeepingFormat(found, ReplaceText->text());
        view_.setTextCursor(found);
    }
    findNext();
}

int LetterFindDialog::replaceAll()
{
    const QString text = FindText->text();
    if (text.isEmpty())
        return 0;
    QTextDocument& document = view_.document();
    QTextCursor edit(&document);
    // The edit block is opened on a cursor of its own, which groups every replaceKeepingFormat
    // call into one step.
    edit.beginEditBlock();  // one step to undo
    int count = 0;
    int from = 0;
    for (QTextCursor found = document.find(text, from, flags()); !found.isNull();
         found = document.find(text, from, flags())) {
        replaceKeepingFormat(found, ReplaceText->text());
        ++count;
        // On after the inserted text, so that a replacement holding the text
        // searched for is not replaced again and the loop ends.
        from = found.position();
    }
    edit.endEditBlock();
    view_.relayout();
    // The count is reported even when it is 0.
    platform::ShowInformation(QStringLiteral("%1 occurrence(s) of \"%2\" replaced.").arg(count).arg(text));
    return count;
}

}  // namespace letters
