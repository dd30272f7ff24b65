/*
 * Checks every value of a record and encodes it to Windows-1252 before anything is written; only
 * then is one record appended and posted, so a refused record writes nothing. check() fills
 * encoded_, which append() writes back by the same positions. labels_ serve only the wording of
 * refusals.
 */
#include "transfer/core/AddressAppender.h"

#include "platform/db/Cp1252.h"
#include "xbase/Error.h"
#include "xbase/File.h"
#include "xbase/Table.h"

namespace transfer {

QString characterFieldText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Example: "a\r\nb\n" becomes "a b " in the loop, the CR LF pair giving one blank, and then "a
    // b" once the trailing blank is dropped.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QLatin1Char(' ');
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    qsizetype end = out.size();
    while (end > 0 && out.at(end - 1) == QLatin1Char(' '))
        --end;
    out.truncate(end);
    return out;
}

AddressAppender::AddressAppender(xbase::Table& table) : table_(table) {}

void AddressAppender::begin()
{
    // The index goes before the first record: it is built once at the end.
    const std::string cdx = xbase::findCompanion(table_.path(), ".CDX");
    table_.closeIndexes();
    if (!cdx.empty())
        xbase::removeFile(cdx);
}

QString AddressAppender::labelOf(int field) const
{
    if (field >= 0 && static_cast<size_t>(field) < labels_.size() && !labels_[static_cast<size_t>(field)].isEmpty())
        return labels_[static_cast<size_t>(field)];
    return QString::fromStdString(table_.fields().at(static_cast<size_t>(field)).name);
}

std::optional<QString> AddressAppender::check(const FieldValues& values)
{
    // Every slot starts empty, so a value skipped as empty, or one that becomes empty as character
    // text, leaves its field untouched in append().
    encoded_.assign(values.size(), std::string());
    for (size_t i = 0; i < values.size(); ++i) {
        const FieldValue& value = values[i];
        if (value.text.isEmpty())
            continue;
        const xbase::Field& field = table_.fields().at(static_cast<size_t>(value.field));
        QString text = value.text;
        if (field.type == xbase::FieldType::Character)
            text = characterFieldText(text);
        else if (field.type == xbase::FieldType::Logical && text != QLatin1String("T") && text != QLatin1String("F"))
            return QStringLiteral("the value of %1 is \"%2\", not T or F").arg(labelOf(value.field), text);
        std::optional<std::string> bytes = platform::Cp1252::tryEncode(text);
        if (!bytes) {
            const QString bad = platform::Cp1252::firstUnencodable(text);
            // A character outside the Basic Multilingual Plane comes back as a surrogate pair and
            // is joined into one code point: U+1F600 shows as 1F600, while U+0100 is padded to
            // 0100.
            const char32_t code = bad.size() == 2 ? QChar::surrogateToUcs4(bad.at(0), bad.at(1)) : bad.at(0).unicode();
            return QStringLiteral("the value of %1 holds \"%2\" (U+%3), which Windows-1252 cannot store")
                .arg(labelOf(value.field), bad,
                     QString::number(static_cast<uint>(code), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        }
        // Windows-1252 takes one byte per character, so the byte count is the character count:
        // "Smithson" (8) into a 6-wide field is refused. Memos are not limited here.
        if (!field.memo && bytes->size() > field.length)
            return QStringLiteral("the value of %1 is %2 characters long; the field holds %3")
                .arg(labelOf(value.field))
                .arg(bytes->size())
                .arg(field.length);
        encoded_[i] = std::move(*bytes);
    }
    return std::nullopt;
}

std::optional<QString> AddressAppender::append(const FieldValues& values)
{
    if (std::optional<QString> refusal = check(values))
        return refusal;
    table_.append();
    try {
        for (size_t i = 0; i < values.size(); ++i) {
            if (encoded_[i].empty())
                continue;
            const int field = values[i].field;
            const xbase::Field& def = table_.fields().at(static_cast<size_t>(field));
            if (def.memo)
                table_.setMemo(field, encoded_[i]);
            else if (def.type == xbase::FieldType::Logical)
                table_.setLogical(field, encoded_[i] == "T");
            else
                table_.setString(field, encoded_[i]);
        }
        table_.post();
    } catch (...) {
        // A failed write cancels the unposted record and rethrows, so appended_ counts only
        // records that were posted.
        if (table_.state() != xbase::EditState::Browse)
            table_.cancel();
        throw;
    }
    ++appended_;
    return std::nullopt;
}

}  // namespace transfer
