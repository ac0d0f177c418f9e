/*
 * Answers the game's questions about the pack's files (picture sizes, particle descriptions,
 * fonts, sounds) and gives a fallback for what cannot be used. The lookups share one pattern: find
 * the name in a map, on a miss build the path, check the file, report trouble through reportOnce()
 * and store the answer, good or bad. A later change on disk is therefore not noticed. Pictures,
 * dense pictures and effects also draw on one budget of decoded bytes, charged by admitDecoded()
 * in order of first request. The manifest is read when first needed. The maps are changed without
 * a lock, so callers on several threads must take turns.
 */
#include "engine/assets/Assets.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "assets/FontLibrary.hpp"
#include "core/RegularFile.hpp"
#include "engine/assets/Manifest.hpp"
#include "engine/core/Log.hpp"

namespace eng {

namespace {

// Particle descriptions are a few dozen short lines; past this a file is damage.
constexpr std::size_t kMaxParticleFileSize = 64 * 1024;
// The pack's own list of its files and their sizes.
constexpr const char* kManifestName = "manifest.tsv";
constexpr std::size_t kMaxManifestSize = 1024 * 1024;
// A font is read whole into memory; the pack's is under a megabyte.
constexpr std::size_t kMaxFontFileSize = 32 * 1024 * 1024;

// Reads the first bytes of a regular file; false when it is not one or is shorter.
bool readHead(const std::string& path, unsigned char* head, std::size_t size)
{
    FileStatus status = FileStatus::Ok;
    int error = 0;
    const int fd = openRegularFile(path, status, error);
    if (fd < 0) return false;
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, head + got, size - got);
        // A read cut off by a signal has taken nothing, so it is tried again. End of file and real
        // errors both leave the loop, and the final size comparison turns either into false.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return got == size;
}

std::uint32_t be32(const unsigned char* at)
{
    // Each byte is widened to unsigned before the shift, since a byte of 0x80 or more shifted left
    // by 24 would not fit a signed int. The bytes 00 00 02 80 give 2 * 256 + 128 = 640.
    return (std::uint32_t(at[0]) << 24) | (std::uint32_t(at[1]) << 16) | (std::uint32_t(at[2]) << 8) |
           std::uint32_t(at[3]);
}

} // namespace

std::optional<PngHeader> readPngHeader(const std::string& path)
{
    // Eight signature bytes, then the first chunk's length (4), its type (4), the width (4) and
    // the height (4) make 24. The chunk length, its checksum and the pixel data are not looked at,
    // so a file cut off later still yields a header.
    unsigned char header[24];
    if (!readHead(path, header, sizeof header)) return std::nullopt;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i) {
        if (header[i] != signature[i]) return std::nullopt;
    }
    if (header[12] != 'I' || header[13] != 'H' || header[14] != 'D' || header[15] != 'R') return std::nullopt;
    const std::uint32_t width = be32(header + 16);
    const std::uint32_t height = be32(header + 20);
    // PNG allows sides from 1 to 2^31 - 1. The much tighter limit on what the game draws is left
    // to the callers, so that picture() can tell a picture that is too large from a file that is
    // no PNG.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) return std::nullopt;
    return PngHeader{width, height};
}

std::optional<Size> readPngSize(const std::string& path)
{
    const std::optional<PngHeader> header = readPngHeader(path);
    if (!header || header->width > kMaxPictureSide || header->height > kMaxPictureSide) return std::nullopt;
    return Size{static_cast<float>(header->width), static_cast<float>(header->height)};
}

AssetLibrary::AssetLibrary(std::string directory)
    : m_directory(std::move(directory)), m_fonts(std::make_unique<FontLibrary>())
{
}

// Defined here because the unique_ptr can delete the FontLibrary only where that type is complete.
AssetLibrary::~AssetLibrary() = default;

std::string AssetLibrary::pathOf(std::string_view name) const
{
    // Without a directory the name is used as it stands, relative to the working directory.
    // Joining it anyway would give "/name", at the root of the file system.
    if (m_directory.empty()) return std::string(name);
    return m_directory + "/" + std::string(name);
}

bool AssetLibrary::exists(std::string_view name) const
{
    struct stat info {};
    // stat() follows symbolic links, so a link to a regular file counts. A directory, or a path
    // that stat() fails on for whatever reason, does not.
    return ::stat(pathOf(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void AssetLibrary::reportOnce(std::string_view name, const std::string& message)
{
    // The set holds names, not messages: insert() reports true the first time a name comes in, and
    // a later message about the same name is dropped even if its words differ.
    if (m_reported.insert(std::string(name)).second) diag("assets", "%s", message.c_str());
}

void AssetLibrary::loadManifest()
{
    // Set before the read, so a manifest that is missing, too big or unreadable is tried once and
    // then counts as listing nothing, without a report.
    m_manifestLoaded = true;
    std::string text;
    int error = 0;
    if (readRegularFile(pathOf(kManifestName), kMaxManifestSize, text, error) != FileStatus::Ok) return;
    PackManifest manifest = parseManifest(text);
    m_listedSizes = std::move(manifest.pictures);
    // One line for the file, however many of its lines are bad: the pack is damaged.
    if (!manifest.problems.empty()) {
        reportOnce(kManifestName, formatString("the pack's manifest has %zu bad line(s), which list nothing (first: %s): %s",
                                               manifest.problems.size(), manifest.problems.front().c_str(),
                                               pathOf(kManifestName).c_str()));
    }
}

// Tells what the manifest says without opening the picture, so the size may differ from the
// file's. An unlisted name gives nullopt.
std::optional<Size> AssetLibrary::listedSize(std::string_view name)
{
    if (!m_manifestLoaded) loadManifest();
    const auto listed = m_listedSizes.find(name);
    if (listed == m_listedSizes.end()) return std::nullopt;
    return listed->second;
}

PictureInfo AssetLibrary::picture(std::string_view name)
{
    auto it = m_pictures.find(name);
    if (it != m_pictures.end()) return it->second;
    if (!m_manifestLoaded) loadManifest();
    PictureInfo info;
    const std::string path = pathOf(name);
    const std::optional<PngHeader> header = readPngHeader(path);
    const bool withinBound = header && header->width <= kMaxPictureSide && header->height <= kMaxPictureSide;
    // The side limit is tested first, so a picture past it takes nothing from the budget. The cost
    // is 4 bytes a pixel, multiplied in 64 bits because 32 could wrap: 1024x512 comes to 2097152
    // bytes, or 2 MiB.
    if (withinBound && admitDecoded(name, std::uint64_t(header->width) * header->height * 4, "showing a placeholder")) {
        info.size = {static_cast<float>(header->width), static_cast<float>(header->height)};
        const auto listed = m_listedSizes.find(name);
        // The game goes on with the file as it is: its hit box follows the picture.
        if (listed != m_listedSizes.end() && !(listed->second == info.size)) {
            reportOnce(name, formatString("picture is %.0fx%.0f but the pack's manifest lists it as %.0fx%.0f: %s",
                                          info.size.width, info.size.height, listed->second.width,
                                          listed->second.height, path.c_str()));
        }
    } else if (withinBound) {
        // No report here: admitDecoded() made one when it refused the name.
        info.size = kPlaceholderPictureSize;
        info.placeholder = true;
    } else {
        info.size = kPlaceholderPictureSize;
        info.placeholder = true;
        std::string why;
        if (header) {
            // Decoding it would cost width x height x 4 bytes before anything is drawn.
            why = formatString("picture is %ux%u, past the %dx%d this game draws, showing a placeholder: ",
                               header->width, header->height, kMaxPictureSide, kMaxPictureSide);
        } else {
            why = exists(name) ? "picture is not a readable PNG, showing a placeholder: "
                               : "picture missing, showing a placeholder: ";
        }
        reportOnce(name, why + path);
    }
    // Stored before the observer runs, so an observer that asks for the same picture gets the
    // stored answer instead of starting the lookup again. The observer hears of a name on its
    // first lookup only, placeholders included.
    m_pictures.emplace(std::string(name), info);
    if (m_pictureObserver) m_pictureObserver(name);
    return info;
}

// Returns null for an effect that stays empty. The empty optional is stored as well, so a missing
// or damaged file is read and parsed once, not at every request.
const ParticleDescription* AssetLibrary::particles(std::string_view name)
{
    auto it = m_particles.find(name);
    if (it == m_particles.end()) {
        std::optional<ParticleDescription> description;
        const std::string path = pathOf(name);
        std::string text;
        int error = 0;
        const FileStatus read = readRegularFile(path, kMaxParticleFileSize, text, error);
        if (read == FileStatus::Missing) {
            reportOnce(name, "particle description missing, the effect stays empty: " + path);
        } else if (read != FileStatus::Ok) {
            reportOnce(name, "particle description unreadable (" + describe(read, error, kMaxParticleFileSize) +
                                 "), the effect stays empty: " + path);
        } else {
            std::string why;
            description = parseParticleDescription(text, &why);
            if (!description) reportOnce(name, "particle description damaged (" + why + "), the effect stays empty: " + path);
        }
        it = m_particles.emplace(std::string(name), std::move(description)).first;
    }
    return it->second ? &*it->second : nullptr;
}

// Decides once per name whether its decoded form fits the budget, and keeps that answer. Asking
// again neither charges the bytes twice nor lets in a name refused before, and nothing here gives
// bytes back.
bool AssetLibrary::admitDecoded(std::string_view name, std::uint64_t bytes, const char* fallback)
{
    const auto it = m_admitted.find(name);
    if (it != m_admitted.end()) return it->second;
    // Compares with what is left rather than adding first, so a huge request cannot wrap the sum.
    // The subtraction cannot go below zero, because only amounts that fit are added.
    const bool fits = bytes <= kMaxDecodedBytes - m_decodedBytes;
    if (fits) m_decodedBytes += bytes;
    else {
        reportOnce(name, formatString("%s would take %.1f MiB decoded, past the pack's budget of %llu MiB (%.1f MiB taken), "
                                      "%s: %s",
                                      std::string(name).c_str(), double(bytes) / (1024 * 1024),
                                      static_cast<unsigned long long>(kMaxDecodedBytes >> 20),
                                      double(m_decodedBytes) / (1024 * 1024), fallback, pathOf(name).c_str()));
    }
    m_admitted.emplace(std::string(name), fits);
    return fits;
}

std::optional<Size> AssetLibrary::densePicture(std::string_view name)
{
    auto it = m_dense.find(name);
    if (it != m_dense.end()) return it->second;
    // The name with its folder is the key for reports and for the budget, so the dense picture is
    // charged and reported apart from the first one. The m_dense map itself is keyed by the plain
    // name.
    const std::string dense = std::string(kDenseRasterFolder) + "/" + std::string(name);
    std::optional<Size> size;
    // A dense picture is optional: when there is none, nothing is reported and nullopt tells the
    // caller to draw the first one.
    if (exists(dense)) {
        const std::optional<PngHeader> header = readPngHeader(pathOf(dense));
        if (!header) {
            reportOnce(dense, "dense picture is not a readable PNG, drawing the first one enlarged: " + pathOf(dense));
        } else if (header->width > kMaxPictureSide || header->height > kMaxPictureSide) {
            reportOnce(dense, formatString("dense picture is %ux%u, past the %dx%d this game draws, drawing the first "
                                           "one enlarged: %s",
                                           header->width, header->height, kMaxPictureSide, kMaxPictureSide,
                                           pathOf(dense).c_str()));
        } else if (admitDecoded(dense, std::uint64_t(header->width) * header->height * 4, "drawing the first one enlarged")) {
            size = Size{static_cast<float>(header->width), static_cast<float>(header->height)};
        }
    }
    m_dense.emplace(std::string(name), size);
    return size;
}

const std::string* AssetLibrary::font(std::string_view name)
{
    auto it = m_fontBytes.find(name);
    if (it != m_fontBytes.end()) return it->second ? &*it->second : nullptr;
    const std::string path = pathOf(name);
    std::string bytes;
    int error = 0;
    const FileStatus read = readRegularFile(path, kMaxFontFileSize, bytes, error);
    std::string why;
    if (read != FileStatus::Ok) {
        why = read == FileStatus::Missing ? "font missing" : "font unreadable (" + describe(read, error, kMaxFontFileSize) + ")";
    } else {
        // The font library has to see the bytes before they are moved into the map below. Bytes
        // are kept only if it accepted them, so a non-null result from font() also means that
        // m_fonts can measure with that name.
        const std::string problem = m_fonts->load(std::string(name), bytes);
        if (!problem.empty()) why = "font cannot draw the game's texts (" + problem + ")";
    }
    std::optional<std::string> kept;
    if (why.empty()) kept = std::move(bytes);
    else reportOnce(name, why + ", measuring text with fixed proportions and drawing none: " + path);
    it = m_fontBytes.emplace(std::string(name), std::move(kept)).first;
    return it->second ? &*it->second : nullptr;
}

Size AssetLibrary::measureText(std::string_view name, float size, std::string_view text)
{
    if (font(name)) return m_fonts->measure(std::string(name), size, text);
    // Without a usable font the width is estimated per byte of text. Ten bytes at size 20 give
    // 0.55 * 20 * 10 = 110 wide and 1.2 * 20 = 24 high.
    return {0.55f * size * static_cast<float>(text.size()), 1.2f * size};
}

// An MP3 file begins with an ID3 tag or an MPEG audio frame sync (11 set bits).
bool looksLikeMp3(const std::string& path)
{
    unsigned char head[3] = {0, 0, 0};
    if (!readHead(path, head, sizeof head)) return false;
    if (head[0] == 'I' && head[1] == 'D' && head[2] == '3') return true;
    // The sync is the whole first byte and the top three bits of the second, so the mask ignores
    // the version and layer bits: 0xFF 0xFB passes, as 0xFB & 0xE0 is 0xE0.
    return head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;
}

// Ogg pages begin with "OggS". This recognises the container only, not the codec inside it.
bool looksLikeOgg(const std::string& path)
{
    unsigned char head[4] = {0, 0, 0, 0};
    return readHead(path, head, sizeof head) && head[0] == 'O' && head[1] == 'g' && head[2] == 'g' && head[3] == 'S';
}

bool AssetLibrary::checkSound(std::string_view name)
{
    auto it = m_sounds.find(name);
    if (it != m_sounds.end()) return it->second;
    const std::string path = pathOf(name);
    bool usable = false;
    // Tested first so that a missing file gets its own message; the format checks return false for
    // a missing file and for a wrong one alike. Only the first bytes are examined, so a file
    // damaged further on still counts as usable.
    if (!exists(name)) {
        reportOnce(name, "sound missing, playing silence: " + path);
    } else if (!looksLikeMp3(path) && !looksLikeOgg(path)) {
        reportOnce(name, "sound is not a readable MP3, playing silence: " + path);
    } else {
        usable = true;
    }
    m_sounds.emplace(std::string(name), usable);
    return usable;
}

namespace {

// The bit rate of the first MPEG audio frame (after any ID3v2 tag), in bits a
// second; 0 when there is none in the first bytes.
long firstFrameBitRate(const std::string& path)
{
    unsigned char head[10] = {};
    if (!readHead(path, head, sizeof head)) return 0;
    std::size_t skip = 0;
    if (head[0] == 'I' && head[1] == 'D' && head[2] == '3') {
        // The tag's size is stored 7 bits to a byte and leaves out its own 10-byte header. Size
        // bytes 00 00 02 01 mean 2 * 128 + 1 = 257, so the audio is looked for at offset 267.
        skip = 10 + ((std::size_t(head[6] & 0x7f) << 21) | (std::size_t(head[7] & 0x7f) << 14) |
                     (std::size_t(head[8] & 0x7f) << 7) | std::size_t(head[9] & 0x7f));
    }
    int error = 0;
    FileStatus status = FileStatus::Ok;
    const int fd = openRegularFile(path, status, error);
    if (fd < 0) return 0;
    unsigned char frame[4] = {};
    // The frame must start exactly at that offset; there is no search further on. An offset past
    // the end of the file reads no bytes and ends in 0.
    const bool got = ::pread(fd, frame, sizeof frame, static_cast<off_t>(skip)) == static_cast<ssize_t>(sizeof frame);
    ::close(fd);
    if (!got || frame[0] != 0xFF || (frame[1] & 0xE0) != 0xE0) return 0;
    // Layer III, kilobits a second, by bit rate index: MPEG-1, then MPEG-2 and 2.5.
    static const int kMpeg1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kMpeg2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    // Two bits of the second byte give the version, and 3 means MPEG-1: 0xFB gives 3, while 0xF3
    // gives 2 and takes the other table.
    const int* rates = ((frame[1] >> 3) & 3) == 3 ? kMpeg1 : kMpeg2;
    // The top four bits of the third byte are the index. For MPEG-1, 0x90 gives index 9, which is
    // 128 and so 128000 bits a second. Indexes 0 and 15 name no rate and give 0.
    const int index = frame[2] >> 4;
    return 1000L * rates[index];
}

} // namespace

// A stricter test on top of checkSound(), with a map of its own: a file too long for an effect can
// still pass as a plain sound.
bool AssetLibrary::checkEffect(std::string_view name)
{
    auto it = m_effects.find(name);
    if (it != m_effects.end()) return it->second;
    bool usable = checkSound(name);
    if (usable) {
        const std::string path = pathOf(name);
        struct stat info {};
        ::stat(path.c_str(), &info);
        // A free-format or unknown frame is taken at the lowest rate: the longest it could last.
        const long rate = std::max(8000L, firstFrameBitRate(path));
        // An estimate that applies the first frame's rate to the whole file, tags included. 160000
        // bytes last 10 s at 128000 bits a second, but count as 160 s at 8000.
        const double seconds = double(info.st_size) * 8 / double(rate);
        if (seconds > kMaxEffectSeconds) {
            reportOnce(name, formatString("sound effect lasts about %.0f s, past the %.0f s an effect is decoded for, "
                                          "playing silence: %s",
                                          seconds, kMaxEffectSeconds, path.c_str()));
            usable = false;
        } else {
            // Charged at 44100 * 4 bytes a second, so 10 s take 1764000 bytes of the budget shared
            // with the pictures. A refusal is reported by admitDecoded() itself.
            usable = admitDecoded(name, static_cast<std::uint64_t>(seconds * 44100 * 4), "playing silence");
        }
    }
    m_effects.emplace(std::string(name), usable);
    return usable;
}

} // namespace eng
