/*
 * Resolves asset names to files under one directory and answers for them: picture sizes, parsed
 * particle descriptions, text extents and whether a sound can be used. Results for pictures,
 * particles and sounds are worked out at the first request and kept by name, bad ones included, so
 * a file that changes later is not looked at again. Each failure has a fallback (a placeholder
 * size, null, fixed proportions or false), so callers need no error path, and reportOnce holds the
 * complaints to one line per name. The manifest is read when first needed and only serves to check
 * or list picture sizes.
 */
#include "engine/Assets.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "FontLibrary.hpp"
#include "RegularFile.hpp"
#include "engine/Log.hpp"

namespace eng {

namespace {

// Particle descriptions are a few dozen short lines; past this a file is damage.
constexpr std::size_t kMaxParticleFileSize = 64 * 1024;
// The pack's own list of its files and their sizes.
constexpr const char* kManifestName = "manifest.tsv";
constexpr std::size_t kMaxManifestSize = 1024 * 1024;

// Reads the first bytes of a regular file; false when it is not one or is shorter.
bool readHead(const std::string& path, unsigned char* head, std::size_t size)
{
    FileStatus status = FileStatus::Ok;
    int error = 0;
    const int fd = openRegularFile(path, status, error);
    if (fd < 0) return false;
    std::size_t got = 0;
    // A read may return fewer bytes than asked for or be interrupted by a signal, so the loop goes
    // on until the head is full. End of file or a real error leaves `got` short, which makes the
    // result false.
    while (got < size) {
        const ssize_t n = ::read(fd, head + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return got == size;
}

// PNG numbers are big-endian: the bytes 00 00 04 00 give 1024. Each byte is widened before the
// shift, since a byte of 0x80 or more shifted by 24 would not fit a signed int.
std::uint32_t be32(const unsigned char* at)
{
    return (std::uint32_t(at[0]) << 24) | (std::uint32_t(at[1]) << 16) | (std::uint32_t(at[2]) << 8) |
           std::uint32_t(at[3]);
}

} // namespace

// Reads only the fixed start of the file: the 8-byte signature, the first chunk's length (not
// checked) and its type at 12, then the width at 16 and the height at 20. No pixels are decoded,
// so a file damaged further on still gives its size.
std::optional<PngHeader> readPngHeader(const std::string& path)
{
    unsigned char header[24];
    if (!readHead(path, header, sizeof header)) return std::nullopt;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i) {
        if (header[i] != signature[i]) return std::nullopt;
    }
    if (header[12] != 'I' || header[13] != 'H' || header[14] != 'D' || header[15] != 'R') return std::nullopt;
    const std::uint32_t width = be32(header + 16);
    const std::uint32_t height = be32(header + 20);
    // The PNG format allows sides from 1 to 2^31 - 1; anything else means a damaged header.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) return std::nullopt;
    return PngHeader{width, height};
}

// Adds the game's own limit on each side, so nullopt can mean unreadable or too large. picture()
// calls readPngHeader itself because it reports those two cases differently.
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

// Defined here because unique_ptr needs the complete FontLibrary type to delete it.
AssetLibrary::~AssetLibrary() = default;

std::string AssetLibrary::pathOf(std::string_view name) const
{
    // With no directory the name is used as it stands; joining it would turn "a.png" into
    // "/a.png", a path from the root.
    if (m_directory.empty()) return std::string(name);
    return m_directory + "/" + std::string(name);
}

bool AssetLibrary::exists(std::string_view name) const
{
    struct stat info {};
    return ::stat(pathOf(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void AssetLibrary::reportOnce(std::string_view name, const std::string& message)
{
    // The key is the name, not the message: a second, different problem with the same asset stays
    // silent.
    if (m_reported.insert(std::string(name)).second) diag("assets", "%s", message.c_str());
}

void AssetLibrary::loadManifest()
{
    // Set before the read, so a missing or unreadable manifest is tried once and then counts as
    // listing nothing.
    m_manifestLoaded = true;
    std::string text;
    int error = 0;
    if (readRegularFile(pathOf(kManifestName), kMaxManifestSize, text, error) != FileStatus::Ok) return;
    // "picture<TAB>name<TAB>width<TAB>height" (and "wide" for the wide paintings); every
    // other line is someone else's.
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string kind, name, width, height;
        if (!std::getline(fields, kind, '\t') || (kind != "picture" && kind != "wide")) continue;
        if (!std::getline(fields, name, '\t') || !std::getline(fields, width, '\t') || !std::getline(fields, height, '\t')) {
            continue;
        }
        char* end = nullptr;
        // An empty field parses as 0 with `end` at the terminator, so it passes the test for
        // trailing characters and is refused by the `w <= 0` check below. A number too big for a
        // long is clamped by strtol and fails the upper limit.
        const long w = std::strtol(width.c_str(), &end, 10);
        if (*end != '\0') continue;
        const long h = std::strtol(height.c_str(), &end, 10);
        if (*end != '\0' || w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) continue;
        // When a name is listed twice, the last valid line wins.
        m_listedSizes[name] = Size{static_cast<float>(w), static_cast<float>(h)};
    }
}

std::optional<Size> AssetLibrary::listedSize(std::string_view name)
{
    if (!m_manifestLoaded) loadManifest();
    const auto listed = m_listedSizes.find(name);
    if (listed == m_listedSizes.end()) return std::nullopt;
    return listed->second;
}

// The size in the file's own header decides; the manifest is only compared with it. The observer
// hears of a name once, at its first request, whether or not the picture was usable.
PictureInfo AssetLibrary::picture(std::string_view name)
{
    auto it = m_pictures.find(name);
    if (it != m_pictures.end()) return it->second;
    if (!m_manifestLoaded) loadManifest();
    PictureInfo info;
    const std::string path = pathOf(name);
    const std::optional<PngHeader> header = readPngHeader(path);
    if (header && header->width <= kMaxPictureSide && header->height <= kMaxPictureSide) {
        info.size = {static_cast<float>(header->width), static_cast<float>(header->height)};
        const auto listed = m_listedSizes.find(name);
        // The game goes on with the file as it is: its hit box follows the picture.
        if (listed != m_listedSizes.end() && !(listed->second == info.size)) {
            reportOnce(name, formatString("picture is %.0fx%.0f but the pack's manifest lists it as %.0fx%.0f: %s",
                                          info.size.width, info.size.height, listed->second.width,
                                          listed->second.height, path.c_str()));
        }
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
    // Stored before the observer runs, so an observer that asks for the same picture gets this
    // entry instead of starting the work again.
    m_pictures.emplace(std::string(name), info);
    if (m_pictureObserver) m_pictureObserver(name);
    return info;
}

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
        // A failed description is stored as an empty optional, so later calls return null without
        // reading the file again.
        it = m_particles.emplace(std::string(name), std::move(description)).first;
    }
    return it->second ? &*it->second : nullptr;
}

// Font libraries open the file themselves; a FIFO in its place would hold them up
// for ever, so they are handed only a regular file.
bool AssetLibrary::isFontFile(std::string_view font)
{
    // Opening the file is the whole test here; whether its contents are a font is left to
    // FontLibrary. The answer is kept for failures too.
    auto checked = m_fontFiles.find(font);
    if (checked == m_fontFiles.end()) {
        FileStatus status = FileStatus::Ok;
        int error = 0;
        const int fd = openRegularFile(pathOf(font), status, error);
        if (fd >= 0) ::close(fd);
        checked = m_fontFiles.emplace(std::string(font), fd >= 0).first;
    }
    return checked->second;
}

Size AssetLibrary::measureText(std::string_view font, float size, std::string_view text)
{
    const std::string path = pathOf(font);
    if (isFontFile(font) && m_fonts->load(path)) return m_fonts->measure(path, size, text);
    reportOnce(font, "font missing or unreadable, measuring text with fixed proportions: " + path);
    // A rough estimate from the byte count: five bytes at size 20 measure 55 by 24.
    return {0.55f * size * static_cast<float>(text.size()), 1.2f * size};
}

// An MP3 file begins with an ID3 tag or an MPEG audio frame sync (11 set bits).
bool looksLikeMp3(const std::string& path)
{
    unsigned char head[3] = {0, 0, 0};
    if (!readHead(path, head, sizeof head)) return false;
    if (head[0] == 'I' && head[1] == 'D' && head[2] == '3') return true;
    // The first byte gives 8 set bits and the mask 0xE0 the other 3: FF FB passes, as FB & E0 is
    // E0, while FF 1B does not.
    return head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;
}

// True means only that the file exists and begins like an MP3; nothing is decoded. Existence is
// tested first so that a missing file and a wrong one get different messages.
bool AssetLibrary::checkSound(std::string_view name)
{
    auto it = m_sounds.find(name);
    if (it != m_sounds.end()) return it->second;
    const std::string path = pathOf(name);
    bool usable = false;
    if (!exists(name)) {
        reportOnce(name, "sound missing, playing silence: " + path);
    } else if (!looksLikeMp3(path)) {
        reportOnce(name, "sound is not a readable MP3, playing silence: " + path);
    } else {
        usable = true;
    }
    m_sounds.emplace(std::string(name), usable);
    return usable;
}

} // namespace eng
