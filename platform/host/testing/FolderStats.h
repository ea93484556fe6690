#pragma once

#include <QString>

namespace host::testsupport {

// Stands in for the system's stat, lstat, fstat and fstatat in this process while it lives, for the
// files of one folder (not its subfolders):
// - it counts the calls that examine such a file, by its name or by a descriptor open on it;
// - with Numbers::ReusedAtOnce, the inode numbers these calls give for the folder's files are those
//   of a file system that hands the number of a file out again as soon as the file is gone (no
//   longer in the folder and no longer open in this process), the lowest such number first, as
//   ext4 often does. A program that knows a file by its number alone then meets the number of a
//   file it read in a file made after it, every time.
// One object at a time; the calls of other folders' files pass unchanged.
class FolderStats {
public:
    enum class Numbers { AsTheSystemGivesThem, ReusedAtOnce };

    explicit FolderStats(const QString& folder, Numbers numbers = Numbers::AsTheSystemGivesThem);
    ~FolderStats();
    FolderStats(const FolderStats&) = delete;
    FolderStats& operator=(const FolderStats&) = delete;

    // The calls that examined a file of the folder since the object was made or last asked.
    int takeLooks();
};

} // namespace host::testsupport
