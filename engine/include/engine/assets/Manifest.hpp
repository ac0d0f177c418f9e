#pragma once
// The asset pack's own list of its files, "manifest.tsv": one file a line,
// "kind<TAB>name<TAB>width<TAB>height", '#' lines are comments. Only picture lines
// (kinds "picture" and "wide", the wide paintings) are read; every other kind is
// someone else's and left alone. A picture line holds
// exactly four fields; its sizes are plain decimals of 1 to kMaxPictureSide (no sign,
// no leading zero, nothing after the digits). A line that breaks these rules, holds a
// NUL byte, or names a picture a second time lists nothing, and is named in
// `problems` ("line N: ..."). A line may end in CR LF.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Types.hpp"

namespace eng {

struct PackManifest {
    std::map<std::string, Size, std::less<>> pictures; // name: width and height
    std::vector<std::string> problems;
};

PackManifest parseManifest(std::string_view text);

} // namespace eng
