// The generated asset pack against assets/manifest.tsv: exactly the listed files (and
// each picture again at twice its size in 2x/, the full-width ones also painted wide in
// wide/ with the listed picture as their middle),
// and each one in the form the engine's loaders take (8-bit RGB or RGBA PNG of the
// listed size, MPEG-1 Layer III frames, the particle description format, TrueType).
// The manifest is read here independently of the generator on purpose.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestFiles.hpp"

namespace {

namespace fs = std::filesystem;

// The pack under test, as the build made it; kSources is the folder in the source tree that holds
// the manifest and the particle descriptions the pack is compared with.
const fs::path kPack = VELTRANE_TEST_ASSETS;
const fs::path kSources = fs::path(VELTRANE_SOURCE_DIR) / "assets";

// One manifest line. Width and height stay 0 for kinds other than pictures and for a picture whose
// size was refused; line counts from 1 and serves the failure messages.
struct Listed {
    std::string kind, name;
    int width = 0, height = 0;
    int line = 0;
};

// Problems are collected instead of asserted, so that one test reports them all while the others
// work from the entries.
struct ManifestRead {
    std::vector<Listed> entries;
    std::vector<std::string> problems;
};

std::string readBytes(const fs::path& path) { return test::slurp(path.string()); }

// A picture side from 1 to 4096, or 0 for a refused text: "40" gives 40, while "40px", "-" and
// "4097" give 0. An overflowing number is clamped by strtol to a limit of long and so fails the
// range too.
int positiveSide(const std::string& text) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    return (!text.empty() && *end == '\0' && value > 0 && value <= 4096) ? int(value) : 0;
}

ManifestRead readManifest() {
    static const std::set<std::string> kKinds = {"picture", "wide", "sound", "music", "particles", "font", "licence"};
    ManifestRead read;
    std::istringstream in(readBytes(kSources / "manifest.tsv"));
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        if (!line.empty() && line[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        if (fields.size() != 4) {
            read.problems.push_back(where + std::to_string(fields.size()) + " fields");
            continue;
        }
        Listed entry{fields[0], fields[1], 0, 0, lineNo};
        if (!kKinds.count(entry.kind)) read.problems.push_back(where + "kind " + entry.kind);
        if (entry.kind == "picture" || entry.kind == "wide") {
            entry.width = positiveSide(fields[2]);
            entry.height = positiveSide(fields[3]);
            if (!entry.width || !entry.height) read.problems.push_back(where + "picture size " + fields[2] + "x" + fields[3]);
        } else if (fields[2] != "-" || fields[3] != "-") {
            read.problems.push_back(where + "size given for a " + entry.kind);
        }
        read.entries.push_back(entry);
    }
    return read;
}

// The manifest is read once, at the first call, and shared by all tests; the reference stays valid
// until the program ends.
const ManifestRead& manifest() {
    static const ManifestRead read = readManifest();
    return read;
}

// Copies in manifest order. An unlisted kind gives an empty list, over which a loop would pass
// without checking anything; that is why several callers first assert that the list is not empty.
std::vector<Listed> listedOfKind(const std::string& kind) {
    std::vector<Listed> result;
    for (const Listed& entry : manifest().entries)
        if (entry.kind == kind) result.push_back(entry);
    return result;
}

// The caller must make sure that four bytes exist at this offset. The cast to unsigned char
// matters where char is signed: 0x89 would otherwise widen to 0xFFFFFF89 and overwrite the higher
// bytes.
std::uint32_t bigEndian32(const std::string& bytes, size_t at) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The CRC-32 that PNG uses, worked bit by bit from the low end. 0 - (crc & 1) is all ones when the
// low bit is set and 0 otherwise, so the polynomial is mixed in only for a set bit.
std::uint32_t crc32(const std::string& bytes, size_t at, size_t count) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = at; i < at + count; ++i) {
        crc ^= static_cast<unsigned char>(bytes[i]);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Empty when the bytes are a well-formed 8-bit RGB or RGBA PNG of the given size
// (the rasteriser leaves out the alpha channel of opaque pictures).
std::string pngProblem(const std::string& bytes, int width, int height) {
    // compare clamps its range to the string, so a file shorter than 8 bytes is simply unequal and
    // no read goes past the end.
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return "no PNG signature";
    size_t at = 8;
    std::vector<std::string> chunks;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence 12 bytes besides
    // the data.
    while (at + 12 <= bytes.size()) {
        std::uint32_t length = bigEndian32(bytes, at);
        // The loop condition guarantees at least 12 bytes here, so the subtraction cannot wrap.
        // With 20 bytes left, a length of 8 just fits and 9 is refused. The reads below rely on
        // this.
        if (length > bytes.size() - at - 12) return "chunk runs past the end";
        std::string type = bytes.substr(at + 4, 4);
        // The CRC covers the type and the data but not the length field, hence the start at +4 and
        // the count of 4 + length.
        if (crc32(bytes, at + 4, 4 + length) != bigEndian32(bytes, at + 8 + length)) return "bad CRC in " + type;
        if (type == "IHDR") {
            if (length != 13) return "IHDR of length " + std::to_string(length);
            int w = int(bigEndian32(bytes, at + 8)), h = int(bigEndian32(bytes, at + 12));
            if (w != width || h != height) return "size " + std::to_string(w) + "x" + std::to_string(h);
            // The five bytes after width and height are bit depth, colour type (6 for RGBA, 2 for
            // RGB), compression, filter and interlace. The explicit length 5 is needed because the
            // text contains zero bytes, at which a plain C string would end.
            if (bytes.compare(at + 16, 5, std::string("\x08\x06\x00\x00\x00", 5)) != 0 &&
                bytes.compare(at + 16, 5, std::string("\x08\x02\x00\x00\x00", 5)) != 0)
                return "not 8-bit RGB or RGBA, deflate, non-interlaced";
        }
        chunks.push_back(type);
        at += 12 + length;
    }
    // The loop also stops when 1 to 11 bytes remain, too few for a chunk; those are caught here.
    if (at != bytes.size()) return "bytes after the last chunk";
    if (chunks.empty() || chunks.front() != "IHDR") return "IHDR is not the first chunk";
    if (chunks.back() != "IEND") return "IEND is not the last chunk";
    for (const std::string& type : chunks)
        if (type == "IDAT") return {};
    return "no IDAT chunk";
}

// Seconds of audio in a run of MPEG-1 Layer III frames (an ID3v2 tag may come
// first), or -1 with the reason when the frames do not tile the file.
double mp3Seconds(const std::string& bytes, std::string& problem) {
    // Bitrates by header index. Index 0 states no fixed rate and index 15 has no entry, just as
    // rate index 3 has none in kRates, so the loop must refuse them before it looks anything up.
    static const int kKbps[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int kRates[3] = {44100, 48000, 32000};
    size_t at = 0;
    // The tag size is stored in four bytes of 7 bits each and leaves out the 10-byte tag header.
    // Size bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so the first frame is expected at byte 267.
    if (bytes.compare(0, 3, "ID3") == 0 && bytes.size() >= 10) {
        size_t tag = 0;
        for (size_t i = 6; i < 10; ++i) tag = tag << 7 | (static_cast<unsigned char>(bytes[i]) & 0x7F);
        at = 10 + tag;
    }
    long frames = 0;
    int rate = 0;
    while (at < bytes.size()) {
        // Reads relative to the current frame, since at is captured by reference. The length test
        // must stay first in the condition below, so that no header byte is read past the end. The
        // mask 0xFE drops the bit that tells whether the frame has a CRC.
        auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
        // 11 sync bits, MPEG-1 (11), Layer III (01).
        if (at + 4 > bytes.size() || byte(0) != 0xFF || (byte(1) & 0xFE) != 0xFA) {
            problem = "no MPEG-1 Layer III frame sync at byte " + std::to_string(at);
            return -1;
        }
        int bitrate = byte(2) >> 4, rateIndex = (byte(2) >> 2) & 3, padding = (byte(2) >> 1) & 1;
        if (bitrate == 0 || bitrate == 15 || rateIndex == 3) {
            problem = "bad bitrate or sample rate at byte " + std::to_string(at);
            return -1;
        }
        rate = kRates[rateIndex];
        // A third header byte of 0x92 means bitrate index 9 (128 kbit/s), rate index 0 (44100 Hz)
        // and padding 1: 144 * 128000 / 44100 is cut to 417, plus 1 gives 418 bytes to the next
        // header.
        at += size_t(144 * kKbps[bitrate] * 1000 / rate + padding);
        ++frames;
    }
    // A last frame that claims more bytes than the file has pushes the offset past the end. A tag
    // that fills or overruns the file leaves no frames at all.
    if (at != bytes.size() || frames == 0) {
        problem = frames ? "last frame cut short" : "no frames";
        return -1;
    }
    // Each frame holds 1152 samples; the rate of the last frame is applied to all. At 44100 Hz,
    // 383 frames last about 10 seconds.
    return double(frames) * 1152 / rate;
}

// Keys of the particle description format: how many numbers, and their range.
struct ParticleKey {
    int count;
    // Both bounds are inclusive.
    double low, high;
};
// Stands for no bound on that side. An infinite value in a description is still refused, by the
// isfinite test.
constexpr double kAny = std::numeric_limits<double>::infinity();
// The numeric keys only: blend takes a word and is handled before the lookup. A new numeric key
// needs a row here, or its lines are reported as unknown.
const std::map<std::string, ParticleKey> kParticleKeys = {
    {"duration", {1, -1, kAny}},  // -1 (forever) or positive, checked below
    {"max_particles", {1, 1, 10000}},
    {"emission_rate", {1, 0, kAny}},          {"life", {1, 0, kAny}},
    {"life_variance", {1, 0, kAny}},          {"angle", {1, -kAny, kAny}},
    {"angle_variance", {1, 0, kAny}},         {"speed", {1, 0, kAny}},
    {"speed_variance", {1, 0, kAny}},         {"gravity", {2, -kAny, kAny}},
    {"position_variance", {2, 0, kAny}},      {"start_size", {1, 0, kAny}},
    {"start_size_variance", {1, 0, kAny}},    {"end_size", {1, 0, kAny}},
    {"end_size_variance", {1, 0, kAny}},      {"start_color", {4, 0, 1}},
    {"start_color_variance", {4, 0, 1}},      {"end_color", {4, 0, 1}},
    {"end_color_variance", {4, 0, 1}},        {"start_spin", {1, -kAny, kAny}},
    {"end_spin", {1, -kAny, kAny}},
};

// Problems of one description, one per bad line.
std::vector<std::string> particleProblems(const std::string& text) {
    std::vector<std::string> problems;
    std::istringstream in(text);
    std::string line;
    // A wrong header does not end the check, so problems further down are reported in the same
    // run. Line numbers then go on from 2.
    if (!std::getline(in, line) || line != "veltrane-particles 1") problems.push_back("first line is not the header");
    std::set<std::string> seen;
    for (int lineNo = 2; std::getline(in, line); ++lineNo) {
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        // Without a # find gives npos, and substr then keeps the whole line.
        std::istringstream words(line.substr(0, line.find('#')));
        std::string key, equals;
        if (!(words >> key)) continue; // blank or comment only
        // Words are split at white space only, so "life=1" is read as a single key with no equals
        // sign after it and is reported.
        if (!(words >> equals) || equals != "=") {
            problems.push_back(where + "no \" = \" after " + key);
            continue;
        }
        // A repeated key is reported, but its values are still checked.
        if (!seen.insert(key).second) problems.push_back(where + key + " given twice");
        std::vector<std::string> values;
        for (std::string value; words >> value;) values.push_back(value);
        if (key == "blend") {
            if (values.size() != 1 || (values[0] != "additive" && values[0] != "normal"))
                problems.push_back(where + "blend is additive or normal");
            continue;
        }
        auto known = kParticleKeys.find(key);
        if (known == kParticleKeys.end()) {
            problems.push_back(where + "unknown key " + key);
            continue;
        }
        // A wrong count does not stop the value checks below, where each bad value adds a problem
        // of its own.
        if (int(values.size()) != known->second.count) problems.push_back(where + key + ": wrong number of values");
        for (const std::string& value : values) {
            char* end = nullptr;
            double number = std::strtod(value.c_str(), &end);
            bool ok = *end == '\0' && std::isfinite(number) && number >= known->second.low && number <= known->second.high;
            // The table's range of -1 upwards would also let 0 and -0.5 through; this narrows it
            // to exactly -1 or a positive number.
            if (key == "duration") ok = ok && (number == -1 || number > 0);
            if (key == "max_particles") ok = ok && number == std::floor(number);
            if (!ok) problems.push_back(where + key + ": bad value " + value);
        }
    }
    return problems;
}

// Comparing the joined text with "" makes a failing test print all the problems at once instead of
// just a count.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(AssetPack, ManifestLinesAreWellFormedAndNamesUnique) {
    ASSERT_FALSE(manifest().entries.empty());
    EXPECT_EQ(joined(manifest().problems), "");
    std::map<std::string, int> firstLine;
    for (const Listed& entry : manifest().entries) {
        // emplace keeps the first entry of a name, so the message can give both the earlier line
        // and the repeated one.
        auto [it, inserted] = firstLine.emplace(entry.name, entry.line);
        EXPECT_TRUE(inserted) << '"' << entry.name << "\" on lines " << it->second << " and " << entry.line;
    }
}

TEST(AssetPack, PackHoldsExactlyTheListedFiles) {
    std::set<std::string> listed, present;
    for (const Listed& entry : manifest().entries) listed.insert(entry.name);
    for (const char* kind : {"picture", "wide"})
        for (const Listed& entry : listedOfKind(kind)) listed.insert("2x/" + entry.name);
    listed.insert("manifest.tsv"); // the pack's own copy of its list
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(kPack)) {
        std::string name = fs::relative(file.path(), kPack).string();
        if ((name == "2x" || name == "wide" || name == "2x/wide") && file.is_directory()) continue;
        present.insert(file.is_regular_file() ? name : name + " (not a regular file)");
    }
    std::vector<std::string> missing, extra;
    for (const std::string& name : listed)
        if (!present.count(name)) missing.push_back(name);
    for (const std::string& name : present)
        if (!listed.count(name)) extra.push_back(name);
    EXPECT_EQ(joined(missing), "") << "listed but not in " << kPack;
    EXPECT_EQ(joined(extra), "") << "in " << kPack << " but not listed";
    // The game checks picture sizes against this copy.
    EXPECT_TRUE(readBytes(kPack / "manifest.tsv") == readBytes(kSources / "manifest.tsv"));
}

TEST(AssetPack, PicturesArePngsOfTheListedSize) {
    std::vector<Listed> pictures = listedOfKind("picture");
    for (const Listed& wide : listedOfKind("wide")) pictures.push_back(wide);
    ASSERT_FALSE(pictures.empty());
    for (const Listed& picture : pictures) {
        EXPECT_EQ(pngProblem(readBytes(kPack / picture.name), picture.width, picture.height), "")
            << picture.name << ", listed as " << picture.width << "x" << picture.height;
        // The dense raster: the same picture at twice the size.
        EXPECT_EQ(pngProblem(readBytes(kPack / "2x" / picture.name), picture.width * 2, picture.height * 2), "")
            << "2x/" << picture.name;
    }
}

// Every picture is drawn for its place; two identical files mean one was copied
// where it should have been drawn (or a stand-in came back).
TEST(AssetPack, NoTwoPicturesAreTheSame) {
    // Keyed by the whole file content, so only byte-identical files collide. The rasters in 2x are
    // not compared.
    std::map<std::string, std::string> firstWithBytes;
    for (const Listed& picture : listedOfKind("picture")) {
        auto [it, inserted] = firstWithBytes.emplace(readBytes(kPack / picture.name), picture.name);
        EXPECT_TRUE(inserted) << picture.name << " is the same file as " << it->second;
    }
}

// Decoded to RGBA, so that the file's compression does not count.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgba;
};

Pixels decode(const fs::path& path) {
    Pixels pixels;
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (!loaded) return pixels;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!surface) return pixels;
    pixels.width = surface->w;
    pixels.height = surface->h;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                 y * surface->pitch);
        pixels.rgba.insert(pixels.rgba.end(), row, row + surface->w);
    }
    SDL_FreeSurface(surface);
    return pixels;
}

// Columns of `wide` from `left` on that differ from `middle`; -1 when the sizes do not fit.
long differingPixels(const Pixels& wide, const Pixels& middle, int left) {
    if (wide.height != middle.height || left < 0 || left + middle.width > wide.width || middle.width == 0) return -1;
    long differing = 0;
    for (int y = 0; y < middle.height; ++y)
        for (int x = 0; x < middle.width; ++x)
            differing += wide.rgba[size_t(y) * size_t(wide.width) + size_t(left + x)] !=
                         middle.rgba[size_t(y) * size_t(middle.width) + size_t(x)];
    return differing;
}

// A full-width picture painted wide: the listed picture is its middle, pixel for pixel,
// at both densities, and the sides are painted (not a copy of the middle's edge
// colour, nor left empty).
TEST(AssetPack, WidePicturesHoldTheListedPictureAsTheirMiddle) {
    const std::vector<Listed> wides = listedOfKind("wide");
    ASSERT_GE(wides.size(), 17u); // every backdrop, the level's two bars and its five decorations
    std::map<std::string, Listed> pictures;
    for (const Listed& picture : listedOfKind("picture")) pictures[picture.name] = picture;
    for (const Listed& wide : wides) {
        const std::string name = wide.name.substr(std::string("wide/").size());
        ASSERT_TRUE(pictures.count(name)) << wide.name;
        EXPECT_GE(wide.width * 9, wide.height * 21) << wide.name << " is narrower than 21:9";
        for (int factor : {1, 2}) {
            const fs::path folder = factor == 1 ? kPack : kPack / "2x";
            const Pixels whole = decode(folder / wide.name), middle = decode(folder / name);
            const int left = (wide.width - pictures[name].width) / 2 * factor;
            EXPECT_EQ(differingPixels(whole, middle, left), 0) << folder / wide.name;
            if (factor == 2 || whole.width == 0) continue;
            // The far left column against the middle's first: a painted side is not one colour.
            std::set<std::uint32_t> sideColours;
            for (int y = 0; y < whole.height; ++y)
                for (int x = 0; x < left; x += 7) sideColours.insert(whole.rgba[size_t(y) * size_t(whole.width) + size_t(x)]);
            EXPECT_GT(sideColours.size(), 8u) << wide.name << ": its left side is not painted";
        }
    }
}

TEST(AssetPack, CheckerFindsAChangedMiddle) {
    Pixels wide = decode(kPack / "wide" / "Bg_pahse_1.png");
    const Pixels middle = decode(kPack / "Bg_pahse_1.png");
    ASSERT_EQ(differingPixels(wide, middle, 384), 0);
    EXPECT_GT(differingPixels(wide, middle, 383), 0);
    wide.rgba[size_t(100) * size_t(wide.width) + 384 + 500] ^= 1;
    EXPECT_EQ(differingPixels(wide, middle, 384), 1);
    EXPECT_EQ(differingPixels(wide, middle, 1000), -1);
}

TEST(AssetPack, SoundsAreMp3FramesOfAFittingLength) {
    struct Range {
        const char* kind;
        double shortest, longest;
    };
    // Effects are cut off by the next effect. Music is a loop of 90 to 120 s: long
    // enough not to be heard going round, short enough to keep the pack small (the
    // seam itself is measured by music_loop_tests, on the decoded sound).
    for (Range range : {Range{"sound", 0.1, 3.0}, Range{"music", 90.0, 120.0}}) {
        std::vector<Listed> sounds = listedOfKind(range.kind);
        ASSERT_FALSE(sounds.empty()) << range.kind;
        for (const Listed& sound : sounds) {
            std::string problem;
            double seconds = mp3Seconds(readBytes(kPack / sound.name), problem);
            EXPECT_EQ(problem, "") << sound.name;
            EXPECT_GE(seconds, range.shortest) << sound.name;
            EXPECT_LE(seconds, range.longest) << sound.name;
        }
    }
}

TEST(AssetPack, ParticleDescriptionsFollowTheFormatAndMatchTheirSources) {
    std::vector<Listed> descriptions = listedOfKind("particles");
    ASSERT_FALSE(descriptions.empty());
    for (const Listed& description : descriptions) {
        std::string shipped = readBytes(kPack / description.name);
        EXPECT_EQ(joined(particleProblems(shipped)), "") << description.name;
        // The shipped description must equal its source byte for byte, so an edit on one side only
        // fails here even if the format is still good.
        EXPECT_EQ(shipped, readBytes(kSources / "particles" / description.name)) << description.name;
    }
}

TEST(AssetPack, FontIsTrueTypeAndShipsWithItsLicence) {
    std::vector<Listed> fonts = listedOfKind("font"), licences = listedOfKind("licence");
    ASSERT_FALSE(fonts.empty());
    ASSERT_FALSE(licences.empty());
    for (const Listed& font : fonts) {
        std::string head = readBytes(kPack / font.name).substr(0, 4);
        // The length 4 is essential: the first byte is zero, and without the length the expected
        // string would be empty.
        EXPECT_TRUE(head == std::string("\0\1\0\0", 4) || head == "true") << font.name;
    }
    for (const Listed& licence : licences) {
        EXPECT_NE(readBytes(kPack / licence.name).find("Bitstream Vera"), std::string::npos) << licence.name;
    }
}

// The checks above would pass on nothing at all if the readers were blind; make
// sure they reject damaged files.
TEST(AssetPack, CheckersRejectDamagedFiles) {
    std::string png = readBytes(kPack / "CloseNormal.png");
    ASSERT_EQ(pngProblem(png, 56, 30), "");
    EXPECT_NE(pngProblem(png, 57, 30), "");
    std::string flipped = png;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x40);
    EXPECT_NE(pngProblem(flipped, 56, 30), "");
    EXPECT_NE(pngProblem(png.substr(0, png.size() - 1), 56, 30), "");

    std::string mp3 = readBytes(kPack / "Button.mp3"), problem;
    ASSERT_GT(mp3Seconds(mp3, problem), 0);
    EXPECT_LT(mp3Seconds(mp3.substr(0, mp3.size() - 1), problem), 0);
    EXPECT_LT(mp3Seconds(std::string(4, '\0') + mp3, problem), 0);

    EXPECT_EQ(particleProblems("veltrane-particles 1\nlife = 1 # fine\n").size(), 0u);
    EXPECT_EQ(particleProblems("veltrane-particles 2\n").size(), 1u);
    EXPECT_EQ(particleProblems("veltrane-particles 1\nlife = 1 2\nduration = 0\nblend = glow\nsped = 3\n").size(), 4u);
}

} // namespace
