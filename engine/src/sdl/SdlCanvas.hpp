#pragma once
// A canvas on an SDL renderer, a window's or a software one: the engine's drawing
// calls placed in the window's pixels (Placement.hpp), their pictures and texts from
// the caches (PictureCache.hpp, TextCache.hpp), recorded into the frame and carried
// out at its end (RecordedFrame.hpp). Beside a frame narrower than the output, a
// full-width picture is drawn from its wide painting (engine/backend/ViewPlacement.hpp).
#include <SDL.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PictureCache.hpp"
#include "PictureDecoder.hpp"
#include "Placeholders.hpp"
#include "RecordedFrame.hpp"
#include "TextCache.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/backend/Canvas.hpp"
#include "engine/backend/WindowFit.hpp"

namespace eng {

class SdlCanvas final : public Canvas {
public:
    // `smooth`: scale every picture smoothly, also on the software renderer (a
    // screenshot, drawn once); otherwise only accelerated renderers do.
    SdlCanvas(SDL_Renderer* renderer, AssetLibrary& assets, bool smooth = false);
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // Where the frame goes; by default the view fills the output one to one.
    void setFit(const WindowFit& fit) { m_frame.setFit(fit); }
    const WindowFit& fit() const { return m_frame.fit(); }
    // Sets the renderer's clip to the frame again, after someone else changed it.
    void applyClip() { m_frame.applyClip(); }

    // Where decoded files come from, if not decoded on the spot (not owned).
    void setDecoder(PictureDecoder* decoder) { m_pictures.setDecoder(decoder); }
    // Decodes a picture now, so that drawing does not have to.
    void preload(std::string_view picture) { m_pictures.preload(picture); }
    // Frees every decoded picture whose name is not in `names`.
    void retainOnly(const std::set<std::string, std::less<>>& names) { m_pictures.retainOnly(names); }

    // What is decoded now, for tests and measurements.
    bool holds(std::string_view picture) const { return m_pictures.holds(picture); }
    bool holdsDense(std::string_view picture) const { return m_pictures.holdsDense(picture); }
    size_t pictureCount() const { return m_pictures.count(); }

    // Carries out the frame's drawing; call it after drawFrame() and before presenting.
    void finishFrame() { m_frame.finish(); }
    // How many of the frame's first copies the backdrop holds (0: none); tests.
    size_t backdropCopies() const { return m_frame.backdropCopies(); }
    // The renderer draws into `window`'s own surface, which keeps the last frame:
    // a frame over an unchanged backdrop is drawn and presented only where it changed.
    void presentChangesTo(SDL_Window* window) { m_frame.presentChangesTo(window); }
    // Frames are drawn, only where they changed, into a texture that keeps the last
    // one, which is then shown (a window that keeps nothing between presents).
    bool keepFrameInTexture() { return m_frame.keepFrameInTexture(); }
    // Reads the finished frame, as the window will show it, before present().
    bool readFrame(SDL_Surface* surface) { return m_frame.readFrame(surface); }
    // The next frame is drawn and presented whole (the window lost its pixels).
    void redrawAll() { m_frame.redrawAll(); }
    // Shows what finishFrame() drew.
    void present() { m_frame.present(); }
    // The rectangles the last frame drew again; none when it was drawn whole. Tests.
    const std::vector<SDL_Rect>& changedRectangles() const { return m_frame.changedRectangles(); }
    bool lastFrameWasPartial() const { return m_frame.lastFrameWasPartial(); }
    // Whether the last frame changed nothing and so was neither drawn nor presented.
    bool lastFrameWasSkipped() const { return m_frame.lastFrameWasSkipped(); }
    // Whether the last frame drew its zoomed part from the part's composed picture,
    // moved (the part only panned). Tests.
    bool lastFrameWasMoved() const { return m_frame.lastFrameWasMoved(); }
    // Presents so far (a frame presented in part counts); tests and measurements.
    long presents() const { return m_frame.presents(); }
    // Whether the last frame changed nothing and drawing the same again would change
    // nothing either, in the frame or in the pictures: the window shows it already.
    bool atRest() const { return m_frame.atRest() && m_pictures.settled(); }

    void clear(Color color) override;
    void drawPicture(std::string_view picture, const Affine& toView, Size size, float opacity, Reach reach) override;
    void drawText(const Label& label, const Affine& toView, float opacity) override;
    void drawParticles(const ParticleSystem& system, const Affine& parentToView, float opacity) override;
    void fillView(Color color) override;
    // A zoomed part that leads the frame is recorded a second time, as at no pan and
    // none of it culled, so that the frame can compose it once and move it.
    void zoomedPart(const Zoom* zoom) override;
    // A line of the engine's own over the frame: the label centred near the frame's
    // foot on a dark band, at the view's scale.
    void drawNotice(const Label& label);

private:
    // `inLayer`: the zoomed part's second recording; nothing of it is culled.
    void drawPictureIn(std::string_view picture, const Affine& toView, Size size, float opacity, Reach reach,
                       bool inLayer);
    void drawNamed(std::string_view name, const Affine& toView, Size size, float opacity, bool besideFrame,
                   bool inLayer);
    void drawTextIn(const Label& label, const Affine& toView, float opacity);
    // The transform as it would be with the zoomed part not panned.
    Affine unpanned(const Affine& toView) const;

    AssetLibrary& m_assets;
    std::map<std::string, bool, std::less<>> m_hasWide; // picture: whether the pack paints it wide
    const Zoom* m_zoomed = nullptr; // the zoomed part being drawn, if it is zoomed at all
    // Declared in the order they depend on each other: the caches retire their
    // textures through the frame, so the frame goes last.
    RecordedFrame m_frame;
    Placeholders m_placeholders;
    PictureCache m_pictures;
    TextCache m_texts;
};

} // namespace eng
