/*
 * Tests stored field bytes against the search criterion, rewrites the matching text, builds the
 * confirmation question, and runs the replacement over a table. replaceValues builds a
 * SearchCriterion from the request, narrows the view to the filter with delete-marked records
 * hidden, and walks it in record order. For each record whose raw bytes match, it takes either the
 * whole replacement value or ReplaceText's result, cuts trailing blanks, and writes through
 * changeRecord only when the text differs and fits. The changed, too-long and too-many counts end
 * in the ReplaceResult, and the final flush runs whether or not the walk failed.
 */
#include "cleanup/SearchReplace.h"

#include "platform/system/ExceptionText.h"

namespace cleanup {

namespace {

const QString kCr = QStringLiteral("\r");

// Blank, tab, CR and LF all count as empty, so a field padded to its width with blanks, or holding
// only line breaks, meets the empty test. A zero-length view meets it too.
bool isEmptyText(std::string_view bytes)
{
    for (char c : bytes)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

// Only blanks are cut, the padding the engine stores. Tabs or line breaks at the end stay.
std::string_view trimmedRight(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

}  // namespace

// clang-format off
const std::array<SearchField, 18> kSearchFields = {{
    {"Last Name",      "LNAME"},
    {"First Name",     "FNAME"},
    {"Middle Initial", "MIDDLE"},
    {"Title",          "TITLE"},
    {"Organization",   "ORG"},
    {"Address 1",      "STREET"},
    {"Address 2",      "STREET2"},
    {"City",           "CITY"},
    {"State",          "STATE"},
    {"Zip",            "ZIP"},
    {"Country",        "COUNTRY"},
    {"Phone 1",        "PHONE"},
    {"Phone 2",        "PHONE2"},
    {"Email",          "EMAIL"},
    {"Fax",            "FAX"},
    {"Codes",          "CODES"},
    {"Comment 1",      "USER1"},
    {"Comment 2",      "USER2"},
}};
// clang-format on

SearchCriterion::SearchCriterion(const ReplaceRequest& request)
    : test_(request.findValue.empty() ? Test::Empty : request.contains ? Test::Contains : Test::StartsWith),
      caseSensitive_(request.caseSensitive),
      value_(request.caseSensitive ? request.findValue : upperAscii(request.findValue))
{
}

bool SearchCriterion::matches(std::string_view stored) const
{
    if (test_ == Test::Empty)
        return isEmptyText(stored);
    std::string_view field = stored;
    if (!caseSensitive_) {
        // upper_ is a buffer reused from call to call (hence mutable), so the field is upper-cased
        // into it without a new string for each record.
        upper_.assign(stored);
        for (char& c : upper_)
            c = upperAscii(c);
        field = upper_;
    }
    if (test_ == Test::Contains)
        return field.find(value_) != std::string_view::npos;
    // substr clamps to the field's length, so a value longer than the field never matches. For
    // example, "JONES" against "JONESBORO " compares "JONES" with "JONES" and matches.
    return field.substr(0, value_.size()) == value_;
}

std::optional<std::string> ReplaceText(std::string_view text, std::string_view find, std::string_view replacement,
                                       bool caseSensitive)
{
    if (find.empty())
        return std::string(text);
    const std::string wanted = caseSensitive ? std::string(find) : upperAscii(find);
    const std::string searched = caseSensitive ? std::string(text) : upperAscii(text);
    std::string result;
    size_t from = 0;
    int replaced = 0;
    // Each search resumes at from, just past the last occurrence, so inserted text is never
    // searched again. Upper-casing keeps every byte in place, so a position found in the
    // upper-cased copy also indexes the original text.
    for (size_t at = searched.find(wanted); at != std::string::npos; at = searched.find(wanted, from)) {
        // The check comes before an occurrence is replaced: exactly 50 occurrences succeed, and
        // only a 51st gives no text.
        if (replaced == kMaxReplacements)
            return std::nullopt;
        result.append(text.substr(from, at - from)).append(replacement);
        from = at + wanted.size();
        ++replaced;
    }
    result.append(text.substr(from));
    return result;
}

QString replaceQuestion(const QString& shownField, const QString& findValue, bool contains, bool caseSensitive,
                        bool replaceWhole, const QString& replaceValue)
{
    QString criterion;
    if (findValue.isEmpty())
        criterion = QStringLiteral("is empty ");
    else if (!contains)
        criterion = QStringLiteral("exactly matches: \"") + findValue + QLatin1Char('"');
    else
        criterion = QStringLiteral("contains: \"") + findValue + QLatin1Char('"');
    if (!findValue.isEmpty())
        criterion += caseSensitive ? QStringLiteral("  (case sensitive)") : QStringLiteral(" (not case sensitive)");

    QString action;
    if (replaceValue.isEmpty())
        action = replaceWhole ? QStringLiteral("and delete the entire field ") : QStringLiteral("and delete the matching text ");
    else if (replaceWhole)
        action = QStringLiteral("and replace the entire field with \"") + replaceValue + QLatin1Char('"');
    else
        action = QStringLiteral("and replace only the matching text with \"") + replaceValue + QLatin1Char('"');

    // Three lines result: the field, the criterion, and the action.
    return QStringLiteral("Find records where field ") + shownField + kCr + criterion + kCr + action;
}

ReplaceResult replaceValues(xbase::Table& table, const ReplaceRequest& request, const RunProgress& progress)
{
    ReplaceResult result;
    result.failure = platform::failureOf([&] {
        const int field = requiredField(table, request.field);
        const size_t width = static_cast<size_t>(table.fields()[static_cast<size_t>(field)].length);
        const SearchCriterion criterion(request);

        SavedView saved(table);
        table.setShowDeleted(false);
        table.setQuery(request.filter);  // throws, changing nothing, when it cannot be read
        // A throw from a record (requiredField, setQuery or a write) leaves this lambda and ends
        // the walk. failureOf turns it into result.failure, and SavedView restores the view as the
        // scope unwinds.
        visitInRecordOrder(table, result, progress, [&] {
            if (!criterion.matches(table.fieldBytes(field)))
                return;
            const std::string old = table.getString(field);
            const std::optional<std::string> replaced =
                request.replaceWhole ? std::optional(request.replaceValue)
                                     : ReplaceText(old, request.findValue, request.replaceValue, request.caseSensitive);
            // Checked in this order: too many occurrences, then no change, then too long, and only
            // then a write. So a record counts in at most one of tooMany, tooLong or count.
            if (!replaced) {
                ++result.tooMany;
            } else if (const std::string_view value = trimmedRight(*replaced); value == old) {
                // Nothing changes: not written, not counted.
            } else if (value.size() > width) {
                // Width is checked after trailing blanks are cut, so blanks at the end of the
                // replacement value do not count against the field.
                ++result.tooLong;
            } else {
                // If setString or post throws, changeRecord cancels the edit so this record keeps
                // its old contents. The records written before it stay changed.
                changeRecord(table, [&] { table.setString(field, value); });
                ++result.count;
            }
        });
    });
    // Runs outside the guarded lambda, so the changes posted before a failure are still flushed.
    finishRun(table, result);
    return result;
}

}  // namespace cleanup
