#include "data/TagId.h"

#include "platform/system/Clock.h"

#include <algorithm>

namespace data {
namespace {

constexpr int kStampDigits = 6;

}  // namespace

QString ToBase36(qint64 n)
{
    static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString text;
    qint64 power = 36LL * 36 * 36 * 36 * 36;  // 36^5: six digits at most
    for (int i = 5; i >= 0; --i, power /= 36) {
        const qint64 digit = n / power;
        n -= digit * power;
        if (digit != 0 || !text.isEmpty())
            text += QLatin1Char(kDigits[digit % 36]);
    }
    return text;
}

QString tagIdAt(const QDateTime& moment)
{
    const qint64 stamp = moment.toString(QStringLiteral("MMddhhmmss")).toLongLong();
    // A clock set before 1995 counts as 1995 (the year digit cannot be negative).
    return ToBase36(std::max(moment.date().year() - 1995, 0)) + ToBase36(stamp);
}

std::optional<QDateTime> momentOfTagId(const QString& id)
{
    // The year's digits, then always six for MMDDhhmmss (at least 36^5).
    if (id.size() < kStampDigits + 1 || id.size() > kStampDigits + 2)
        return std::nullopt;
    bool yearOk = false;
    bool stampOk = false;
    const qint64 years = id.left(id.size() - kStampDigits).toLongLong(&yearOk, 36);
    const qint64 stamp = id.right(kStampDigits).toLongLong(&stampOk, 36);
    if (!yearOk || !stampOk)
        return std::nullopt;
    const QDateTime moment =
        QDateTime::fromString(QString::number(1995 + years) + QString::number(stamp).rightJustified(10, QLatin1Char('0')),
                              QStringLiteral("yyyyMMddhhmmss"));
    return moment.isValid() ? std::optional<QDateTime>(moment) : std::nullopt;
}

QString NewTagId(const QString& current)
{
    // Identifiers only move forward: a second Clear Tags within the same
    // second must not bring back the identifier the first one replaced.
    QDateTime moment = platform::Clock::now();
    if (const std::optional<QDateTime> last = momentOfTagId(current); last && moment <= *last)
        moment = last->addSecs(1);
    QString id = tagIdAt(moment);
    while (id == current) {
        moment = moment.addSecs(1);
        id = tagIdAt(moment);
    }
    return id;
}

}  // namespace data
