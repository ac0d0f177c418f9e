#pragma once
// Small path helpers shared by the settings store and its lock.
#include <optional>
#include <string>

namespace eng {

// "a/b/c" -> "a/b"; "c" -> "."; "/c" -> "/".
std::string directoryOf(const std::string& path);

// mkdir -p with mode 0700 for what it creates: the data directory is the user's own.
bool makeDirectories(const std::string& dir);

// Follows symbolic links until a path that is not one (it may not exist: a dangling
// link names the file to create). Relative targets are taken from the link's own
// directory. nullopt when the chain is too long or a link cannot be read.
std::optional<std::string> resolveLinks(const std::string& path);

} // namespace eng
