#include "DesktopInput.hpp"

#include <algorithm>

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

} // namespace

int DesktopInput::fingerId(SDL_FingerID finger)
{
    auto it = m_fingers.find(finger);
    if (it != m_fingers.end()) return it->second;
    int id = 1;
    for (const auto& [f, used] : m_fingers) id = std::max(id, used + 1);
    m_fingers.emplace(finger, id);
    return id;
}

void DesktopInput::handle(const SDL_Event& e, const Surface& surface)
{
    const WindowFit& fit = surface.fit;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN: {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        const Vec2 at = windowToView(e.button.x, e.button.y, surface);
        if (!fit.containsPixel(fit.toPixels(at))) break;
        m_mouseDown = true;
        m_touches.touchBegan(0, at);
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) break;
        m_touches.touchMoved(0, windowToView(e.motion.x, e.motion.y, surface));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m_mouseDown) break;
        m_mouseDown = false;
        m_touches.touchEnded(0, windowToView(e.button.x, e.button.y, surface));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const Vec2 pixel{e.tfinger.x * surface.drawable.width, e.tfinger.y * surface.drawable.height};
        const Vec2 at = fit.toView(pixel);
        if (e.type == SDL_FINGERDOWN) {
            if (!fit.containsPixel(pixel)) break;
            m_touches.touchBegan(fingerId(e.tfinger.fingerId), at);
        } else if (!m_fingers.count(e.tfinger.fingerId)) {
            break;
        } else if (e.type == SDL_FINGERMOTION) {
            m_touches.touchMoved(fingerId(e.tfinger.fingerId), at);
        } else {
            m_touches.touchEnded(fingerId(e.tfinger.fingerId), at);
            m_fingers.erase(e.tfinger.fingerId);
        }
        break;
    }
    default: break;
    }
}

} // namespace eng
