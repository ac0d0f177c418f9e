#include "engine/Assets.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "FontLibrary.hpp"
#include "engine/Log.hpp"

namespace eng {

std::optional<Size> readPngSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i) {
        if (header[i] != signature[i]) return std::nullopt;
    }
    if (header[12] != 'I' || header[13] != 'H' || header[14] != 'D' || header[15] != 'R') return std::nullopt;
    auto be32 = [&](int at) {
        return (std::uint32_t(header[at]) << 24) | (std::uint32_t(header[at + 1]) << 16) |
               (std::uint32_t(header[at + 2]) << 8) | std::uint32_t(header[at + 3]);
    };
    const std::uint32_t width = be32(16);
    const std::uint32_t height = be32(20);
    // PNG allows 2^31 - 1; anything past what a screen can show is damage.
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return std::nullopt;
    return Size{static_cast<float>(width), static_cast<float>(height)};
}

AssetLibrary::AssetLibrary(std::string directory)
    : m_directory(std::move(directory)), m_fonts(std::make_unique<FontLibrary>())
{
}

AssetLibrary::~AssetLibrary() = default;

std::string AssetLibrary::pathOf(std::string_view name) const
{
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
    if (m_reported.insert(std::string(name)).second) diag("assets", "%s", message.c_str());
}

PictureInfo AssetLibrary::picture(std::string_view name)
{
    auto it = m_pictures.find(name);
    if (it != m_pictures.end()) return it->second;
    PictureInfo info;
    const std::string path = pathOf(name);
    if (std::optional<Size> size = readPngSize(path)) {
        info.size = *size;
    } else {
        info.size = kPlaceholderPictureSize;
        info.placeholder = true;
        reportOnce(name, (exists(name) ? "picture is not a readable PNG, showing a placeholder: " : "picture missing, showing a placeholder: ") + path);
    }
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
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            reportOnce(name, "particle description missing, the effect stays empty: " + path);
        } else {
            std::ostringstream text;
            text << in.rdbuf();
            std::string error;
            description = parseParticleDescription(text.str(), &error);
            if (!description) reportOnce(name, "particle description damaged (" + error + "), the effect stays empty: " + path);
        }
        it = m_particles.emplace(std::string(name), std::move(description)).first;
    }
    return it->second ? &*it->second : nullptr;
}

Size AssetLibrary::measureText(std::string_view font, float size, std::string_view text)
{
    const std::string path = pathOf(font);
    if (m_fonts->load(path)) return m_fonts->measure(path, size, text);
    reportOnce(font, "font missing or unreadable, measuring text with fixed proportions: " + path);
    return {0.55f * size * static_cast<float>(text.size()), 1.2f * size};
}

// An MP3 file begins with an ID3 tag or an MPEG audio frame sync (11 set bits).
bool looksLikeMp3(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char head[3] = {0, 0, 0};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    if (head[0] == 'I' && head[1] == 'D' && head[2] == '3') return true;
    return head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;
}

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
