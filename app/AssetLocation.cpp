/*
 * Finds the asset pack by starting from the path of the running binary and testing two nearby
 * folders for the font file; the caller's fallback is used when neither has it. File system errors
 * come back as false or an empty string, which the next function up takes as not found.
 */
#include "app/AssetLocation.hpp"

#include <filesystem>
#include <system_error>

#include "app/AppDelegate.hpp"
#include "engine/store/SettingsStore.hpp"
#include "game/Game.hpp"

namespace game {

namespace fs = std::filesystem;

namespace {

// Every pack has its font, and the game cannot draw a label without it.
constexpr const char* kPackMarker = kFont;

bool holdsPack(const fs::path& directory)
{
    // With an error_code, is_regular_file gives false for a missing or unreadable path instead of
    // throwing.
    std::error_code error;
    return fs::is_regular_file(directory / kPackMarker, error);
}

} // namespace

std::string assetsBesideExecutable(const std::string& executable)
{
    if (executable.empty()) return {};
    const fs::path binDir = fs::path(executable).parent_path();
    // For /opt/games/veltrane, binDir is /opt/games, so /opt/share/games/veltrane is tried first
    // and /opt/games/assets second.
    const fs::path candidates[] = {
        binDir.parent_path() / "share" / "games" / "veltrane",
        binDir / "assets",
    };
    for (const fs::path& candidate : candidates)
        if (holdsPack(candidate)) return candidate.lexically_normal().string();
    return {};
}

std::string runningExecutable()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

std::string defaultAssetDirectory(const std::string& fallback)
{
    const std::string found = assetsBesideExecutable(runningExecutable());
    return found.empty() ? fallback : found;
}

// A temporary AppDelegate supplies the short name; making it also installs the screen table as a
// side effect.
std::string defaultSettingsPath() { return eng::SettingsStore::defaultPath(AppDelegate().config().shortName); }

} // namespace game
