#pragma once
// A frame as the list of what it draws, in frame units (y down, the frame's top left at
// the origin), whatever the device: each picture with the raster it comes from, the
// part of that raster drawn, its box, its opacity and whether it is a wide painting
// (which may reach beside the frame where there is room). Drawing that list scaled to a
// canvas is drawing the frame, so the page can show the first frame before the game
// has come; the list's fingerprint tells it whether the game's first frame is that one.
//
// What a list of boxes cannot hold (a text, live particles, a turned or mirrored
// picture, a fade) is kept as an entry of its own kind, for the reader to refuse.
#include <string>
#include <vector>

#include "engine/backend/Canvas.hpp"

namespace eng {

class AssetLibrary;
class Director;
class JsonWriter;

class FrameDrawList final : public Canvas {
public:
    struct Entry {
        enum class Kind { Picture, Turned, Text, Particles, Fill } kind = Kind::Picture;
        std::string picture; // Picture, Turned; the text of a Text
        Rect source;         // the raster's pixels drawn, y down
        Rect box;            // where, in frame units, y down
        float opacity = 1;
        bool wide = false;
        int count = 0; // live particles; the fill's alpha
    };

    FrameDrawList(AssetLibrary& assets, Size frame) : m_assets(assets), m_frame(frame) {}

    void clear(Color color) override;
    void drawPicture(std::string_view picture, const Affine& toView, Size size, float opacity, Reach reach) override;
    void drawText(const Label& label, const Affine& toView, float opacity) override;
    void drawParticles(const ParticleSystem& system, const Affine& parentToView, float opacity) override;
    void fillView(Color color) override;

    const std::vector<Entry>& entries() const { return m_entries; }
    // {"frame": [w, h], "draw": [...]} (docs/runner.md, `draws`).
    void write(JsonWriter& json) const;
    // Sixteen hex digits of a hash of write()'s text: the same frame gives the same
    // fingerprint on every build of the engine.
    std::string fingerprint() const;

private:
    AssetLibrary& m_assets;
    Size m_frame;
    std::vector<Entry> m_entries;
};

// The director's frame as it would be drawn now, on a frame of `frame` units.
FrameDrawList drawListOf(const Director& director, AssetLibrary& assets, Size frame);

} // namespace eng
