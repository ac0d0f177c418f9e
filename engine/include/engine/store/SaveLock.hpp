#pragma once
// One process at a time on a save. Two games on one settings file roll each other's
// progress back, so a process that plays holds this lock from before the store is
// loaded until it ends: an exclusive lock on "<file>.lock" beside the settings file
// (its symbolic links followed), which the kernel releases when the process dies,
// however it dies. The lock file itself is left in place (removing it would let a
// third process lock a new file while the second still holds the old one).
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// The exit status of a game started on a save that another process is playing on.
inline constexpr int kSaveInUseStatus = 3;

class SaveLock {
public:
    enum class Result { Held, Busy, Unavailable };

    // Takes the lock on the save at `settingsPath` without waiting. Busy: another
    // process holds it (`message` says so, naming the lock file and, when given, the
    // product the other process is), and also when the lock file is not a regular
    // file (a directory, a FIFO): unlocked play there would let two games share the
    // save. Unavailable: this
    // file system cannot lock (or the lock file cannot be made); the game may go on
    // unlocked, `message` says why. An empty path (a store in memory only) has
    // nothing to protect: Held, with no lock file.
    static Result acquire(const std::string& settingsPath, std::optional<SaveLock>& lock, std::string& message,
                          std::string_view productName = {});

    SaveLock(SaveLock&& other) noexcept;
    SaveLock& operator=(SaveLock&& other) noexcept;
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    ~SaveLock();

    const std::string& lockPath() const { return m_lockPath; }

private:
    SaveLock(std::string lockPath, int fd) : m_lockPath(std::move(lockPath)), m_fd(fd) {}

    std::string m_lockPath;
    int m_fd = -1;
};

} // namespace eng
