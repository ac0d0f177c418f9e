#pragma once
// Writes a surface as a PNG file and says whether every byte reached the file: the
// picture is encoded in memory first, then written and synced, so a full disk is
// reported instead of leaving a picture cut off. A partial file is removed.
#include <SDL.h>

#include <string>

namespace eng {

// Empty on success, else what failed.
std::string writePngFile(SDL_Surface* surface, const std::string& path);

} // namespace eng
