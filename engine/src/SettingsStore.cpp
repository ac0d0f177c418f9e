#include "engine/SettingsStore.hpp"

#include "engine/Log.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string directoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// mkdir -p with 0700 for what we create: the data directory is the user's own.
bool makeDirectories(const std::string& dir)
{
    for (std::size_t pos = dir.find('/', 1); pos != std::string::npos; pos = dir.find('/', pos + 1)) {
        ::mkdir(dir.substr(0, pos).c_str(), 0700);
    }
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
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

// Temp file, fsync, rename: the real file is replaced in one step or not at all.
// Returns an empty string on success, else what failed.
std::string replaceFile(const std::string& path, std::string_view data, bool syncDirectory)
{
    const std::string temp = path + ".tmp";
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    int fd = ::open(temp.c_str(), flags, 0644);
    if (fd < 0 && errno == ENOENT && makeDirectories(directoryOf(path))) {
        fd = ::open(temp.c_str(), flags, 0644);
    }
    if (fd < 0) return errorText("cannot create", temp, errno);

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

enum class ReadResult { Missing, Ok, TooBig, Failed };

// Reads at most kMaxFileSize + 1 bytes, so a huge file costs no more than that.
ReadResult readFile(const std::string& path, std::string& text, int& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        // ENOTDIR: a file stands where a parent directory should be, so no store here.
        return error == ENOENT || error == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return ReadResult::Failed;
    }
    constexpr std::size_t kLimit = SettingsStore::kMaxFileSize + 1;
    // Room for what the file says it holds, and a little more in case it grows while
    // read; never more than one byte past the limit.
    const std::size_t expected = static_cast<std::size_t>(std::max<off_t>(0, info.st_size));
    text.resize(std::min(kLimit, expected + 4096));
    std::size_t size = 0;
    while (size < kLimit) {
        if (size == text.size()) text.resize(std::min(kLimit, text.size() * 2));
        const ssize_t n = ::read(fd, text.data() + size, text.size() - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(size);
    return size > SettingsStore::kMaxFileSize ? ReadResult::TooBig : ReadResult::Ok;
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
    // A temp file left by a killed process is never read; the real file is complete.
    ::unlink((m_path + ".tmp").c_str());
    load();
}

void SettingsStore::load()
{
    std::string text;
    int error = 0;
    const ReadResult result = readFile(m_path, text, error);
    if (result == ReadResult::Missing) return;
    if (result == ReadResult::Failed) {
        // Not known to be damaged, so not moved; but not overwritten either.
        diag(kPrefix, "cannot read settings file %s (%s): starting empty, settings will not be saved",
            m_path.c_str(), std::strerror(error));
        m_noSaveReason = "the unreadable file " + m_path + " is left as it is";
        return;
    }

    std::string problem;
    std::map<std::string, Value, std::less<>> values;
    if (result == ReadResult::TooBig) {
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
    const std::string target = moveAside(m_path);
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
    const std::string failure = replaceFile(m_path, text, syncDirectory);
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
