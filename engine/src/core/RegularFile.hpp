#pragma once
// Reading a file that comes from outside the game: only a regular file is read, and
// opening never blocks, so a FIFO, a device or a directory in its place is refused
// at once instead of stalling the game before its first frame.
#include <cstddef>
#include <string>

namespace eng {

enum class FileStatus {
    Ok,
    Missing,    // no such file (or a file where a parent directory should be)
    NotRegular, // a directory, a FIFO, a device, a socket
    TooBig,     // more bytes than the limit
    Failed,     // open or read failed otherwise; `error` holds errno
};

// Opens `path` for reading without blocking and checks, on the open descriptor, that
// it is a regular file. Returns the descriptor (blocking again) or -1 with `status`
// and `error` set.
int openRegularFile(const std::string& path, FileStatus& status, int& error);

// Reads a whole regular file of at most `limit` bytes into `text`. A larger file
// costs no more than `limit` + 1 bytes of reading before it is refused.
FileStatus readRegularFile(const std::string& path, std::size_t limit, std::string& text, int& error);

// A short reason for a status other than Ok, for a diagnostic.
std::string describe(FileStatus status, int error, std::size_t limit);

} // namespace eng
