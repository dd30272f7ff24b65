/*
 * One filter object keeps a single insert/overtype flag for every control it watches. On a key
 * press it first handles a bare Insert, which toggles the flag and is swallowed. Otherwise, in
 * overtype mode and for a key that types a printable character, it selects the one character after
 * the caret. It then returns false, so the control still receives the key, and the typed character
 * replaces that selection.
 */
#include "app/Overtype.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace app {
namespace {

bool typesText(const QKeyEvent& key)
{
    constexpr Qt::KeyboardModifiers chords = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // A Ctrl, Alt or Meta chord is a shortcut, not typing; Shift alone still types.
    if (key.modifiers() & chords)
        return false;
    const QString text = key.text();
    // Keys such as Backspace, Enter or the arrows give empty or non-printable text and pass
    // through untouched.
    return !text.isEmpty() && text.at(0).isPrint();
}

void selectCharacterAtCaret(QLineEdit& edit)
{
    // Nothing is selected when the edit is read-only, when the user already has a selection
    // (typing replaces that instead), or when the caret is at the end of the text, where typing
    // simply appends.
    if (edit.isReadOnly() || edit.hasSelectedText() || edit.cursorPosition() >= edit.text().size())
        return;
    edit.setSelection(edit.cursorPosition(), 1);
}

void selectCharacterAtCaret(QPlainTextEdit& edit)
{
    QTextCursor cursor = edit.textCursor();
    // atBlockEnd stops at a line end, so the line break is never selected and overwritten.
    if (edit.isReadOnly() || cursor.hasSelection() || cursor.atBlockEnd())
        return;
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

}  // namespace

OvertypeFilter::OvertypeFilter(QObject* parent) : QObject(parent) {}

void OvertypeFilter::watch(QObject* control)
{
    control->installEventFilter(this);
}

bool OvertypeFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // Only a bare Insert toggles the mode. Returning true keeps that key from the control.
    if (key.key() == Qt::Key_Insert && key.modifiers() == Qt::NoModifier) {
        insertMode_ = !insertMode_;
        return true;
    }
    if (insertMode_ || !typesText(key))
        return false;
    if (auto* edit = qobject_cast<QLineEdit*>(watched))
        selectCharacterAtCaret(*edit);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(watched))
        selectCharacterAtCaret(*memo);
    return false;
}

}  // namespace app
