#pragma once
// A canvas on the page's 2D context (library_canvas.js). Pictures are decoded by the
// browser the first time the game names them; a frame drawn before a decode ends
// leaves that picture out. Text is drawn by the browser with the pack's font,
// centred on the box the engine measured, as the desktop does.
//
// The canvas covers the page in device pixels; the frame of kFrameUnits is fitted into
// it, uniformly and centred, and everything is clipped to it but the wide paintings of
// full-width pictures, drawn in their place where there is room beside the frame, the
// zoomed crime scene, the particles and the fade. A picture shown enlarged past 1.25 times comes from the pack's dense
// raster, when the page brought one in (on dense screens only); text is drawn by the
// browser at the device's resolution.
//
// A frame's drawing is collected from beginFrame() on and compared with the frame
// before it by endFrame(): a frame that changed nothing touches the canvas not at all;
// one that changed a few drawings draws again only the device pixels they covered,
// before and now (engine/backend/ChangedArea.hpp), every drawing that reaches them
// clipped to them. A re-fitted canvas lost its pixels and is drawn whole. When a large
// part changes frame after frame over a still beginning (the title's smoke over its
// backdrop), that beginning is kept drawn on a canvas of its own (made and drawn in tasks
// of their own, between frames) and copied back where the frame changed, instead of
// being drawn again. A step in which only particles moved is drawn every other step (30
// times a second).
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Assets.hpp"
#include "engine/backend/Canvas.hpp"
#include "engine/backend/ChangedArea.hpp"
#include "engine/backend/WindowFit.hpp"

namespace eng {

class WebCanvas final : public Canvas {
public:
    explicit WebCanvas(AssetLibrary& assets) : m_assets(assets) {}
    ~WebCanvas() override;
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Starts decoding a picture (as it will be drawn on this screen), so that drawing
    // need not wait for it.
    void preload(std::string_view picture);
    // Pictures and fonts still being decoded.
    int pending() const;
    // Fits the frame into the canvas as it is now; call it before each frame.
    void beginFrame();
    // Draws what changed in the frame collected since beginFrame(). True when it drew.
    bool endFrame();
    // Draws the last frame again, whole (the page's tests compare it with the frame as
    // it was drawn in parts).
    void redrawWhole();
    // Where the frame is on the canvas, in its backing pixels: the touches' map too.
    const WindowFit& fit() const { return m_fit; }
    // The files the last frame drawn drew its pictures from, in order (for the page's tests).
    std::vector<std::string> drawnFrom() const;

    void clear(Color color) override;
    void drawPicture(std::string_view picture, const Affine& toView, Size size, float opacity, Reach reach) override;
    void drawText(const Label& label, const Affine& toView, float opacity) override;
    void drawParticles(const ParticleSystem& system, const Affine& parentToView, float opacity) override;
    void fillView(Color color) override;
    void zoomedPart(const Zoom* zoom) override;

private:
    // One call of the page's drawing library, kept to be compared with the last frame's.
    struct Command {
        enum class Kind { Clear, Fill, Picture, Text, Particles } kind = Kind::Clear;
        int id = 0;      // picture id; colour for Clear and Fill (packed); blend for particles
        int flag = 0;    // drawn beside the frame too
        bool ready = true; // its picture or font was there to draw
        std::vector<float> numbers;
        std::string font, text;
        // What it covers on the canvas, in device pixels: worked out from the above.
        PixelRect box;
        std::vector<PixelRect> dots; // each particle's
        bool operator==(const Command& o) const
        {
            return kind == o.kind && id == o.id && flag == o.flag && ready == o.ready && numbers == o.numbers &&
                   font == o.font && text == o.text;
        }
    };
    void run(const Command& command);
    // The device pixels of a content rectangle [0, w] x [0, h] (grown by `pad` units)
    // through toView and the fit; clipped to the frame unless it reaches beside it.
    PixelRect deviceBox(const Affine& toView, float w, float h, float pad, bool clipToFrame) const;
    PixelRect inFrame(const PixelRect& box) const;
    // The rectangles in which this frame differs from the last one drawn, and whether
    // only particles differ.
    std::vector<PixelRect> changes(bool* particlesOnly) const;
    // Draws the still canvas from m_stillDue in the next tasks of the page's own, a band
    // of it each (keepStill); after the last band the still canvas holds those commands,
    // if the last frame drawn still begins with them.
    void keepStillLater();
    void keepStill();
    // The id of a file of the pack, decoding it the first time; `meanwhile`: another
    // raster of it is drawn until this one is decoded, so no frame waits for it.
    int pictureId(const std::string& file, bool meanwhile = false);
    bool isReady(const std::string& file) const;
    // Asks for the raster a picture is drawn from here, and for its first raster too
    // while a dense one is still to come.
    void preloadRaster(const std::string& file);
    bool exists(const std::string& file);
    // The file a picture drawn `enlarged` times its first raster is drawn from.
    std::string rasterFor(const std::string& file, float enlarged);
    // Whether a picture drawn `enlarged` times its first raster is drawn from its wide painting.
    bool hasWide(std::string_view picture, float enlarged);
    // A picture's command: `file` drawn through `m` at `size` from the raster it needs
    // here (another of its rasters while that one is still decoding).
    Command pictureCommand(const std::string& file, const Affine& m, Size size, Size raster, float opacity, bool wide,
                           Reach reach);
    void loadFont(const std::string& file);

    AssetLibrary& m_assets;
    std::map<std::string, int, std::less<>> m_pictures;
    std::map<std::string, bool, std::less<>> m_exists;
    std::set<std::string, std::less<>> m_askedDense; // dense rasters the page was asked to bring
    int m_denseArrivals = 0;
    bool m_inZoom = false; // drawing the zoomed part of a scene, zoomed in
    WindowFit m_fit;
    std::set<std::string, std::less<>> m_fonts;
    std::vector<Command> m_frame, m_lastFrame;
    bool m_drawWhole = true; // nothing of the last frame can be kept on the canvas
    bool m_particlesWaited = false; // the last step changed particles only and was not drawn
    Size m_lastCanvas{};
    // The still canvas: the commands it holds (a beginning of the frames), and how long
    // the frames' beginnings stayed the same, for the last kSteadyFrames frames.
    static constexpr size_t kSteadyFrames = 30;
    std::vector<Command> m_still;
    std::vector<Command> m_stillDue; // to be drawn on the still canvas, a band a task
    static constexpr int kStillBands = 3;
    int m_stillBand = 0; // the next band of it to draw
    std::vector<size_t> m_steady;
};

} // namespace eng
