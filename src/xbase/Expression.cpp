/*
 * Wraps a compiled ExpressionProgram together with its source text. compile builds it through
 * ExpressionCompiler against a schema, and each eval function first checks that the result type
 * fits the request before running the program on a RecordSource. evalKey turns any result into
 * bytes that sort bytewise in value order. compareStrings compares with the trailing-blank and
 * prefix rules. A default-constructed Expression has no Impl: its text is empty, its type
 * Character, its width 0, and every eval throws.
 */
#include "xbase/Expression.h"

#include <algorithm>
#include <cstring>

#include "xbase/Error.h"
#include "xbase/ExpressionCompiler.h"
#include "xbase/ExpressionProgram.h"

namespace xbase {

// key is the buffer reused by every evalKey call, so a view into it is overwritten by the next
// evalKey.
struct Expression::Impl {
    std::string text;
    ExpressionProgram program;
    std::string key;  // evalKey's result when it differs from the value
};

namespace {

const char* typeName(ValueType type)
{
    switch (type) {
    case ValueType::Character: return "character";
    case ValueType::Numeric: return "numeric";
    case ValueType::Logical: return "logical";
    case ValueType::Date: return "date";
    }
    return "unknown";
}

}  // namespace

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

Expression Expression::compile(std::string_view text, const RecordSource& schema)
{
    auto impl = std::make_unique<Impl>();
    impl->text = std::string(text);
    // The compiler is handed the copy stored in impl, not the caller's view.
    ExpressionCompiler(impl->text, schema).compile(impl->program);
    Expression expression;
    expression.impl_ = std::move(impl);
    return expression;
}

// A non-logical result throws InvalidArgument, for example "The expression is numeric, not
// logical".
Expression Expression::compileLogical(std::string_view text, const RecordSource& schema)
{
    Expression expression = compile(text, schema);
    if (expression.type() != ValueType::Logical) {
        throw Error(ErrorKind::InvalidArgument,
                    std::string("The expression is ") + typeName(expression.type()) + ", not logical");
    }
    return expression;
}

const std::string& Expression::text() const
{
    static const std::string kEmpty;
    return impl_ ? impl_->text : kEmpty;
}

ValueType Expression::type() const
{
    return impl_ ? impl_->program.type() : ValueType::Character;
}

int Expression::width() const
{
    return impl_ ? impl_->program.width() : 0;
}

// The result of a run after checking that the caller asked for the right type;
// a mismatch is a programming error, reported rather than read as garbage.
static const ExprValue& runChecked(Expression::Impl* impl, const RecordSource& source, bool ok, const char* wanted)
{
    // The empty check comes first: an empty Expression reports Character, which would otherwise
    // pass evalString's type test.
    if (impl == nullptr)
        throw Error(ErrorKind::InvalidArgument, "Evaluating an empty expression");
    if (!ok) {
        throw Error(ErrorKind::InvalidArgument, "The expression '" + impl->text + "' is " +
                                                    typeName(impl->program.type()) + ", not " + wanted);
    }
    return impl->program.run(source);
}

bool Expression::evalLogical(const RecordSource& source)
{
    return runChecked(impl_.get(), source, type() == ValueType::Logical, "logical").log;
}

double Expression::evalNumber(const RecordSource& source)
{
    return runChecked(impl_.get(), source, type() == ValueType::Numeric, "numeric").num;
}

std::string_view Expression::evalString(const RecordSource& source)
{
    // Date results are carried as strings, so evalString serves both types.
    const bool ok = type() == ValueType::Character || type() == ValueType::Date;
    return runChecked(impl_.get(), source, ok, "character or date").str;
}

bool Expression::readsMemo() const
{
    if (!impl_)
        return false;
    // Scans every instruction of the program; one FieldMemo operation is enough.
    for (int i = 0; i < impl_->program.size(); ++i)
        if (impl_->program.at(i).op == ExprOp::FieldMemo)
            return true;
    return false;
}

std::string_view Expression::evalKey(const RecordSource& source)
{
    // Every type can make a key, so the type check always passes here.
    const ExprValue& value = runChecked(impl_.get(), source, true, "");
    std::string& key = impl_->key;
    switch (type()) {
    case ValueType::Character:
    case ValueType::Date: {
        // The key is cut or blank-padded to width(): with width 5, "ab" becomes "ab   " and
        // "abcdefg" becomes "abcde".
        const auto size = static_cast<size_t>(width());
        if (value.str.size() == size)
            return value.str;
        const std::string_view kept = value.str.substr(0, std::min(size, value.str.size()));
        key.assign(kept.data(), kept.size());
        key.resize(size, ' ');
        return key;
    }
    case ValueType::Logical:
        key.assign(1, value.log ? 'T' : 'F');
        return key;
    case ValueType::Numeric: {
        // IEEE-754 big-endian with the sign bit set for values >= 0 and every
        // bit flipped for negative ones: keys then sort bytewise like numbers.
        const double number = value.num == 0 ? 0.0 : value.num;  // -0 sorts as 0
        uint64_t bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        constexpr uint64_t kSign = uint64_t{1} << 63;
        // For example, 1.0 (0x3FF0...) becomes 0xBFF0..., while -1.0 (0xBFF0...) becomes
        // 0x400FFFFFFFFFFFFF, so -1 sorts before 1.
        bits = (bits & kSign) != 0 ? ~bits : bits | kSign;
        key.resize(8);
        // Fills from the last byte backwards, so the most significant byte comes first.
        for (int i = 7; i >= 0; --i) {
            key[static_cast<size_t>(i)] = static_cast<char>(bits & 0xFF);
            bits >>= 8;
        }
        return key;
    }
    }
    return key;
}

// Returns -1, 0 or 1. When exact, "ab  " equals "ab". When not exact, a equals any b it begins
// with, so "abc" vs "ab" gives 0 but "ab" vs "abc" gives -1.
int compareStrings(std::string_view a, std::string_view b, bool exact)
{
    if (exact) {
        // Trailing blanks do not count: the longer side loses its trailing
        // blanks, down to the length of the shorter one at most.
        while (a.size() > b.size() && a.back() == ' ')
            a.remove_suffix(1);
        while (b.size() > a.size() && b.back() == ' ')
            b.remove_suffix(1);
    }
    const size_t common = std::min(a.size(), b.size());
    if (common > 0) {
        // memcmp orders bytes as unsigned values.
        const int order = std::memcmp(a.data(), b.data(), common);
        if (order != 0)
            return order < 0 ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    if (!exact && b.size() < a.size())
        return 0;  // a begins with b
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace xbase
