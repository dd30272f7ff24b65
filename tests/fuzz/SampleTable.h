#pragma once
// The sample table the index and expression targets run against: the first
// records of the address fixture (tests/fixtures/xbase/ADDRREF.DBF, all 23
// address fields, memos and delete marks included) and a field of each
// other type: AMOUNT N 10.2, RATE F 8.3, BORN D, and the Visual FoxPro
// binary fields COUNT I, SCORE B, PRICE Y and STAMP T.
//
// Table::create makes C, N, F, L, D and M fields only, so the binary fields
// are made as character fields of their width, filled with the binary
// values, and the table is then marked Visual FoxPro (version byte 0x30)
// with the binary type letters: the engine then reads them as it reads such
// files from other programs.
#include <string>

namespace fuzz {

constexpr int kSampleRecords = 40;

// Writes the sample table at dbfPath (and its .FPT beside it), closed.
void createSampleTable(const std::string& dbfPath);

}  // namespace fuzz
