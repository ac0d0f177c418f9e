#include "store/AtomicFile.hpp"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.hpp"
#include "store/FilePaths.hpp"

namespace eng {
namespace {

// Enough for any sane history of damaged files; past it we stop looking.
constexpr int kMaxDamagedCopies = 1000;

std::string errorText(const char* what, const std::string& path, int error)
{
    return formatString("%s %s: %s", what, path.c_str(), std::strerror(error));
}

bool writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The temp files of one writer: "<file>.tmp.<pid>.<n>". Unique per process and per
// write, so two processes on one file never write through the same name.
std::string tempPrefix(const std::string& file) { return file + ".tmp."; }

// Opens a new temp file beside `file`, creating the directory if needed.
int createTemp(const std::string& file, std::string& temp, int& error)
{
    static unsigned counter = 0;
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    bool madeDirectory = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = tempPrefix(file) + std::to_string(::getpid()) + "." + std::to_string(counter++);
        const int fd = ::open(temp.c_str(), flags, 0644);
        if (fd >= 0) return fd;
        error = errno;
        if (error == ENOENT && !madeDirectory) {
            madeDirectory = true;
            if (makeDirectories(directoryOf(file))) continue;
        }
        // A name left by a dead process of the same pid: try the next number.
        if (error != EEXIST) return -1;
    }
    return -1;
}

} // namespace

std::string replaceFile(const std::string& path, std::string_view data, bool syncDirectory)
{
    std::string temp;
    int error = 0;
    const int fd = createTemp(path, temp, error);
    if (fd < 0) return errorText("cannot create", temp, error);

    std::string failure;
    if (!writeAll(fd, data)) {
        failure = errorText("cannot write", temp, errno);
    } else if (::fsync(fd) != 0) {
        failure = errorText("cannot sync", temp, errno);
    }
    if (::close(fd) != 0 && failure.empty()) failure = errorText("cannot close", temp, errno);
    if (failure.empty() && ::rename(temp.c_str(), path.c_str()) != 0) {
        failure = errorText("cannot rename over", path, errno);
    }
    if (!failure.empty()) {
        ::unlink(temp.c_str());
        return failure;
    }
    if (syncDirectory) {
        const std::string dir = directoryOf(path);
        const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0) return errorText("cannot open directory", dir, errno);
        // Some file systems cannot sync a directory; the rename is as safe as they allow.
        if (::fsync(dirFd) != 0 && errno != EINVAL && errno != ENOTSUP) {
            failure = errorText("cannot sync directory", dir, errno);
        }
        ::close(dirFd);
    }
    return failure;
}

void removeStaleTemps(const std::string& file)
{
    // Builds before the per-writer names wrote through this one fixed name.
    ::unlink((file + ".tmp").c_str());
    const std::string dir = directoryOf(file);
    const std::string prefix = tempPrefix(file).substr(file.rfind('/') + 1); // npos + 1 is 0
    DIR* listing = ::opendir(dir.c_str());
    if (!listing) return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view rest = name.substr(prefix.size());
        int pid = 0;
        const auto parsed = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        const bool dead = parsed.ec != std::errc() || pid <= 0 || pid == ::getpid() ||
                          (::kill(pid, 0) != 0 && errno == ESRCH);
        if (dead) stale.push_back(dir + "/" + std::string(name));
    }
    ::closedir(listing);
    for (const std::string& path : stale) ::unlink(path.c_str());
}

namespace {

bool exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

} // namespace

// link() refuses an existing name, which makes the check and the move one step; file
// systems without hard links fall back to check-then-rename.
std::string moveAside(const std::string& path)
{
    for (int n = 0; n < kMaxDamagedCopies; ++n) {
        const std::string target = path + ".damaged" + (n == 0 ? "" : "." + std::to_string(n));
        if (::link(path.c_str(), target.c_str()) == 0) {
            ::unlink(path.c_str()); // if this fails the copy is safe anyway
            return target;
        }
        if (errno == EEXIST) continue;
        if (exists(target)) continue;
        if (::rename(path.c_str(), target.c_str()) == 0) return target;
        return {};
    }
    errno = EEXIST;
    return {};
}

} // namespace eng
