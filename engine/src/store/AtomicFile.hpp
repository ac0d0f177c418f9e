#pragma once
// Files replaced whole or not at all, and files never overwritten: the settings
// store's way to the disk.
#include <string>
#include <string_view>

namespace eng {

// Writes `data` to a temp file of this writer's own beside `path`
// ("<path>.tmp.<pid>.<n>", unique per process and per write, the directory created if
// needed), fsyncs it and renames it over `path`, so a process killed at any instant
// leaves the old or the new complete file. With `syncDirectory` the directory is
// fsynced too, which makes the rename itself survive a power cut. Returns an empty
// string on success, else what failed (the temp file is then removed).
std::string replaceFile(const std::string& path, std::string_view data, bool syncDirectory);

// Removes the temp files beside `file` that writers no longer running left behind (a
// process killed mid-write); a live writer's are left alone.
void removeStaleTemps(const std::string& file);

// Moves `path` to the first free "<path>.damaged[.N]", never replacing an earlier
// copy. Returns the new name, or an empty string with errno set.
std::string moveAside(const std::string& path);

} // namespace eng
