/*
 * Keeps one settings file in step with one browser storage item, which is reached through the
 * vt_store_* calls. restore() puts the item's file in the store's directory, attach() then records
 * what the opened store loaded, and each later save goes through save(). That method reads the
 * item again, opens its file in a temporary SettingsStore, applies the keys m_tab chooses and
 * writes the result back. m_owed holds the changed keys until a save succeeds, so a failed one is
 * made up by the next written(), release() or flushed().
 */
#include "WebStore.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "engine/core/Log.hpp"
#include "engine/store/SavedItem.hpp"
#include "engine/store/SettingsMerge.hpp"

extern "C" {
// readItem() takes 0 as an item found, 2 as storage blocked and other values as no item.
int vt_store_read(int* length);
void vt_store_take(char* buffer, int size);
int vt_store_write(const char* item);
int vt_store_keep_aside(const char* item, int removeSaved);
void vt_status(const char* text);
}

namespace eng {

namespace {

// Where a save puts the item's file together, away from the store's own directory.
constexpr const char* kMergeDirectory = "/veltrane-merge";

// The player's own line on the status line.
constexpr const char* kNotSaved =
    "Your progress can't be saved in this browser (its storage is full or blocked): it lasts until this page is closed.";

// Absent and Blocked stay apart because save() writes a new item for the first but gives up on the
// second.
enum class Stored { Item, Absent, Blocked };

Stored readItem(std::string& text)
{
    int length = 0;
    const int status = vt_store_read(&length);
    if (status == 2) return Stored::Blocked;
    if (status != 0) return Stored::Absent;
    // The buffer is one byte longer than the text and resize drops that byte again: a length of 10
    // hands over 11 bytes and leaves 10.
    text.assign(static_cast<std::size_t>(length) + 1, '\0');
    vt_store_take(text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return Stored::Item;
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose comes first in the test so the file is closed even after a short write, and an error
    // that shows only when buffered bytes are flushed still counts.
    return std::fclose(out) == 0 && ok;
}

std::optional<std::string> readFile(const std::string& path)
{
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, n);
    std::fclose(in);
    return bytes;
}

// The names are collected before they are returned, so callers can unlink files without changing a
// directory that is still being read. A directory that can't be opened gives an empty list.
std::vector<std::string> namesIn(const std::string& directory)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    return names;
}

void set(SettingsStore& store, const SettingsEntry& entry)
{
    if (entry.isBool) store.setBool(entry.key, entry.value != 0);
    else store.setInt(entry.key, entry.value);
}

} // namespace

WebStore::WebStore(std::string settingsPath, std::vector<std::string> risingKeys)
    : m_tab(SettingsKeys(risingKeys.begin(), risingKeys.end()))
{
    const auto slash = settingsPath.rfind('/');
    // "/a/b" splits into "/a" and "b"; "/b" and plain "b" both give "/" and "b".
    m_directory = slash == std::string::npos || slash == 0 ? "/" : settingsPath.substr(0, slash);
    m_fileName = slash == std::string::npos ? settingsPath : settingsPath.substr(slash + 1);
}

void WebStore::restore()
{
    ::mkdir(m_directory.c_str(), 0700);
    std::string text;
    const Stored stored = readItem(text);
    if (stored == Stored::Blocked) {
        diag("web", "this browser keeps no saved settings (storage is blocked); progress lasts until the page closes");
        vt_status(kNotSaved);
        m_lastFailure = 2; // said once: the writes that fail too say nothing more
        return;
    }
    if (stored == Stored::Absent) return;
    std::string why;
    const std::optional<SavedFiles> files = readSavedItem(text, &why);
    if (!files) {
        // removeSaved is 1 here but 0 in save(), which goes on to write a new item itself.
        vt_store_keep_aside(nullptr, 1);
        diag("web", "the saved settings in this browser were unreadable (%s); kept aside as veltrane-settings.damaged, "
                    "starting afresh", why.c_str());
        return;
    }
    for (const auto& [name, bytes] : *files) {
        if (name == m_fileName) {
            if (!writeFile(m_directory + "/" + name, bytes)) diag("web", "cannot restore the saved settings in memory");
        } else if (name.rfind(m_fileName + ".damaged", 0) == 0) {
            // An earlier page kept its set-aside copies in the item: they go aside once.
            keepAside(writeSavedItem({{name, bytes}}));
        }
    }
}

void WebStore::attach(const SettingsStore& store)
{
    m_tab.loaded(settingsByKey(store.entries()));
    // The store set the restored file aside: the item's copy of it is the damage.
    for (const std::string& name : namesIn(m_directory)) {
        if (name.rfind(m_fileName + ".damaged", 0) != 0) continue;
        // Makes the next save() leave the item's file out of the merge, until a successful write
        // has replaced it.
        m_storedIsDamaged = true;
        if (const std::optional<std::string> bytes = readFile(m_directory + "/" + name)) keepAside(writeSavedItem({{name, *bytes}}));
        ::unlink((m_directory + "/" + name).c_str());
    }
}

void WebStore::keepAside(const std::string& item)
{
    if (vt_store_keep_aside(item.c_str(), 0) != 0) {
        diag("web", "browser storage has no room for the set-aside damaged settings (%zu bytes); dropped", item.size());
    }
}

void WebStore::written(const SettingsStore& store, std::string_view key)
{
    // The key is noted before any save, so a held or failed save still owes it; setting it twice
    // owes it once.
    m_owed.insert(std::string(key));
    if (!m_held) report(save(store) ? 0 : 2);
}

void WebStore::release(const SettingsStore& store)
{
    m_held = false;
    if (!m_owed.empty()) report(save(store) ? 0 : 2);
}

// m_held is not looked at, so a flush during the first scene's build saves what is owed by then.
void WebStore::flushed(const SettingsStore& store)
{
    // Hiding or closing a tab saves nothing that this tab did not change.
    if (!m_owed.empty()) report(save(store) ? 0 : 2);
}

// Each early return of false leaves m_owed and m_storedIsDamaged as they were, so the next save
// starts from the same state.
bool WebStore::save(const SettingsStore& store)
{
    std::string text;
    const Stored stored = readItem(text);
    if (stored == Stored::Blocked) return false;
    std::optional<std::string> storedFile;
    if (stored == Stored::Item && !m_storedIsDamaged) {
        if (const std::optional<SavedFiles> files = readSavedItem(text)) {
            const auto it = files->find(m_fileName);
            if (it != files->end()) storedFile = it->second;
        } else {
            // Another page left it unreadable: kept aside, and this tab's store is the whole truth.
            vt_store_keep_aside(nullptr, 0);
            diag("web", "the saved settings in this browser were unreadable; kept aside as veltrane-settings.damaged");
        }
    }
    const std::string path = std::string(kMergeDirectory) + "/" + m_fileName;
    ::mkdir(kMergeDirectory, 0700);
    // Leftovers of an earlier save must go before the store opens: an old file would be merged as
    // if it were the item's, and an old set-aside name would trip the check below.
    for (const std::string& name : namesIn(kMergeDirectory)) ::unlink((std::string(kMergeDirectory) + "/" + name).c_str());
    if (storedFile && !writeFile(path, *storedFile)) return false;

    {
        SettingsStore merged(path);
        bool whole = !storedFile;
        // Opening the store may have set the file aside under another name. Such a name means
        // there is nothing sound to merge with, so the tab's entries are used as if no file had
        // been stored. This must be checked before the sets below write to the directory.
        for (const std::string& name : namesIn(kMergeDirectory)) whole = whole || name != m_fileName;
        const SettingsByKey sets = m_tab.sets(whole ? std::nullopt : std::optional(settingsByKey(merged.entries())),
                                              settingsByKey(store.entries()), m_owed);
        for (const auto& [key, entry] : sets) set(merged, entry);
        const std::optional<std::string> bytes = readFile(merged.file());
        if (!bytes) return false;
        if (vt_store_write(writeSavedItem({{m_fileName, *bytes}}).c_str()) != 0) return false;
        // Only after the write has returned 0 may the tab count these values as saved.
        m_tab.saved(sets);
    }
    m_owed.clear();
    m_storedIsDamaged = false;
    return true;
}

void WebStore::report(int trouble)
{
    // One line per change of trouble, not one per write, and the player is told.
    if (trouble != m_lastFailure) {
        if (trouble != 0) {
            diag("web", "browser storage refused the settings; they last until the page closes");
            vt_status(kNotSaved);
        } else if (m_lastFailure != 0) {
            // Reached only when trouble falls from nonzero to 0; a first save that succeeds goes
            // from 0 to 0 and shows nothing.
            diag("web", "browser storage takes the settings again");
            vt_status("Your progress is saved again.");
        }
    }
    m_lastFailure = trouble;
}

} // namespace eng
