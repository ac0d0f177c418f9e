/*
 * Splits paths, creates directory chains and follows symbolic links one hop at a time.
 */
#include "store/FilePaths.hpp"

#include <cerrno>
#include <climits>

#include <sys/stat.h>
#include <unistd.h>

namespace eng {
namespace {

// As the kernel allows for one path lookup.
constexpr int kMaxLinks = 40;

} // namespace

std::string directoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool makeDirectories(const std::string& dir)
{
    // Starting at 1 skips a leading slash: "/a/b/c" makes "/a", then "/a/b". Failures here are
    // ignored, since the last mkdir decides the result.
    for (std::size_t pos = dir.find('/', 1); pos != std::string::npos; pos = dir.find('/', pos + 1)) {
        ::mkdir(dir.substr(0, pos).c_str(), 0700);
    }
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

std::optional<std::string> resolveLinks(const std::string& path)
{
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat info {};
        // Any lstat failure ends the walk with the path reached so far.
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), target, sizeof target - 1);
        if (n <= 0) return std::nullopt;
        // readlink writes no terminator, so the length comes from its result.
        const std::string next(target, static_cast<std::size_t>(n));
        if (next[0] == '/') {
            current = next;
        } else {
            const std::string dir = directoryOf(current);
            // A link "/a/b" to "c" gives "/a/c"; the root case avoids "//c".
            current = (dir == "/" ? "" : dir) + "/" + next;
        }
    }
    errno = ELOOP;
    return std::nullopt;
}

} // namespace eng
