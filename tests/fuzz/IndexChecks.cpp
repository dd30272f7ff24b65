/*
 * Checks an xbase index for the properties a sound index must have, and ends the process through
 * fail() at the first one that does not hold. Entries pair a key with a record number and compare
 * by key, then by record. walkCursor collects the forward walk and sends a few odd seeks, and
 * every walk is capped so that a cycle ends as a finding rather than a hang. checkSoundOrder then
 * checks key lengths, strict ordering, the backward walk and exact seeks. changeOrder applies
 * removals and insertions to the index and to a std::set model, then compares a fresh walk with
 * the model.
 */
#include "IndexChecks.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "FuzzSupport.h"
#include "xbase/Error.h"
#include "xbase/Expression.h"

namespace fuzz {
namespace {

// More entries than a file of the longest input could hold.
constexpr size_t kMaxSteps = size_t(1) << 20;
// Entries sought again in a sound order, records sought in a sound table.
constexpr size_t kSeeks = 64;
constexpr uint32_t kSeekRecords = 10;

// Keys may hold any byte, so they are printed as uppercase hex. For example, key "A\x01" with
// record 7 prints as "(4101, 7)".
std::string describe(const Entry& e)
{
    std::string hex;
    for (unsigned char c : e.first) {
        static const char digits[] = "0123456789ABCDEF";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return "(" + hex + ", " + std::to_string(e.second) + ")";
}

// The entries of an order in walk order, as a model holds them in stored order.
std::vector<Entry> inWalkOrder(const std::set<Entry>& model, bool descending)
{
    // A std::set of Entry is ascending by key, then by record, so a descending order only needs
    // the copy reversed.
    std::vector<Entry> entries(model.begin(), model.end());
    if (descending)
        std::reverse(entries.begin(), entries.end());
    return entries;
}

std::vector<Entry> walkForward(xbase::IndexCursor& cursor, const xbase::IndexTagInfo& info)
{
    std::vector<Entry> entries;
    for (bool on = cursor.first(); on; on = cursor.next()) {
        // An index whose links form a cycle would never end the walk, so reaching 2^20 entries
        // counts as a finding.
        if (entries.size() >= kMaxSteps)
            fail("the forward walk of order " + info.name + " does not end");
        entries.emplace_back(std::string(cursor.key()), cursor.recno());
    }
    return entries;
}

}  // namespace

// Compiles the key expression against the table's fields and maps the type of the result to a
// letter. A key that fails to compile, or any other type, gives 'C'.
char keyTypeOf(const std::string& keyExpression, const xbase::Table& schema)
{
    try {
        switch (schema.compile(keyExpression).type()) {
        case xbase::ValueType::Numeric: return 'N';
        case xbase::ValueType::Date: return 'D';
        case xbase::ValueType::Logical: return 'L';
        case xbase::ValueType::Character: return 'C';
        }
    } catch (const xbase::Error&) {
    }
    return 'C';
}

// Walks the table's current order both ways only to prove that each walk ends. What the walks
// visit is not compared.
void walkTableOrder(xbase::Table& table)
{
    size_t steps = 0;
    for (bool on = table.first(); on; on = table.next())
        if (++steps > kMaxSteps)
            fail("a forward walk of order " + std::to_string(table.order()) + " does not end");
    steps = 0;
    for (bool on = table.last(); on; on = table.prev())
        if (++steps > kMaxSteps)
            fail("a backward walk of order " + std::to_string(table.order()) + " does not end");
}

void checkTableSeeks(xbase::Table& table)
{
    // Deleted records are shown so that go(r) can reach every record number up to the count.
    table.setShowDeleted(true);
    // Only the first 10 records are sought, at most.
    const uint32_t records = std::min(table.recordCount(), kSeekRecords);
    for (int ordinal = 1; ordinal <= table.tagCount(); ++ordinal) {
        const xbase::IndexTagInfo& info = table.tagInfo(ordinal);
        // Filtered orders are skipped, because a record may be left out of them.
        if (!info.forExpression.empty())
            continue;
        xbase::Expression key = table.compile(info.keyExpression);
        for (uint32_t r = 1; r <= records; ++r) {
            const std::string where = "order " + info.name + ", record " + std::to_string(r);
            // A unique order holds only the first record of each key.
            table.setOrder(info.unique ? 0 : ordinal);
            if (!table.go(r))
                fail("a sound index does not reach " + where);
            // seek() takes values as typed: a date as the YYYYMMDD of
            // evalKey(), a number as its text.
            const std::string wanted(key.evalKey(table.currentRecord()));
            std::string typed = wanted;
            if (info.keyType == 'N') {
                char text[40];
                // %.17g prints enough digits for the value to read back as the same double; for
                // example, 12.5 gives "12.5".
                std::snprintf(text, sizeof text, "%.17g", key.evalNumber(table.currentRecord()));
                typed = text;
            }
            table.setOrder(ordinal);
            if (!table.seek(typed))
                fail("a sound index does not find the key of " + where);
            // Only the key is compared: with duplicate keys, or in a unique order, seek may land
            // on a different record that has the same key.
            if (key.evalKey(table.currentRecord()) != wanted)
                fail("a sound index finds another key for " + where + " (record " + std::to_string(table.recno()) + ")");
        }
    }
}

std::vector<Entry> walkCursor(xbase::IndexCursor& cursor, const xbase::IndexTagInfo& info)
{
    std::vector<Entry> forward = walkForward(cursor, info);
    size_t steps = 0;
    for (bool on = cursor.last(); on; on = cursor.prev())
        if (++steps > kMaxSteps)
            fail("the backward walk of order " + info.name + " does not end");
    // These seeks run on any file and their results are ignored; they need only return. They try a
    // key of all blanks, a key of all 0xFF bytes with the highest record number, a one-byte prefix
    // of the first key, and the exact last entry.
    if (info.keyLength > 0 && info.keyLength <= 240) {
        (void)cursor.seek(std::string(static_cast<size_t>(info.keyLength), ' '));
        (void)cursor.seek(std::string(static_cast<size_t>(info.keyLength), '\xFF'), UINT32_MAX);
    }
    if (!forward.empty()) {
        (void)cursor.seek(forward.front().first.substr(0, 1));
        (void)cursor.seek(forward.back().first, forward.back().second);
    }
    return forward;
}

void checkSoundOrder(xbase::IndexCursor& cursor, const xbase::IndexTagInfo& info, const std::vector<Entry>& entries)
{
    const std::string order = "sound order " + info.name;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].first.size() != static_cast<size_t>(info.keyLength))
            fail(order + ": entry " + std::to_string(i + 1) + " has a key of " +
                 std::to_string(entries[i].first.size()) + " bytes, not " + std::to_string(info.keyLength));
        // Ordering is strict, so two equal entries fail as well. A descending order needs each
        // entry to be below the one before it.
        if (i > 0 && (info.descending ? !(entries[i] < entries[i - 1]) : !(entries[i - 1] < entries[i])))
            fail(order + ": entry " + std::to_string(i + 1) + " " + describe(entries[i]) + " is out of order after " +
                 describe(entries[i - 1]));
    }
    std::vector<Entry> backward;
    for (bool on = cursor.last(); on; on = cursor.prev())
        backward.emplace_back(std::string(cursor.key()), cursor.recno());
    // The backward walk is reversed so that it can be compared entry for entry with the forward
    // walk.
    std::reverse(backward.begin(), backward.end());
    if (backward != entries)
        fail(order + ": the backward walk (" + std::to_string(backward.size()) + " entries) is not the reverse of the "
             "forward walk (" + std::to_string(entries.size()) + ")");
    // Seeks every step-th entry, which comes to about 64 seeks. For example, 1000 entries give
    // step 15, so entries 1, 16, …, 991 are sought: 67 seeks.
    const size_t step = std::max<size_t>(1, entries.size() / kSeeks);
    for (size_t i = 0; i < entries.size(); i += step) {
        const Entry& e = entries[i];
        // A seek given both the key and the record must land exactly on that entry.
        if (!cursor.seek(e.first, e.second) || cursor.key() != e.first || cursor.recno() != e.second)
            fail(order + ": seeking entry " + std::to_string(i + 1) + " " + describe(e) + " does not find it");
    }
}

void changeOrder(const ChangeFn& insert, const ChangeFn& remove, const CursorFn& cursor,
                 const xbase::IndexTagInfo& info, std::vector<Entry> entries)
{
    // Key lengths outside 1..240 are not changed, the same bound that walkCursor uses for its
    // probes.
    if (info.keyLength < 1 || info.keyLength > 240)
        return;
    const std::string order = "sound order " + info.name;
    const size_t keyLength = static_cast<size_t>(info.keyLength);
    std::set<Entry> model(entries.begin(), entries.end());
    auto holdsKey = [&](const std::string& key) {
        // Record 0 is the lowest possible, so lower_bound finds the first entry with this key, if
        // there is one.
        auto it = model.lower_bound({key, 0});
        return it != model.end() && it->first == key;
    };
    try {
        // Every third entry goes, then one that is not there.
        for (size_t i = 0; i < entries.size() && i < 120; i += 3) {
            if (!remove(entries[i].first, entries[i].second))
                fail(order + ": removing entry " + describe(entries[i]) + " that the walk found fails");
            model.erase(entries[i]);
        }
        const Entry missing{std::string(keyLength, 'Q'), 4000000};
        // Removing the made-up entry must fail, unless the model really holds it; then it must
        // succeed, and it is erased from the model too.
        if (remove(missing.first, missing.second) != (model.erase(missing) == 1))
            fail(order + ": removing an entry that is not there succeeds");
        // New entries: copies and variations of the keys there, or made up.
        for (uint32_t i = 0; i < 48; ++i) {
            std::string key = entries.empty() ? std::string(keyLength, static_cast<char>('A' + i % 26))
                                              : entries[i % entries.size()].first;
            // Odd i changes the byte at i % keyLength by adding i. For example, with i = 1 and a
            // key length of 10, key[1] goes up by 1.
            if (i % 2)
                key[i % keyLength] = static_cast<char>(key[i % keyLength] + static_cast<char>(i));
            // Record numbers repeat every 40, so i = 0 and i = 40 can build the same unchanged key
            // with record 3000000 when 40 % entries.size() == 0. The second insert must then fail.
            const Entry added{key, 3000000 + i % 40};
            // An insert is expected to succeed only for an entry that is new, and, in a unique
            // order, only for a key that is not there at all.
            const bool expected = !model.count(added) && !(info.unique && holdsKey(key));
            if (insert(added.first, added.second) != expected)
                fail(order + ": inserting " + describe(added) + (expected ? " fails" : " succeeds twice"));
            if (expected)
                model.insert(added);
        }
    } catch (const xbase::Error& error) {
        fail(order + ": a change to a sound file failed: " + error.what());
    }
    // A fresh cursor is taken, so that no position left over from the changes affects the walk.
    auto after = cursor();
    const std::vector<Entry> walked = walkForward(*after, info);
    const std::vector<Entry> wanted = inWalkOrder(model, info.descending);
    if (walked != wanted) {
        size_t i = 0;
        // Finds the first position where the walk and the model differ, for the message.
        while (i < walked.size() && i < wanted.size() && walked[i] == wanted[i])
            ++i;
        fail(order + ": after the changes the order holds " + std::to_string(walked.size()) + " entries, expected " +
             std::to_string(wanted.size()) + "; first difference at entry " + std::to_string(i + 1));
    }
}

}  // namespace fuzz
