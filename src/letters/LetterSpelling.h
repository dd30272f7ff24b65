#pragma once
// The words of a letter that the spell check looks at, and the red wavy
// underline of misspelt words as the user types.
//
// A word is a stretch of text between two word boundaries (Unicode word
// segmentation, so an apostrophe inside a word stays in it: "Today's")
// that holds at least one letter. Text in square brackets within one
// paragraph is a merge field ([First], [Name and Address]) and is never
// checked.
#include <QList>
#include <QSyntaxHighlighter>
#include <QTextCursor>

#include <optional>

class QTextDocument;

namespace platform {
class Speller;
}

namespace letters {

struct WordSpan {
    int start = 0;  // in the paragraph's text
    int length = 0;
    friend bool operator==(const WordSpan&, const WordSpan&) = default;
};

// The checked words of one paragraph's text, in order.
QList<WordSpan> checkedWords(const QString& paragraph);

// The first word the speller does not know that starts at or after the
// document position `from`, as a cursor selecting it; nothing when there is
// none up to the end of the document.
std::optional<QTextCursor> nextMisspeltWord(const QTextDocument& document, int from, const platform::Speller& speller);

// Underlines the words the speller does not know with a red wavy line. The
// underline is a layout decoration only: it is not part of the text's
// format, so it is never saved, printed or previewed.
class SpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // The speller is not owned and must outlive the highlighter (or be
    // replaced with setSpeller first).
    SpellHighlighter(QTextDocument* document, const platform::Speller* speller);
    // Another speller, or nullptr to mark nothing; the whole text is looked
    // at again.
    void setSpeller(const platform::Speller* speller);
    // Looks at the whole text again (after words were added), laying the
    // document out once at the end rather than after every paragraph.
    void rehighlightAll();

protected:
    void highlightBlock(const QString& text) override;

private:
    const platform::Speller* speller_ = nullptr;
};

}  // namespace letters
