/*
 * Dialog that edits a list of text lines as one plain-text block and keeps typed growth within
 * kMaxLength stored characters. accepted_ holds the last text that passed the check. Every text
 * change runs refuseTooLong, which either accepts the new text or puts accepted_ back. lines()
 * splits the result again.
 */
#include "layout/Kmlted.h"

#include "layout/DialogParts.h"
#include "layout/ScreenFont.h"
#include "platform/ui/WhatsThis.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

namespace layout {

TMultiLineTextEditor::TMultiLineTextEditor(const QStringList& lines, const LayoutFont& font, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MultiLineTextEditor"));
    setWindowTitle(QStringLiteral("Multi-line Text Editor"));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setFont(ScreenFont::get(font).font());
    Memo->setPlainText(lines.join(QLatin1Char('\n')));
    platform::setWhatsThisText(Memo, QStringLiteral("Type the lines the object shows"));
    // The starting text is accepted whatever its length; the signal is connected after
    // setPlainText, so loading it runs no check.
    accepted_ = Memo->toPlainText();
    connect(Memo, &QPlainTextEdit::textChanged, this, &TMultiLineTextEditor::refuseTooLong);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo);
    addDialogButtons(this, layout, 40001);
    finishObjectDialog(this, 420, 300);
}

int TMultiLineTextEditor::storedLength(const QString& text)
{
    // Each \n counts twice: "ab\ncd" is stored as 6 characters.
    return static_cast<int>(text.size() + text.count(QLatin1Char('\n')));
}

void TMultiLineTextEditor::refuseTooLong()
{
    if (restoring_)
        return;
    const QString text = Memo->toPlainText();
    const int length = storedLength(text);
    // An edit is kept within the limit, or when it does not grow past the last accepted length, so
    // an over-long start can still be edited down.
    if (length <= kMaxLength || length <= storedLength(accepted_)) {
        accepted_ = text;
        return;
    }
    // Too long by what was just typed or pasted: that edit is undone.
    const int position = Memo->textCursor().position() - static_cast<int>(text.size() - accepted_.size());
    // Guards against re-entry, since setPlainText emits textChanged again.
    restoring_ = true;
    Memo->setPlainText(accepted_);
    QTextCursor cursor = Memo->textCursor();
    cursor.setPosition(std::clamp(position, 0, static_cast<int>(accepted_.size())));
    Memo->setTextCursor(cursor);
    restoring_ = false;
}

QStringList TMultiLineTextEditor::lines() const
{
    const QString text = Memo->toPlainText();
    // An empty box gives no lines rather than one empty line.
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

}  // namespace layout
