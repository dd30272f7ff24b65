/*
 * Counts ZIP5s for the Zip Code Count report and formats its lines. countZipCodes puts each
 * record's ZIP5 into the valid tally, the other tally or the blank count, and keeps nothing when
 * the walk is cancelled or fails. zipReportLines writes the valid entries, two empty lines, the
 * other entries, and a BLANK line when any record was blank.
 */
#include "bulkmail/core/ZipCount.h"

#include "platform/db/Cp1252.h"

namespace bulkmail {

bool isCountedZip(std::string_view zip5)
{
    // Exactly five characters within the range, byte by byte: "12345" is valid, while "1234" goes
    // to other.
    return zip5.size() == 5 && zip5[0] >= '0' && zip5[0] <= '9' && zip5 >= std::string_view("00000")
           && zip5 <= std::string_view("99999-999");
}

ZipCountRun countZipCodes(xbase::Table& table, const RecordProgress& progress)
{
    ZipCountRun run;
    ZipTally valid;
    ZipTally other;
    int32_t blank = 0;
    const WalkResult walk = walkZipFields(
        table,
        [&](std::string_view zip) {
            const std::string_view zip5 = zip5Of(zip);
            if (zip5.empty())
                ++blank;
            else
                (isCountedZip(zip5) ? valid : other).add(zip5);
        },
        progress);
    run.cancelled = walk.cancelled;
    run.failure = walk.failure;
    if (run.cancelled || run.failure)
        return run;
    run.counts.valid = valid.sorted();
    run.counts.other = other.sorted();
    run.counts.blank = blank;
    return run;
}

QStringList zipReportLines(const ZipCounts& counts, const QLocale& locale)
{
    // "#,##0": the group separator even where the locale leaves it out by default.
    QLocale numbers = locale;
    numbers.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    const auto line = [&](const QString& key, int32_t count) {
        // Each key is padded or cut to 10 characters, then followed by the trimmed count, for
        // example "12345" plus five blanks and then "1,234".
        return key.leftJustified(10, QLatin1Char(' '), true) + numbers.toString(static_cast<qlonglong>(count)).trimmed();
    };
    QStringList lines;
    for (const ZipCount& entry : counts.valid)
        lines.append(line(platform::Cp1252::decode(entry.zip), entry.count));
    lines.append(QString());
    lines.append(QString());
    for (const ZipCount& entry : counts.other)
        lines.append(line(platform::Cp1252::decode(entry.zip), entry.count));
    if (counts.blank > 0)
        lines.append(line(QStringLiteral("BLANK"), counts.blank));
    return lines;
}

}  // namespace bulkmail
