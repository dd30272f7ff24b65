#include "platform/dbcontrols/DbEdit.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QToolTip>
#include <QValidator>

#include <optional>

#include "platform/db/Cp1252.h"
#include "platform/system/ExceptionText.h"
#include "platform/ui/Messages.h"

namespace platform {

namespace {

}  // namespace

QString refusedText(const QString& character)
{
    return QStringLiteral("The character \u201C") + character +
           QStringLiteral("\u201D cannot be stored in this file, which holds Western European (Windows-1252) text.");
}

namespace {

// Keeps out what the file could not store; upper-cases when asked.
class StorableTextValidator : public QValidator {
public:
    explicit StorableTextValidator(const DbEdit* edit) : QValidator(nullptr), edit_(edit) {}

    State validate(QString& input, int&) const override
    {
        if (edit_->forceUpperCase())
            input = input.toUpper();
        const QString refused = Cp1252::firstUnencodable(input);
        if (refused.isEmpty())
            return Acceptable;
        // Said beside the field, not in a box: the user is typing.
        QApplication::beep();
        QToolTip::showText(edit_->mapToGlobal(QPoint(0, edit_->height())), refusedText(refused),
                           const_cast<DbEdit*>(edit_));
        return Invalid;
    }

private:
    const DbEdit* edit_;
};

}  // namespace

DbEdit::DbEdit(QWidget* parent) : QLineEdit(parent)
{
    auto* validator = new StorableTextValidator(this);
    validator->setParent(this);
    setValidator(validator);
    connect(&link_, &FieldLink::changed, this, &DbEdit::refresh);
    connect(this, &QLineEdit::textEdited, this, &DbEdit::userEdited);
    refresh();
}

void DbEdit::setForceUpperCase(bool on)
{
    upperCase_ = on;
}

void DbEdit::refresh()
{
    if (writing_)
        return;  // the change came from this control; its text is already right
    DataField* f = link_.field();
    // A record that cannot be read shows empty; the window reports the failure.
    const QString text = valueOr([f] { return f ? f->asString() : QString(); }, QString());
    bool sized = f && f->size() > 0 && f->dataType() != FieldDataType::Memo;
    setMaxLength(sized ? f->size() : 32767);
    setText(text);
    setReadOnly(!link_.canModify());
}

void DbEdit::userEdited(const QString& text)
{
    const std::optional<QString> failure = failureOf([&] {
        QScopedValueRollback writing(writing_, true);
        if (link_.startEdit())
            link_.field()->setAsString(text);
    });
    // The control shows the field again when the value was refused (before
    // the user is told) or when no edit holds it.
    if (failure || !link_.isEditing())
        refresh();
    if (failure)
        showError(*failure);
}

}  // namespace platform
