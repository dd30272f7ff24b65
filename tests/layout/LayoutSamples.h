#pragma once
// Sample layouts of the layout tests.
#include "layout/KGraphc.h"

#include <memory>
#include <vector>

namespace layouttest {

// One object of each class of this folder, each with values other than a
// new object's wherever it has them (non-default geometry, fonts, pens,
// texts past 255 bytes, a picture), named Special1, Special2, ...
std::vector<std::unique_ptr<layout::TKGraphicControl>> objectsOfEveryClass();

}  // namespace layouttest
