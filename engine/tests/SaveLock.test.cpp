#include "engine/store/SaveLock.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestFiles.hpp"

namespace {

namespace fs = std::filesystem;
using eng::SaveLock;

class SaveLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_dir + "/settings.txt";
    }
    SaveLock::Result take(const std::string& path, std::optional<SaveLock>& lock)
    {
        std::string message;
        const SaveLock::Result result = SaveLock::acquire(path, lock, message);
        m_message = message;
        return result;
    }

    test::TempDir m_tmp;
    std::string m_dir = m_tmp.path();
    std::string m_path;
    std::string m_message;
};

// One holder at a time: a second try is refused with a message naming the save, and
// succeeds once the first holder lets go. A link to the save takes the same lock.
TEST_F(SaveLockTest, OneHolderAtATimeAlsoThroughALink)
{
    std::optional<SaveLock> first, second;
    ASSERT_EQ(take(m_path, first), SaveLock::Result::Held) << m_message;
    EXPECT_EQ(first->lockPath(), m_path + ".lock");
    EXPECT_EQ(take(m_path, second), SaveLock::Result::Busy);
    EXPECT_FALSE(second);
    EXPECT_NE(m_message.find(m_path), std::string::npos) << m_message;
    EXPECT_NE(m_message.find("in use"), std::string::npos) << m_message;

    const std::string link = m_dir + "/link.txt";
    fs::create_symlink(m_path, link);
    EXPECT_EQ(take(link, second), SaveLock::Result::Busy);

    first.reset();
    EXPECT_EQ(take(link, second), SaveLock::Result::Held) << m_message;
    EXPECT_FALSE(fs::exists(m_path)); // the lock creates no save
}

// A lock file that is no file cannot hold a lock; playing unlocked would let two
// games share the save, so the save is refused, and what is there stays.
TEST_F(SaveLockTest, LockFileThatIsNotARegularFileRefusesTheSave)
{
    for (const char* kind : {"directory", "fifo"}) {
        SCOPED_TRACE(kind);
        const std::string lockPath = m_path + ".lock";
        if (std::string(kind) == "directory") ASSERT_TRUE(fs::create_directory(lockPath));
        else ASSERT_EQ(::mkfifo(lockPath.c_str(), 0600), 0);
        std::optional<SaveLock> first, second;
        EXPECT_EQ(take(m_path, first), SaveLock::Result::Busy);
        EXPECT_FALSE(first);
        EXPECT_NE(m_message.find("not a regular file"), std::string::npos) << m_message;
        EXPECT_EQ(take(m_path, second), SaveLock::Result::Busy);
        EXPECT_EQ(fs::status(lockPath).type(), std::string(kind) == "directory" ? fs::file_type::directory : fs::file_type::fifo);
        fs::remove(lockPath);
    }
}

// The kernel lets go of the lock of a process that dies, however it dies.
TEST_F(SaveLockTest, KilledHolderReleasesTheLock)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::optional<SaveLock> lock;
        std::string message;
        const bool held = SaveLock::acquire(m_path, lock, message) == SaveLock::Result::Held;
        const char byte = held ? 'y' : 'n';
        if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    std::optional<SaveLock> mine;
    EXPECT_EQ(take(m_path, mine), SaveLock::Result::Busy);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(take(m_path, mine), SaveLock::Result::Held) << m_message;
}

} // namespace
