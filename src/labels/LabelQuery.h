#pragma once
// The template chooser's filter: the entries of its maker and product lists
// and the engine query they make over LBLTPL.DBF.
//
// The maker list starts with the four classic entries ("Avery Laserjet",
// "Avery Inkjet", "Avery Dot Matrix", "Costar LabelPrinter"), whose text
// says maker and printer; then one entry per other maker the catalogue
// holds, named by its code; then "All Manufacturers". A search text adds one
// condition per word: the word within the description, in any case.
#include <QString>
#include <QStringList>

#include <vector>

namespace xbase {
class Table;
}

namespace labels {

struct MakerEntry {
    QString text;  // as listed
    QString code;  // MANUFAC of a catalogue maker entry; empty for the others
};

// "All Manufacturers".
extern const QString kAllMakers;
// The product list, "All" last.
const QStringList& productTypeEntries();

// The classic four, the catalogue's other makers (distinct MANUFAC values
// of every row, sorted, without AVERY and COSTAR) and kAllMakers.
std::vector<MakerEntry> makerEntries(const xbase::Table& catalogue);

// The query for the chosen entries (empty: every template). The parts are
// joined by " and ".
QString BuildLabelQuery(const MakerEntry& maker, const QString& productType, bool europeanPaper,
                        const QString& search = QString());

// The index in `entries` the chooser starts on for a label's maker and
// printer (after a "USER" maker was replaced by AVERY/LJ).
int makerEntryFor(const std::vector<MakerEntry>& entries, const QString& maker, const QString& printer);

}  // namespace labels
