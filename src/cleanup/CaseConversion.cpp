/*
 * Converts the case of address fields byte by byte, changing only ASCII letters. Proper case is
 * built on the lower-case result, and convertText picks among the three conversions. convertCase
 * resolves every field index first. It then converts either the current record or each record the
 * query admits, visiting them in record order. convertRecord gathers the changed values of a
 * record and writes them in one changeRecord call, so a record whose fields are already in the
 * target case is never written or counted.
 */
#include "cleanup/CaseConversion.h"

#include "platform/system/ExceptionText.h"

namespace cleanup {

namespace {

char lowerAscii(char c)
{
    // Only 'A'..'Z' shift: 'Q' gives 'q', while accented bytes and digits fail the range test and
    // are returned unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Converts the fields of the current record; true when it was written.
bool convertRecord(xbase::Table& table, const std::vector<int>& fields, CaseConversion conversion)
{
    // Changes are gathered before writing so that a record is written once with all its fields, or
    // not at all.
    std::vector<std::pair<int, std::string>> changes;
    for (int field : fields) {
        const std::string old = table.getString(field);
        std::string converted = convertText(conversion, old);
        if (converted != old)
            changes.emplace_back(field, std::move(converted));
    }
    if (changes.empty())
        return false;
    changeRecord(table, [&] {
        for (const auto& [field, value] : changes)
            table.setString(field, value);
    });
    return true;
}

}  // namespace

std::string UpperCaseText(std::string_view text)
{
    return upperAscii(text);
}

std::string LowerCaseText(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = lowerAscii(c);
    return result;
}

std::string ProperCaseText(std::string_view text)
{
    // Lowering first makes "JOHN" become "john", so that only the capitalising pass decides which
    // letters are upper case.
    std::string result = LowerCaseText(text);
    bool capitalise = true;
    for (char& c : result) {
        if (capitalise)
            c = upperAscii(c);
        // Only a blank sets the flag, so "o'neil" keeps a lower-case n. In "new  york" the second
        // blank sets the flag again, and upperAscii leaves the blank itself unchanged.
        capitalise = c == ' ';
    }
    return result;
}

std::string convertText(CaseConversion conversion, std::string_view text)
{
    switch (conversion) {
    // Lower, and any value outside the three, leaves the switch and ends in LowerCaseText.
    case CaseConversion::Upper: return UpperCaseText(text);
    case CaseConversion::Proper: return ProperCaseText(text);
    case CaseConversion::Lower: break;
    }
    return LowerCaseText(text);
}

// clang-format off
const std::array<ConvertibleField, 15> kConvertibleFields = {{
    {"cLast",         "Last",            "LNAME"},
    {"cFirst",        "First",           "FNAME"},
    {"cMiddle",       "Middle",          "MIDDLE"},
    {"ctitle",        "Title",           "TITLE"},
    {"cOrganization", "Organization",    "ORG"},
    {"cStreet",       "Address 1",       "STREET"},
    {"CsTREET2",      "Address 2",       "STREET2"},
    {"cCity",         "City",            "CITY"},
    {"cState",        "State/Province",  "STATE"},
    {"cZip",          "Zip/Postal Code", "ZIP"},
    {"cCountry",      "Country",         "COUNTRY"},
    {"cPrefix",       "Prefix",          "PREFIX"},
    {"cUser1",        "Comment 1",       "USER1"},
    {"cUser2",        "Comment 2",       "USER2"},
    {"cCodes",        "Codes",           "CODES"},
}};
// clang-format on

RunResult convertCase(xbase::Table& table, const std::optional<std::string>& query,
                      const std::vector<std::string>& fields, CaseConversion conversion, const RunProgress& progress)
{
    RunResult result;
    std::vector<int> indexes;
    result.failure = platform::failureOf([&] {
        // A missing field name throws here, before any record is touched.
        for (const std::string& name : fields)
            indexes.push_back(requiredField(table, name));
        if (!query) {
            // At end of file there is no current record, so nothing is written and count stays 0.
            if (!table.eof() && convertRecord(table, indexes, conversion))
                ++result.count;
            return;
        }
        SavedView saved(table);
        table.setQuery(*query);
        visitInRecordOrder(table, result, progress, [&] {
            if (convertRecord(table, indexes, conversion))
                ++result.count;
        });
    });
    finishRun(table, result);
    return result;
}

}  // namespace cleanup
