#include "DesktopInput.hpp"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Window coordinates (y down, in screen units) to view units, HiDPI included.
Vec2 windowToView(int x, int y, const DesktopInput::Surface& surface)
{
    int ww = 1, wh = 1;
    SDL_GetWindowSize(surface.window, &ww, &wh);
    const Vec2 pixel{static_cast<float>(x) * surface.drawable.width / static_cast<float>(std::max(1, ww)),
                     static_cast<float>(y) * surface.drawable.height / static_cast<float>(std::max(1, wh))};
    return surface.fit.toView(pixel);
}

bool isPanButton(Uint8 button) { return button == SDL_BUTTON_RIGHT || button == SDL_BUTTON_MIDDLE; }

} // namespace

void DesktopInput::poll() { m_fingers.poll(static_cast<double>(SDL_GetTicks())); }

void DesktopInput::wheel(const SDL_MouseWheelEvent& e, const Surface& surface)
{
    if (e.which == SDL_TOUCH_MOUSEID) return;
    int x = 0, y = 0;
#if SDL_VERSION_ATLEAST(2, 26, 0)
    x = e.mouseX;
    y = e.mouseY;
#else
    SDL_GetMouseState(&x, &y);
#endif
    const Vec2 at = windowToView(x, y, surface);
    if (!surface.fit.containsPixel(surface.fit.toPixels(at))) return;
#if SDL_VERSION_ATLEAST(2, 0, 18)
    float notches = e.preciseY;
#else
    float notches = static_cast<float>(e.y);
#endif
    if (e.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
    if (notches != 0) m_touches.zoomBy(at, std::pow(kWheelStep, notches));
}

void DesktopInput::finger(const SDL_TouchFingerEvent& e, const Surface& surface)
{
    const Vec2 pixel{e.x * surface.drawable.width, e.y * surface.drawable.height};
    const Vec2 at = surface.fit.toView(pixel);
    const double ms = static_cast<double>(e.timestamp);
    const long id = static_cast<long>(e.fingerId);
    if (e.type == SDL_FINGERDOWN) {
        if (surface.fit.containsPixel(pixel)) m_fingers.down(id, at, ms);
    } else if (e.type == SDL_FINGERMOTION) {
        m_fingers.moved(id, at, ms);
    } else {
        m_fingers.up(id, at, ms);
    }
}

void DesktopInput::handle(const SDL_Event& e, const Surface& surface)
{
    const WindowFit& fit = surface.fit;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const Vec2 at = windowToView(e.button.x, e.button.y, surface);
        if (!fit.containsPixel(fit.toPixels(at))) break;
        if (isPanButton(e.button.button)) {
            m_panning = true;
            m_panFrom = at;
            break;
        }
        if (e.button.button != SDL_BUTTON_LEFT) break;
        m_mouseDown = true;
        m_touches.touchBegan(0, at);
        break;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        const Vec2 at = windowToView(e.motion.x, e.motion.y, surface);
        if (m_panning) {
            m_touches.panBy(at - m_panFrom);
            m_panFrom = at;
        }
        if (m_mouseDown) m_touches.touchMoved(0, at);
        break;
    }
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        if (isPanButton(e.button.button)) {
            m_panning = false;
            break;
        }
        if (e.button.button != SDL_BUTTON_LEFT || !m_mouseDown) break;
        m_mouseDown = false;
        m_touches.touchEnded(0, windowToView(e.button.x, e.button.y, surface));
        break;
    case SDL_MOUSEWHEEL: wheel(e.wheel, surface); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: finger(e.tfinger, surface); break;
    default: break;
    }
}

} // namespace eng
