#pragma once
// Where the asset pack and the settings are. The pack is looked up relative to the running binary, never
// at a path fixed at build time, so an installed tree can be moved as a whole.
#include <string>

namespace game {

// The pack that belongs to the binary at `executable` (its real path): the installed
// layout PREFIX/games/veltrane with PREFIX/share/games/veltrane, then the build folder's
// build/veltrane with build/assets. A candidate counts only when it holds the pack's
// font, so a stray empty folder is passed over. Empty when neither does.
std::string assetsBesideExecutable(const std::string& executable);

// The running binary's own path with symlinks resolved; empty where the system does
// not say (no /proc, as in a browser).
std::string runningExecutable();

// The pack beside the running binary, else `fallback`. `--assets DIR` overrides both;
// the caller applies it after this.
std::string defaultAssetDirectory(const std::string& fallback);

// The settings file when no --settings is given: the user's data folder under the
// game's short name (SettingsStore::defaultPath says where that is).
std::string defaultSettingsPath();

} // namespace game
