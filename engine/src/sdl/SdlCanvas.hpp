#pragma once
// A canvas on an SDL renderer, a window's or a software one. The frame of view units
// is fitted into the renderer's output by a WindowFit (bars outside it stay black).
//
// Pictures are decoded when first drawn or preloaded and kept while a live scene
// holds them (retainOnly). A picture drawn enlarged past 1.25 times comes from the
// pack's dense raster when there is one. Fully transparent borders of large pictures
// are dropped at load. A picture drawn unturned at the same size frame after frame is
// drawn from a copy made at that size, so it is not rescaled every frame.
//
// A frame's copies are collected from clear() on and carried out by finishFrame().
// When the first copies of a frame are the same as those of the frames before it,
// frame after frame, they are composed once into a backdrop of the whole output,
// and later frames start from that backdrop instead of drawing them again. Drawing
// into a window's own surface, such a frame draws and presents again only the parts
// where its other copies changed, and a few of its first copies that changed (the
// clock) are drawn again into the backdrop where they changed. On an accelerated
// renderer, a frame whose copies are all those of the frame it follows is neither
// drawn nor presented: the window still shows it.
//
// Copies are clipped to the frame, except the wide paintings of full-width pictures,
// drawn in their place where they span the frame's width, and the fade over them:
// those reach into the rest of the output too.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "PictureDecoder.hpp"
#include "engine/WindowFit.hpp"
#include "engine/Assets.hpp"
#include "engine/Canvas.hpp"

namespace eng {

class SdlCanvas final : public Canvas {
public:
    // `smooth`: scale every picture smoothly, also on the software renderer (a
    // screenshot, drawn once); otherwise only accelerated renderers do.
    SdlCanvas(SDL_Renderer* renderer, AssetLibrary& assets, bool smooth = false);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // Where the frame goes; by default the view fills the output one to one.
    void setFit(const WindowFit& fit);
    const WindowFit& fit() const { return m_fit; }
    // Sets the renderer's clip to the frame again, after someone else changed it.
    void applyClip();

    // Where decoded files come from, if not decoded on the spot (not owned).
    void setDecoder(PictureDecoder* decoder) { m_decoder = decoder; }
    // Decodes a picture now, so that drawing does not have to.
    void preload(std::string_view picture);
    // Frees every decoded picture whose name is not in `names`.
    void retainOnly(const std::set<std::string, std::less<>>& names);

    // What is decoded now, for tests and measurements.
    bool holds(std::string_view picture) const { return m_pictures.count(picture) != 0; }
    bool holdsDense(std::string_view picture) const;
    size_t pictureCount() const { return m_pictures.size(); }
    // Bytes of pixels held by pictures and their sized copies (4 per pixel).
    std::uint64_t pictureBytes() const;

    // Carries out the frame's drawing; call it after drawFrame() and before presenting.
    void finishFrame();
    // How many of the frame's first copies the backdrop holds (0: none); tests.
    size_t backdropCopies() const { return m_backdropCopies; }
    // The renderer draws into `window`'s own surface, which keeps the last frame:
    // a frame over an unchanged backdrop is drawn and presented only where it changed.
    void presentChangesTo(SDL_Window* window);
    // The next frame is drawn and presented whole (the window lost its pixels).
    void redrawAll()
    {
        m_windowHoldsLast = false;
        m_outputHoldsLast = false;
    }
    // Shows what finishFrame() drew.
    void present();
    // The rectangles the last frame drew again; none when it was drawn whole. Tests.
    const std::vector<SDL_Rect>& changedRectangles() const { return m_changed; }
    bool lastFrameWasPartial() const { return m_partial; }
    // Whether the last frame changed nothing and so was neither drawn nor presented.
    bool lastFrameWasSkipped() const { return m_skipped; }
    // Presents so far (a frame presented in part counts); tests and measurements.
    long presents() const { return m_presents; }

    void clear(Color color) override;
    void drawPicture(std::string_view picture, const Affine& toView, Size size, float opacity) override;
    void drawText(const Label& label, const Affine& toView, float opacity) override;
    void drawParticles(const ParticleSystem& system, const Affine& parentToView, float opacity) override;
    void fillView(Color color) override;

private:
    // One decoded raster. `crop` is the part of the whole picture the texture holds,
    // in pixels of the raster (the rest was fully transparent).
    struct Raster {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0; // the whole raster
        SDL_Rect crop{};
        bool opaque = false;
        bool empty = false; // nothing to draw at all
    };
    // A picture: its raster, its dense raster if it was needed, and a copy at the
    // size it is being drawn at.
    struct Picture {
        Raster base;
        Raster dense;
        bool denseTried = false;
        bool baseUnloaded = false; // let go while the dense raster is drawn
        SDL_Texture* sized = nullptr;
        int sizedW = 0, sizedH = 0;
        bool sizedFromDense = false;
        // The last drawn size and how many draws in a row had it.
        int lastW = 0, lastH = 0;
        bool lastDense = false;
        int steadyDraws = 0;
    };
    struct Text {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t lastUse = 0;
    };
    // One thing to draw: a texture copy, or (texture null) a filled rectangle.
    struct Command {
        SDL_Texture* texture = nullptr;
        SDL_FRect dst{};
        double angle = 0;
        SDL_FPoint centre{};
        bool turned = false;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        Uint8 r = 255, g = 255, b = 255, a = 255;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        bool wide = false; // may reach beside the frame
        bool operator==(const Command& o) const;
    };
    struct Placement {
        SDL_FRect dst;    // the whole picture, pixels, y down
        double angle = 0; // degrees, clockwise on screen
        SDL_RendererFlip flip = SDL_FLIP_NONE;
    };

    Picture& picture(std::string_view name);
    Raster load(const std::string& path, bool reportFailure);
    void release(Picture& picture);
    void releaseSized(Picture& picture);
    void makeSized(Picture& picture, const Raster& raster, int w, int h, bool dense);
    SDL_Texture* textTexture(const Label& label, int pixelSize, int* width, int* height);
    TTF_Font* font(const std::string& file, int size);
    bool place(const Affine& toView, Size size, Placement* out) const;
    void copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, const Placement& whole, Uint8 alpha,
              bool opaque);
    void drawRaster(const Raster& raster, const Placement& placement, Uint8 alpha);
    void drawNamed(std::string_view name, const Affine& toView, Size size, float opacity);
    bool clipFor(const Command& command);
    SDL_Rect outputRect() const;
    void run(const Command& command);
    void destroyTexture(SDL_Texture* texture);
    void forgetBackdrop();
    SDL_Rect bounds(const Command& command) const;
    SDL_Rect frameRect() const;
    bool drawChanges(size_t first, const std::vector<SDL_Rect>& patched);
    bool patchBackdrop(std::vector<SDL_Rect>* patched);
    bool mayDrawChanges() const;
    static bool cuttable(const Command& command);

    SDL_Renderer* m_renderer;
    AssetLibrary& m_assets;
    WindowFit m_fit;
    bool m_smooth = false;
    PictureDecoder* m_decoder = nullptr;
    std::map<std::string, Picture, std::less<>> m_pictures;
    std::map<std::string, bool, std::less<>> m_hasWide; // picture: whether the pack paints it wide
    bool m_drawingWide = false; // the copies being made are of a wide painting
    SDL_Rect m_area{};          // the part of the output being drawn again; empty: all of it
    std::map<std::pair<std::string, int>, TTF_Font*> m_fonts;
    std::map<std::tuple<std::string, int, std::string, std::uint32_t>, Text> m_texts;
    std::uint64_t m_useCounter = 0;
    SDL_Texture* m_placeholder = nullptr;
    SDL_Texture* m_dot = nullptr;

    // The frame being collected, the one before it, and the backdrop.
    bool m_collecting = false;
    Color m_clearColor = Color::black();
    Color m_lastClearColor = Color::black();
    std::vector<Command> m_commands;
    std::vector<Command> m_lastCommands;
    std::vector<SDL_Texture*> m_graveyard; // destroyed once the frame is drawn
    SDL_Texture* m_backdrop = nullptr;
    size_t m_backdropCopies = 0;
    size_t m_steadyPrefix = 0;
    int m_steadyFrames = 0;

    // Drawing only what changed into the window's surface.
    SDL_Window* m_window = nullptr;
    bool m_windowHoldsLast = false; // its surface holds the last frame, whole
    size_t m_lastFirst = 0;         // the last frame's first copy over the backdrop
    bool m_lastOverBackdrop = false;
    bool m_partial = false;
    std::vector<SDL_Rect> m_changed;

    // Presenting only on change, without a surface that keeps the last frame.
    bool m_outputHoldsLast = false; // what is shown is the last frame, whole
    bool m_skipped = false;
    long m_presents = 0;
};

} // namespace eng
