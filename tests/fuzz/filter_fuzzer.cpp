// The saved-filter reader (the 20-line .FLT file) and the filter it builds.
// The input is the file. It is restored, saved and restored again (the two
// restores must agree), then applied to the sample table (SampleTable.h,
// which has every address field).
//
// The values a user typed go into the filter as string literals, whatever
// they hold: a filter that fits the engine's length and code page must
// compile. One that does not is a finding — a typed value became part of
// the expression.
#include <cstddef>
#include <cstdint>
#include <exception>

#include <QString>

#include "FuzzSupport.h"
#include "SampleTable.h"
#include "data/FilterQuery.h"
#include "platform/db/Cp1252.h"
#include "xbase/Error.h"
#include "xbase/Table.h"

namespace {

const QString kTagId = QStringLiteral("T0000001");
constexpr int kMaxQueryLength = 255;

bool sameState(const data::FilterState& a, const data::FilterState& b)
{
    return a.QueryValues == b.QueryValues && a.QueryTaggedOnly == b.QueryTaggedOnly &&
           a.QueryReverse == b.QueryReverse;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::ScratchDir dir("filter");
    static const auto table = [] {
        fuzz::createSampleTable(dir.file("S.DBF"));
        return xbase::Table::open(dir.file("S.DBF"), xbase::OpenMode::ReadOnly);
    }();
    dir.clear({"S.DBF", "S.FPT"});
    const QString path = QString::fromStdString(dir.file("T.FLT"));
    const QString copy = QString::fromStdString(dir.file("U.FLT"));
    fuzz::writeFile(path.toStdString(), {reinterpret_cast<const char*>(data), size});

    data::FilterState state;
    if (!data::RestoreFilterFrom(state, path))
        fuzz::fail("a filter file that exists cannot be read");
    try {
        data::SaveFilterTo(state, copy);
    } catch (const std::exception& error) {
        fuzz::fail(std::string("a restored filter cannot be saved: ") + error.what());
    }
    data::FilterState again;
    if (!data::RestoreFilterFrom(again, copy) || !sameState(state, again))
        fuzz::fail("a filter saved and restored is not the filter restored");

    data::FilterState built = state;
    data::BuildQueryString(built, kTagId);
    const QString query = built.FilterExpression + QStringLiteral(".and. !ISDEL");
    const std::optional<std::string> bytes = platform::Cp1252::tryEncode(query);
    if (!built.FilterExpression.isEmpty() && query.size() <= kMaxQueryLength && bytes) {
        try {
            (void)table->compileLogical(*bytes);
        } catch (const xbase::Error& error) {
            fuzz::fail("the filter built from typed values does not compile: " + *bytes + " (" + error.what() + ")");
        }
    }

    (void)data::applyFilterTo(*table, state, kTagId);
    return 0;
}
