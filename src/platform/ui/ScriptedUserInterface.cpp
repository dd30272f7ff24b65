/*
 * Stands in for the user in tests. Answers are queued in order with the answer calls; each dialog
 * call takes the front answer when it fits and logs itself in shown_, marked answered or not. A
 * call without a fitting answer adds a problem text instead of failing and returns the empty or
 * dismissed result. Construction installs the object as the current UserInterface and destruction
 * puts back the previous one, so instances are meant to nest.
 */
#include "platform/ui/ScriptedUserInterface.h"

namespace platform {

namespace {

// Whether the box's button set includes the answer; YesNoCancel offers every answer except Ok.
bool offers(MessageButtons buttons, MessageAnswer answer)
{
    switch (buttons) {
    case MessageButtons::Ok: return answer == MessageAnswer::Ok;
    case MessageButtons::OkCancel: return answer == MessageAnswer::Ok || answer == MessageAnswer::Cancel;
    case MessageButtons::YesNo: return answer == MessageAnswer::Yes || answer == MessageAnswer::No;
    case MessageButtons::YesNoCancel: return answer != MessageAnswer::Ok;
    }
    return false;
}

}  // namespace

ScriptedUserInterface::ScriptedUserInterface() : previous_(UserInterface::installed())
{
    UserInterface::setCurrent(this);
}

ScriptedUserInterface::~ScriptedUserInterface()
{
    // Only undone while still installed, so an interface installed over this one is not replaced
    // by the previous one.
    if (UserInterface::installed() == this)
        UserInterface::setCurrent(previous_);
}

void ScriptedUserInterface::answer(MessageAnswer answer)
{
    Answer next;
    next.kind = AnswerKind::Message;
    next.message = answer;
    answers_.push_back(next);
}

void ScriptedUserInterface::answerText(const QString& text)
{
    Answer next;
    next.kind = AnswerKind::Text;
    next.text = text;
    answers_.push_back(next);
}

void ScriptedUserInterface::answerFile(const QString& path)
{
    Answer next;
    next.kind = AnswerKind::File;
    next.text = path;
    answers_.push_back(next);
}

void ScriptedUserInterface::answerFont(const QFont& font)
{
    Answer next;
    next.kind = AnswerKind::Font;
    next.font = font;
    answers_.push_back(next);
}

void ScriptedUserInterface::answerColor(const QColor& color)
{
    Answer next;
    next.kind = AnswerKind::Color;
    next.color = color;
    answers_.push_back(next);
}

void ScriptedUserInterface::answerDialogCancelled()
{
    answers_.push_back(Answer{});
}

QStringList ScriptedUserInterface::messageTexts() const
{
    QStringList texts;
    for (const Shown& entry : shown_) {
        if (entry.kind == Kind::Message)
            texts << entry.message.text;
    }
    return texts;
}

void ScriptedUserInterface::clear()
{
    // Queued answers, the log and the problem texts are forgotten together.
    answers_.clear();
    shown_.clear();
    problems_.clear();
}

std::optional<ScriptedUserInterface::Answer> ScriptedUserInterface::take(AnswerKind kind, const QString& what)
{
    // An answer of kind Cancelled fits any dialog taken through here, and the dialog then returns
    // empty; showMessage does not take it.
    const bool fits = !answers_.empty() &&
                      (answers_.front().kind == kind || answers_.front().kind == AnswerKind::Cancelled);
    if (!fits) {
        // A misfitting answer is not removed, so it stays at the front for the following calls.
        problems_ << (answers_.empty() ? QStringLiteral("no answer for ") : QStringLiteral("wrong answer for ")) +
                         what;
        return std::nullopt;
    }
    Answer next = answers_.front();
    answers_.pop_front();
    return next;
}

MessageAnswer ScriptedUserInterface::showMessage(const MessageRequest& request)
{
    Shown entry;
    entry.kind = Kind::Message;
    entry.message = request;
    const QString what = QStringLiteral("message \"") + request.text + QLatin1Char('"');

    // Starting from the dismissed answer makes an unanswered box behave like one closed without a
    // choice.
    MessageAnswer result = dismissedAnswer(request.buttons);
    const bool messageQueued = !answers_.empty() && answers_.front().kind == AnswerKind::Message;
    // A queued answer the box does not offer, such as Ok for a YesNo box, stays queued; a YesNo
    // box then logs a problem, an Ok box does not.
    if (messageQueued && offers(request.buttons, answers_.front().message)) {
        result = answers_.front().message;
        answers_.pop_front();
        entry.answered = true;
    } else if (request.buttons == MessageButtons::Ok) {
        entry.answered = true;  // an OK box needs no script
    } else {
        problems_ << (answers_.empty() ? QStringLiteral("no answer for ") : QStringLiteral("wrong answer for ")) +
                         what;
    }
    shown_.push_back(entry);
    return result;
}

std::optional<QString> ScriptedUserInterface::getText(const TextInputRequest& request)
{
    Shown entry;
    entry.kind = Kind::TextInput;
    entry.textInput = request;
    std::optional<QString> result;
    if (const std::optional<Answer> next =
            take(AnswerKind::Text, QStringLiteral("text input \"") + request.prompt + QLatin1Char('"'))) {
        entry.answered = true;
        // A Cancelled answer leaves the result empty while the entry still counts as answered.
        if (next->kind == AnswerKind::Text)
            result = request.maxLength > 0 ? next->text.left(request.maxLength) : next->text;
    }
    shown_.push_back(entry);
    return result;
}

std::optional<QString> ScriptedUserInterface::fileAnswer(Kind kind, const FileDialogRequest& request)
{
    Shown entry;
    entry.kind = kind;
    entry.file = request;
    const QString what = (kind == Kind::OpenFile ? QStringLiteral("open dialog \"") : QStringLiteral("save dialog \"")) +
                         request.title + QLatin1Char('"');
    std::optional<QString> result;
    if (const std::optional<Answer> next = take(AnswerKind::File, what)) {
        entry.answered = true;
        if (next->kind == AnswerKind::File)
            result = next->text;
    }
    shown_.push_back(entry);
    return result;
}

std::optional<QString> ScriptedUserInterface::getOpenFileName(const FileDialogRequest& request)
{
    return fileAnswer(Kind::OpenFile, request);
}

std::optional<QString> ScriptedUserInterface::getSaveFileName(const FileDialogRequest& request)
{
    return fileAnswer(Kind::SaveFile, request);
}

std::optional<QFont> ScriptedUserInterface::getFont(const QFont& initial, const QString& title)
{
    Shown entry;
    entry.kind = Kind::Font;
    entry.title = title;
    // The initial font is logged so that a test can check what the dialog was opened with.
    entry.font = initial;
    std::optional<QFont> result;
    if (const std::optional<Answer> next = take(AnswerKind::Font, QStringLiteral("font dialog"))) {
        entry.answered = true;
        if (next->kind == AnswerKind::Font)
            result = next->font;
    }
    shown_.push_back(entry);
    return result;
}

std::optional<QColor> ScriptedUserInterface::getColor(const QColor& initial, const QString& title)
{
    Shown entry;
    entry.kind = Kind::Color;
    entry.title = title;
    entry.color = initial;
    std::optional<QColor> result;
    if (const std::optional<Answer> next = take(AnswerKind::Color, QStringLiteral("colour dialog"))) {
        entry.answered = true;
        if (next->kind == AnswerKind::Color)
            result = next->color;
    }
    shown_.push_back(entry);
    return result;
}

}  // namespace platform
