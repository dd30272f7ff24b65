/*
 * Finds the words of a paragraph to spell-check and uses them in two ways: to search forward
 * through a document for the next unknown word, and to underline unknown words block by block.
 * checkedWords splits the text at Unicode word boundaries. It drops pieces without letters and
 * pieces that start inside a bracketed merge field. The highlighter holds a speller pointer it
 * does not own; with no open speller it sets no underline.
 */
#include "letters/LetterSpelling.h"

#include "platform/spell/Speller.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>

namespace letters {
namespace {

bool hasLetter(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// For each position of the paragraph: whether it lies inside "[...]".
QList<bool> insideMergeFields(const QString& paragraph)
{
    QList<bool> inside(paragraph.size(), false);
    // Holds the latest '['. A second '[' before a ']' restarts the field, so in "[a [b]" only
    // "[b]" is marked.
    qsizetype open = -1;
    for (qsizetype i = 0; i < paragraph.size(); ++i) {
        const QChar c = paragraph.at(i);
        if (c == QLatin1Char('['))
            open = i;
        else if (c == QLatin1Char(']') && open >= 0) {
            // Marks both brackets and everything between them; a '[' that is never closed marks
            // nothing.
            std::fill(inside.begin() + open, inside.begin() + i + 1, true);
            // Reset so that a later ']' without its own '[' marks nothing.
            open = -1;
        }
    }
    return inside;
}

}  // namespace

QList<WordSpan> checkedWords(const QString& paragraph)
{
    QList<WordSpan> words;
    if (paragraph.isEmpty())
        return words;
    // With no '[' the scan is skipped and the empty list means "no fields", which is why the test
    // below checks isEmpty before indexing.
    const QList<bool> inField = paragraph.contains(QLatin1Char('[')) ? insideMergeFields(paragraph) : QList<bool>();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, paragraph);
    qsizetype start = 0;
    // start carries the previous boundary; toNextBoundary gives -1 past the end, which ends the
    // loop.
    for (qsizetype end = finder.toNextBoundary(); end > 0; start = end, end = finder.toNextBoundary()) {
        const QStringView piece = QStringView(paragraph).sliced(start, end - start);
        // A piece is treated as in a field when its first character is; spaces and punctuation
        // have no letter.
        if (!hasLetter(piece) || (!inField.isEmpty() && inField.at(start)))
            continue;
        words.append({int(start), int(end - start)});
    }
    return words;
}

std::optional<QTextCursor> nextMisspeltWord(const QTextDocument& document, int from, const platform::Speller& speller)
{
    // A negative from is clamped to the document's start.
    for (QTextBlock block = document.findBlock(std::max(from, 0)); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const int offset = block.position();
        for (const WordSpan& word : checkedWords(text)) {
            // Words of the first block that begin before from are skipped, including one that
            // straddles from.
            if (offset + word.start < from || speller.isCorrect(text.mid(word.start, word.length)))
                continue;
            // QTextCursor needs a non-const document; the cursor only selects text.
            QTextCursor found(const_cast<QTextDocument*>(&document));
            found.setPosition(offset + word.start);
            // The anchor stays at the word's start, so the cursor selects the whole word.
            found.setPosition(offset + word.start + word.length, QTextCursor::KeepAnchor);
            return found;
        }
    }
    return std::nullopt;
}

SpellHighlighter::SpellHighlighter(QTextDocument* document, const platform::Speller* speller)
    : QSyntaxHighlighter(document), speller_(speller)
{
}

void SpellHighlighter::setSpeller(const platform::Speller* speller)
{
    speller_ = speller;
    rehighlightAll();
}

void SpellHighlighter::rehighlightAll()
{
    QTextDocument* text = document();
    // Nothing to do once the highlighter has no document.
    if (!text)
        return;
    // Each paragraph's new underline would lay the rest of a paginated
    // document out again, which grows with the square of its length; while
    // the page size is null the layout waits, and is made once afterwards.
    const QSizeF pageSize = text->pageSize();
    text->setPageSize(QSizeF());
    rehighlight();
    // Putting the old page size back triggers the single layout.
    text->setPageSize(pageSize);
}

void SpellHighlighter::highlightBlock(const QString& text)
{
    // Returning here sets no formats, so the block is shown without underlines.
    if (!speller_ || !speller_->isOpen())
        return;
    QTextCharFormat misspelt;
    misspelt.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    misspelt.setUnderlineColor(Qt::red);
    for (const WordSpan& word : checkedWords(text)) {
        if (!speller_->isCorrect(text.mid(word.start, word.length)))
            setFormat(word.start, word.length, misspelt);
    }
}

}  // namespace letters
