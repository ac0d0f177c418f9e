/*
 * Turns SDL mouse, wheel and finger events into calls on the pointer state machine. Each position
 * goes from window points or touch fractions to drawable pixels, then through the fit to view
 * units, along with whether it lies inside the frame.
 */
#include "DesktopInput.hpp"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

using Phase = PointerInput::Phase;

// Window coordinates (y down, in screen units) to view units, HiDPI included.
Vec2 windowToView(int x, int y, const DesktopInput::Surface& surface)
{
    int ww = 1, wh = 1;
    SDL_GetWindowSize(surface.window, &ww, &wh);
    // In a window 800 points wide with a 1600 pixel drawable, x = 100 becomes pixel 200. The max
    // keeps a zero window size from dividing.
    const Vec2 pixel{static_cast<float>(x) * surface.drawable.width / static_cast<float>(std::max(1, ww)),
                     static_cast<float>(y) * surface.drawable.height / static_cast<float>(std::max(1, wh))};
    return surface.fit.toView(pixel);
}

// View units per window point: the drag slop is the same on every window.
float unitsPerPoint(const DesktopInput::Surface& surface)
{
    int ww = 1, wh = 1;
    SDL_GetWindowSize(surface.window, &ww, &wh);
    const float pixelsPerPoint = surface.drawable.width / static_cast<float>(std::max(1, ww));
    return pixelsPerPoint / std::max(1e-6f, surface.fit.scaleX);
}

bool inFrame(Vec2 at, const DesktopInput::Surface& surface)
{
    return surface.fit.containsPixel(surface.fit.toPixels(at));
}

PointerInput::Button buttonOf(Uint8 button)
{
    if (button == SDL_BUTTON_LEFT) return PointerInput::Button::Left;
    if (button == SDL_BUTTON_RIGHT || button == SDL_BUTTON_MIDDLE) return PointerInput::Button::Pan;
    return PointerInput::Button::Other;
}

} // namespace

// The same millisecond clock as the event timestamps that finger() passes on, so the two can be
// compared.
void DesktopInput::poll() { m_pointer.poll(static_cast<double>(SDL_GetTicks())); }

void DesktopInput::wheel(const SDL_MouseWheelEvent& e, const Surface& surface)
{
    // SDL also makes mouse events out of touches; the finger events already deliver those, so they
    // would count twice.
    if (e.which == SDL_TOUCH_MOUSEID) return;
    int x = 0, y = 0;
#if SDL_VERSION_ATLEAST(2, 26, 0)
    x = e.mouseX;
    y = e.mouseY;
#else
    SDL_GetMouseState(&x, &y);
#endif
    const Vec2 at = windowToView(x, y, surface);
#if SDL_VERSION_ATLEAST(2, 0, 18)
    float notches = e.preciseY;
#else
    float notches = static_cast<float>(e.y);
#endif
    if (e.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
    // Notches multiply: two give 1.15 * 1.15 = 1.3225, and one the other way gives about 0.87.
    if (notches != 0) m_pointer.wheel(at, std::pow(kWheelStep, notches), inFrame(at, surface));
}

void DesktopInput::finger(const SDL_TouchFingerEvent& e, const Surface& surface)
{
    // SDL gives finger positions as fractions of the window, so the drawable's size alone turns
    // them into pixels.
    const Vec2 pixel{e.x * surface.drawable.width, e.y * surface.drawable.height};
    const Phase phase = e.type == SDL_FINGERDOWN ? Phase::Began : e.type == SDL_FINGERMOTION ? Phase::Moved : Phase::Ended;
    m_pointer.finger(phase, static_cast<long>(e.fingerId), surface.fit.toView(pixel), surface.fit.containsPixel(pixel),
                     static_cast<double>(e.timestamp));
}

void DesktopInput::handle(const SDL_Event& e, const Surface& surface)
{
    // Set anew for each event, because a resize or another display changes the ratio.
    m_pointer.setUnitsPerPoint(unitsPerPoint(surface));
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const Vec2 at = windowToView(e.button.x, e.button.y, surface);
        m_pointer.mouse(e.type == SDL_MOUSEBUTTONDOWN ? Phase::Began : Phase::Ended, buttonOf(e.button.button), at,
                        inFrame(at, surface));
        break;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        const Vec2 at = windowToView(e.motion.x, e.motion.y, surface);
        // A motion event is no press or release, so it goes in as Other.
        m_pointer.mouse(Phase::Moved, PointerInput::Button::Other, at, inFrame(at, surface));
        break;
    }
    case SDL_MOUSEWHEEL: wheel(e.wheel, surface); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: finger(e.tfinger, surface); break;
    default: break;
    }
}

} // namespace eng
