/*
 * Keeps a plain-text editor and one field of the data source's current record in step through a
 * FieldLink, whose changed signal calls refresh. refresh loads the field's text with its breaks
 * turned into "\n" while loading_ is set, so the textChanged this causes is not written back.
 * userChanged writes the editor's text back with CR LF while writing_ is set, so the field's
 * change notice does not reload the editor in the middle of an edit. Typed and pasted text goes
 * through refuses, which stops characters that Cp1252 cannot encode before they reach the editor.
 */
#include "platform/dbcontrols/DbMemo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QToolTip>

#include <optional>

#include "platform/db/Cp1252.h"
#include "platform/dbcontrols/DbEdit.h"
#include "platform/system/ExceptionText.h"
#include "platform/ui/Messages.h"

namespace platform {

DbMemo::DbMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    connect(&link_, &FieldLink::changed, this, &DbMemo::refresh);
    connect(this, &QPlainTextEdit::textChanged, this, &DbMemo::userChanged);
    refresh();
}

void DbMemo::refresh()
{
    if (writing_)
        return;
    DataField* f = link_.field();
    // An unreadable memo shows empty; the window reports the failure.
    QString text = valueOr([f] { return f ? f->asString() : QString(); }, QString());
    // CR LF is replaced before a lone CR: "a\r\nb\rc" becomes "a\nb\nc". Done the other way round,
    // each CR LF would become two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    // Reloading identical text would still emit textChanged and put the caret back at the start,
    // so it is skipped.
    if (text != toPlainText()) {
        QScopedValueRollback loading(loading_, true);
        setPlainText(text);
    }
    // Editability is set again on every refresh, following what the link allows now.
    setReadOnly(!link_.canModify());
}

void DbMemo::userChanged()
{
    if (loading_)
        return;
    const std::optional<QString> failure = failureOf([&] {
        QScopedValueRollback writing(writing_, true);
        // When no edit can be started, nothing is written and the refresh below shows the field's
        // own value again.
        if (link_.startEdit()) {
            QString text = toPlainText();
            // Each "\n" goes back to CR LF: "a\nb" is stored as "a\r\nb".
            text.replace(u'\n', QLatin1String("\r\n"));
            link_.field()->setAsString(text);
        }
    });
    // The control shows the field again when the text was refused (before
    // the user is told) or when no edit holds it.
    if (failure || !link_.isEditing())
        refresh();
    if (failure)
        showError(*failure);
}

void DbMemo::keyPressEvent(QKeyEvent* event)
{
    // A read-only editor takes no text, so nothing is checked.
    if (!isReadOnly() && refuses(event->text())) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DbMemo::insertFromMimeData(const QMimeData* source)
{
    // Data without text goes straight to the base class.
    if (source && source->hasText() && refuses(source->text()))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

bool DbMemo::refuses(const QString& text)
{
    const QString refused = Cp1252::firstUnencodable(text);
    // An empty result means every character can be stored.
    if (refused.isEmpty())
        return false;
    QApplication::beep();
    QToolTip::showText(mapToGlobal(cursorRect().bottomLeft()), refusedText(refused), this);
    return true;
}

}  // namespace platform
