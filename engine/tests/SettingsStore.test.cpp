/*
 * Drives SettingsStore against real files in a temporary directory and checks three things
 * together: the values it returns, the bytes left on disk and the number of diagnostic lines. The
 * fixture collects those lines through the global diag sink, and a test empties the collection
 * before a step so that it counts that step alone. A restart is played by constructing another
 * store on the same path, since loading, setting damaged files aside and cleaning up temp files
 * happen in the constructor. Tests that need a second process, a time limit or a kill fork a
 * child, which reports through its exit status or a pipe.
 */
#include "engine/store/SettingsStore.hpp"

#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <tuple>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestFiles.hpp"

namespace {

namespace fs = std::filesystem;
using eng::SettingsEntry;
using eng::SettingsStore;

// Looks at the name itself without following a link, so a dangling symbolic link counts as
// existing.
bool exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

// A missing file reads as none, so that it never passes for an empty one.
std::optional<std::string> readText(const std::string& path)
{
    if (!exists(path)) return std::nullopt;
    return test::slurp(path);
}

using test::writeFile;

// The temp files beside a settings file: "<name>.tmp" and "<name>.tmp.*".
std::vector<std::string> tempsBeside(const std::string& path)
{
    // The names come back in directory order, which is unspecified, so callers compare against an
    // empty list or a single name.
    std::vector<std::string> found;
    const std::string prefix = fs::path(path).filename().string() + ".tmp";
    // The path needs a directory part: the parent of a bare "settings.txt" is an empty path, which
    // cannot be iterated.
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) found.push_back(name);
    }
    return found;
}

// A valid file of exactly `size` bytes, made of many int keys.
std::string validFileOfSize(std::size_t size)
{
    // The size must be larger than the 20 bytes of this header plus the 4 of the trailer, as the
    // subtractions below are unsigned and would wrap.
    std::string text = "veltrane-settings 1\n";
    const std::string trailer = "end\n";
    int n = 0;
    // Adds "int ", the key and " 0\n", which is the key length plus 7 bytes. The running number,
    // captured by reference, keeps the keys distinct; a repeated key would make the file a damaged
    // one.
    const auto line = [&n](std::size_t keyLength) {
        std::string key = eng::formatString("k%06d", n++);
        key.resize(keyLength, 'x');
        return "int " + key + " 0\n";
    };
    while (size - text.size() - trailer.size() > SettingsStore::kMaxKeyLength + 7) text += line(100);
    // The last line takes up the exact remainder: with 90 bytes to fill, its key is 83 characters
    // long.
    text += line(size - text.size() - trailer.size() - 7);
    text += trailer;
    return text;
}

// Gives each test its own directory and a record of the diagnostic lines written while it runs.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_dir + "/settings.txt";
        // The sink is global and keeps a pointer to this fixture, so it has to be taken out again
        // before the fixture is destroyed.
        eng::setDiagSink([this](std::string_view line) { m_diags.emplace_back(line); });
    }

    void TearDown() override
    {
        eng::setDiagSink({});
    }

    // Hands over the lines so far and leaves the list empty, so that the next call counts only
    // what came in between. A bare call drops lines that are of no interest.
    std::vector<std::string> takeDiags() { return std::exchange(m_diags, {}); }

    // Must stay declared before m_dir, whose initializer reads the path from it; members are
    // initialized in order of declaration.
    test::TempDir m_tmp;
    std::string m_dir = m_tmp.path();
    std::string m_path;
    std::vector<std::string> m_diags;
};

// ---- Reading and writing

TEST_F(SettingsStoreTest, NeverWrittenKeysReadAsDefaultsAndWrongTypeReadsDiagOnce)
{
    // Reading an unset key gives 0 or false without storing an entry, writing a file or reporting
    // anything.
    SettingsStore store(m_path);
    EXPECT_EQ(store.getInt("GET_LEVEL_NO"), 0);
    EXPECT_FALSE(store.getBool("isRunMoreThanOnce"));
    EXPECT_TRUE(store.entries().empty());
    EXPECT_FALSE(exists(m_path)) << "loading alone must not create a file";
    EXPECT_TRUE(takeDiags().empty());

    store.setInt("count", 5);
    store.setBool("flag", true);
    // Read across types: non-zero is true, true is 1, each with one diag.
    struct Case { const char* key; bool asBool; int expected; };
    for (const Case c : {Case{"count", true, 1}, Case{"flag", false, 1}}) {
        SCOPED_TRACE(c.key);
        takeDiags();
        // Calls the getter of the type that was not stored: count holds 5 and reads as true, flag
        // holds true and reads as 1.
        EXPECT_EQ(c.asBool ? int(store.getBool(c.key)) : store.getInt(c.key), c.expected);
        const auto diags = takeDiags();
        ASSERT_EQ(diags.size(), 1u);
        EXPECT_NE(diags[0].find(c.key), std::string::npos) << diags[0];
    }
    // The reads across types converted only what they returned; the stored value is still 5, not
    // 1, and reads of the right type are silent.
    EXPECT_EQ(store.getInt("count"), 5);
    EXPECT_TRUE(store.getBool("flag"));
    EXPECT_TRUE(takeDiags().empty());
}

TEST_F(SettingsStoreTest, ValuesSurviveARestartAndTheFileIsReadable)
{
    const std::string path = m_dir + "/data/veltrane/settings.txt"; // parents do not exist yet
    {
        // The scope ends the first store before the second one loads the file, as a restart would.
        SettingsStore first(path);
        first.setInt("GET_LEVEL_NO", 1);
        first.setInt("GET_LEVEL_NO", 3);
        first.setInt("max", INT_MAX);
        first.setInt("min", INT_MIN);
        first.setInt("zero", 0);
        first.setBool("isRunMoreThanOnce", true);
        first.setBool("off", false);
        first.setInt("flip", 4);
        first.setBool("flip", true); // the last write decides the type
        first.setInt("\xc3\xa9t\xc3\xa9", 7); // UTF-8 bytes are fine in keys
    }
    // Entries are sorted by the bytes of the key: capitals come before small letters, and the key
    // starting with 0xc3 comes after "zero". A bool carries its value as 0 or 1.
    const std::vector<SettingsEntry> expected = {
        {"GET_LEVEL_NO", false, 3}, {"flip", true, 1}, {"isRunMoreThanOnce", true, 1},
        {"max", false, INT_MAX}, {"min", false, INT_MIN}, {"off", true, 0},
        {"zero", false, 0}, {"\xc3\xa9t\xc3\xa9", false, 7},
    };
    SettingsStore second(path);
    EXPECT_EQ(second.entries(), expected);
    EXPECT_EQ(second.getInt("GET_LEVEL_NO"), 3);
    EXPECT_TRUE(second.getBool("flip"));
    EXPECT_TRUE(takeDiags().empty());

    // The format is pinned byte for byte, because saves already on a player's disk must stay
    // readable. A missing file becomes an empty string here and fails the comparison.
    EXPECT_EQ(readText(path).value_or(""),
        "veltrane-settings 1\n"
        "int GET_LEVEL_NO 3\n"
        "bool flip true\n"
        "bool isRunMoreThanOnce true\n"
        "int max 2147483647\n"
        "int min -2147483648\n"
        "bool off false\n"
        "int zero 0\n"
        "int \xc3\xa9t\xc3\xa9 7\n"
        "end\n");
    std::vector<std::string> files;
    for (const auto& item : fs::directory_iterator(fs::path(path).parent_path())) {
        files.push_back(item.path().filename().string());
    }
    EXPECT_EQ(files, std::vector<std::string>{"settings.txt"}) << "no temp file may be left behind";
}

TEST_F(SettingsStoreTest, BadKeysAreRejectedWithoutWriting)
{
    SettingsStore store(m_path);
    store.setInt("keep", 1);
    const std::string before = readText(m_path).value_or("");
    // The explicit length 7 keeps the NUL inside the key; without it the key would be the
    // acceptable "nul". The last entry is one character past the limit, and a key of exactly the
    // limit is accepted below.
    const std::string bad[] = {
        "", "two words", "tab\tkey", "line\nbreak", std::string("nul\0key", 7), "\x01", "del\x7f",
        std::string(SettingsStore::kMaxKeyLength + 1, 'k'),
    };
    for (const std::string& key : bad) {
        SCOPED_TRACE(testing::PrintToString(key));
        takeDiags();
        store.setInt(key, 2);
        store.setBool(key, true);
        // One line for the int and one for the bool: each refused set is reported on its own.
        EXPECT_EQ(takeDiags().size(), 2u);
        EXPECT_EQ(store.entries(), (std::vector<SettingsEntry>{{"keep", false, 1}}));
        EXPECT_EQ(readText(m_path).value_or(""), before);
    }
    const std::string longest(SettingsStore::kMaxKeyLength, 'k');
    store.setInt(longest, 3);
    EXPECT_TRUE(takeDiags().empty());
    // Read back through a new store, which shows that the longest key is accepted by the loader as
    // well as by the setter.
    EXPECT_EQ(SettingsStore(m_path).getInt(longest), 3);
}

TEST_F(SettingsStoreTest, ObserverSeesEveryReadWriteAndFlush)
{
    SettingsStore store(m_path);
    std::vector<std::tuple<std::string, std::string, int>> calls;
    store.setObserver([&calls](std::string_view op, std::string_view key, int value) {
        calls.emplace_back(op, key, value);
    });
    store.setInt("A", 5);
    store.getInt("A");
    store.getBool("A");
    store.getInt("none");
    store.setBool("B", true);
    store.getBool("B");
    store.setInt("bad key", 9);
    store.flush();
    // The observer gets the value as the caller sees it: A holds 5 but is reported as 1 when read
    // as a bool, and a key without a value is reported as 0. A write that is refused for its key
    // is reported too, and a flush comes with an empty key and 0.
    const std::vector<std::tuple<std::string, std::string, int>> expected = {
        {"write", "A", 5}, {"read", "A", 5}, {"read", "A", 1}, {"read", "none", 0},
        {"write", "B", 1}, {"read", "B", 1}, {"write", "bad key", 9}, {"flush", "", 0},
    };
    EXPECT_EQ(calls, expected);
}

// An XDG_DATA_HOME that is unset, empty or relative is passed over in favour of HOME, and without
// a usable HOME the file goes into the working directory.
TEST_F(SettingsStoreTest, DefaultPathFollowsTheEnvironment)
{
    struct Case { const char* xdg; const char* home; const char* expected; };
    const Case cases[] = {
        {"/x/data", "/home/u", "/x/data/veltrane/settings.txt"},
        {nullptr, "/home/u", "/home/u/.local/share/veltrane/settings.txt"},
        {"", "/home/u", "/home/u/.local/share/veltrane/settings.txt"},
        {"relative/data", "/home/u", "/home/u/.local/share/veltrane/settings.txt"},
        {nullptr, "", "./veltrane-settings.txt"},
        {nullptr, nullptr, "./veltrane-settings.txt"},
    };
    // Copies the value, since the pointer from getenv may not outlive the setenv calls below, and
    // keeps unset apart from empty so that each can be put back as it was.
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto put = [](const char* name, const char* value) {
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    };
    const auto xdg = saved("XDG_DATA_HOME");
    const auto home = saved("HOME");
    for (const Case& c : cases) {
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        EXPECT_EQ(SettingsStore::defaultPath("veltrane"), c.expected)
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
    }
    // The environment belongs to the whole process, so it is restored for the tests that follow.
    // The loop above uses expectations and no assertions, so a failing case still gets here.
    put("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
    put("HOME", home ? home->c_str() : nullptr);
}

// ---- Damaged and leftover files

TEST_F(SettingsStoreTest, DamagedFilesAreSetAsideOnceAndNeverTouchedAgain)
{
    const std::string header = "veltrane-settings 1\n";
    struct Case { const char* name; std::string text; };
    // A file counts as whole only with its "end" line, which is how a cut at a line end is noticed
    // although every line before it is well formed. 2147483648 is one more than the largest 32-bit
    // int. The size case is otherwise a valid file, one byte over the limit.
    const Case cases[] = {
        {"empty", ""},
        {"cut inside a line", header + "int GET_LEVEL_NO 1"},
        {"cut at a line end", header + "int GET_LEVEL_NO 12\n"},
        {"binary garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18)},
        {"wrong header", "other-app 1\nint A 1\nend\n"},
        {"unknown version", "veltrane-settings 2\nint A 1\nend\n"},
        {"duplicate key", header + "int A 1\nbool A true\nend\n"},
        {"bad int value", header + "int A abc\nend\n"},
        {"int with text after it", header + "int GET_LEVEL_NO 5x\nend\n"},
        {"int out of range", header + "int A 2147483648\nend\n"},
        {"unknown type", header + "float A 1.5\nend\n"},
        {"bad bool value", header + "bool A yes\nend\n"},
        {"NUL inside a line", header + std::string("int A\0 1\nend\n", 12)},
        {"text after end", header + "int A 1\nend\nint B 2\n"},
        {"larger than the limit", validFileOfSize(SettingsStore::kMaxFileSize + 1)},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A directory for each case, so that every one finds the plain ".damaged" name free.
        const std::string dir = m_dir + "/" + std::to_string(index++);
        ASSERT_TRUE(fs::create_directory(dir));
        const std::string path = dir + "/settings.txt";
        const std::string aside = path + ".damaged";
        writeFile(path, c.text);
        takeDiags();

        SettingsStore store(path);
        const auto diags = takeDiags();
        ASSERT_EQ(diags.size(), 1u);
        // The space after the path matters: the name of the set-aside copy begins with the same
        // path, so without it that name alone would satisfy the search.
        EXPECT_NE(diags[0].find(path + " "), std::string::npos) << diags[0];
        EXPECT_NE(diags[0].find(aside), std::string::npos) << diags[0];
        EXPECT_TRUE(store.entries().empty());
        EXPECT_FALSE(exists(path));
        EXPECT_EQ(readText(aside), c.text);

        // Play goes on after the damage: the next set creates a new file under the old name, which
        // loads silently and leaves the copy as it was.
        store.setInt("A", 7);
        SettingsStore reloaded(path);
        EXPECT_EQ(reloaded.getInt("A"), 7);
        EXPECT_TRUE(takeDiags().empty());
        EXPECT_EQ(readText(aside), c.text);
    }
}

TEST_F(SettingsStoreTest, EachDamagedFileGetsTheFirstFreeName)
{
    // Takes a name in the middle of the sequence, so the third damaged file has to skip from .1 to
    // .3 and not overwrite it.
    writeFile(m_path + ".damaged.2", "someone else's copy");
    const std::string texts[] = {"first", "second", "third"};
    for (const std::string& text : texts) {
        writeFile(m_path, text);
        // Constructing the store is the whole step: it loads the text, finds it damaged and
        // renames the file, which frees the path for the next round.
        SettingsStore store(m_path);
    }
    EXPECT_EQ(readText(m_path + ".damaged"), "first");
    EXPECT_EQ(readText(m_path + ".damaged.1"), "second");
    EXPECT_EQ(readText(m_path + ".damaged.2"), "someone else's copy");
    EXPECT_EQ(readText(m_path + ".damaged.3"), "third");
    EXPECT_EQ(takeDiags().size(), 3u);
}

TEST_F(SettingsStoreTest, DamagedFileWithNoFreeNameIsLeftInPlace)
{
    writeFile(m_path + ".damaged", "old");
    // Together with the plain name this takes 1000 names, up to .damaged.999, after which the
    // store gives up looking.
    for (int n = 1; n < 1000; ++n) writeFile(m_path + ".damaged." + std::to_string(n), "old");
    writeFile(m_path, "garbage");

    SettingsStore store(m_path);
    EXPECT_EQ(takeDiags().size(), 1u);
    // The damaged file could not be saved elsewhere, so the set must not replace it: the value
    // stays in memory, with one line for the set besides the one from loading.
    store.setInt("A", 1);
    EXPECT_EQ(takeDiags().size(), 1u);
    EXPECT_EQ(store.getInt("A"), 1);
    EXPECT_EQ(readText(m_path), "garbage");
}

TEST_F(SettingsStoreTest, SizeLimitIsInclusiveAndAFileGrownPastItIsSetAsideWhole)
{
    writeFile(m_path, validFileOfSize(SettingsStore::kMaxFileSize));
    SettingsStore store(m_path);
    EXPECT_TRUE(takeDiags().empty());
    // front() on an empty list is undefined, so the test stops here if the file did not load.
    ASSERT_FALSE(store.entries().empty());
    const std::string firstKey = store.entries().front().key;

    // The value goes from "0" to "9", one character for another.
    store.setInt(firstKey, 9); // same length: still exactly at the limit
    EXPECT_TRUE(takeDiags().empty());
    EXPECT_EQ(readText(m_path).value_or("").size(), SettingsStore::kMaxFileSize);

    // The game's write is taken, never refused: it plays on.
    store.setInt("one_more", 1);
    // The limit is applied on loading and not on saving, so the write that passes it is silent and
    // reaches the disk.
    EXPECT_TRUE(takeDiags().empty());
    EXPECT_EQ(store.getInt("one_more"), 1);
    const std::string grown = readText(m_path).value_or("");
    EXPECT_GT(grown.size(), SettingsStore::kMaxFileSize);

    // The next start sets the grown file aside whole, with one diag.
    SettingsStore restarted(m_path);
    EXPECT_EQ(takeDiags().size(), 1u);
    EXPECT_TRUE(restarted.entries().empty());
    EXPECT_EQ(readText(m_path + ".damaged"), grown);
}

TEST_F(SettingsStoreTest, LeftoverTempFileIsIgnoredAndCleaned)
{
    struct Case { const char* name; bool withRealFile; };
    // The second round shows that a temp file is not taken for the save when the real file is
    // missing: the count is then 0, not one of the values in the leftovers.
    for (const Case c : {Case{"beside a real file", true}, Case{"alone", false}}) {
        SCOPED_TRACE(c.name);
        // Clears what the round before left; removing a file that does not exist is no error.
        fs::remove(m_path);
        if (c.withRealFile) writeFile(m_path, "veltrane-settings 1\nint A 5\nend\n");
        // Killed mid-write: the name of earlier versions, and a dead process's own.
        writeFile(m_path + ".tmp", "veltrane-settings 1\nint A 6");
        writeFile(m_path + ".tmp.2147483646.0", "veltrane-settings 1\nint A 7");
        // Named with this process's own pid: left by an earlier process of that pid,
        // since this one has written nothing yet.
        writeFile(m_path + ".tmp." + std::to_string(::getpid()) + ".0", "veltrane-settings 1\nint A 9");
        // A live writer's temp file (our parent's pid) is not touched.
        const std::string live = m_path + ".tmp." + std::to_string(::getppid()) + ".3";
        writeFile(live, "veltrane-settings 1\nint A 8");
        takeDiags();

        SettingsStore store(m_path);
        EXPECT_EQ(store.getInt("A"), c.withRealFile ? 5 : 0);
        EXPECT_TRUE(takeDiags().empty());
        // Of the four temp files only the one belonging to a live process may remain. Deleting it
        // could pull the file away from a writer that is about to rename it.
        EXPECT_EQ(tempsBeside(m_path), std::vector<std::string>{fs::path(live).filename().string()});
        EXPECT_FALSE(exists(m_path + ".damaged"));
        fs::remove(live);
    }
    // A path relative to the working directory, without a directory part.
    const fs::path before = fs::current_path();
    // Needed to give the store a bare file name, whose directory part is empty. The check below
    // uses the absolute path, as tempsBeside needs a parent directory.
    fs::current_path(m_dir);
    writeFile("settings.txt.tmp.2147483646.1", "veltrane-settings 1\n");
    { SettingsStore relative("settings.txt"); }
    EXPECT_TRUE(tempsBeside(m_path).empty());
    // The working directory is shared by the process and must not stay inside a directory that is
    // removed with the fixture.
    fs::current_path(before);
}

// ---- Links, FIFOs and other writers

// A planted link to a file that is not a settings file (a copy of /etc/passwd): the
// file is never renamed or replaced, whatever the game writes; the store lives in
// memory and says so once.
TEST_F(SettingsStoreTest, LinkToAFileThatIsNotASettingsFileLeavesItAlone)
{
    const std::string target = m_dir + "/passwd";
    const std::string text = "root:x:0:0:root:/root:/bin/bash\nplayer:x:1000:1000::/home/player:/bin/sh\n";
    writeFile(target, text);
    const std::string path = m_dir + "/settings.txt";
    fs::create_symlink(target, path);
    {
        SettingsStore store(path);
        EXPECT_EQ(store.getInt("GET_LEVEL_NO"), 0);
        store.setInt("GET_LEVEL_NO", 2);
        store.setBool("isRunMoreThanOnce", true);
        store.flush();
        EXPECT_EQ(store.getInt("GET_LEVEL_NO"), 2);
    }
    const std::vector<std::string> diags = takeDiags();
    // One line covers the load, both sets and the flush. An unwritable directory is different:
    // there each set reports its own failure.
    ASSERT_EQ(diags.size(), 1u);
    EXPECT_NE(diags[0].find("not a settings file"), std::string::npos) << diags[0];
    EXPECT_EQ(readText(target), text);
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_FALSE(fs::exists(target + ".damaged"));
    // Just the target and the link, so neither a temp file nor a set-aside copy was made.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 2);
}

// Saving through a symbolic link writes its target, the temp file beside the target,
// and leaves the link a link; a dangling link is a first run that creates the target.
TEST_F(SettingsStoreTest, SymbolicLinkIsSavedThroughToItsTarget)
{
    struct Case {
        const char* name;
        const char* link;   // relative to the link's directory, or absolute when it starts with '/'
        bool targetExists;
    };
    const Case cases[] = {
        {"relative link", "data/real.txt", true},
        {"absolute link", "/ABS/data/real.txt", true},
        {"link to a link", "hop.txt", true},
        {"dangling link", "data/real.txt", false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = m_dir + "/" + std::to_string(index++);
        ASSERT_TRUE(fs::create_directories(dir + "/data"));
        const std::string target = dir + "/data/real.txt";
        if (c.targetExists) writeFile(target, "veltrane-settings 1\nint GET_LEVEL_NO 4\nend\n");
        std::string link = c.link;
        // The test directory is known only at run time, so "/ABS" stands for it:
        // "/ABS/data/real.txt" becomes the directory followed by "/data/real.txt".
        if (link.rfind("/ABS", 0) == 0) link = dir + link.substr(4);
        // Builds the chain settings.txt to hop.txt to data/real.txt, so resolving a single link is
        // not enough.
        if (link == "hop.txt") fs::create_symlink("data/real.txt", dir + "/hop.txt");
        const std::string path = dir + "/settings.txt";
        fs::create_symlink(link, path);

        SettingsStore store(path);
        EXPECT_EQ(store.getInt("GET_LEVEL_NO"), c.targetExists ? 4 : 0);
        store.setInt("GET_LEVEL_NO", 5);
        store.flush();
        EXPECT_TRUE(takeDiags().empty());
        EXPECT_TRUE(fs::is_symlink(path));
        // The store names the resolved target as its file, also when the target did not exist at
        // the start.
        EXPECT_EQ(store.file(), target);
        EXPECT_EQ(readText(target), "veltrane-settings 1\nint GET_LEVEL_NO 5\nend\n");
        EXPECT_TRUE(tempsBeside(target).empty());
        EXPECT_EQ(SettingsStore(path).getInt("GET_LEVEL_NO"), 5);
    }
}

// Runs `body` in a child process; true when it ended by itself within `seconds`.
template <class Body>
bool finishesWithin(unsigned seconds, Body body)
{
    // A child is used because a blocked open cannot be given up from within. The alarm's signal
    // ends a child that hangs, which then counts as not having exited. The body reports a failed
    // check by calling _exit with a non-zero status, since a test failure recorded in the child
    // would not reach the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(seconds);
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A FIFO (or a device) where the file should be is not read, waited on or replaced:
// the store starts at once, empty and in memory, with one diag line.
TEST_F(SettingsStoreTest, FifoInPlaceOfTheFileIsLeftAloneWithoutWaiting)
{
    ASSERT_EQ(::mkfifo(m_path.c_str(), 0600), 0);
    EXPECT_TRUE(finishesWithin(5, [this] {
        std::vector<std::string> diags;
        // A sink of the child's own, so the lines can be checked in the process where they are
        // written.
        eng::setDiagSink([&diags](std::string_view line) { diags.emplace_back(line); });
        SettingsStore store(m_path);
        store.setInt("A", 1);
        // Two lines are expected, one from the constructor about the file type and one from the
        // set that could not be saved.
        if (diags.size() != 2 || diags[0].find("not a regular file") == std::string::npos) ::_exit(1);
        if (store.getInt("A") != 1) ::_exit(1);
    }));
    struct stat info {};
    // lstat reads the type without opening the FIFO, which could block, and without following a
    // link that might have taken its place.
    ASSERT_EQ(::lstat(m_path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(tempsBeside(m_path).empty());
}

// Two processes writing one file at once (what the save lock prevents) still never
// write through the same temp name: every write lands and the file stays valid.
TEST_F(SettingsStoreTest, TwoWritersAtOnceNeverShareATempFile)
{
    constexpr int kWrites = 300;
    pid_t children[2];
    for (int w = 0; w < 2; ++w) {
        children[w] = ::fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            // No step of the child is expected to report anything, so each diagnostic line counts
            // as a failure and shows in the exit status.
            int failures = 0;
            eng::setDiagSink([&failures](std::string_view) { ++failures; });
            SettingsStore store(m_path);
            // Each store rewrites the whole file from its own memory, so the two overwrite each
            // other's key. The parent therefore checks only that the file loads cleanly and no
            // temp file is left, not which values won.
            for (int i = 0; i < kWrites; ++i) store.setInt(w == 0 ? "A" : "B", i);
            ::_exit(failures == 0 ? 0 : 1);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer saw a failed write";
    }
    takeDiags();
    SettingsStore reread(m_path);
    EXPECT_TRUE(takeDiags().empty());
    EXPECT_TRUE(tempsBeside(m_path).empty());
}

// ---- Failing writes

TEST_F(SettingsStoreTest, UnwritableLocationKeepsValuesInMemory)
{
    // A regular file in the place of the parent directory makes creating it fail for every user,
    // where missing permissions would not stop root.
    writeFile(m_dir + "/blocker", "a file where the directory should be");
    SettingsStore store(m_dir + "/blocker/settings.txt");
    store.setInt("A", 1);
    store.setBool("B", true);
    EXPECT_EQ(takeDiags().size(), 2u);
    store.flush();
    // The flush tries again, fails again and says so once, for the two unsaved values together.
    EXPECT_EQ(takeDiags().size(), 1u);
    EXPECT_EQ(store.getInt("A"), 1);
    EXPECT_TRUE(store.getBool("B"));
}

// A file size limit makes write() fail half-way, as a full disk does, even for root.
TEST_F(SettingsStoreTest, WriteFailingHalfWayLeavesTheOldFileAndFlushRetries)
{
    SettingsStore store(m_path);
    store.setInt("A", 1);
    const std::string before = readText(m_path).value_or("");

    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when the limit is passed; ignored, it lets write()
    // return an error that the store can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The old file is 32 bytes, so the limit is 36. The new one needs 37 more bytes for its added
    // line, 69 in all, so writing stops part of the way through. Only the soft limit is lowered,
    // which can be raised again without privileges.
    small.rlim_cur = before.size() + 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    store.setInt("a_longer_key_that_does_not_fit", 2);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and the handler are restored before the checks, so that the test's own output is
    // not affected by them.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(takeDiags().size(), 1u);
    EXPECT_EQ(store.getInt("a_longer_key_that_does_not_fit"), 2);
    // The bytes went to a temp file and not into the save, so the old content is intact and the
    // half-written file is gone.
    EXPECT_EQ(readText(m_path), before);
    EXPECT_TRUE(tempsBeside(m_path).empty());

    // With the limit lifted, the flush writes the value that had stayed in memory, without a new
    // set.
    store.flush();
    EXPECT_TRUE(takeDiags().empty());
    SettingsStore reloaded(m_path);
    EXPECT_EQ(reloaded.getInt("A"), 1);
    EXPECT_EQ(reloaded.getInt("a_longer_key_that_does_not_fit"), 2);
}

// ---- Killed writers

// The child: counts up from what is on disk, reporting each value once its set returned.
[[noreturn]] void runCountingWriter(const std::string& path, int reportFd)
{
    // The fork copied the fixture's sink, which would go on collecting lines in the child; it is
    // removed here.
    eng::setDiagSink({});
    SettingsStore store(path);
    for (int i = store.getInt("GET_LEVEL_NO") + 1;; ++i) {
        // The order is the promise under test: a value is reported only after its set returned, so
        // the parent may demand that every value it reads from the pipe is in the file.
        store.setInt("GET_LEVEL_NO", i);
        if (::write(reportFd, &i, sizeof i) != sizeof i) ::_exit(1);
    }
}

TEST_F(SettingsStoreTest, WriterKilledAtAnyInstantLeavesACompleteFile)
{
    // The seed is fixed, so the pauses are the same in each run; where in a write a kill lands
    // still depends on the scheduler.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> pauseMicros(0, 2000);
    constexpr int kKills = 100;
    int onDisk = 0;
    int killsMidWrite = 0;
    for (int round = 0; round < kKills; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            runCountingWriter(m_path, fds[1]);
        }
        ::close(fds[1]);
        // Wait for the first report so that the kill lands in the write loop, not in
        // the child's start-up (slow under sanitizers).
        int reported = 0;
        ASSERT_EQ(::read(fds[0], &reported, sizeof reported), ssize_t(sizeof reported)) << "round " << round;
        ::usleep(static_cast<useconds_t>(pauseMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child loops without end, so ending in any way other than by the signal means that
        // its report could not be written.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
        // Reads the reports still in the pipe and keeps the last. The loop ends because the child
        // is dead and the parent closed its own write end above; with that end open, the read
        // would wait for ever.
        for (int value = 0; ::read(fds[0], &value, sizeof value) == sizeof value;) reported = value;
        ::close(fds[0]);
        // Counted before the new store is made, because its constructor removes temp files left by
        // dead processes.
        if (!tempsBeside(m_path).empty()) ++killsMidWrite;

        takeDiags();
        SettingsStore fresh(m_path);
        // Silence means that the file loaded as a complete one; a half-written save would be
        // reported and set aside.
        ASSERT_TRUE(takeDiags().empty()) << "round " << round << " file:\n" << readText(m_path).value_or("(none)");
        ASSERT_FALSE(exists(m_path + ".damaged"));
        const int loaded = fresh.getInt("GET_LEVEL_NO");
        // The set after the last report may have finished before the kill, no more.
        ASSERT_GE(loaded, reported) << "round " << round;
        // With 7 as the last report, the file may hold 7, or 8 if the kill came between the rename
        // and the report.
        ASSERT_LE(loaded, reported + 1) << "round " << round;
        // Each child starts one above the value on disk and reports at least once before it is
        // killed, so every round must make progress.
        ASSERT_GT(loaded, onDisk) << "round " << round;
        onDisk = loaded;
    }
    // A killed writer's temp file is the sign that it was stopped inside a write. Without at least
    // one, the rounds only showed that a finished file stays whole.
    EXPECT_GT(killsMidWrite, 0) << "no kill landed inside a write; the test proved nothing";
}

} // namespace
