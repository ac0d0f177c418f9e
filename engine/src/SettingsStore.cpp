#include "engine/SettingsStore.hpp"

#include "engine/Log.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FilePaths.hpp"
#include "RegularFile.hpp"

namespace eng {
namespace {

constexpr const char* kPrefix = "settings";
constexpr std::string_view kHeader = "veltrane-settings 1";
// The last line; without it a file cut at a line boundary would still parse.
constexpr std::string_view kTrailer = "end";
// Enough for any sane history of damaged files; past it we stop looking.
constexpr int kMaxDamagedCopies = 1000;

// Keys and file lines can hold anything when they come from outside; keep the diag
// line printable and short.
std::string printable(std::string_view text)
{
    constexpr std::size_t kMaxShown = 64;
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < kMaxShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
            out += formatString("\\x%02x", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > kMaxShown) out += "...";
    return out;
}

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

// Temp file, fsync, rename: the real file is replaced in one step or not at all.
// Returns an empty string on success, else what failed.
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

// Removes the temp files that writers which are no longer running left behind (a
// process killed mid-write); a live writer's are left alone.
void removeStaleTemps(const std::string& file)
{
    ::unlink((file + ".tmp").c_str()); // the single name of earlier versions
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

bool exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// Moves a damaged file to the first free "<path>.damaged[.N]" without ever replacing
// an earlier copy. link() refuses an existing name, which makes the check and the move
// one step; file systems without hard links fall back to check-then-rename.
// Returns the new name, or an empty string and errno set.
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

std::optional<int> parseInt(std::string_view text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

} // namespace

bool SettingsStore::isValidKey(std::string_view key)
{
    if (key.empty() || key.size() > kMaxKeyLength) return false;
    for (const char ch : key) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

namespace {

// One "int KEY VALUE" / "bool KEY true|false" line. Returns what is wrong, or "".
std::string parseEntry(std::string_view line, std::string& key, bool& isBool, int& value)
{
    const auto first = line.find(' ');
    const auto second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos) {
        return "expected \"int KEY VALUE\" or \"bool KEY true|false\"";
    }
    const std::string_view type = line.substr(0, first);
    const std::string_view name = line.substr(first + 1, second - first - 1);
    const std::string_view text = line.substr(second + 1);
    if (!SettingsStore::isValidKey(name)) return "bad key \"" + printable(name) + "\"";
    key = std::string(name);
    if (type == "bool") {
        isBool = true;
        if (text != "true" && text != "false") return "bad bool value \"" + printable(text) + "\"";
        value = text == "true" ? 1 : 0;
        return {};
    }
    if (type != "int") return "unknown type \"" + printable(type) + "\"";
    isBool = false;
    const auto number = parseInt(text);
    if (!number) return "bad int value \"" + printable(text) + "\"";
    value = *number;
    return {};
}

} // namespace

SettingsStore::SettingsStore(std::string path)
    : m_path(std::move(path))
{
    if (m_path.empty()) {
        m_noSaveReason = "no settings path";
        diag(kPrefix, "empty settings path: settings will not be saved");
        return;
    }
    // Through a symbolic link to its target, as editors save: the link stays a link.
    if (std::optional<std::string> file = resolveLinks(m_path)) {
        m_file = std::move(*file);
    } else {
        m_file = m_path;
        m_noSaveReason = "the settings path " + m_path + " is a chain of links that cannot be followed";
        diag(kPrefix, "cannot follow the links of settings path %s (%s): starting empty, settings will not be saved",
            m_path.c_str(), std::strerror(errno));
        return;
    }
    // A temp file left by a killed process is never read; the real file is complete.
    removeStaleTemps(m_file);
    load();
}

void SettingsStore::load()
{
    std::string text;
    int error = 0;
    const FileStatus result = readRegularFile(m_file, kMaxFileSize, text, error);
    if (result == FileStatus::Missing) return;
    if (result == FileStatus::Failed || result == FileStatus::NotRegular) {
        // Not known to be damaged, so not moved; but not overwritten either.
        diag(kPrefix, "cannot read settings file %s (%s): starting empty, settings will not be saved",
            m_path.c_str(), describe(result, error, kMaxFileSize).c_str());
        m_noSaveReason = "the unreadable file " + m_path + " is left as it is";
        return;
    }

    std::string problem;
    std::map<std::string, Value, std::less<>> values;
    if (result == FileStatus::TooBig) {
        problem = formatString("larger than %zu bytes", kMaxFileSize);
    } else if (text.find('\0') != std::string::npos) {
        problem = "contains NUL bytes";
    } else if (text.empty() || text.back() != '\n') {
        problem = "does not end with a complete line";
    } else {
        std::size_t lineNo = 0;
        bool ended = false;
        for (std::size_t start = 0; start < text.size() && problem.empty();) {
            const std::size_t end = text.find('\n', start);
            const std::string_view line(text.data() + start, end - start);
            start = end + 1;
            ++lineNo;
            std::string why;
            if (ended) {
                why = "text after \"end\"";
            } else if (lineNo == 1) {
                if (line != kHeader) why = "not a settings file (first line \"" + printable(line) + "\")";
            } else if (line == kTrailer) {
                ended = true;
            } else {
                std::string key;
                Value value;
                why = parseEntry(line, key, value.isBool, value.value);
                if (why.empty() && !values.try_emplace(key, value).second) {
                    why = "duplicate key \"" + printable(key) + "\"";
                }
            }
            if (!why.empty()) problem = formatString("line %zu: %s", lineNo, why.c_str());
        }
        if (problem.empty() && !ended) problem = "no \"end\" line (file cut short?)";
    }

    if (problem.empty()) {
        m_values = std::move(values);
        return;
    }
    const std::string target = moveAside(m_file);
    if (target.empty()) {
        diag(kPrefix, "damaged settings file %s (%s); cannot move it aside (%s): starting empty, settings will not be saved",
            m_path.c_str(), problem.c_str(), std::strerror(errno));
        m_noSaveReason = "the damaged file " + m_path + " could not be moved aside";
        return;
    }
    diag(kPrefix, "damaged settings file %s (%s): moved to %s, starting empty",
        m_path.c_str(), problem.c_str(), target.c_str());
}

int SettingsStore::get(std::string_view key, bool wantBool) const
{
    int value = 0;
    const auto it = m_values.find(key);
    if (it != m_values.end()) {
        if (it->second.isBool == wantBool) {
            value = it->second.value;
        } else {
            // Read across types (non-zero is true, true is 1) rather than as a default:
            // a first-run marker stored as 1 must not make the game reseed its progress.
            value = wantBool ? (it->second.value != 0 ? 1 : 0) : it->second.value;
            diag(kPrefix, "\"%s\" holds %s, read as %s: returning %d", printable(key).c_str(),
                it->second.isBool ? "a bool" : "an int", wantBool ? "a bool" : "an int", value);
        }
    }
    notify("read", key, value);
    return value;
}

int SettingsStore::getInt(std::string_view key) const { return get(key, false); }
bool SettingsStore::getBool(std::string_view key) const { return get(key, true) != 0; }
void SettingsStore::setInt(std::string_view key, int value) { set(key, Value{false, value}); }
void SettingsStore::setBool(std::string_view key, bool value) { set(key, Value{true, value ? 1 : 0}); }

void SettingsStore::set(std::string_view key, Value value)
{
    if (!isValidKey(key)) {
        diag(kPrefix, "rejected bad key \"%s\" (need 1 to %zu bytes, no spaces or control characters)",
            printable(key).c_str(), kMaxKeyLength);
        notify("write", key, value.value);
        return;
    }
    auto it = m_values.find(key);
    if (it != m_values.end()) {
        it->second = value;
    } else {
        m_values.emplace(std::string(key), value);
    }
    // Never refused for its size: refusing would leave the game unplayable now. A file
    // that grew past the limit is set aside, whole, at the next start.
    save(serialize(), false, "\"" + printable(key) + "\"");
    notify("write", key, value.value);
}

void SettingsStore::flush()
{
    save(serialize(), true, "settings");
    notify("flush", "", 0);
}

std::string SettingsStore::serialize() const
{
    std::string text(kHeader);
    text += '\n';
    for (const auto& [key, value] : m_values) {
        text += value.isBool ? "bool " : "int ";
        text += key;
        text += ' ';
        text += value.isBool ? (value.value != 0 ? "true" : "false") : std::to_string(value.value);
        text += '\n';
    }
    text += kTrailer;
    text += '\n';
    return text;
}

// A failed write keeps the value in memory; the next set or flush() writes it again.
bool SettingsStore::save(const std::string& text, bool syncDirectory, const std::string& what)
{
    if (!m_noSaveReason.empty()) {
        diag(kPrefix, "%s kept in memory only: %s", what.c_str(), m_noSaveReason.c_str());
        return false;
    }
    const std::string failure = replaceFile(m_file, text, syncDirectory);
    if (!failure.empty()) {
        diag(kPrefix, "%s kept in memory only: %s", what.c_str(), failure.c_str());
        return false;
    }
    return true;
}

std::vector<SettingsEntry> SettingsStore::entries() const
{
    std::vector<SettingsEntry> out;
    out.reserve(m_values.size());
    for (const auto& [key, value] : m_values) out.push_back({key, value.isBool, value.value});
    return out;
}

void SettingsStore::notify(std::string_view op, std::string_view key, int value) const
{
    if (m_observer) m_observer(op, key, value);
}

std::string SettingsStore::defaultPath()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') return std::string(data) + "/veltrane/settings.txt";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/veltrane/settings.txt";
    return "./veltrane-settings.txt";
}

} // namespace eng
