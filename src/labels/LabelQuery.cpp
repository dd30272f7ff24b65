/*
 * Builds the maker and product lists offered by the template chooser, and turns a chosen maker
 * entry, product type, paper flag and search text into an xBase filter over the catalogue. Classic
 * entries carry no code and are matched by words in their text, with makerPart giving the maker
 * and printerPart the printer. Catalogue entries carry their MANUFAC code and filter on that
 * alone. makerEntryFor works the other way, mapping a stored maker and printer to a list index.
 * Every quoted value built from text goes through literal(), which picks a delimiter absent from
 * that text.
 */
#include "labels/LabelQuery.h"

#include "platform/db/Cp1252.h"
#include "xbase/Table.h"

#include <optional>
#include <set>

namespace labels {

const QString kAllMakers = QStringLiteral("All Manufacturers");

namespace {

// These texts are decoded word by word by makerPart and printerPart, and they open every maker
// list.
const QStringList kClassicMakers = {QStringLiteral("Avery Laserjet"), QStringLiteral("Avery Inkjet"),
                                    QStringLiteral("Avery Dot Matrix"), QStringLiteral("Costar LabelPrinter")};

// An xBase string literal of `text`, in a delimiter the text lacks; nothing
// when it holds all three.
std::optional<QString> literal(const QString& text)
{
    // Double quotes are tried first, then single quotes, then brackets; for example, O'Brien has
    // no double quote, so it is wrapped in double quotes.
    if (!text.contains(QLatin1Char('"')))
        return QLatin1Char('"') + text + QLatin1Char('"');
    if (!text.contains(QLatin1Char('\'')))
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    if (!text.contains(QLatin1Char(']')))
        return QLatin1Char('[') + text + QLatin1Char(']');
    return std::nullopt;
}

QString makerPart(const MakerEntry& maker)
{
    if (!maker.code.isEmpty()) {
        const std::optional<QString> code = literal(maker.code.toUpper());
        // A catalogue code that no delimiter fits yields no maker condition, so the query is then
        // not limited by maker at all.
        return code ? QStringLiteral(" UPPER(manufac)=") + *code + QLatin1Char(' ') : QString();
    }
    // Classic entries and kAllMakers take this path; "All Manufacturers" contains none of the
    // three words, so it adds no condition.
    const QString text = maker.text.toUpper();
    if (text.contains(QLatin1String("AVERY")))
        return QStringLiteral(" UPPER(manufac)=\"AVERY\" ");
    if (text.contains(QLatin1String("NEBS")))
        return QStringLiteral(" UPPER(manufac)=\"NEBS\" ");
    if (text.contains(QLatin1String("COSTAR")))
        return QStringLiteral(" UPPER(manufac)=\"COSTAR\" ");
    return QString();
}

QString printerPart(const MakerEntry& maker)
{
    // A catalogue entry filters on maker only; for example, "Avery Inkjet" gives
    // UPPER(manufac)="AVERY" plus UPPER(printer)="IJ".
    if (!maker.code.isEmpty())
        return QString();
    const QString text = maker.text.toUpper();
    if (text.contains(QLatin1String("LASERJET")))
        return QStringLiteral(" UPPER(printer)=\"LJ\" ");
    if (text.contains(QLatin1String("INKJET")))
        return QStringLiteral(" UPPER(printer)=\"IJ\" ");
    if (text.contains(QLatin1String("DOT MATRIX")))
        return QStringLiteral(" UPPER(printer)=\"DM\" ");
    if (text.contains(QLatin1String("LABELPRINTER")))
        return QStringLiteral(" UPPER(printer)=\"LP\" ");
    return QString();
}

QString productPart(const QString& productType)
{
    // "All" in any case, or an empty type, adds no product condition.
    if (productType.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0 || productType.isEmpty())
        return QString();
    return QStringLiteral(" UPPER(PRODTYPE)=\"") + productType.toUpper() + QStringLiteral("\" ");
}

}  // namespace

const QStringList& productTypeEntries()
{
    // Built once, on the first call.
    static const QStringList entries = {
        QStringLiteral("Address/Shipping Labels"), QStringLiteral("Card Products"),
        QStringLiteral("Diskette Labels"),         QStringLiteral("File Folder Labels"),
        QStringLiteral("Index Products"),          QStringLiteral("Miscellaneous"),
        QStringLiteral("All")};
    return entries;
}

std::vector<MakerEntry> makerEntries(const xbase::Table& catalogue)
{
    std::vector<MakerEntry> entries;
    for (const QString& text : kClassicMakers)
        entries.push_back({text, QString()});
    std::set<QString> codes;
    // A catalogue without a MANUFAC column yields just the four classic entries and kAllMakers.
    const int field = catalogue.fieldIndex("MANUFAC");
    if (field >= 0) {
        const xbase::Field& manufac = catalogue.fields()[static_cast<size_t>(field)];
        // Records are numbered from 1, and deleted records are skipped.
        for (uint32_t recno = 1; recno <= catalogue.recordCount(); ++recno) {
            if (catalogue.dbf().isDeleted(recno))
                continue;
            const char* record = catalogue.dbf().record(recno) + manufac.offset;
            // The raw field bytes are decoded as Cp1252, trimmed and upper-cased, so "avery " and
            // "AVERY" collapse into one code.
            const QString code = platform::Cp1252::decode(std::string_view(record, manufac.length)).trimmed().toUpper();
            // AVERY and COSTAR are left out because the classic entries already stand for them;
            // the set keeps the other codes distinct and sorted.
            if (!code.isEmpty() && code != QLatin1String("AVERY") && code != QLatin1String("COSTAR"))
                codes.insert(code);
        }
    }
    for (const QString& code : codes)
        entries.push_back({code, code});
    entries.push_back({kAllMakers, QString()});
    return entries;
}

QString BuildLabelQuery(const MakerEntry& maker, const QString& productType, bool europeanPaper, const QString& search)
{
    QStringList parts;
    parts << makerPart(maker) << printerPart(maker) << productPart(productType);
    // Uses the xBase $ operator, which tests containment, so any paper size holding A4 or A5
    // matches.
    if (europeanPaper)
        parts << QStringLiteral(" (\"A4\"$UPPER(PAPERSIZE) OR \"A5\"$UPPER(PAPERSIZE))");
    // A word holding all three delimiters is dropped silently and adds no condition.
    for (const QString& word : search.toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (const std::optional<QString> quoted = literal(word))
            parts << QLatin1Char(' ') + *quoted + QStringLiteral("$UPPER(DESCRIPT) ");
    }
    QString query;
    // Empty parts are skipped, so no " and " dangles; for example, "Avery Laserjet", "All" and
    // search "name" give the maker, printer and "NAME"$UPPER(DESCRIPT) conditions joined by " and
    // ".
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        if (!query.isEmpty())
            query += QStringLiteral(" and ");
        query += part;
    }
    return query;
}

int makerEntryFor(const std::vector<MakerEntry>& entries, const QString& maker, const QString& printer)
{
    // Looks up an entry by its listed text, ignoring case; returns -1 when the text is absent.
    const auto indexOf = [&](const QString& text) {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].text.compare(text, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        }
        return -1;
    };
    const QString code = maker.trimmed().toUpper();
    const QString kind = printer.trimmed().toUpper();
    // For AVERY the printer code picks the entry: IJ gives Inkjet, DM gives Dot Matrix, and
    // anything else, including LJ or blank, gives Laserjet.
    if (code == QLatin1String("AVERY")) {
        if (kind == QLatin1String("IJ"))
            return indexOf(QStringLiteral("Avery Inkjet"));
        if (kind == QLatin1String("DM"))
            return indexOf(QStringLiteral("Avery Dot Matrix"));
        return indexOf(QStringLiteral("Avery Laserjet"));
    }
    if (code == QLatin1String("COSTAR"))
        return indexOf(QStringLiteral("Costar LabelPrinter"));
    // Both sides are upper-cased, so the match is exact; classic entries have an empty code and
    // never match here.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].code.isEmpty() && entries[i].code == code)
            return static_cast<int>(i);
    }
    // A maker the catalogue does not hold: NEBS shows every maker, any
    // other the classic first entry.
    if (code == QLatin1String("NEBS"))
        return indexOf(kAllMakers);
    return indexOf(QStringLiteral("Avery Laserjet"));
}

}  // namespace labels
