#pragma once
// KeyCondition: the part of a query that an index key answers, so that a
// walk in that order can pass over entries without reading their records.
//
// It takes the query's terms joined by .AND. at its top level (a query with
// a top-level .OR. gives none) of the form `X = "text"` or `X == "text"`,
// where X is a character field, UPPER(field) or LOWER(field), and the same X
// is one of the leading terms joined by + of the order's key expression:
// those terms have the fixed widths of their fields, so X's value is a slice
// of the key at a known place. A key that fails such a term belongs to a
// record that fails the query; a key that passes them all tells nothing (the
// record decides). A query or key it does not understand gives an empty
// condition, which every key passes.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/RecordSource.h"

namespace xbase {

class KeyCondition {
public:
    KeyCondition() = default;
    // The condition of `query` on the keys of `keyExpression` (keyLength
    // bytes), both compiled against `schema`.
    KeyCondition(std::string_view query, std::string_view keyExpression, int keyLength, const RecordSource& schema);

    bool empty() const { return terms_.empty(); }
    // False when the record of this key cannot satisfy the query; `exact`
    // is the table's exact switch, as the query compares with it.
    bool holds(std::string_view key, bool exact) const;

private:
    struct Term {
        size_t offset = 0;
        size_t width = 0;
        std::string text;
        bool exactEqual = false;  // == (whole values) rather than =
    };
    std::vector<Term> terms_;
};

}  // namespace xbase
