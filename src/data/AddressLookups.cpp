#include "data/AddressLookups.h"

#include "data/FilterQuery.h"
#include "data/TrimBlanks.h"
#include "platform/db/Cp1252.h"
#include "platform/db/DataTable.h"
#include "xbase/Table.h"

namespace data {

namespace {

// The engine's order, query and exact setting for a look-up: saved when
// made, put back by restore() or at the end of the scope.
class ViewSettings {
public:
    explicit ViewSettings(xbase::Table& engine)
        : engine_(engine), order_(engine.order()), query_(engine.query()), exact_(engine.exact())
    {
    }
    ~ViewSettings() { restore(); }
    ViewSettings(const ViewSettings&) = delete;
    ViewSettings& operator=(const ViewSettings&) = delete;

    const std::string& query() const { return query_; }

    void restore() noexcept
    {
        if (restored_)
            return;
        restored_ = true;
        engine_.setExact(exact_);
        // Each was in force before, so none can be refused now; were one to
        // fail all the same, the others are still put back.
        try {
            engine_.setQuery(query_);
        } catch (...) {
        }
        try {
            engine_.setOrder(order_);
        } catch (...) {
        }
    }

private:
    xbase::Table& engine_;
    int order_;
    std::string query_;
    bool exact_;
    bool restored_ = false;
};

// A seek in one tag over every undeleted record. The record is put back
// when the look-up ends (the walk), after the settings (declared later, so
// ended first).
class LookUp {
public:
    LookUp(platform::DataTable& table, const char* tag, bool exact)
        : walk_(table), engine_(*table.engine()), settings_(engine_)
    {
        engine_.setQuery(kNoFilterQuery);
        engine_.setOrder(tag);
        engine_.setExact(exact);
    }

    bool seek(const std::string& key) { return engine_.seek(key); }
    // Ends the look-up's settings while staying on the record found.
    void restoreSettings() { settings_.restore(); }
    // Whether the user's query shows the current record. Requires: restoreSettings().
    bool userQueryShows() { return settings_.query().empty() || engine_.evalLogical(settings_.query()); }

private:
    platform::DataTable::Walk walk_;
    xbase::Table& engine_;
    ViewSettings settings_;
};

QString fixedWidth(const QString& text, int width)
{
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

}  // namespace

std::optional<CityState> FillCityState(platform::DataTable& table, const QString& zip)
{
    const std::optional<std::string> key = platform::Cp1252::tryEncode(upperAscii(TrimTrailingBlanks(zip)));
    if (!key || key->empty())
        return std::nullopt;  // a blank ZIP would match every record; one the file cannot hold, none
    LookUp lookUp(table, "ZIP", false);
    if (!lookUp.seek(*key))
        return std::nullopt;
    return CityState{table.fieldByName(QStringLiteral("CITY"))->asString(),
                     table.fieldByName(QStringLiteral("STATE"))->asString()};
}

QString duplicateNameKey(const QString& first, const QString& last, int firstWidth, int lastWidth)
{
    return upperAscii(fixedWidth(last, lastWidth) + fixedWidth(first, firstWidth));
}

std::optional<DuplicateName> findDuplicateName(platform::DataTable& table, const QString& first, const QString& last)
{
    if (first.trimmed().isEmpty() || last.trimmed().isEmpty())
        return std::nullopt;
    const QString key = duplicateNameKey(first, last, table.fieldByName(QStringLiteral("FNAME"))->size(),
                                         table.fieldByName(QStringLiteral("LNAME"))->size());
    const std::optional<std::string> bytes = platform::Cp1252::tryEncode(key);
    if (!bytes)
        return std::nullopt;  // no record can hold such a name
    LookUp lookUp(table, "LNAME", true);
    if (!lookUp.seek(*bytes))
        return std::nullopt;
    auto value = [&table](const char* name) { return table.fieldByName(QLatin1String(name))->asString(); };
    DuplicateName found;
    found.recno = table.engine()->recno();
    found.firstName = value("FNAME");
    found.lastName = value("LNAME");
    found.street = value("STREET");
    found.city = value("CITY");
    found.state = value("STATE");
    found.zip = value("ZIP");
    lookUp.restoreSettings();
    found.inView = lookUp.userQueryShows();
    return found;
}

QString duplicateQuestion(const DuplicateName& found)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Possible duplicate: ") + crlf + crlf + found.firstName + QLatin1Char(' ') + found.lastName
           + crlf + found.street + crlf + found.city + QLatin1Char(',') + found.state + QLatin1Char(' ') + found.zip
           + crlf + crlf + QStringLiteral("Continue adding?");
}

}  // namespace data
