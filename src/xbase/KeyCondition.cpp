/*
 * Works out which parts of a query an index key alone can settle, so that entries failing them can
 * be skipped without reading their records. The constructor maps the leading character fields of
 * the key expression, as is or under UPPER or LOWER, to fixed byte slices of the key, then keeps
 * each AND-joined query term that compares one of those same operands to a string literal. holds()
 * then tests only those slices of a key. When nothing is understood no terms are kept, and every
 * key passes.
 */
#include "xbase/KeyCondition.h"

#include <strings.h>

#include "xbase/Error.h"
#include "xbase/Expression.h"
#include "xbase/ExpressionLexer.h"

namespace xbase {
namespace {

using Tokens = std::vector<Token>;

// A half-open range [begin, end) of token positions.
struct Span {
    size_t begin = 0;
    size_t end = 0;
    size_t size() const { return end - begin; }
};

// Lexes the whole text up front so spans can index into it; lexer errors propagate to the
// constructor's catch.
Tokens tokenize(std::string_view text)
{
    ExpressionLexer lexer(text);
    Tokens tokens;
    for (Token token = lexer.next(); token.kind != TokenKind::End; token = lexer.next())
        tokens.push_back(token);
    return tokens;
}

// The parts of a span between the tokens of `kind` outside parentheses.
std::vector<Span> split(const Tokens& tokens, Span span, TokenKind kind)
{
    std::vector<Span> parts;
    int depth = 0;
    size_t from = span.begin;
    for (size_t i = span.begin; i < span.end; ++i) {
        const TokenKind k = tokens[i].kind;
        // Depth counts open parentheses, so separators inside a call or group do not split the
        // span.
        depth += k == TokenKind::LeftParen ? 1 : k == TokenKind::RightParen ? -1 : 0;
        if (depth == 0 && k == kind) {
            parts.push_back({from, i});
            from = i + 1;
        }
    }
    // The tail after the last separator is always a part, so a span without separators yields one
    // part, itself.
    parts.push_back({from, span.end});
    return parts;
}

// The span without the parentheses around all of it.
Span unwrap(const Tokens& tokens, Span span)
{
    while (span.size() >= 2 && tokens[span.begin].kind == TokenKind::LeftParen &&
           tokens[span.end - 1].kind == TokenKind::RightParen) {
        int depth = 0;
        size_t close = span.begin;
        for (; close < span.end; ++close) {
            depth += tokens[close].kind == TokenKind::LeftParen ? 1 : tokens[close].kind == TokenKind::RightParen ? -1 : 0;
            if (depth == 0)
                break;
        }
        // Stops when the leading parenthesis closes early: in "(A)+(B)" it closes after A, so the
        // outer pair does not wrap the whole.
        if (close != span.end - 1)
            break;
        ++span.begin;
        --span.end;
    }
    return span;
}

// A character field, as is or under UPPER or LOWER; field -1 when the span
// is anything else.
struct Operand {
    int field = -1;
    char fold = 0;  // 'U', 'L' or 0
    bool operator==(const Operand&) const = default;
};

// Accepts only NAME or FUNC(NAME) with FUNC being UPPER or LOWER in any letter case; anything else
// returns field -1.
Operand operandOf(const Tokens& tokens, Span span, const RecordSource& schema)
{
    span = unwrap(tokens, span);
    const Token* t = tokens.data() + span.begin;
    Operand operand;
    std::string_view name;
    if (span.size() == 1 && t[0].kind == TokenKind::Identifier) {
        name = t[0].text;
    } else if (span.size() == 4 && t[0].kind == TokenKind::Identifier && t[1].kind == TokenKind::LeftParen &&
               t[2].kind == TokenKind::Identifier && t[3].kind == TokenKind::RightParen) {
        const std::string function(t[0].text);
        if (::strcasecmp(function.c_str(), "UPPER") == 0)
            operand.fold = 'U';
        else if (::strcasecmp(function.c_str(), "LOWER") == 0)
            operand.fold = 'L';
        else
            return {};
        name = t[2].text;
    } else {
        return {};
    }
    const int index = schema.fieldIndex(name);
    if (index < 0 || static_cast<size_t>(index) >= schema.fields().size())
        return {};
    const Field& field = schema.fields()[static_cast<size_t>(index)];
    // Memo, system and non-character fields are refused, as their key bytes are not the field's
    // text at its width.
    if (field.type != FieldType::Character || field.memo || field.isSystem())
        return {};
    operand.field = index;
    return operand;
}

}  // namespace

KeyCondition::KeyCondition(std::string_view query, std::string_view keyExpression, int keyLength,
                           const RecordSource& schema)
{
    try {
        // The key's leading terms: each a field's full width at a fixed place.
        struct Slice {
            Operand operand;
            size_t offset;
            size_t width;
        };
        std::vector<Slice> slices;
        const Tokens key = tokenize(keyExpression);
        size_t offset = 0;
        // Example: key "LAST+FIRST" with widths 20 and 10 and keyLength 30 gives slices LAST at 0
        // (20 bytes) and FIRST at 20 (10 bytes); a non-field part such as DTOS(D) ends the list
        // there.
        for (const Span part : split(key, unwrap(key, {0, key.size()}), TokenKind::Plus)) {
            const Operand operand = operandOf(key, part, schema);
            if (operand.field < 0)
                break;
            const size_t width = schema.fields()[static_cast<size_t>(operand.field)].length;
            // A field running past the key's length is truncated in the key, so neither it nor
            // later fields are usable.
            if (offset + width > static_cast<size_t>(keyLength))
                break;
            slices.push_back({operand, offset, width});
            offset += width;
        }
        if (slices.empty())
            return;

        const Tokens tokens = tokenize(query);
        const Span whole = unwrap(tokens, {0, tokens.size()});
        // With a top-level OR a failing term does not make the record fail, so no term may reject
        // a key.
        if (split(tokens, whole, TokenKind::Or).size() > 1)
            return;
        for (Span term : split(tokens, whole, TokenKind::And)) {
            term = unwrap(tokens, term);
            // Terms that are not FIELD = "literal" or FIELD == "literal" are left for the records
            // to decide; skipping one only lets more keys through.
            if (term.size() < 3)
                continue;
            const Token& literal = tokens[term.end - 1];
            const Token& compare = tokens[term.end - 2];
            if (literal.kind != TokenKind::String ||
                (compare.kind != TokenKind::Equal && compare.kind != TokenKind::ExactEqual))
                continue;
            const Operand operand = operandOf(tokens, {term.begin, term.end - 2}, schema);
            if (operand.field < 0)
                continue;
            // The operand must match a slice exactly, including its fold: UPPER(NAME) does not
            // match a slice of plain NAME.
            for (const Slice& slice : slices) {
                if (slice.operand == operand) {
                    terms_.push_back({slice.offset, slice.width, std::string(literal.text),
                                      compare.kind == TokenKind::ExactEqual});
                    break;
                }
            }
        }
    } catch (const Error&) {
        terms_.clear();  // not understood: the records decide
    }
}

bool KeyCondition::holds(std::string_view key, bool exact) const
{
    for (const Term& term : terms_) {
        // A key too short to hold the slice cannot be judged, so it passes.
        if (key.size() < term.offset + term.width)
            return true;
        const std::string_view value = key.substr(term.offset, term.width);
        // == compares the slice byte for byte with the literal; = defers to compareStrings under
        // the caller's exact setting.
        const bool equal = term.exactEqual ? value == term.text : compareStrings(value, term.text, exact) == 0;
        if (!equal)
            return false;
    }
    return true;
}

}  // namespace xbase
