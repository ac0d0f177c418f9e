#include "WebInput.hpp"

#include <emscripten/em_js.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "engine/Director.hpp"

// The canvas's rectangle on the page, in CSS pixels: left, top, width, height.
EM_JS(void, vt_canvas_rect, (double* out), {
    const r = document.getElementById('game').getBoundingClientRect();
    HEAPF64[out >> 3] = r.left;
    HEAPF64[(out >> 3) + 1] = r.top;
    HEAPF64[(out >> 3) + 2] = r.width;
    HEAPF64[(out >> 3) + 3] = r.height;
});

namespace eng {
namespace {

// A cancelled touch ends outside the view, so no button under it runs its action.
constexpr Vec2 kOutside{-100000, -100000};

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* user)
{
    auto* input = static_cast<WebInput*>(user);
    const WebInput::Phase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? WebInput::Phase::Began
                                  : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? WebInput::Phase::Moved
                                  : type == EMSCRIPTEN_EVENT_TOUCHEND  ? WebInput::Phase::Ended
                                                                       : WebInput::Phase::Cancelled;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& t = event->touches[i];
        if (!t.isChanged) continue;
        input->finger(phase, t.identifier, input->toView(static_cast<double>(t.clientX), static_cast<double>(t.clientY)));
    }
    // True: the browser sends no mouse events for this touch, and does not scroll.
    return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* user)
{
    auto* input = static_cast<WebInput*>(user);
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && event->button != 0) return EM_FALSE;
    const WebInput::Phase phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN   ? WebInput::Phase::Began
                                  : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? WebInput::Phase::Moved
                                                                       : WebInput::Phase::Ended;
    input->mouse(phase, input->toView(static_cast<double>(event->clientX), static_cast<double>(event->clientY)));
    return EM_TRUE;
}

} // namespace

void WebInput::attach()
{
    const char* canvas = "#game";
    emscripten_set_touchstart_callback(canvas, this, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_FALSE, onTouch);
    emscripten_set_touchend_callback(canvas, this, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_FALSE, onTouch);
    emscripten_set_mousedown_callback(canvas, this, EM_FALSE, onMouse);
    // Moves and the release are watched on the whole page: a drag may leave the canvas.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, onMouse);
}

Vec2 WebInput::toView(double x, double y) const
{
    double rect[4] = {0, 0, 1, 1};
    vt_canvas_rect(rect);
    const Size view = m_director.visibleSize();
    const double fx = view.width / std::max(1.0, rect[2]);
    const double fy = view.height / std::max(1.0, rect[3]);
    return {static_cast<float>((x - rect[0]) * fx), static_cast<float>(view.height - (y - rect[1]) * fy)};
}

// While a scene change waits for its pack (between handlers, a pending change is a held
// one) the game gets no touch: the player sees a progress bar, and a touch then is lost
// as one on a frozen screen would be.
void WebInput::finger(Phase phase, long identifier, Vec2 at)
{
    const bool held = m_director.hasPendingChange();
    if (phase == Phase::Began) {
        if (held) return;
        // Touch 0 is the mouse; fingers take the lowest free number from 1.
        int id = 1;
        while (std::any_of(m_fingers.begin(), m_fingers.end(), [id](const auto& f) { return f.second == id; })) ++id;
        m_fingers[identifier] = id;
        m_touches.touchBegan(id, at);
        return;
    }
    auto it = m_fingers.find(identifier);
    if (it == m_fingers.end()) return;
    if (phase == Phase::Moved) {
        if (!held) m_touches.touchMoved(it->second, at);
        return;
    }
    if (!held) m_touches.touchEnded(it->second, phase == Phase::Cancelled ? kOutside : at);
    m_fingers.erase(it);
}

void WebInput::mouse(Phase phase, Vec2 at)
{
    const bool held = m_director.hasPendingChange();
    if (phase == Phase::Began) {
        if (held) return;
        m_mouseDown = true;
        m_touches.touchBegan(0, at);
    } else if (phase == Phase::Moved) {
        if (m_mouseDown && !held) m_touches.touchMoved(0, at);
    } else if (m_mouseDown) {
        m_mouseDown = false;
        if (!held) m_touches.touchEnded(0, at);
    }
}

} // namespace eng
