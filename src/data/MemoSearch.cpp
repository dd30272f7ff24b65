#include "data/MemoSearch.h"

#include <algorithm>
#include <utility>
#include <vector>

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
    std::string memo = engine.memo(memoIndex, kMemoReadLimit);  // empty for no memo
    upperAsciiInPlace(memo);
    return std::string_view(memo).find(key) != std::string_view::npos;
}

// Walks the current order from the start (the first record, or the one
// after the current record) until a memo holds the key.
MemoSearchResult walkOrder(xbase::Table& engine, int memoIndex, std::string_view key, bool fromStart,
                           const std::function<bool()>& cancelRequested)
{
    bool onRecord = fromStart ? engine.first() : engine.next();
    while (onRecord) {
        if (memoHolds(engine, memoIndex, key))
            return MemoSearchResult::Found;
        onRecord = engine.next();
        if (cancelRequested && cancelRequested())
            return MemoSearchResult::Cancelled;
    }
    return MemoSearchResult::NotFound;
}

// Sets record order until restore(), or the end of its life, sets the order
// that was set before again.
class RecordOrderScope {
public:
    explicit RecordOrderScope(xbase::Table& engine) : engine_(engine), order_(engine.order()) { engine.setOrder(0); }
    ~RecordOrderScope()
    {
        try {
            restore();
        } catch (...) {
            // Already leaving by a failure or a cancel; the index order is made
            // afresh by the next change of order.
        }
    }
    RecordOrderScope(const RecordOrderScope&) = delete;
    RecordOrderScope& operator=(const RecordOrderScope&) = delete;
    void restore()
    {
        if (!std::exchange(restored_, true))
            engine_.setOrder(order_);
    }

private:
    xbase::Table& engine_;
    int order_;
    bool restored_ = false;
};

// In an index order: reading the records in key order reads the file at
// random, record by record. So the memos are read in record order first,
// the file read straight through, and the records whose memos hold the key
// noted; then the index order is walked from the start to the first noted
// record, which reads no memo at all. A memo that cannot be read is noted
// too and read again where the walk in order meets it, so its failure
// stops the search exactly where the plain walk would have stopped.
MemoSearchResult findThroughRecordOrder(xbase::Table& engine, int memoIndex, std::string_view key, bool fromStart,
                                        const std::function<bool()>& cancelRequested)
{
    enum : uint8_t { kNone, kHolds, kUnreadable };
    const uint32_t remembered = engine.recno();
    std::vector<uint8_t> noted(size_t{engine.recordCount()} + 1, kNone);
    bool anyNoted = false;
    {
        RecordOrderScope recordOrder(engine);
        for (bool onRecord = engine.first(); onRecord; onRecord = engine.next()) {
            try {
                if (memoHolds(engine, memoIndex, key)) {
                    noted[engine.recno()] = kHolds;
                    anyNoted = true;
                }
            } catch (const xbase::Error&) {
                noted[engine.recno()] = kUnreadable;
                anyNoted = true;
            }
            if (cancelRequested && cancelRequested())
                return MemoSearchResult::Cancelled;
        }
        recordOrder.restore();
    }
    if (!anyNoted)
        return MemoSearchResult::NotFound;
    // From where the walk in order starts: a current record that is hidden
    // now leaves the cursor on the record after its place.
    bool onRecord = fromStart ? engine.first() : (engine.go(remembered) ? engine.next() : !engine.eof());
    while (onRecord) {
        const uint32_t recno = engine.recno();
        if (recno < noted.size() && noted[recno] != kNone &&
            (noted[recno] == kHolds || memoHolds(engine, memoIndex, key)))
            return MemoSearchResult::Found;
        onRecord = engine.next();
        if (cancelRequested && cancelRequested())
            return MemoSearchResult::Cancelled;
    }
    return MemoSearchResult::NotFound;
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
        result = engine.order() == 0 ? walkOrder(engine, memoIndex, *key, fromStart, cancelRequested)
                                     : findThroughRecordOrder(engine, memoIndex, *key, fromStart, cancelRequested);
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
