#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace broadbase::files {

// A server keeps password hashes and whatever its tables hold, so its folder and every file the
// server or its admin tool makes belong to their owner alone (folders 0700, files 0600), whatever
// the umask of the program that made them.

// Makes folder and any missing parent, each folder it makes its owner's alone; folders that are
// there already stay as they are. Throws ServerError (Failure::General) naming folder and the reason.
void makeOwnerFolders(const std::filesystem::path& folder);

// Creates a new file (O_CREAT | O_EXCL and the given flags) that only its owner may read and write.
// Returns the descriptor, or -1 with errno set.
int createOwnerFile(const std::filesystem::path& file, int flags);

// Writes all of text to fd, going on after an interrupted or short write. Returns false with errno
// set when a write fails.
bool writeAll(int fd, std::string_view text);

// Writes all of text to fd, flushes the file to the disk and closes fd, also when a step fails: a
// file that then takes the place of another, or that marks others as whole, is on the disk first.
// Returns 0, or the errno of the first step that failed.
int writeFlushAndClose(int fd, std::string_view text);

// Takes every permission of group and others away from path when this process owns it; leaves
// anything else (no such file, another owner) as it is.
void restrictToOwner(const std::filesystem::path& path);

// A server made before its files were kept private: when its owner opens it, its folder, its
// storage file and the companions that SQLite makes beside it are given to the owner alone.
void restrictServerToOwner(const std::filesystem::path& storageFile);

// The whole content of a file that a tool reads as a script. A folder, or a file that cannot be
// opened or read, is an error: std::system_error with the reason.
std::string readWholeFile(const std::filesystem::path& file);

} // namespace broadbase::files
