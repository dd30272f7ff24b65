#pragma once
// The checks the CDX and IDX targets make on an index order read from a
// fuzzed file, at two levels: the table's (walks, seeks, checkIndexes) and
// the file layer's (cursor walks, verify, inserts and removes).
//
// Walks are bounded: a walk longer than any file of the input's size could
// hold means the cursor goes round in circles, which is a finding.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "xbase/Error.h"
#include "xbase/IndexCursor.h"
#include "xbase/IndexTagInfo.h"
#include "xbase/Table.h"

namespace fuzz {

using Entry = std::pair<std::string, uint32_t>;

// The key type of an order from its key expression compiled against the
// schema; 'C' when it does not compile (the file layer reads keys as bytes).
char keyTypeOf(const std::string& keyExpression, const xbase::Table& schema);

// Walks the table's current order (ordinal) both ways.
void walkTableOrder(xbase::Table& table);
// For a table whose checkIndexes() found nothing: each record of the first
// ones, sought by its own key in every order without a FOR condition, is
// found, on a record with that key.
void checkTableSeeks(xbase::Table& table);

// Walks a cursor forwards (the entries, returned), backwards and seeks a few
// keys; xbase::Error passes through.
std::vector<Entry> walkCursor(xbase::IndexCursor& cursor, const xbase::IndexTagInfo& info);
// For a file verify() found sound: the forward walk is in key order, the
// backward walk its reverse, keys have the key length, and every entry is
// found again by seeking it.
void checkSoundOrder(xbase::IndexCursor& cursor, const xbase::IndexTagInfo& info, const std::vector<Entry>& entries);

// For a sound file: inserts new entries and removes old ones, checking each
// result and then the whole order against a model of what it must hold.
using ChangeFn = std::function<bool(std::string_view key, uint32_t recno)>;
using CursorFn = std::function<std::unique_ptr<xbase::IndexCursor>()>;
void changeOrder(const ChangeFn& insert, const ChangeFn& remove, const CursorFn& cursor,
                 const xbase::IndexTagInfo& info, std::vector<Entry> entries);

// After changeOrder: the file (a CdxFile or IdxFile) must still check sound.
template <class IndexFile>
void requireStillSound(IndexFile& file)
{
    try {
        file.flush();
        file.verify();
    } catch (const xbase::Error& error) {
        fail(std::string("a sound index was damaged by inserts and removes: ") + error.what());
    }
}

}  // namespace fuzz
