/*
 * Reads vCard files card by card and turns each card into address field values. VCardReader pulls
 * physical lines from a TextSource, or from a string given at construction, joins folded and
 * soft-broken lines, and parses each into a VCardProperty with its name, types, preference and
 * ';'-split components. next() collects the properties between BEGIN:VCARD and END:VCARD and keeps
 * the card's raw text. VCardFeed maps one card's properties to field numbers through the supplied
 * lookup and hands back the card's text in the file's encoding for a rejects file.
 */
#include "transfer/core/VCardReader.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

#include "platform/db/Cp1252.h"

namespace transfer {
namespace {

// Each '=' with two hex digits after it becomes one byte; anything else, a bad escape included, is
// copied unchanged. The text is first taken as UTF-8, so non-ASCII characters pass through as
// their UTF-8 bytes. Example: '=C3=A9' gives the two bytes C3 A9.
QByteArray decodeQuotedPrintable(const QString& text)
{
    QByteArray bytes;
    const QByteArray in = text.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c == '=' && i + 2 < in.size()) {
            bool ok = false;
            const int value = in.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                bytes.append(static_cast<char>(value));
                i += 2;
                continue;
            }
        }
        bytes.append(c);
    }
    return bytes;
}

// Text of bytes in a named character set; nothing for an unknown one.
std::optional<QString> decodeCharset(const QByteArray& bytes, const QString& charset)
{
    // With no set named, the bytes are read as UTF-8 when valid, else as Windows-1252, the same
    // rule used for whole files.
    if (charset.isEmpty()) {
        QStringDecoder utf8(QStringConverter::Utf8);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
        return platform::Cp1252::decode(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    const QString name = charset.toUpper();
    // Windows-1252 goes through platform::Cp1252, the same table used when whole files are read.
    if (name == QLatin1String("WINDOWS-1252") || name == QLatin1String("CP1252"))
        return platform::Cp1252::decode(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    QStringDecoder decoder(charset.toLatin1().constData());
    // An empty byte array still builds the decoder, which is why parse() calls this with no bytes
    // just to learn whether a set is known.
    if (!decoder.isValid())
        return std::nullopt;
    return QString(decoder.decode(bytes));
}

// Resolves the escapes of vCard 3.0 and 4.0 and splits at unescaped ';'.
QStringList unescapeComponents(const QString& value, QString& joined)
{
    // Starting with one empty component makes a value without ';' yield one component. `joined`
    // gets the value with escapes resolved but every ';' kept. Example: 'Smith\;Jr;John' gives the
    // components 'Smith;Jr' and 'John', and the joined value 'Smith;Jr;John'.
    QStringList components{QString()};
    joined.clear();
    for (qsizetype i = 0; i < value.size(); ++i) {
        QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar e = value.at(++i);
            // Only \n and \N become a line break; any other escaped character, such as a comma or
            // a backslash, stands for itself, and a trailing lone backslash is kept.
            c = (e == QLatin1Char('n') || e == QLatin1Char('N')) ? QLatin1Char('\n') : e;
        } else if (c == QLatin1Char(';')) {
            components.append(QString());
            joined += c;
            continue;
        }
        components.last() += c;
        joined += c;
    }
    return components;
}

// YYYYMMDD of a birthday: 1996-04-15, 19960415, 1996-04-15T..., else empty.
QString birthday(const QString& value)
{
    QString digits;
    for (QChar c : value.left(10))
        if (c.isDigit())
            digits += c;
    // Only the first ten characters are searched, so a time part is ignored; a value starting with
    // '--' has no year and yields empty text.
    return digits.size() == 8 && !value.startsWith(QLatin1String("--")) ? digits : QString();
}

}  // namespace

const VCardProperty* VCard::find(const QString& name) const
{
    for (const VCardProperty& property : properties)
        if (property.name == name)
            return &property;
    return nullptr;
}

std::vector<const VCardProperty*> VCard::all(const QString& name) const
{
    std::vector<const VCardProperty*> found;
    for (const VCardProperty& property : properties)
        if (property.name == name)
            found.push_back(&property);
    return found;
}

bool VCardReader::open(const QString& path, QString* error)
{
    std::optional<TextFileFacts> facts = examineTextFile(path, error);
    if (!facts || !source_.open(path, *facts, error))
        return false;
    fromFile_ = true;
    // At least 1, so percent() never divides by zero, even for an empty file.
    lineCount_ = std::max<qint64>(1, facts->lineCount);
    return true;
}

VCardReader::VCardReader(const QString& text) : buffer_(text)
{
    // Text given directly is the whole buffer and marks the end at once, so nextLine never reads a
    // block.
    atEnd_ = true;
}

int VCardReader::percent() const
{
    return static_cast<int>(std::min<qint64>(100, line_ * 100 / lineCount_));
}

std::optional<QString> VCardReader::nextLine()
{
    // A line put back by next() comes out first; line_ was lowered when it was put back, so it is
    // counted once.
    if (pushedBack_) {
        std::optional<QString> line = std::move(pushedBack_);
        pushedBack_.reset();
        ++line_;
        return line;
    }
    while (true) {
        qsizetype end = -1;
        for (qsizetype i = pos_; i < buffer_.size(); ++i) {
            if (buffer_.at(i) == QLatin1Char('\n') || buffer_.at(i) == QLatin1Char('\r')) {
                end = i;
                break;
            }
        }
        // A CR at the end of the buffer may have its LF in the next block.
        if (end >= 0 && !(buffer_.at(end) == QLatin1Char('\r') && end + 1 == buffer_.size() && !atEnd_)) {
            QString line = buffer_.mid(pos_, end - pos_);
            pos_ = end + 1;
            if (buffer_.at(end) == QLatin1Char('\r') && pos_ < buffer_.size() && buffer_.at(pos_) == QLatin1Char('\n'))
                ++pos_;
            ++line_;
            return line;
        }
        if (atEnd_) {
            if (pos_ >= buffer_.size())
                return std::nullopt;
            QString line = buffer_.mid(pos_);
            pos_ = buffer_.size();
            ++line_;
            return line;
        }
        // Consumed text is dropped before the next block is appended, so the buffer holds only the
        // unread rest.
        buffer_.remove(0, pos_);
        pos_ = 0;
        try {
            if (!fromFile_ || !source_.readBlock(buffer_))
                atEnd_ = true;
        } catch (const std::exception& error) {
            // Read failures reach the caller as SourceError, the same type as format errors.
            throw SourceError(QString::fromStdString(error.what()));
        }
    }
}

VCardProperty VCardReader::parse(const QString& line, qint64 lineNumber) const
{
    auto fail = [lineNumber](const QString& why) {
        return SourceError(QStringLiteral("Line ") + QString::number(lineNumber) + QStringLiteral(": ") + why);
    };
    // The first colon outside a quoted parameter value ends the name and parameters.
    qsizetype colon = -1;
    bool quoted = false;
    // Quotes toggle, so a colon inside a quoted parameter value does not end the name.
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == QLatin1Char('"'))
            quoted = !quoted;
        else if (line.at(i) == QLatin1Char(':') && !quoted) {
            colon = i;
            break;
        }
    }
    // A colon at position 0 leaves no name; that case and a missing colon are both reported with
    // the line's first 40 characters.
    if (colon <= 0)
        throw fail(QStringLiteral("\"%1\" is not a vCard line (a broken fold?)").arg(line.left(40)));
    QStringList parts = line.left(colon).split(QLatin1Char(';'));
    VCardProperty property;
    property.name = parts.takeFirst().toUpper();
    // A group prefix is dropped, so 'item1.EMAIL' is found as EMAIL.
    if (const qsizetype dot = property.name.lastIndexOf(QLatin1Char('.')); dot >= 0)
        property.name = property.name.mid(dot + 1);
    QString encoding;
    QString charset;
    for (const QString& part : parts) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        // A parameter without '=' is a bare type, so ';HOME' counts as TYPE=HOME.
        const QString key = (equals < 0 ? QStringLiteral("TYPE") : part.left(equals)).trimmed().toUpper();
        QString value = equals < 0 ? part : part.mid(equals + 1);
        value.remove(QLatin1Char('"'));
        if (key == QLatin1String("ENCODING")) {
            encoding = value.toUpper();
        } else if (key == QLatin1String("CHARSET")) {
            charset = value;
        } else if (key == QLatin1String("PREF")) {
            property.preferred = true;
        } else if (key == QLatin1String("TYPE")) {
            for (const QString& type : value.split(QLatin1Char(','))) {
                const QString upper = type.trimmed().toUpper();
                // An encoding can come as a bare type, as in 'TEL;QUOTED-PRINTABLE:', so it is
                // taken out of the type list.
                if (upper == QLatin1String("QUOTED-PRINTABLE") || upper == QLatin1String("BASE64") || upper == QLatin1String("B"))
                    encoding = upper;
                else
                    property.types.append(upper);
            }
        }
    }
    property.preferred = property.preferred || property.types.contains(QLatin1String("PREF"));
    QString raw = line.mid(colon + 1);
    // Binary values get no components or value, only the name, types and preference.
    if (encoding == QLatin1String("BASE64") || encoding == QLatin1String("B"))
        return property;  // pictures and keys: not for an address record
    if (!charset.isEmpty() && !decodeCharset(QByteArray(), charset))
        throw fail(QStringLiteral("the character set \"%1\" is not known").arg(charset));
    const bool utf8 = charset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
    if (encoding == QLatin1String("QUOTED-PRINTABLE")) {
        // Quoted-printable bytes are read in the card's named set, or by the UTF-8-then-1252 rule
        // when none is named; the undecoded text stays as the fallback.
        raw = decodeCharset(decodeQuotedPrintable(raw), charset).value_or(raw);
    } else if (!charset.isEmpty() && !utf8 && source_.facts().encoding == TextEncoding::Windows1252) {
        // The line was read as Windows-1252: its bytes, read in the card's own character set.
        if (const std::optional<std::string> bytes = platform::Cp1252::tryEncode(raw))
            raw = decodeCharset(QByteArray::fromStdString(*bytes), charset).value_or(raw);
    }
    property.components = unescapeComponents(raw, property.value);
    return property;
}

bool VCardReader::next(VCard& card)
{
    card = VCard();
    bool inside = false;
    QStringList lines;
    while (std::optional<QString> physical = nextLine()) {
        QString line = *physical;
        // Errors and the card cite the line where the logical line starts, before folded lines
        // move line_ on.
        const qint64 number = line_;
        // Quoted-printable soft breaks (2.1) and folds (3.0, 4.0) continue a line.
        while (true) {
            // A soft break is checked first and joins the next line with the '=' removed and
            // nothing stripped, so a continuation that starts with a space keeps it.
            if (line.endsWith(QLatin1Char('=')) && line.contains(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive)) {
                std::optional<QString> more = nextLine();
                if (!more)
                    break;
                line.chop(1);
                line += *more;
                continue;
            }
            std::optional<QString> more = nextLine();
            if (!more)
                break;
            if (!more->isEmpty() && (more->at(0) == QLatin1Char(' ') || more->at(0) == QLatin1Char('\t'))) {
                line += more->mid(1);
                continue;
            }
            // A line that does not continue this one is put back and line_ rewound, so the next
            // call reads it under its own number.
            pushedBack_ = std::move(more);
            --line_;
            break;
        }
        if (line.trimmed().isEmpty())
            continue;
        if (!inside) {
            if (line.trimmed().compare(QLatin1String("BEGIN:VCARD"), Qt::CaseInsensitive) != 0)
                throw SourceError(QStringLiteral("Line ") + QString::number(number)
                                  + QStringLiteral(": BEGIN:VCARD was expected"));
            inside = true;
            card.firstLine = number;
            lines.append(line);
            continue;
        }
        lines.append(line);
        if (line.trimmed().compare(QLatin1String("END:VCARD"), Qt::CaseInsensitive) == 0) {
            // The card's logical lines joined with CR LF, kept for writing the card back to the
            // rejects file.
            card.text = lines.join(QStringLiteral("\r\n"));
            return true;
        }
        VCardProperty property = parse(line, number);
        if (property.name == QLatin1String("BEGIN"))
            throw SourceError(QStringLiteral("Line ") + QString::number(number)
                              + QStringLiteral(": a card begins inside the card of line ") + QString::number(card.firstLine));
        card.properties.push_back(std::move(property));
    }
    if (inside)
        throw SourceError(QStringLiteral("Line ") + QString::number(card.firstLine)
                          + QStringLiteral(": the card that begins here has no END:VCARD"));
    return false;
}

VCardFeed::VCardFeed(const QString& path, std::function<int(const char*)> fieldNumber)
    : path_(path), fieldNumber_(std::move(fieldNumber))
{
}

bool VCardFeed::open(QString* error)
{
    return reader_.open(path_, error);
}

void VCardFeed::put(FieldValues& values, const char* field, const QString& value) const
{
    // A field the destination lacks (number below 0) and a blank value are both skipped.
    const int number = fieldNumber_(field);
    if (number >= 0 && !value.trimmed().isEmpty())
        values.push_back({number, value.trimmed()});
}

bool VCardFeed::next(FieldValues& values)
{
    if (!reader_.next(card_))
        return false;
    values.clear();
    auto component = [](const VCardProperty* property, int n) {
        // A missing property or component gives empty text, which put() then skips.
        return property && n < property->components.size() ? property->components.at(n).trimmed() : QString();
    };
    if (const VCardProperty* name = card_.find(QStringLiteral("N"))) {
        put(values, "LNAME", component(name, 0));
        put(values, "FNAME", component(name, 1));
        put(values, "MIDDLE", component(name, 2).left(1));
        put(values, "PREFIX", component(name, 3));
    } else if (const VCardProperty* full = card_.find(QStringLiteral("FN"))) {
        const QString text = full->value.trimmed();
        // Without N, FN is split at its last space: 'Anna Maria Berg' gives LNAME 'Berg' and FNAME
        // 'Anna Maria'; a single word goes to LNAME only.
        const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
        put(values, "LNAME", space < 0 ? text : text.mid(space + 1));
        put(values, "FNAME", space < 0 ? QString() : text.left(space));
    }
    put(values, "ORG", component(card_.find(QStringLiteral("ORG")), 0));
    if (const VCardProperty* title = card_.find(QStringLiteral("TITLE")))
        put(values, "TITLE", title->value);

    // The preferred address, else the home one, else the first.
    const std::vector<const VCardProperty*> addresses = card_.all(QStringLiteral("ADR"));
    const VCardProperty* address = addresses.empty() ? nullptr : addresses.front();
    for (const VCardProperty* candidate : addresses)
        if (candidate->types.contains(QLatin1String("HOME"))) {
            address = candidate;
            break;
        }
    // The preferred address is looked for after HOME and overrides it; with neither, the first ADR
    // stays.
    for (const VCardProperty* candidate : addresses)
        if (candidate->preferred) {
            address = candidate;
            break;
        }
    if (address) {
        // ADR components are post box, extended address, street, city, region, postal code and
        // country. The first street line goes to STREET, or the post box when there is none; the
        // extended address and the remaining street lines join with ', ' into STREET2.
        QStringList street = component(address, 2).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QString extended = component(address, 1);
        const QString postBox = component(address, 0);
        put(values, "STREET", street.isEmpty() ? postBox : street.takeFirst());
        QStringList second = street;
        if (!extended.isEmpty())
            second.prepend(extended);
        put(values, "STREET2", second.join(QStringLiteral(", ")));
        put(values, "CITY", component(address, 3));
        put(values, "STATE", component(address, 4));
        put(values, "ZIP", component(address, 5));
        put(values, "COUNTRY", component(address, 6));
    }
    int phones = 0;
    bool fax = false;
    // The first FAX goes to FAX and the first two other numbers to PHONE and PHONE2; any further
    // numbers are dropped.
    for (const VCardProperty* phone : card_.all(QStringLiteral("TEL"))) {
        if (phone->types.contains(QLatin1String("FAX"))) {
            if (!fax)
                put(values, "FAX", phone->value);
            fax = true;
        } else if (phones < 2) {
            put(values, phones++ == 0 ? "PHONE" : "PHONE2", phone->value);
        }
    }
    if (const VCardProperty* email = card_.find(QStringLiteral("EMAIL")))
        put(values, "EMAIL", email->value);
    if (const VCardProperty* note = card_.find(QStringLiteral("NOTE"))) {
        QString memo = note->value;
        // CR LF first becomes LF so it is not doubled, then every LF becomes CR LF.
        memo.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        put(values, "MEMO", memo);
    }
    if (const VCardProperty* born = card_.find(QStringLiteral("BDAY")))
        put(values, "DATE", birthday(born->value));
    return true;
}

QString VCardFeed::where() const
{
    return QStringLiteral("The card of line ") + QString::number(card_.firstLine);
}

int VCardFeed::percent() const
{
    return reader_.percent();
}

QString VCardFeed::rejectsPath() const
{
    return freeRejectsPath(path_, QStringLiteral(".vcf"));
}

QByteArray VCardFeed::rejectsHeader() const
{
    // The rejects file starts with the source's own byte-order mark, if it had one, so it reads
    // like the source.
    return reader_.source().mark();
}

QByteArray VCardFeed::rejectedRecord() const
{
    // Each rejected card is written back in the source's encoding, ending with CR LF.
    return reader_.source().encode(card_.text + QStringLiteral("\r\n"));
}

}  // namespace transfer
