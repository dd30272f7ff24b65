// The expression compiler and evaluator. The input is the text of an
// expression, compiled against the sample table (SampleTable.h: fields of
// every type, memos, delete marks) and evaluated on its first records with
// the exact switch off and on, as a value and as an index key.
//
// xbase::Error from compile() is a correct answer to bad text. Evaluation
// of what compiled must not throw (the sample table's memos are sound), and
// a key not of the width the expression promises is a finding: index pages
// are laid out by it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "SampleTable.h"
#include "xbase/Error.h"
#include "xbase/Expression.h"
#include "xbase/Table.h"

namespace {

constexpr int kRecords = 6;

size_t keyWidth(const xbase::Expression& expression)
{
    switch (expression.type()) {
    case xbase::ValueType::Character: return static_cast<size_t>(expression.width());
    case xbase::ValueType::Logical: return 1;
    case xbase::ValueType::Date:
    case xbase::ValueType::Numeric: return 8;
    }
    return 0;
}

void evaluate(xbase::Expression& expression, const xbase::Table& table)
{
    const xbase::RecordSource& record = table.currentRecord();
    switch (expression.type()) {
    case xbase::ValueType::Logical: (void)expression.evalLogical(record); break;
    case xbase::ValueType::Numeric: (void)expression.evalNumber(record); break;
    case xbase::ValueType::Character:
    case xbase::ValueType::Date: (void)expression.evalString(record); break;
    }
    const std::string_view key = expression.evalKey(record);
    if (key.size() != keyWidth(expression))
        fuzz::fail("the key of \"" + expression.text() + "\" on record " + std::to_string(table.recno()) + " has " +
                   std::to_string(key.size()) + " bytes, its width is " + std::to_string(keyWidth(expression)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::ScratchDir dir("expression");
    static const auto table = [] {
        fuzz::createSampleTable(dir.file("S.DBF"));
        auto opened = xbase::Table::open(dir.file("S.DBF"), xbase::OpenMode::ReadOnly);
        opened->setShowDeleted(true);
        return opened;
    }();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    xbase::Expression expression;
    try {
        expression = table->compile(text);
    } catch (const xbase::Error&) {
        return 0;  // bad text is refused
    }
    for (bool exact : {false, true}) {
        table->setExact(exact);
        int records = 0;
        for (bool on = table->first(); on && records < kRecords; on = table->next(), ++records)
            evaluate(expression, *table);
    }
    // At the end of the file every field reads empty.
    table->last();
    table->next();
    evaluate(expression, *table);
    return 0;
}
