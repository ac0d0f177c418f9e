#pragma once
// A small persistent key-value store of ints and bools, kept in one text file.
//
// Contract:
// - A key that was never written reads as 0 / false. Reading a key with the other
//   type converts it (non-zero is true, true is 1) and emits one diag line.
// - Every set is written through before it returns: the whole store goes to a temp
//   file of its own ("<file>.tmp.<pid>.<n>") in the same directory, is fsynced and
//   renamed over the real file, so a process killed at any instant leaves either the
//   old or the new complete file. flush() writes the store the same way and also
//   fsyncs the directory, which makes the rename itself survive a power cut.
// - A path that is a symbolic link is read and saved through to its target (the temp
//   file beside the target), so the link stays; a dangling link names the file to
//   create. A target that is not a settings file is never moved or replaced: the
//   store lives in memory, with one diag line. Only a regular file is read: anything else in its place (a FIFO, a
//   device, a directory) is left alone and the store lives in memory.
// - The store does not stop a second process from writing the same file; a process
//   that plays on a save holds a SaveLock on it first.
// - Bad input never throws and never crashes: a bad key is rejected (diag, nothing
//   changes); a failed write gives one diag line and the value still holds in memory
//   (the next set or flush() tries again); a damaged file is renamed to
//   "<path>.damaged" (or ".damaged.N") and the store starts empty.
// - Main thread only; not thread-safe. Not copyable: two stores on one file would
//   overwrite each other.
// The file format is described in docs/settings.md.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct SettingsEntry {
    std::string key;
    bool isBool = false;
    int value = 0; // 0 or 1 for bools

    bool operator==(const SettingsEntry&) const = default;
};

// Called on every get ("read", with the value returned), every set ("write", with the
// value asked for, also when the set is rejected) and every flush ("flush", "", 0). A
// set or flush whose write failed (the value lives in memory only) is "unsaved"
// instead, with the key ("" for a flush): "write" and "flush" mean the file holds it.
using SettingsObserver = std::function<void(std::string_view op, std::string_view key, int value)>;

class SettingsStore {
public:
    // Keys: 1 to kMaxKeyLength bytes, no spaces, no control characters.
    static constexpr std::size_t kMaxKeyLength = 256;
    // A file larger than this is treated as damaged when loaded. A set is never refused
    // for its size (the game's own keys are few); a file grown past it is set aside at
    // the next load.
    static constexpr std::size_t kMaxFileSize = 1024 * 1024;

    // Loads the file if present. A missing file is an empty store; an empty path is a
    // store in memory only (one diag line).
    explicit SettingsStore(std::string path);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    SettingsStore(SettingsStore&&) = default;
    SettingsStore& operator=(SettingsStore&&) = default;

    int getInt(std::string_view key) const;
    bool getBool(std::string_view key) const;
    // A set may change a key's type; the last write wins.
    void setInt(std::string_view key, int value);
    void setBool(std::string_view key, bool value);
    // Writes the whole store out again and fsyncs the directory.
    void flush();

    std::vector<SettingsEntry> entries() const; // sorted by key (bytewise)
    const std::string& path() const { return m_path; }
    // The file actually read and written: path() with its symbolic links followed.
    const std::string& file() const { return m_file; }
    void setObserver(SettingsObserver observer) { m_observer = std::move(observer); }

    // Where an application keeps its settings, `name` being its short name (the
    // application says it; the engine names no product):
    // $XDG_DATA_HOME/NAME/settings.txt if XDG_DATA_HOME is an absolute path,
    // else $HOME/.local/share/NAME/settings.txt if HOME is set,
    // else ./NAME-settings.txt.
    static std::string defaultPath(std::string_view name);

    static bool isValidKey(std::string_view key);

private:
    struct Value {
        bool isBool = false;
        int value = 0;
    };

    void load();
    int get(std::string_view key, bool wantBool) const;
    void set(std::string_view key, Value value);
    std::string serialize() const;
    bool save(const std::string& text, bool syncDirectory, const std::string& what);
    void notify(std::string_view op, std::string_view key, int value) const;

    std::string m_path;
    std::string m_file; // m_path with its symbolic links followed: what is read and replaced
    std::map<std::string, Value, std::less<>> m_values;
    SettingsObserver m_observer;
    // Non-empty when the file on disk must not be replaced (an unreadable file, or a
    // damaged one that could not be moved aside): the store then lives in memory only.
    std::string m_noSaveReason;
    bool m_toldNoSave = false; // the one line at load said it all (a link to a file not ours)
};

} // namespace eng
