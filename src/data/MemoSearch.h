#pragma once
// Memo search: finding a text in the memos of the address table, record by
// record in the current order and filter, as "Search &Memo" and "Find &Next"
// do. Letter case does not count (ASCII letters, as the engine's UPPER).
// Only the first kMemoReadLimit characters of a memo are searched, and a
// search text is cut to kMemoSearchTextLength characters, so that neither a
// memo of megabytes nor a pasted page of text holds the program up.
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class DataTable;
}

namespace data {

constexpr int kMemoReadLimit = 32767;
constexpr int kMemoSearchTextLength = 255;

// The search text as the memos are compared with it: cut to
// kMemoSearchTextLength, in code page 1252, ASCII letters upper-cased.
// Nothing when it is empty or holds a character no memo can hold.
std::optional<std::string> memoSearchKey(const QString& text);

// Whether the current record's MEMO holds the text (see above); false for
// an empty memo or search text. Requires: the table open with a MEMO field.
bool MemoContainsText(const platform::DataTable& table, const QString& text);

enum class MemoSearchResult { Found, NotFound, Cancelled };

// Walks the table's records from the first (fromStart) or from the one
// after the current record, in the current order and filter, until a
// record's memo holds the text. Found: that record is current. Not found
// or cancelled: the record that was current is current again. After each
// record it calls cancelRequested (which may let pending events through);
// true stops the walk. A read failure puts the record back and throws.
// Requires: Browse state. The bound controls see only the end result when
// the caller holds the display (DisabledControls).
MemoSearchResult findTextInMemo(platform::DataTable& table, const QString& text, bool fromStart,
                                const std::function<bool()>& cancelRequested);

}  // namespace data
