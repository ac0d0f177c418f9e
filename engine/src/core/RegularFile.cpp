/*
 * Reads an outside file whole or says why it could not. The path is opened first and the checks
 * run on the descriptor, so the file that was checked is the one that is read, even if the path is
 * replaced in between. On every failure the descriptor is closed and the caller gets no partial
 * text.
 */
#include "core/RegularFile.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.hpp"

namespace eng {

int openRegularFile(const std::string& path, FileStatus& status, int& error)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        status = error == ENOENT || error == ENOTDIR ? FileStatus::Missing : FileStatus::Failed;
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // info starts zeroed, so a failed fstat does not look like a directory and reports EINVAL.
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        status = FileStatus::NotRegular;
        ::close(fd);
        return -1;
    }
    // Only the open had to be non-blocking; the reads that follow use the ordinary mode.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    status = FileStatus::Ok;
    error = 0;
    return fd;
}

FileStatus readRegularFile(const std::string& path, std::size_t limit, std::string& text, int& error)
{
    FileStatus status = FileStatus::Ok;
    const int fd = openRegularFile(path, status, error);
    if (fd < 0) return status;
    struct stat info {};
    ::fstat(fd, &info);
    // The extra byte tells a file of exactly the limit from a larger one: with a limit of 100, a
    // 101st byte means TooBig.
    const std::size_t cap = limit + 1;
    // Room for what the file says it holds and a little more in case it grows while
    // read; never more than one byte past the limit.
    const std::size_t expected = static_cast<std::size_t>(std::max<off_t>(0, info.st_size));
    text.resize(std::min(cap, expected + 4096));
    std::size_t size = 0;
    while (size < cap) {
        // A full buffer doubles up to cap. The read length is therefore never zero, and a result
        // of 0 can only mean the end of the file.
        if (size == text.size()) text.resize(std::min(cap, text.size() * 2));
        const ssize_t n = ::read(fd, text.data() + size, text.size() - size);
        // A signal came before any byte was read; size is unchanged, so the same read is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved before close(), which may overwrite errno.
            error = errno;
            ::close(fd);
            text.clear();
            return FileStatus::Failed;
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(size);
    if (size > limit) {
        text.clear();
        return FileStatus::TooBig;
    }
    return FileStatus::Ok;
}

std::string describe(FileStatus status, int error, std::size_t limit)
{
    switch (status) {
    case FileStatus::Ok: return "ok";
    case FileStatus::Missing: return "missing";
    case FileStatus::NotRegular: return error == EISDIR ? "a directory, not a file" : "not a regular file";
    case FileStatus::TooBig: return formatString("larger than %zu bytes", limit);
    case FileStatus::Failed: break;
    }
    return std::strerror(error);
}

} // namespace eng
