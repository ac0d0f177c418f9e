#pragma once
// Cuts a band of whole columns out of a PNG file into another PNG file, pixels
// unchanged: the picture listed in the manifest is the middle of its wide painting.
#include <string>

namespace assetgen {

// Columns [left, left + width) of `from`, every row, in the same channels (RGB or
// RGBA, 8 bits). Empty on success, else what failed.
std::string cropColumns(const std::string& from, const std::string& to, int left, int width);

} // namespace assetgen
