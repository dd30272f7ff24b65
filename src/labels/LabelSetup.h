#pragma once
// LabelSetup: one label definition held in memory — a row of LABEL.DBF
// (FORMAT.md beside this file) as the label window and the designer work on
// it: the sheet geometry in inches, the paper, the shape, where the geometry
// came from, and the name of the layout file.
//
// Lengths are single-precision floats, as the definition has always kept
// them; a row is written with each length rounded to three decimals.
// readLabelRow and writeLabelRow move a definition between the current row
// of a table and memory; the checks tell whether a definition can be stored
// and printed, in the words the user is shown.
#include <QString>

#include <optional>

namespace platform {
class DataTable;
}

namespace labels {

// The description keeps at most this many characters (the field holds 60).
inline constexpr int kDescriptionLength = 50;
// The most labels one sheet may have (# across × # down).
inline constexpr int kMaxPositions = 200;
// The largest length an N 6.3 field holds.
inline constexpr double kMaxLength = 99.999;

struct LabelSetup {
    QString descript;
    QString printer;
    float labelHeight = 0;
    float labelWidth = 0;
    int across = 0;
    int down = 0;
    float topMargin = 0;
    float leftMargin = 0;
    float horizPitch = 0;
    float vertPitch = 0;
    float sheetWidth = 0;
    float sheetDepth = 0;
    QString paperSize;
    QString shape;                // LBLSHAPE: "RR", "SR", "EL"
    QString templateDescription;  // TPLDESCRIP; empty for a user-defined layout
    QString maker;                // MANUFAC
    QString productType;          // PRODTYPE
    double midExtraX = 0;
    double midExtraY = 0;
    QString art;
    QString binary;  // the layout file's bare name

    bool operator==(const LabelSetup&) const = default;
};

// The values New starts from; the description is the one given.
LabelSetup newLabelDefaults(const QString& descript);
// The values shown when the table has no current row.
LabelSetup emptyTableDefaults();

// The current row of `table` (a LABEL.DBF row, or an LBLTPL.DBF row for the
// fields the catalogue has). Blank numbers read as 0; the description is
// cut to kDescriptionLength.
LabelSetup readLabelRow(const platform::DataTable& table);
// Puts `setup` into the current row, which is being edited or appended:
// lengths rounded to three decimals, BINARY last. Throws xbase::Error with
// the reason when a value does not fit its field (check with
// storageProblem() first to tell the user in plain words).
void writeLabelRow(platform::DataTable& table, const LabelSetup& setup);

// Takes the geometry of the catalogue's current row, as choosing a template
// does: its description becomes the template description.
void takeTemplate(LabelSetup& setup, const platform::DataTable& templates);
// What a layout typed by hand leaves: no template, maker "USER", no art and
// no extra middle gaps.
void markUserDefined(LabelSetup& setup);

// Why the sheet cannot be printed: fewer than one label across or down, or
// more than kMaxPositions labels. Nothing when it can.
std::optional<QString> sheetProblem(int across, int down);
// Why a length of `setup` cannot be stored: outside 0..kMaxLength once
// rounded to three decimals.
std::optional<QString> lengthProblem(const LabelSetup& setup);
// Why `setup` cannot be stored: a length outside 0..kMaxLength, a count
// outside the sheet's limits, a layout name that is not a layout file name.
std::optional<QString> storageProblem(const LabelSetup& setup);

}  // namespace labels
