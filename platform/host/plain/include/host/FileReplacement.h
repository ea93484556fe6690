#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

// Replacing a file as one step, whatever the bytes of its name: the new content goes to a new file
// in the target's folder, which is flushed to the disk and then renamed over the target, so that a
// reader sees the old file or the new one, never a part; the folder is flushed after the rename.
// - The new file has no name until it is complete (where the file system makes such files): a
//   program killed before it is put in place leaves nothing behind. Where the file system makes
//   none, or in the moment between naming and renaming, it is named ".<target>~<twelve letters and
//   digits>", cut to fit the folder's longest name whatever the target's length; the last two of
//   the twelve are a check of the rest, so that a leftover is told from a user's file.
// - A target that is a symbolic link stands for the file it leads to: that file is replaced and
//   the link stays.
// - A target that is there but that this user may not write is refused (EACCES), as a folder is
//   (EISDIR): its owner made it so.
// - The new file takes the target's owner and group as well as its permissions, so that whoever
//   could write the target still can. Where that cannot be (the target is another user's, or of a
//   group this user is not in) or where a sticky folder lets only the target's owner rename over
//   it, the target is not replaced: open answers EPERM. A target this user may write can then
//   still be written where it is, which its callers choose to do or not.
// - Descriptors are opened close-on-exec, so no program started meanwhile inherits them.
// Plain C++ without Qt, so that every program of the tool set replaces files this one way.
namespace host {

class FileReplacement {
public:
    // The new file's permissions: `mode`, or the target's own where it is there and keepExisting.
    struct Permissions {
        mode_t mode = 0600;
        bool keepExisting = true;
    };
    // How the named new file takes the target's place: rename(2) or a stand-in with its interface
    // (0, or -1 with errno set).
    using Rename = std::function<int(const char* from, const char* to)>;

    FileReplacement() = default;
    ~FileReplacement();  // a new file not put in place is removed
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Makes the new file for the target named by these bytes. 0, or the errno of the failing step:
    // EPERM for a target that no new file may take the place of, keeping its owner (above).
    int open(const std::string& target, Permissions permissions);
    // The new file, to be written to; -1 before open and after putInPlace.
    int fd() const { return fd_; }
    // Writes all the bytes to the new file. 0 or errno.
    int write(std::string_view bytes);
    // Flushes the new file to the disk. 0 or errno.
    int flush();
    // Gives the flushed file the target's name and flushes the folder. 0 or errno; on failure the
    // target is as it was.
    int putInPlace(const Rename& rename = {});
    // The file replaced: the target with its symbolic links followed.
    const std::string& target() const { return target_; }

private:
    int nameNewFile();

    std::string target_;
    std::string folder_;
    std::string named_;  // the new file's name while it has one and is not in place
    int fd_ = -1;
};

// Replaces the target's content by the bytes in one step, as above. 0 or errno.
int replaceFile(const std::string& target, std::string_view bytes, FileReplacement::Permissions permissions);

// The file that a target stands for: its symbolic links followed, each relative one from its own
// folder; a link to a file not there yet stands for that file. 0 or errno.
int linkedFile(const std::string& target, std::string& file);

// Flushes the folder that holds the path, so that a name made or changed in it is on the disk too.
void syncFolderOf(const std::string& path);

// Removes what replacements of the target that were cut short (a kill between naming their new
// file and renaming it, or a file system that makes no nameless files) left in its folder. Only
// safe under a lock that every replacement of the target is made under.
void removeReplacementLeftovers(const std::string& target);

} // namespace host
