#pragma once
// ExceptionText: the one place where an exception becomes the words a user
// is shown, and the small helpers that catch for a caller and hand back
// that text or a fallback value.
//
// The text of an xbase::Error is put together from its parts, each decoded
// as it was encoded: the message (UTF-8, as our code writes messages with
// QString::toStdString), the file (a path in the file system's encoding,
// made by QFile::encodeName, so decoded with QFile::decodeName) and the OS
// error's description (the C library's, in the locale's encoding). The text
// reads "message (file): OS error", the same words as the error's what().
// Any other std::exception shows its what() (UTF-8); anything else shows the
// caller's text for an unknown failure.
//
//     std::optional<QString> failure = failureOf([&] { table.pack(); });
//     if (failure) ShowInformation(prefix + *failure);
//
//     return valueOr([&] { return field->asString(); }, QString());
//
// Widget-free (QtCore only): the data layer uses it too. The wrapper that
// shows the text in the error box is in platform/ui (ShowingErrors.h).
#include <QString>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform {

// What the user is told of a failure that carries no message of its own.
inline constexpr char kUnexpectedErrorText[] = "An unexpected error occurred";

// The text shown for `error` (see above).
QString exceptionText(const std::exception& error);
// The text shown for the exception `error` holds; `unknownText` when it is
// no std::exception. Requires: `error` is not null.
QString exceptionText(const std::exception_ptr& error,
                      const QString& unknownText = QString::fromLatin1(kUnexpectedErrorText));

// Runs `work` and catches whatever it throws. Returns nothing when it
// finished, else the text of the failure (`unknownText` for an exception
// that is no std::exception). Whatever `work` changed before it threw stays
// changed: undoing it is the caller's (or a scope guard's) business.
template <class Work>
std::optional<QString> failureOf(Work&& work, const QString& unknownText = QString::fromLatin1(kUnexpectedErrorText))
{
    try {
        std::forward<Work>(work)();
    } catch (...) {
        return exceptionText(std::current_exception(), unknownText);
    }
    return std::nullopt;
}

// Runs `work` and returns its value, or `fallback` when it throws anything.
// For readers that must answer even when a read fails (a control's refresh,
// a model's data()); the caller writes beside it why the fallback is right.
template <class Work, class Value = std::decay_t<std::invoke_result_t<Work&>>>
Value valueOr(Work&& work, std::type_identity_t<Value> fallback)
{
    try {
        return work();
    } catch (...) {
        return fallback;
    }
}

}  // namespace platform
