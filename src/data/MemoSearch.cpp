#include "data/MemoSearch.h"

#include <algorithm>

#include "platform/db/Cp1252.h"
#include "platform/db/DataTable.h"
#include "xbase/Error.h"
#include "xbase/Table.h"

namespace data {

namespace {

void upperAsciiInPlace(std::string& bytes)
{
    for (char& c : bytes)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
}

int memoFieldIndex(const xbase::Table& engine)
{
    const int index = engine.fieldIndex("MEMO");
    if (index < 0)
        throw xbase::Error(xbase::ErrorKind::InvalidArgument, "The table has no MEMO field", engine.path());
    return index;
}

bool memoHolds(const xbase::Table& engine, int memoIndex, std::string_view key)
{
    if (engine.memoEmpty(memoIndex))
        return false;
    std::string memo = engine.memo(memoIndex, kMemoReadLimit);
    upperAsciiInPlace(memo);
    return std::string_view(memo).find(key) != std::string_view::npos;
}

}  // namespace

std::optional<std::string> memoSearchKey(const QString& text)
{
    std::optional<std::string> key = platform::Cp1252::tryEncode(text.left(kMemoSearchTextLength));
    if (!key || key->empty())
        return std::nullopt;
    upperAsciiInPlace(*key);
    return key;
}

bool MemoContainsText(const platform::DataTable& table, const QString& text)
{
    const std::optional<std::string> key = memoSearchKey(text);
    const xbase::Table* engine = table.engine();
    if (!key || !engine || engine->eof())
        return false;
    return memoHolds(*engine, memoFieldIndex(*engine), *key);
}

MemoSearchResult findTextInMemo(platform::DataTable& table, const QString& text, bool fromStart,
                                const std::function<bool()>& cancelRequested)
{
    xbase::Table& engine = *table.engine();
    const int memoIndex = memoFieldIndex(engine);
    const std::optional<std::string> key = memoSearchKey(text);
    if (!key)
        return MemoSearchResult::NotFound;
    const uint32_t remembered = engine.recno();
    MemoSearchResult result = MemoSearchResult::NotFound;
    try {
        bool onRecord = fromStart ? engine.first() : engine.next();
        while (onRecord) {
            if (memoHolds(engine, memoIndex, *key)) {
                result = MemoSearchResult::Found;
                break;
            }
            onRecord = engine.next();
            if (cancelRequested && cancelRequested()) {
                result = MemoSearchResult::Cancelled;
                break;
            }
        }
    } catch (...) {
        engine.go(remembered);
        table.resyncCursor();
        throw;
    }
    if (result != MemoSearchResult::Found)
        engine.go(remembered);
    table.resyncCursor();
    return result;
}

}  // namespace data
