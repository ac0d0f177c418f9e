#pragma once
// Drawing, behind one narrow interface: the engine walks the scenes and tells a
// canvas what to draw; a backend does the drawing (SDL on the desktop, the page's
// 2D canvas in the browser).
// Coordinates given to a canvas are view units, y up, origin bottom left.
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Types.hpp"

namespace eng {

class Director;
class Label;
class ParticleSystem;
class Zoom;

// Where a picture may show: clipped to the frame, as everything is but the wide
// paintings, or over the whole screen (the crime scene while it is zoomed in).
enum class Reach { Frame, Screen };

class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void clear(Color color) = 0;
    // A picture whose content rectangle [0, size] is mapped to the view by toView.
    virtual void drawPicture(std::string_view picture, const Affine& toView, Size size, float opacity,
                             Reach reach) = 0;
    // A label's text in its content rectangle.
    virtual void drawText(const Label& label, const Affine& toView, float opacity) = 0;
    // A particle system's particles; they live in the parent's space (parentToView).
    // They are drawn over the whole screen: an effect never ends in a seam at the
    // frame's edge where the paintings go on.
    virtual void drawParticles(const ParticleSystem& system, const Affine& parentToView, float opacity) = 0;
    // Covers the whole view (the fade).
    virtual void fillView(Color color) = 0;
    // What is drawn from here on belongs to the part of the scene that `zoom` zooms
    // and pans (null: to none). A canvas may compose such a part once and move it
    // while it only pans.
    virtual void zoomedPart(const Zoom* zoom) { (void)zoom; }
};

// Draws the running scene (and, during a fade, the scene fading out) in drawing order.
void drawFrame(const Director& director, Canvas& canvas);

// Every picture that a live scene (running, stacked under it, fading out or about to
// run) holds, shown or not: what a canvas must keep decoded.
std::set<std::string, std::less<>> picturesInUse(const Director& director);

} // namespace eng
