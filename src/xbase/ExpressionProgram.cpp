/*
 * Runs a compiled expression as a stack machine and provides the helpers its instructions use. The
 * compiler first fills the program through emit, addConstant and addBuffer, and finish then sizes
 * the value stack. run walks the instructions once in order. Operands are pushed onto stack_, and
 * each operator pops its arguments from the top and leaves its result in the freed slot. New
 * strings go into the buffer recorded on the instruction. The final value is left in the bottom
 * slot. parseNumber, formatStr and the compare helpers do the per-instruction work for fields,
 * VAL, STR and the comparisons.
 */
#include "xbase/ExpressionProgram.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "xbase/FieldCodec.h"

namespace xbase {
namespace {

// Upper bound for STR's decimals. The largest finite double has 309 integer digits, so a sign, a
// point and 60 decimals still fit in formatStr's 512-byte text buffer.
constexpr int kMaxStrDecimals = 60;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number written at the start of a text: blanks, a sign, digits with an
// optional fraction and, when allowed, an exponent. Anything after is
// ignored; a text without digits is 0 (a blank numeric field, VAL("abc")).
double parseNumber(std::string_view text, bool allowExponent)
{
    // The sign is consumed here rather than by from_chars, which does not take a leading '+'.
    // Example: "  -12.5abc" scans "12.5" from start, parses 12.5 and negates it to -12.5.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t start = i;
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // Covers blank text and texts such as "-" or "." that have no digit before or after the point.
    if (digits == 0)
        return 0;
    // The exponent is consumed only when at least one digit follows it. So "1e" and "1e+" read as
    // 1, and the stray letter stays outside the parsed range.
    if (allowExponent && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    double value = 0;
    // The range ends at i, so from_chars never sees the trailing text. The fixed format is only a
    // second guard for VAL, which takes no exponent.
    const auto result = std::from_chars(text.data() + start, text.data() + i, value,
                                        allowExponent ? std::chars_format::general : std::chars_format::fixed);
    // An overflowing exponent such as "1e999" makes from_chars report out of range, and the result
    // is then 0, not an infinity.
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0;
    return negative ? -value : value;
}

// STR(): the number rounded half away from zero to the decimals, right-aligned
// in width; asterisks when it does not fit.
void formatStr(double value, double width, double decimals, std::string& out)
{
    // Counts are truncated toward zero and then clamped, so the width is 1..255 and the decimals
    // 0..60. Example: STR(3.14159, 6, 2) gives scale 100, rounds 314.159 to 314, divides back to
    // 3.14 and prints "3.14", which is padded to "  3.14".
    int w = static_cast<int>(std::clamp<int64_t>(exprCount(width), 1, kExprMaxStrWidth));
    int d = static_cast<int>(std::clamp<int64_t>(exprCount(decimals), 0, kMaxStrDecimals));
    if (!std::isfinite(value)) {
        out.assign(static_cast<size_t>(w), '*');
        return;
    }
    const double scale = std::pow(10.0, d);
    double rounded = value * scale;
    // If multiplying by the scale overflows, the value is printed unrounded instead of becoming
    // infinite.
    rounded = std::isfinite(rounded) ? std::round(rounded) / scale : value;
    // The comparison also holds for -0.0, so -0.004 at two decimals prints "0.00" and not "-0.00".
    if (rounded == 0)
        rounded = 0;  // no "-0"
    char text[512];
    const int length = std::snprintf(text, sizeof text, "%.*f", d, rounded);
    // A result wider than the width gives asterisks. Example: STR(12345, 3) prints "12345", which
    // is 5 > 3, so the result is "***".
    if (length < 0 || length > w) {
        out.assign(static_cast<size_t>(w), '*');
        return;
    }
    out.assign(static_cast<size_t>(w - length), ' ');
    out.append(text, static_cast<size_t>(length));
}

// Empty text counts as empty, because the loop finds no other byte.
bool isEmptyText(std::string_view text)
{
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return true;
}

// A date is empty when it holds no digit other than 0 (blank, or zeros).
bool isEmptyDate(std::string_view text)
{
    for (char c : text) {
        if (c != ' ' && c != '0' && c != '\0')
            return false;
    }
    return true;
}

// Both trims return views into their argument and never copy, which is why the TRIM ops need no
// buffer.
std::string_view trimRight(std::string_view s)
{
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return s.substr(0, n);
}

std::string_view trimLeft(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    return s.substr(i);
}

// Serves numbers, logicals and date orderings. For these, = and == mean the same thing.
template <typename T>
bool compareOrdered(T a, T b, ExprCompare how)
{
    switch (how) {
    case ExprCompare::Equal:
    case ExprCompare::ExactEqual: return a == b;
    case ExprCompare::NotEqual: return a != b;
    case ExprCompare::Less: return a < b;
    case ExprCompare::LessEqual: return a <= b;
    case ExprCompare::Greater: return a > b;
    case ExprCompare::GreaterEqual: return a >= b;
    }
    return false;
}

bool compareText(std::string_view a, std::string_view b, ExprCompare how, const RecordSource& source)
{
    // == ignores the source's exact switch and compares every byte, trailing blanks included. So
    // "ab " == "ab" is false.
    if (how == ExprCompare::ExactEqual)
        return a == b;
    const int order = compareStrings(a, b, source.exactCompare());
    switch (how) {
    case ExprCompare::Equal:
    case ExprCompare::ExactEqual: return order == 0;
    case ExprCompare::NotEqual: return order != 0;
    case ExprCompare::Less: return order < 0;
    case ExprCompare::LessEqual: return order <= 0;
    case ExprCompare::Greater: return order > 0;
    case ExprCompare::GreaterEqual: return order >= 0;
    }
    return false;
}

}  // namespace

// Turns a count argument into an integer by truncating toward zero: 2.9 gives 2 and -2.9 gives -2.
// NaN fails the first test and maps to the negative limit, like any value at or below -1e15.
int64_t exprCount(double value)
{
    constexpr int64_t kLimit = 1000000000000000;
    if (!(value > -1e15))  // also NaN
        return -kLimit;
    return value > 1e15 ? kLimit : static_cast<int64_t>(value);
}

// Returns the instruction's index, which the compiler uses as a jump target or to patch the
// instruction later through at().
int ExpressionProgram::emit(const ExprInstruction& instruction)
{
    code_.push_back(instruction);
    return static_cast<int>(code_.size()) - 1;
}

// Like addBuffer, returns the index that instructions store in a, b or buffer.
int ExpressionProgram::addConstant(std::string_view text)
{
    constants_.emplace_back(text);
    return static_cast<int>(constants_.size()) - 1;
}

int ExpressionProgram::addBuffer()
{
    buffers_.emplace_back();
    return static_cast<int>(buffers_.size()) - 1;
}

void ExpressionProgram::finish(ValueType type, int width, int maxDepth)
{
    type_ = type;
    width_ = width;
    // run does not check bounds, so maxDepth must be the program's true peak stack depth. At least
    // one slot is kept so that stack_[0] always exists.
    stack_.assign(static_cast<size_t>(std::max(maxDepth, 1)), ExprValue{});
}

const ExprValue& ExpressionProgram::run(const RecordSource& source)
{
    ExprValue* sp = stack_.data();  // the next free slot; sp[-1] is the top
    const ExprInstruction* const code = code_.data();
    const int count = static_cast<int>(code_.size());

    // A jump sets pc to its target minus one, because the loop's increment then lands on the
    // target.
    for (int pc = 0; pc < count; ++pc) {
        const ExprInstruction& in = code[pc];
        switch (in.op) {
        case ExprOp::PushString:
            sp->str = constants_[static_cast<size_t>(in.a)];
            ++sp;
            break;
        case ExprOp::PushNumber:
            sp->num = in.number;
            ++sp;
            break;
        case ExprOp::PushLogical:
            sp->log = in.a != 0;
            ++sp;
            break;
        case ExprOp::FieldCharacter:
        case ExprOp::FieldDate:
            // The flag is set only when the field can be null. A null field then reads as the
            // blank constant in b, which keeps the field's width.
            if (in.flag && source.fieldIsNull(in.a))
                sp->str = constants_[static_cast<size_t>(in.b)];
            else
                sp->str = source.fieldBytes(in.a);
            ++sp;
            break;
        case ExprOp::FieldNumeric:
            // Numeric fields accept an exponent, unlike VAL. A null field reads as 0.
            sp->num = in.flag && source.fieldIsNull(in.a) ? 0 : parseNumber(source.fieldBytes(in.a), true);
            ++sp;
            break;
        case ExprOp::FieldLogical:
            sp->log = !(in.flag && source.fieldIsNull(in.a)) && FieldCodec::logical(source.fieldBytes(in.a));
            ++sp;
            break;
        case ExprOp::FieldInteger:
        case ExprOp::FieldDouble:
        case ExprOp::FieldCurrency:
            // The binary numeric types are decoded from the field's descriptor by
            // FieldCodec::number.
            sp->num = in.flag && source.fieldIsNull(in.a)
                          ? 0
                          : FieldCodec::number(source.fields()[static_cast<size_t>(in.a)], source.fieldBytes(in.a));
            ++sp;
            break;
        case ExprOp::FieldDateTime: {
            std::string& out = buffers_[static_cast<size_t>(in.buffer)];
            // The buffer is preset to 14 blanks. FieldCodec::dateTime writes nothing when it
            // fails, so a null or undecodable value stays blank.
            out.assign(14, ' ');
            if (!(in.flag && source.fieldIsNull(in.a)))
                FieldCodec::dateTime(source.fieldBytes(in.a), out.data());
            sp->str = out;
            ++sp;
            break;
        }
        case ExprOp::FieldMemo: {
            std::string& out = buffers_[static_cast<size_t>(in.buffer)];
            // A null memo reads as empty text. Otherwise memoText fills the buffer, and its errors
            // pass through run.
            if (in.flag && source.fieldIsNull(in.a))
                out.clear();
            else
                source.memoText(in.a, out);
            sp->str = out;
            ++sp;
            break;
        }
        case ExprOp::Deleted:
            sp->log = source.isDeleted();
            ++sp;
            break;
        case ExprOp::Recno:
            sp->num = static_cast<double>(source.recno());
            ++sp;
            break;

        case ExprOp::Concat:
        case ExprOp::ConcatTrimmed: {
            std::string& out = buffers_[static_cast<size_t>(in.buffer)];
            // Chain case: the previous concatenation in the chain already wrote the left value
            // into this same buffer, so only the right operand is appended. Example for "-": "ab
            // " with "cd" keeps 2 bytes, appends "cd" and then 2 blanks, giving "abcd  ".
            if (in.flag) {
                // The left operand is this buffer already (a chain).
                const std::string_view right = sp[-1].str;
                if (in.op == ExprOp::Concat) {
                    out.append(right);
                } else {
                    const size_t kept = trimRight(out).size();
                    const size_t blanks = out.size() - kept;
                    out.resize(kept);
                    out.append(right);
                    out.append(blanks, ' ');
                }
                --sp;
                sp[-1].str = out;
                break;
            }
            // Here neither operand views this buffer. The resize below could otherwise move the
            // bytes that left or right point to.
            const std::string_view left = sp[-2].str;
            const std::string_view right = sp[-1].str;
            out.resize(left.size() + right.size());
            char* p = out.data();
            const std::string_view kept = in.op == ExprOp::Concat ? left : trimRight(left);
            std::memcpy(p, kept.data(), kept.size());
            std::memcpy(p + kept.size(), right.data(), right.size());
            // For "-", the blanks trimmed off the left operand go after the right one, so the
            // total length is unchanged.
            std::memset(p + kept.size() + right.size(), ' ', left.size() - kept.size());
            --sp;
            sp[-1].str = out;
            break;
        }
        case ExprOp::Upper:
        case ExprOp::Lower: {
            // ASCII letters only, like the indexes other xBase tools write.
            const std::string_view s = sp[-1].str;
            std::string& out = buffers_[static_cast<size_t>(in.buffer)];
            out.resize(s.size());
            const unsigned char from = in.op == ExprOp::Upper ? 'a' : 'A';
            const unsigned char flip = 'a' - 'A';  // the one bit that differs
            const auto* src = reinterpret_cast<const unsigned char*>(s.data());
            auto* dst = reinterpret_cast<unsigned char*>(out.data());
            // Branch-free so that the compiler can vectorise it.
            for (size_t i = 0; i < s.size(); ++i) {
                const unsigned char c = src[i];
                // Subtracting in unsigned char wraps every byte outside the 26 source letters to
                // 26 or more, so only those letters get their case bit flipped. Example: 'q' - 'a'
                // is 16, so 'q' becomes 'Q'. '{' - 'a' is 26, and bytes above 127 also come out at
                // 26 or more, so both stay as they are.
                dst[i] = static_cast<unsigned char>(c ^ ((static_cast<unsigned char>(c - from) < 26) * flip));
            }
            sp[-1].str = out;
            break;
        }
        case ExprOp::Left: {
            // The count is on top and the string below it. A negative count gives an empty view,
            // and a count longer than the string gives the whole string.
            const int64_t n = exprCount(sp[-1].num);
            --sp;
            const std::string_view s = sp[-1].str;
            sp[-1].str = s.substr(0, static_cast<size_t>(std::clamp<int64_t>(n, 0, static_cast<int64_t>(s.size()))));
            break;
        }
        case ExprOp::Right: {
            const int64_t n = exprCount(sp[-1].num);
            --sp;
            const std::string_view s = sp[-1].str;
            // Keeps the last n bytes, clamped the same way as LEFT.
            const auto keep = static_cast<size_t>(std::clamp<int64_t>(n, 0, static_cast<int64_t>(s.size())));
            sp[-1].str = s.substr(s.size() - keep);
            break;
        }
        case ExprOp::Substr: {
            int64_t length = -1;  // to the end
            // With three arguments the length is on top. A negative length counts as 0, and -1
            // marks the two-argument form, which takes everything to the end.
            if (in.a == 3) {
                length = std::max<int64_t>(exprCount(sp[-1].num), 0);
                --sp;
            }
            int64_t start = exprCount(sp[-1].num);
            --sp;
            const std::string_view s = sp[-1].str;
            const auto size = static_cast<int64_t>(s.size());
            // 1-based; 0 counts as 1 and a negative start counts from the end.
            if (start < 0)
                start = std::max<int64_t>(size + start, 0);
            else if (start > 0)
                --start;
            // Example with "Hello": SUBSTR(s, 2, 3) turns start 2 into 1 and takes min(3, 4),
            // giving "ell". SUBSTR(s, -2) gives start 3 and "lo". A start beyond the end gives an
            // empty view, and a negative start further back than the length clamps to 0.
            if (start >= size) {
                sp[-1].str = s.substr(s.size());
            } else {
                const int64_t available = size - start;
                const int64_t take = length < 0 ? available : std::min(length, available);
                sp[-1].str = s.substr(static_cast<size_t>(start), static_cast<size_t>(take));
            }
            break;
        }
        case ExprOp::RTrim:
            sp[-1].str = trimRight(sp[-1].str);
            break;
        case ExprOp::LTrim:
            sp[-1].str = trimLeft(sp[-1].str);
            break;
        case ExprOp::AllTrim:
            sp[-1].str = trimLeft(trimRight(sp[-1].str));
            break;
        case ExprOp::Len:
            // Counts bytes, so a field's trailing blanks are included.
            sp[-1].num = static_cast<double>(sp[-1].str.size());
            break;
        case ExprOp::At: {
            // The first argument, the text searched for, is below the text searched in. The result
            // is 1-based: AT("lo", "Hello") is 4, and an empty needle or a miss gives 0.
            const std::string_view needle = sp[-2].str;
            const std::string_view haystack = sp[-1].str;
            const size_t found = needle.empty() ? std::string_view::npos : haystack.find(needle);
            --sp;
            sp[-1].num = found == std::string_view::npos ? 0.0 : static_cast<double>(found + 1);
            break;
        }
        case ExprOp::Contains: {
            // The left operand of $ is the needle. An empty needle is never contained.
            const std::string_view needle = sp[-2].str;
            const std::string_view haystack = sp[-1].str;
            --sp;
            sp[-1].log = !needle.empty() && haystack.find(needle) != std::string_view::npos;
            break;
        }
        case ExprOp::Val:
            // No exponent here, so VAL("1e3") is 1.
            sp[-1].num = parseNumber(sp[-1].str, false);
            break;
        case ExprOp::Str: {
            double width = in.b;
            double decimals = in.c;
            // Arguments come off the top in reverse order. With three, decimals come first, then
            // width. With two, width is on top and decimals are 0. With one, the instruction's b
            // and c give width and decimals. The number itself is then replaced by the formatted
            // text.
            if (in.a == 3) {
                decimals = sp[-1].num;
                --sp;
            }
            if (in.a >= 2) {
                width = sp[-1].num;
                --sp;
                if (in.a == 2)
                    decimals = 0;
            }
            std::string& out = buffers_[static_cast<size_t>(in.buffer)];
            formatStr(sp[-1].num, width, decimals, out);
            sp[-1].str = out;
            break;
        }
        case ExprOp::EmptyString:
            sp[-1].log = isEmptyText(sp[-1].str);
            break;
        case ExprOp::EmptyNumber:
            sp[-1].log = sp[-1].num == 0;
            break;
        case ExprOp::EmptyLogical:
            // .F. is the empty logical.
            sp[-1].log = !sp[-1].log;
            break;
        case ExprOp::EmptyDate:
            sp[-1].log = isEmptyDate(sp[-1].str);
            break;

        case ExprOp::Add:
            // Each binary operator writes into the left operand's slot and drops the right one.
            sp[-2].num += sp[-1].num;
            --sp;
            break;
        case ExprOp::Subtract:
            sp[-2].num -= sp[-1].num;
            --sp;
            break;
        case ExprOp::Multiply:
            sp[-2].num *= sp[-1].num;
            --sp;
            break;
        case ExprOp::Divide:
            // A zero divisor gives 0, as xBase engines do when the error is
            // not handled, rather than an infinity in a key.
            sp[-2].num = sp[-1].num == 0 ? 0.0 : sp[-2].num / sp[-1].num;
            --sp;
            break;
        case ExprOp::Negate:
            sp[-1].num = -sp[-1].num;
            break;

        case ExprOp::CompareString:
            sp[-2].log = compareText(sp[-2].str, sp[-1].str, static_cast<ExprCompare>(in.a), source);
            --sp;
            break;
        case ExprOp::CompareDate:
            // Dates compare as their 8-byte text, which orders chronologically for YYYYMMDD. A
            // blank date sorts before any digits, since ' ' is below '0'.
            sp[-2].log = compareOrdered(sp[-2].str.compare(sp[-1].str), 0, static_cast<ExprCompare>(in.a));
            --sp;
            break;
        case ExprOp::CompareNumber:
            sp[-2].log = compareOrdered(sp[-2].num, sp[-1].num, static_cast<ExprCompare>(in.a));
            --sp;
            break;
        case ExprOp::CompareLogical:
            // Compared as integers so that .F. < .T.
            sp[-2].log = compareOrdered(int{sp[-2].log}, int{sp[-1].log}, static_cast<ExprCompare>(in.a));
            --sp;
            break;
        case ExprOp::Not:
            sp[-1].log = !sp[-1].log;
            break;

        case ExprOp::JumpIfFalseElsePop:
            // Short-circuit for .AND.: a false left operand stays on the stack as the result, and
            // the jump skips the right operand. Otherwise it is popped and the right operand's
            // value becomes the result.
            if (!sp[-1].log) {
                pc = in.a - 1;
                break;
            }
            --sp;
            break;
        case ExprOp::JumpIfTrueElsePop:
            // The .OR. counterpart: a true left operand is kept as the result.
            if (sp[-1].log) {
                pc = in.a - 1;
                break;
            }
            --sp;
            break;
        case ExprOp::JumpIfFalsePop:
            // Pops a condition, as IIF's needs, and jumps to the alternative when it is false. The
            // Jump below then skips past the alternative branch.
            --sp;
            if (!sp->log)
                pc = in.a - 1;
            break;
        case ExprOp::Jump:
            pc = in.a - 1;
            break;
        }
    }
    // A well-formed program leaves exactly one value, in the bottom slot. Its string may view a
    // buffer, a constant or the record's bytes.
    return stack_[0];
}

}  // namespace xbase
