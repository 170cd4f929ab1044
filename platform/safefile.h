// safefile.h: files opened with care. Data files are read only when they
// are regular files (a FIFO or a device would hang or stream for ever), and
// every file the game writes appears whole or not at all: it is written to
// a temporary name in the same directory, synced to the disk, renamed over
// the final name once everything is written (or removed), and the directory
// is synced, so that even a power loss leaves the old file or the new one.
#pragma once
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

namespace plat {

// Opens a data file for reading; null when it cannot be opened or is not a
// regular file, with errno set: EISDIR for a directory, NOT_REGULAR for
// anything else that is not a regular file (a FIFO, a device, a socket).
std::FILE* open_regular(const char* path);
constexpr int NOT_REGULAR = ENODEV;

// The reason for a failure of open_regular, for a message: strerror's text,
// or "not a regular file".
const char* open_error(int error);

// Writes `path` through `fill`, which writes to the stream it is given and
// returns false when it could not. Relative names are taken from the
// directory the program started in. A name that is a link replaces the file
// it leads to (made there when there is none yet) and keeps the link. A name
// that exists and is not a regular file (a FIFO, a device, a directory) is
// refused: the game never waits on it. Signals that end the program (INT,
// TERM, HUP, QUIT) are held only while a regular file is written, and take
// effect once it is in place or removed.
// `exclusive`: never replace an existing file; false with errno EEXIST and no
// message then. Otherwise false with one line on stderr,
// "dorplewander: cannot write WHAT PATH: reason", when anything failed, and
// the old file, if any, is left as it was, with nothing temporary beside it.
// Only a failure to sync the directory once the new file is in place says
// "cannot sync the directory of WHAT PATH: reason".
bool write_file(const char* path, const char* what, const std::function<bool(std::FILE*)>& fill,
                bool exclusive = false);

// The directory write_file resolves relative names against: a handle taken
// on the working directory at start-up, so that it holds when the game has
// changed into its data directory, when the start directory was deleted or
// lies deeper than a path name can reach. Without a call, the working
// directory.
void set_write_directory_here();

// Called once at start-up: a write past the file-size limit (RLIMIT_FSIZE,
// `ulimit -f`) then fails like any other (EFBIG, said in one line) instead
// of ending the program with SIGXFSZ.
void catch_file_size_signal();
// That directory's name: its path, or where it has none that can be used
// (deleted, deeper than PATH_MAX) its handle's name under /proc/self/fd.
std::string write_directory_name();

}  // namespace plat
