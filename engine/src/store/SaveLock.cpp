#include "engine/store/SaveLock.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.hpp"
#include "store/FilePaths.hpp"

namespace eng {

SaveLock::Result SaveLock::acquire(const std::string& settingsPath, std::optional<SaveLock>& lock, std::string& message,
                                   std::string_view productName)
{
    lock.reset();
    message.clear();
    if (settingsPath.empty()) {
        lock.emplace(SaveLock({}, -1));
        return Result::Held;
    }
    const std::string& path = settingsPath;
    const std::optional<std::string> file = resolveLinks(path);
    const std::string lockPath = (file ? *file : path) + ".lock";
#ifdef __EMSCRIPTEN__
    // The browser's file system lives in one page and cannot lock; each page has its
    // own copy of the save in memory, written back to the page's storage as a whole.
    (void)productName;
    lock.emplace(SaveLock(lockPath, -1));
    return Result::Held;
#else
    makeDirectories(directoryOf(lockPath));
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    struct stat info {};
    if ((fd < 0 && errno == EISDIR) || (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)))) {
        // Playing unlocked here would let a second game on the same save: refused as busy.
        if (fd >= 0) ::close(fd);
        message = formatString("the lock file %s of the save %s is not a regular file, so the save cannot be locked: "
                               "remove it first",
                               lockPath.c_str(), path.c_str());
        return Result::Busy;
    }
    if (fd < 0) {
        message = formatString("cannot create the lock file %s (%s): playing without a lock", lockPath.c_str(),
                               std::strerror(errno));
        return Result::Unavailable;
    }
    // flock, not fcntl locks: it belongs to this open file, so no other descriptor
    // the process opens on the file can drop it.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) continue;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            const std::string other = productName.empty() ? std::string("process") : std::string(productName);
            message = formatString("the save %s is in use by another %s (lock %s held): close that one first",
                                   path.c_str(), other.c_str(), lockPath.c_str());
            return Result::Busy;
        }
        // A file system without locks (some network mounts): better a game than none.
        message = formatString("cannot lock %s (%s): playing without a lock", lockPath.c_str(), std::strerror(error));
        return Result::Unavailable;
    }
    lock.emplace(SaveLock(lockPath, fd));
    return Result::Held;
#endif
}

SaveLock::SaveLock(SaveLock&& other) noexcept
    : m_lockPath(std::move(other.m_lockPath)), m_fd(std::exchange(other.m_fd, -1))
{
}

SaveLock& SaveLock::operator=(SaveLock&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_lockPath = std::move(other.m_lockPath);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

SaveLock::~SaveLock()
{
    if (m_fd >= 0) ::close(m_fd);
}

} // namespace eng
