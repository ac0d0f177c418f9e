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
// clock) are drawn again into the backdrop where they changed. An accelerated
// renderer's window keeps nothing between presents, so there the frame is drawn
// into a texture that keeps it, the same way, and that texture is shown. Without
// either, a frame whose copies are all those of the frame it follows is neither
// drawn nor presented: the window still shows it.
//
// A zoomed part of the scene that the frame starts with is recorded twice: as it is
// drawn, and as it would be with no pan, none of it culled (its layer). While only
// its pan changes, frame after frame, the layer is composed once into a picture of
// the whole part, and each frame copies that picture to where the pan puts it,
// instead of drawing the part copy by copy. Each copy then lies within a pixel of
// where it would be drawn (the picture is moved by whole pixels); the first frame
// after the pan stops is drawn whole again, copy by copy.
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

    // The copies from here to endLayer() draw a zoomed part of the scene whose origin
    // the pan puts `offset` pixels from where it is with no pan; `reach`: all of the
    // part that a pan can bring into the frame, in pixels with no pan. Only the first
    // such part of a frame, and only when nothing is drawn before it, is composed.
    void beginLayer(SDL_FPoint offset, const SDL_Rect& reach);
    void endLayer();
    // Whether the part being drawn is to be recorded a second time, as with no pan.
    bool recordingLayer() const { return m_inLayer && m_layerLeads; }
    // The copies added until this is turned off again are that second recording.
    void recordIntoLayer(bool on) { m_intoLayer = on; }

    // The renderer draws into `window`'s own surface, which keeps the last frame.
    void presentChangesTo(SDL_Window* window);
    // Frames are drawn into a texture of the output's size that keeps the last one,
    // only where they changed, and the texture is shown (renderers whose window
    // keeps nothing). False when the renderer cannot draw into a texture.
    bool keepFrameInTexture();
    // The next frame is drawn and presented whole (the window lost its pixels).
    void redrawAll()
    {
        m_keptHoldsLast = false;
        m_outputHoldsLast = false;
    }
    // Reads the last finished frame into `surface` (RGBA32, the output's size): from
    // the texture that keeps it, or the renderer's output. Call it before present().
    bool readFrame(SDL_Surface* surface);

    size_t backdropCopies() const { return m_backdropCopies; }
    const std::vector<SDL_Rect>& changedRectangles() const { return m_changed; }
    bool lastFrameWasPartial() const { return m_partial; }
    // Whether the last frame changed nothing and so was neither drawn nor presented.
    bool lastFrameWasSkipped() const { return m_skipped; }
    // Whether the last frame drew its zoomed part from the part's picture, moved.
    bool lastFrameWasMoved() const { return m_moved; }
    // Presents so far (a frame presented in part counts); tests and measurements.
    long presents() const { return m_presents; }
    // Whether the last frame changed nothing, what is shown holds it, and the same
    // copies recorded again would change nothing either (no backdrop or zoomed part's
    // picture on its way or kept for a while): such a frame need not be recorded.
    bool atRest() const;

private:
    void run(const Command& command);
    void draw(const Command& command);
    void forgetLayer();
    bool composeLayer();
    void drawMovedLayer();
    static bool sameLayer(const std::vector<Command>& a, const std::vector<Command>& b);
    void forgetBackdrop();
    SDL_Rect frameRect() const;
    bool clipFor(const Command& command);
    static SDL_Rect bounds(const Command& command);
    static bool cuttable(const Command& command);
    bool mayDrawChanges() const;
    bool patchBackdrop(std::vector<SDL_Rect>* patched);
    bool drawChanges(size_t first, const std::vector<SDL_Rect>& patched);
    bool keeps() const { return m_window || m_keptTexture; }
    bool prepareKeptTexture();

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

    // Drawing only what changed into the window's surface, or into a texture that
    // keeps the frame (m_target: where a frame is drawn, null for the output).
    SDL_Window* m_window = nullptr;
    bool m_keepInTexture = false;
    SDL_Texture* m_keptTexture = nullptr;
    SDL_Texture* m_target = nullptr;
    bool m_keptHoldsLast = false; // the surface or texture holds the last frame, whole
    size_t m_lastFirst = 0;         // the last frame's first copy over the backdrop
    bool m_lastOverBackdrop = false;
    bool m_partial = false;
    std::vector<SDL_Rect> m_changed;
    SDL_Rect m_area{}; // the part of the output being drawn again; empty: all of it

    // The zoomed part that leads the frame: its copies with no pan (m_layerCommands),
    // those the picture was composed of (m_layerKey), where the pan puts it now and in
    // the last frame, and the picture, which covers m_layerBounds (pixels, no pan).
    bool m_inLayer = false;
    bool m_intoLayer = false;
    bool m_layerSeen = false;  // a zoomed part began in this frame
    bool m_layerLeads = false; // and nothing was drawn before it
    size_t m_layerEnd = 0;     // the frame's own copies of that part: [0, m_layerEnd)
    SDL_FPoint m_layerOffset{};
    SDL_FPoint m_lastLayerOffset{};
    SDL_Rect m_layerReach{};
    bool m_lastHadLayer = false;
    std::vector<Command> m_layerCommands;
    std::vector<Command> m_layerKey;
    SDL_Texture* m_layerPicture = nullptr;
    SDL_Rect m_layerBounds{};
    int m_framesSinceMoved = 0;
    bool m_moved = false;

    // Presenting only on change, without a surface that keeps the last frame.
    Color m_lastClearColor = Color::black();
    bool m_outputHoldsLast = false; // what is shown is the last frame, whole
    bool m_skipped = false;
    bool m_unchanged = false; // the last frame's copies were those of the one before
    long m_presents = 0;
};

} // namespace eng
