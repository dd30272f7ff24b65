/*
 * Converts between LabelSetup and a label table row, supplies default setups, and checks whether a
 * setup fits the stored columns. readLabelRow reads columns leniently: text through text(), and
 * numbers through number(), where anything unreadable becomes 0. writeLabelRow stores lengths with
 * three decimals and counts as integers. takeTemplate and markUserDefined adjust a setup after the
 * two layout paths. storageProblem returns the first problem it finds, checking lengths, then
 * sheet counts, then the layout file name.
 */
#include "labels/LabelSetup.h"

#include "layout/LayoutFileNames.h"
#include "platform/db/DataTable.h"

#include <algorithm>
#include <cmath>

namespace labels {
namespace {

QString text(const platform::DataTable& table, const char* name)
{
    // Returns the trimmed text of a column, or an empty string when the table lacks that column.
    const platform::DataField* field = table.findField(QLatin1String(name));
    return field ? field->asString().trimmed() : QString();
}

// A number as stored; blank, unreadable or missing reads as 0.
double number(const platform::DataTable& table, const char* name)
{
    bool ok = false;
    const double value = text(table, name).toDouble(&ok);
    // A value that parses as infinite or NaN also reads as 0.
    return ok && std::isfinite(value) ? value : 0.0;
}

int count(const platform::DataTable& table, const char* name)
{
    // The value is clamped before rounding so the cast to int cannot overflow; for example, "2.6"
    // gives 3 and "1e9" gives 1000000.
    return static_cast<int>(std::lround(std::clamp(number(table, name), -1e6, 1e6)));
}

float length(const platform::DataTable& table, const char* name)
{
    // Lengths are clamped to the same range; lengthProblem later rejects anything outside 0 to
    // kMaxLength.
    return static_cast<float>(std::clamp(number(table, name), -1e6, 1e6));
}

// The stored form of a length: three decimals.
QString lengthText(double value)
{
    // For example, 1.0 is stored as "1.000".
    return QString::number(value, 'f', 3);
}

void put(platform::DataTable& table, const char* name, const QString& value)
{
    // Every name passed here must be a column of the table, because the result of fieldByName is
    // used directly.
    table.fieldByName(QLatin1String(name))->setAsString(value);
}

// Pairs each caption with its value so that lengthProblem can name the first bad field.
struct LengthOf {
    const char* caption;
    double value;
};

}  // namespace

LabelSetup newLabelDefaults(const QString& descript)
{
    // The defaults describe a 3 by 10 sheet of 2.625 by 1 inch labels; across, 0.188 + 2 × 2.765 +
    // 2.625 = 8.343 of 8.5 inches, and down, 0.5 + 9 × 1.01 + 1 = 10.59 of 11 inches.
    LabelSetup setup;
    setup.descript = descript;
    setup.printer = QStringLiteral("LJ");
    setup.labelHeight = 1.0f;
    setup.labelWidth = 2.625f;
    setup.across = 3;
    setup.down = 10;
    setup.topMargin = 0.5f;
    setup.leftMargin = 0.188f;
    setup.horizPitch = 2.765f;
    setup.vertPitch = 1.01f;
    setup.sheetWidth = 8.5f;
    setup.sheetDepth = 11.0f;
    setup.paperSize = QStringLiteral("LTR");
    setup.templateDescription = QStringLiteral("Avery 5160  Address");
    setup.maker = QStringLiteral("AVERY");
    setup.productType = QStringLiteral("ADDRESS/SHIPPING LABELS");
    setup.shape = QStringLiteral("RR");
    return setup;
}

LabelSetup emptyTableDefaults()
{
    LabelSetup setup = newLabelDefaults(QStringLiteral("Default Label Setup"));
    // Uses the same sheet with round pitches and a different product type text.
    setup.horizPitch = 2.75f;
    setup.vertPitch = 1.0f;
    setup.productType = QStringLiteral("ADDRESS LABELS");
    return setup;
}

LabelSetup readLabelRow(const platform::DataTable& table)
{
    LabelSetup setup;
    setup.descript = table.fieldByName(QStringLiteral("DESCRIPT"))->asString().trimmed().left(kDescriptionLength);
    setup.printer = text(table, "PRINTER");
    setup.labelHeight = length(table, "LBLHEIGHT");
    setup.labelWidth = length(table, "LBLWIDTH");
    setup.across = count(table, "NBRACROSS");
    setup.down = count(table, "NBRDOWN");
    setup.topMargin = length(table, "TOPMARG");
    setup.leftMargin = length(table, "LEFTMARG");
    setup.horizPitch = length(table, "HORIZPITCH");
    setup.vertPitch = length(table, "VERTPITCH");
    setup.sheetWidth = length(table, "SHEETWIDTH");
    setup.sheetDepth = length(table, "SHEETDEPTH");
    setup.paperSize = text(table, "PAPERSIZE");
    setup.shape = text(table, "LBLSHAPE");
    setup.templateDescription = text(table, "TPLDESCRIP");
    setup.maker = text(table, "MANUFAC");
    setup.productType = text(table, "PRODTYPE");
    // The extra gaps keep their double value and, unlike the lengths above, are not clamped.
    setup.midExtraX = number(table, "MIDEXTRAX");
    setup.midExtraY = number(table, "MIDEXTRAY");
    setup.art = text(table, "ART");
    setup.binary = text(table, "BINARY");
    return setup;
}

void writeLabelRow(platform::DataTable& table, const LabelSetup& setup)
{
    // The description is cut to the same length as on read; the other text values are written
    // unchanged.
    put(table, "DESCRIPT", setup.descript.left(kDescriptionLength));
    put(table, "PRINTER", setup.printer);
    put(table, "LBLHEIGHT", lengthText(setup.labelHeight));
    put(table, "LBLWIDTH", lengthText(setup.labelWidth));
    put(table, "NBRACROSS", QString::number(setup.across));
    put(table, "NBRDOWN", QString::number(setup.down));
    put(table, "TOPMARG", lengthText(setup.topMargin));
    put(table, "LEFTMARG", lengthText(setup.leftMargin));
    put(table, "HORIZPITCH", lengthText(setup.horizPitch));
    put(table, "VERTPITCH", lengthText(setup.vertPitch));
    put(table, "SHEETWIDTH", lengthText(setup.sheetWidth));
    put(table, "SHEETDEPTH", lengthText(setup.sheetDepth));
    put(table, "PAPERSIZE", setup.paperSize);
    put(table, "LBLSHAPE", setup.shape);
    put(table, "TPLDESCRIP", setup.templateDescription);
    put(table, "MANUFAC", setup.maker);
    put(table, "PRODTYPE", setup.productType);
    put(table, "MIDEXTRAX", lengthText(setup.midExtraX));
    put(table, "MIDEXTRAY", lengthText(setup.midExtraY));
    put(table, "ART", setup.art);
    put(table, "BINARY", setup.binary);
}

void takeTemplate(LabelSetup& setup, const platform::DataTable& templates)
{
    // Everything comes from the template row except the label's own description and layout file
    // name; the template's DESCRIPT, not its TPLDESCRIP, becomes templateDescription.
    const LabelSetup chosen = readLabelRow(templates);
    const QString descript = setup.descript;
    const QString binary = setup.binary;
    setup = chosen;
    setup.templateDescription = templates.fieldByName(QStringLiteral("DESCRIPT"))->asString().trimmed();
    setup.descript = descript;
    setup.binary = binary;
}

void markUserDefined(LabelSetup& setup)
{
    setup.templateDescription.clear();
    setup.printer.clear();
    setup.productType.clear();
    setup.art.clear();
    setup.maker = QStringLiteral("USER");
    setup.midExtraX = 0;
    setup.midExtraY = 0;
}

std::optional<QString> sheetProblem(int across, int down)
{
    // Checked before multiplying; for example, 3 across and 10 down give 30 positions, which are
    // then compared with kMaxPositions.
    if (across < 1 || down < 1)
        return QStringLiteral("A sheet must have at least one label across and one label down");
    if (across * down > kMaxPositions)
        return QStringLiteral("A sheet can have at most %1 labels (# across times # down); this one has %2")
            .arg(kMaxPositions)
            .arg(across * down);
    return std::nullopt;
}

std::optional<QString> lengthProblem(const LabelSetup& setup)
{
    const LengthOf lengths[] = {
        {"Label Height", setup.labelHeight}, {"Label Width", setup.labelWidth},
        {"Horizontal Pitch", setup.horizPitch}, {"Vertical Pitch", setup.vertPitch},
        {"Left Margin", setup.leftMargin}, {"Top Margin", setup.topMargin},
        {"Paper Width", setup.sheetWidth}, {"Paper Height", setup.sheetDepth},
        {"Extra Horizontal Gap", setup.midExtraX}, {"Extra Vertical Gap", setup.midExtraY},
    };
    for (const LengthOf& each : lengths) {
        // Compared as stored: rounded to three decimals.
        const double stored = std::round(each.value * 1000.0) / 1000.0;
        // The negated form also rejects NaN, because every comparison with NaN is false.
        if (!(stored >= 0.0 && stored <= kMaxLength))
            return QStringLiteral("%1 must be between 0 and 99.999 inches").arg(QLatin1String(each.caption));
    }
    return std::nullopt;
}

std::optional<QString> storageProblem(const LabelSetup& setup)
{
    if (const std::optional<QString> length = lengthProblem(setup))
        return length;
    if (const std::optional<QString> sheet = sheetProblem(setup.across, setup.down))
        return sheet;
    // An empty name is allowed; a non-empty name must pass layout::isLayoutFileName for a label
    // layout.
    if (!setup.binary.isEmpty() && !layout::isLayoutFileName(setup.binary, layout::LayoutKind::Label))
        return QStringLiteral("\"%1\" is not the name of a label layout file").arg(setup.binary);
    return std::nullopt;
}

}  // namespace labels
