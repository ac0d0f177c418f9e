#pragma once
// The one assets folder. Every picture, sound, particle description and font is found
// here by its file name. Bad files never stop the game: a missing or unreadable
// picture becomes a 64x64 placeholder, a missing sound plays silence, a missing or
// damaged particle description an emitter that emits nothing, a missing font (or one
// that cannot draw the game's texts) measures text with fixed proportions. Each bad file is reported once.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Types.hpp"
#include "engine/scene/ParticleDescription.hpp"

namespace eng {

struct PictureInfo {
    Size size;
    bool placeholder = false; // the file was missing or unreadable
};

inline constexpr Size kPlaceholderPictureSize{64, 64};

class FontLibrary;

class AssetLibrary {
public:
    explicit AssetLibrary(std::string directory);
    ~AssetLibrary();

    const std::string& directory() const { return m_directory; }
    std::string pathOf(std::string_view name) const;
    bool exists(std::string_view name) const;

    // Picture size, read from the file's header once and cached.
    PictureInfo picture(std::string_view name);
    // The size the pack's manifest lists for a picture or a wide painting ("wide/NAME"),
    // if it lists one; read without opening the picture (a page may carry it in
    // another format).
    std::optional<Size> listedSize(std::string_view name);
    // Told of each picture the first time the game asks for it, so that a drawing
    // backend can decode it then rather than while drawing.
    void setPictureObserver(std::function<void(std::string_view)> observer) { m_pictureObserver = std::move(observer); }
    // Null when the file is missing or damaged (reported once).
    const ParticleDescription* particles(std::string_view name);
    // Size of one line of text at a pixel size, for labels.
    Size measureText(std::string_view font, float size, std::string_view text);
    // The font file's bytes, read once and kept for the library's life (a file changed
    // later is not read again); null when it is missing, unreadable or cannot draw
    // every printable ASCII character: that font is missing, reported once, measured
    // with fixed proportions and drawn as no text.
    const std::string* font(std::string_view name);
    // Reports a missing or damaged sound once; true when the file looks playable.
    // Music is streamed as it plays, so this is all a music file is asked.
    bool checkSound(std::string_view name);
    // A sound effect is decoded whole before it plays: checkSound, and its decoded
    // size (estimated from its length and first frame's bit rate) must fit the pack's
    // budget and at most kMaxEffectSeconds. False (reported once) plays silence.
    bool checkEffect(std::string_view name);
    // The dense raster "2x/NAME" of a picture, by its header: its size, or nullopt
    // when the pack has none, or when it is past kMaxPictureSide, not a PNG or past
    // the budget (reported once; the first picture is drawn enlarged instead).
    std::optional<Size> densePicture(std::string_view name);
    // Decoded bytes counted against kMaxDecodedBytes so far.
    std::uint64_t decodedBytes() const { return m_decodedBytes; }

private:
    void reportOnce(std::string_view name, const std::string& message);
    void loadManifest();
    // Counts a file's decoded size once; false, reported once, past the budget.
    bool admitDecoded(std::string_view name, std::uint64_t bytes, const char* fallback);

    std::string m_directory;
    std::map<std::string, PictureInfo, std::less<>> m_pictures;
    std::map<std::string, std::optional<ParticleDescription>, std::less<>> m_particles;
    std::map<std::string, bool, std::less<>> m_sounds;
    std::set<std::string, std::less<>> m_reported;
    std::unique_ptr<FontLibrary> m_fonts;
    std::function<void(std::string_view)> m_pictureObserver;
    // Picture sizes that the pack's "manifest.tsv" lists, read at the first picture.
    std::map<std::string, Size, std::less<>> m_listedSizes;
    bool m_manifestLoaded = false;
    std::map<std::string, bool, std::less<>> m_admitted; // counted in the budget, or refused
    std::uint64_t m_decodedBytes = 0;
    std::map<std::string, std::optional<Size>, std::less<>> m_dense;
    std::map<std::string, bool, std::less<>> m_effects;
    // Font name: its bytes, or nullopt when it is unusable. FreeType reads them in place.
    std::map<std::string, std::optional<std::string>, std::less<>> m_fontBytes;
};

// The pack may hold each picture a second time at twice its size, in this folder of
// the pack, for screens that draw it enlarged. The game only ever sees the first
// picture's size.
inline constexpr std::string_view kDenseRasterFolder = "2x";
inline constexpr float kDenseRasterFactor = 2.0f;

// The largest picture decoded, each way: twice the pack's largest picture (a wide
// painting of 1792 x 768), for the denser raster, with room to spare. A larger one costs hundreds of
// megabytes once decoded, so it is shown as the placeholder instead.
inline constexpr int kMaxPictureSide = 4096;

// What the pictures and sound effects of a pack may take once decoded, each file
// counted once at its decoded size (4 bytes a pixel; 16-bit stereo at 44.1 kHz):
// the pack's own files take about 310 MiB with their dense rasters. A file past
// it is refused before it is decoded (a placeholder, or silence).
inline constexpr std::uint64_t kMaxDecodedBytes = 512ull * 1024 * 1024;
// The longest sound effect decoded (10 MiB of samples); music is streamed instead.
inline constexpr double kMaxEffectSeconds = 60;

struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
// The size a regular file's PNG header states (1 to 2^31 - 1 each way); nullopt when
// it is not a PNG.
std::optional<PngHeader> readPngHeader(const std::string& path);
// The size from a PNG file's header; nullopt when it is not a readable PNG or is
// larger than kMaxPictureSide either way.
std::optional<Size> readPngSize(const std::string& path);
// Whether a file starts as an MP3 does (an ID3 tag or an MPEG frame sync).
bool looksLikeMp3(const std::string& path);
// Whether a file starts as an Ogg stream does ("OggS"): the page's music is Opus in Ogg.
bool looksLikeOgg(const std::string& path);

} // namespace eng
