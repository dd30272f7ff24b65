/*
 * Turns an exception into user-facing text, assembling an xbase::Error from its decoded parts and
 * using what() for any other std::exception.
 */
#include "platform/system/ExceptionText.h"

#include <QFile>

#include <cstring>

#include "xbase/Error.h"

namespace platform {

QString exceptionText(const std::exception& error)
{
    // Exceptions other than xbase::Error show their what() text unchanged.
    const auto* engineError = dynamic_cast<const xbase::Error*>(&error);
    if (!engineError)
        return QString::fromUtf8(error.what());
    QString text = QString::fromUtf8(engineError->message());
    if (!engineError->file().empty()) {
        const QString file = QFile::decodeName(QByteArray::fromStdString(engineError->file()));
        text += QStringLiteral(" (") + file + QLatin1Char(')');
    }
    // An OS error of 0 means none, so no description is appended.
    if (engineError->osError() != 0)
        text += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(engineError->osError()));
    return text;
}

QString exceptionText(const std::exception_ptr& error, const QString& unknownText)
{
    try {
        // The exception is rethrown so its type can be recovered; anything that is not a
        // std::exception gives unknownText.
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return exceptionText(caught);
    } catch (...) {
        return unknownText;
    }
}

}  // namespace platform
