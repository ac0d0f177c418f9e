#pragma once
// A canvas on the page's 2D context (library_canvas.js). Pictures are decoded by the
// browser the first time the game names them; a frame drawn before a decode ends
// leaves that picture out. Text is drawn by the browser with the pack's font,
// centred on the box the engine measured, as the desktop does.
//
// The canvas covers the page in device pixels; the frame of kFrameUnits is fitted into
// it, uniformly and centred, and everything is clipped to it but the wide paintings of
// full-width pictures, drawn in their place where there is room beside the frame (and
// the fade). A picture shown enlarged past 1.25 times comes from the pack's dense
// raster, when the page brought one in (on dense screens only); text is drawn by the
// browser at the device's resolution.
//
// A frame's drawing is collected from beginFrame() on and carried out by endFrame(),
// only when it differs from the frame before it (or the canvas was re-fitted, or the
// last one waited for a picture or a font): a steady screen costs the page no drawing.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Assets.hpp"
#include "engine/backend/Canvas.hpp"
#include "engine/backend/WindowFit.hpp"

namespace eng {

class WebCanvas final : public Canvas {
public:
    explicit WebCanvas(AssetLibrary& assets) : m_assets(assets) {}

    // Starts decoding a picture (as it will be drawn on this screen), so that drawing
    // need not wait for it.
    void preload(std::string_view picture);
    // Pictures and fonts still being decoded.
    int pending() const;
    // Fits the frame into the canvas as it is now; call it before each frame.
    void beginFrame();
    // Draws the frame collected since beginFrame(), if anything in it changed. True when
    // it drew.
    bool endFrame();
    // Where the frame is on the canvas, in its backing pixels: the touches' map too.
    const WindowFit& fit() const { return m_fit; }

    void clear(Color color) override;
    void drawPicture(std::string_view picture, const Affine& toView, Size size, float opacity) override;
    void drawText(const Label& label, const Affine& toView, float opacity) override;
    void drawParticles(const ParticleSystem& system, const Affine& parentToView, float opacity) override;
    void fillView(Color color) override;

private:
    // One call of the page's drawing library, kept to be compared with the last frame's.
    struct Command {
        enum class Kind { Clear, Fill, Picture, Text, Particles } kind = Kind::Clear;
        int id = 0;      // picture id; colour for Clear and Fill (packed); blend for particles
        int flag = 0;    // wide picture
        std::vector<float> numbers;
        std::string font, text;
        bool operator==(const Command& o) const
        {
            return kind == o.kind && id == o.id && flag == o.flag && numbers == o.numbers && font == o.font &&
                   text == o.text;
        }
    };
    void run(const Command& command);

    // The id of a file of the pack, decoding it the first time.
    int pictureId(const std::string& file);
    // Asks for the raster a picture is drawn from here, and for its first raster too
    // while a dense one is still to come.
    void preloadRaster(const std::string& file);
    bool exists(const std::string& file);
    // The file a picture drawn `enlarged` times its first raster is drawn from.
    std::string rasterFor(const std::string& file, float enlarged);
    bool hasWide(std::string_view picture);
    // The id of the raster `file` is drawn from through `m` at `size` (its first raster
    // while a dense one is still decoding).
    int rasterId(const std::string& file, const Affine& m, Size size, Size raster);
    void pushPicture(int id, const Affine& m, Size size, float opacity, bool wide);
    void loadFont(const std::string& file);

    AssetLibrary& m_assets;
    std::map<std::string, int, std::less<>> m_pictures;
    std::map<std::string, bool, std::less<>> m_exists;
    WindowFit m_fit;
    std::set<std::string, std::less<>> m_fonts;
    std::vector<float> m_particles;
    std::vector<Command> m_frame, m_lastFrame;
    bool m_incomplete = true; // the last frame drew without a picture or font still loading
    Size m_lastCanvas{};
};

} // namespace eng
