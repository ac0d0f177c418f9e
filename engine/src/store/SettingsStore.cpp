#include "engine/store/SettingsStore.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/RegularFile.hpp"
#include "engine/core/Log.hpp"
#include "store/AtomicFile.hpp"
#include "store/FilePaths.hpp"
#include "store/SettingsFormat.hpp"

namespace eng {
namespace {

constexpr const char* kPrefix = "settings";

} // namespace

bool SettingsStore::isValidKey(std::string_view key) { return isValidSettingsKey(key); }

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

    ParsedSettings parsed;
    if (result == FileStatus::TooBig) {
        parsed.problem = formatString("larger than %zu bytes", kMaxFileSize);
    } else {
        parsed = parseSettings(text);
    }
    const std::string& problem = parsed.problem;
    if (problem.empty()) {
        for (SettingsEntry& entry : parsed.entries) {
            m_values.emplace(std::move(entry.key), Value{entry.isBool, entry.value});
        }
        return;
    }
    if (m_file != m_path) {
        // A link may lead anywhere the player can write: what it leads to is not ours to
        // move or replace unless it is a settings file.
        diag(kPrefix, "settings path %s is a link to %s, which is not a settings file (%s): left as it is, "
                      "settings are kept in memory only",
             m_path.c_str(), m_file.c_str(), problem.c_str());
        m_noSaveReason = "the link's target " + m_file + " is not a settings file";
        m_toldNoSave = true;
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
            diag(kPrefix, "\"%s\" holds %s, read as %s: returning %d", printableSetting(key).c_str(),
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
            printableSetting(key).c_str(), kMaxKeyLength);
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
    const bool saved = save(serialize(), false, "\"" + printableSetting(key) + "\"");
    notify(saved ? "write" : "unsaved", key, value.value);
}

void SettingsStore::flush()
{
    const bool saved = save(serialize(), true, "settings");
    notify(saved ? "flush" : "unsaved", "", 0);
}

std::string SettingsStore::serialize() const { return formatSettings(entries()); }

// A failed write keeps the value in memory; the next set or flush() writes it again.
bool SettingsStore::save(const std::string& text, bool syncDirectory, const std::string& what)
{
    if (!m_noSaveReason.empty()) {
        if (!m_toldNoSave) diag(kPrefix, "%s kept in memory only: %s", what.c_str(), m_noSaveReason.c_str());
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

std::string SettingsStore::defaultPath(std::string_view name)
{
    const std::string folder(name);
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') return std::string(data) + "/" + folder + "/settings.txt";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/" + folder + "/settings.txt";
    return "./" + folder + "-settings.txt";
}

} // namespace eng
