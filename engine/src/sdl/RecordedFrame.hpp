#pragma once
// A frame's drawing, recorded as a list of copies and fills and carried out at its
// end, clipped to the frame's fit in the renderer's output; only the wide paintings
// of full-width pictures, the zoomed crime scene, the particles and the fade over
// them reach beside it.
//
// When the first copies of a frame are the same as those of the frames before it,
// frame after frame, they are composed once into a backdrop of the whole output,
// and later frames start from that backdrop instead of drawing them again. Drawing
// into a window's own surface, such a frame draws and presents again only the parts
// where its other copies changed, and a few of its first copies that changed (the
// clock) are drawn again into the backdrop where they changed. On an accelerated
// renderer, a frame whose copies are all those of the frame it follows is neither
// drawn nor presented: the window still shows it.
#include <SDL.h>

#include <vector>

#include "Placement.hpp"
#include "engine/backend/WindowFit.hpp"
#include "engine/core/Types.hpp"

namespace eng {

class RecordedFrame {
public:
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

    explicit RecordedFrame(SDL_Renderer* renderer);
    ~RecordedFrame();
    RecordedFrame(const RecordedFrame&) = delete;
    RecordedFrame& operator=(const RecordedFrame&) = delete;

    // Where the frame goes; by default the view fills the output one to one.
    void setFit(const WindowFit& fit);
    const WindowFit& fit() const { return m_fit; }
    // Sets the renderer's clip to the frame again, after someone else changed it.
    void applyClip();
    // The whole of the renderer's output, the frame and beside it.
    SDL_Rect outputRect() const;

    // Starts recording a frame on a background of `color`.
    void begin(Color color);
    // Recorded while a frame is, drawn at once otherwise.
    void add(const Command& command);
    // A copy of part of a placed picture: `dst` is the part's rectangle, turned and
    // flipped as `whole` is, about the whole's centre, beside the frame if it may be.
    void addCopy(SDL_Texture* texture, const SDL_FRect& dst, const Placement& whole, Uint8 alpha, bool opaque);
    // Carries out the recorded frame.
    void finish();
    // Shows what finish() drew.
    void present();

    // A texture goes away: destroyed once no recorded copy can name it any more.
    void retire(SDL_Texture* texture);

    // The renderer draws into `window`'s own surface, which keeps the last frame.
    void presentChangesTo(SDL_Window* window);
    // The next frame is drawn and presented whole (the window lost its pixels).
    void redrawAll()
    {
        m_windowHoldsLast = false;
        m_outputHoldsLast = false;
    }

    size_t backdropCopies() const { return m_backdropCopies; }
    const std::vector<SDL_Rect>& changedRectangles() const { return m_changed; }
    bool lastFrameWasPartial() const { return m_partial; }
    // Whether the last frame changed nothing and so was neither drawn nor presented.
    bool lastFrameWasSkipped() const { return m_skipped; }
    // Presents so far (a frame presented in part counts); tests and measurements.
    long presents() const { return m_presents; }

private:
    void run(const Command& command);
    void forgetBackdrop();
    SDL_Rect frameRect() const;
    bool clipFor(const Command& command);
    static SDL_Rect bounds(const Command& command);
    static bool cuttable(const Command& command);
    bool mayDrawChanges() const;
    bool patchBackdrop(std::vector<SDL_Rect>* patched);
    bool drawChanges(size_t first, const std::vector<SDL_Rect>& patched);

    SDL_Renderer* m_renderer;
    WindowFit m_fit;

    // The frame being recorded, the one before it, and the backdrop.
    bool m_collecting = false;
    Color m_clearColor = Color::black();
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
    SDL_Rect m_area{}; // the part of the output being drawn again; empty: all of it

    // Presenting only on change, without a surface that keeps the last frame.
    Color m_lastClearColor = Color::black();
    bool m_outputHoldsLast = false; // what is shown is the last frame, whole
    bool m_skipped = false;
    long m_presents = 0;
};

} // namespace eng
