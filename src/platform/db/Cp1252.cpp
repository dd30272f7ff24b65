/*
 * Converts between QString and Windows-1252 bytes, one character per byte, using the xbase tables
 * in both directions. encode throws an xbase InvalidArgument error that names the first character
 * with no Windows-1252 byte.
 */
#include "platform/db/Cp1252.h"

#include "xbase/CodePage1252.h"
#include "xbase/Error.h"

namespace platform {


QString Cp1252::decode(std::string_view bytes)
{
    // Each byte gives exactly one UTF-16 unit, so the string is sized up front and filled in
    // place.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char b : bytes) {
        auto u = static_cast<unsigned char>(b);
        *out++ = QChar(xbase::cp1252ToUnicode(u));
    }
    return text;
}

std::optional<std::string> Cp1252::tryEncode(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text) {
        int b = xbase::unicodeToCp1252(c.unicode());
        // A negative result marks a character with no byte, and the whole encoding then fails.
        if (b < 0)
            return std::nullopt;
        bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

QString Cp1252::firstUnencodable(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (xbase::unicodeToCp1252(c.unicode()) >= 0)
            continue;
        // A surrogate pair is returned whole, so the message shows the complete character.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            return text.mid(i, 2);
        return QString(c);
    }
    return {};
}

std::string Cp1252::encode(const QString& text, const QString& what)
{
    if (auto bytes = tryEncode(text))
        return *std::move(bytes);
    QString bad = firstUnencodable(text);
    // For a pair the code point is rebuilt from both halves. Hex shorter than four digits is
    // zero-padded: Omega, code 0x3A9, shows as U+03A9.
    char32_t code = bad.size() == 2 ? QChar::surrogateToUcs4(bad.at(0), bad.at(1)) : bad.at(0).unicode();
    QString message = QStringLiteral("The character \"%1\" (U+%2) in %3 cannot be stored: "
                                     "the file holds only Windows-1252 text")
                          .arg(bad)
                          .arg(QString::number(static_cast<uint>(code), 16).toUpper().rightJustified(4, QLatin1Char('0')))
                          .arg(what);
    throw xbase::Error(xbase::ErrorKind::InvalidArgument, message.toStdString());
}

}  // namespace platform
