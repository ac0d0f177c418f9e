#pragma once
// The asset manifest: one tab-separated line per file of the pack,
//   kind<TAB>name<TAB>width<TAB>height
// Lines starting with '#' are comments. Width and height are positive whole numbers
// (design units, at most 4096) for pictures and "-" for every other kind.
// A `wide` line names a picture painted wider than it is listed, "wide/NAME" for the
// picture NAME listed before it: as high, wider by an even number of units, the
// listed picture being its middle part.
#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

enum class Kind { Picture, Wide, Sound, Music, Particles, Font, Licence };

struct Entry {
    Kind kind = Kind::Picture;
    std::string name;
    int width = 0;  // pictures and wide ones only
    int height = 0; // pictures and wide ones only
    std::string of; // a wide one: the listed picture that is its middle part
    int line = 0;   // 1-based, for messages
};

struct Manifest {
    std::vector<Entry> entries;
    std::string error; // empty when every line was good; else "LINE: what is wrong"
};

// Reads the whole text; stops at the first bad line. A name must be a plain file
// name with the extension of its kind, and appear once.
Manifest parseManifest(std::string_view text);

const char* kindName(Kind kind);

// The fields of one tab-separated line, empty ones included.
std::vector<std::string> splitTabs(std::string_view line);

} // namespace assetgen
