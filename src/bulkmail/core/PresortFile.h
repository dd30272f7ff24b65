#pragma once
// PRESORT.PSL, the presort list label printing walks (FORMAT.md): the
// presort's groups as lines of text, each ended by CR LF — a group's header,
// which holds "**", then its ZIP5s.
#include <QString>

#include <optional>
#include <vector>

#include "bulkmail/core/Presort.h"

namespace bulkmail {

// Its name, in the program's folder.
inline constexpr char kPresortFileName[] = "PRESORT.PSL";

// Writes the list to a temporary file beside `path` and renames it into
// place, so that `path` is either the old file or the complete new one.
// The error text when it could not be written.
std::optional<QString> writePresortFile(const QString& path, const std::vector<PresortGroup>& groups);

struct PresortFileContents {
    std::vector<PresortGroup> groups;
    std::optional<QString> failure;  // why the list cannot be used
};

// Reads a presort list: every line holding "**" starts a group, every other
// non-empty line is a ZIP5 of the group above it. A missing or unreadable
// file, or a ZIP5 before the first header, is a failure: a run must not go
// on from a list it cannot trust. Lines may end in CR LF or LF alone.
PresortFileContents readPresortFile(const QString& path);

}  // namespace bulkmail
