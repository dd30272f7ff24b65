#pragma once
// SameFile: whether two paths name the same file however they are spelled —
// another letter case is another file here, but a symbolic link, "./", ".."
// or a hard link is the same one. Files are compared by device and inode.
#include <QString>

namespace transfer {

bool sameFile(const QString& a, const QString& b);
// Whether `path`, or its memo or index companion (FPT, DBT, CDX, any letter
// case), is the address file `dbfPath` or one of its companions.
bool isAddressFileOrCompanion(const QString& path, const QString& dbfPath);

}  // namespace transfer
