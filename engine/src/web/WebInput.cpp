#include "WebInput.hpp"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>


// The canvas's rectangle on the page, in CSS pixels: left, top, width, height; then
// its backing store's width and height in device pixels.
EM_JS(void, vt_canvas_rect, (double* out), {
    const canvas = document.getElementById('game');
    const r = canvas.getBoundingClientRect();
    HEAPF64[out >> 3] = r.left;
    HEAPF64[(out >> 3) + 1] = r.top;
    HEAPF64[(out >> 3) + 2] = r.width;
    HEAPF64[(out >> 3) + 3] = r.height;
    HEAPF64[(out >> 3) + 4] = canvas.width;
    HEAPF64[(out >> 3) + 5] = canvas.height;
});

namespace eng {
namespace {

// A wheel's notch is about 100 CSS pixels and zooms by 1.15; a trackpad's pinch sends
// a few pixels at a time, so the same distance zooms more.
constexpr double kWheelPerPixel = 0.0014;
constexpr double kPinchPerPixel = 0.01;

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
        bool inFrame = false;
        const Vec2 at = input->toView(static_cast<double>(t.clientX), static_cast<double>(t.clientY), &inFrame);
        input->finger(phase, t.identifier, at, inFrame);
    }
    // True: the browser sends no mouse events for this touch, and does not scroll.
    return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* user)
{
    auto* input = static_cast<WebInput*>(user);
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && event->button > 2) return EM_FALSE;
    const WebInput::Phase phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN   ? WebInput::Phase::Began
                                  : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? WebInput::Phase::Moved
                                                                       : WebInput::Phase::Ended;
    bool inFrame = false;
    const Vec2 at = input->toView(static_cast<double>(event->clientX), static_cast<double>(event->clientY), &inFrame);
    input->mouse(phase, event->button, at, inFrame);
    return EM_TRUE;
}

EM_BOOL onWheel(int /*type*/, const EmscriptenWheelEvent* event, void* user)
{
    auto* input = static_cast<WebInput*>(user);
    // Lines and pages are rare (some mice on some systems): count them as notches.
    const double perUnit = event->deltaMode == DOM_DELTA_PIXEL ? 1.0 : event->deltaMode == DOM_DELTA_LINE ? 33.0 : 400.0;
    const EmscriptenMouseEvent& m = event->mouse;
    bool inFrame = false;
    const Vec2 at = input->toView(static_cast<double>(m.clientX), static_cast<double>(m.clientY), &inFrame);
    input->wheel(event->deltaY * perUnit, m.ctrlKey != 0, at, inFrame);
    // True: the page neither scrolls nor zooms itself.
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
    emscripten_set_wheel_callback(canvas, this, EM_FALSE, onWheel);
    // Moves and the release are watched on the whole page: a drag may leave the canvas.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, onMouse);
}

Vec2 WebInput::toView(double x, double y, bool* inFrame)
{
    double rect[6] = {0, 0, 1, 1, 1, 1};
    vt_canvas_rect(rect);
    // CSS pixels to the canvas's backing pixels, then through the frame's fit.
    const Vec2 pixel{static_cast<float>((x - rect[0]) * rect[4] / std::max(1.0, rect[2])),
                     static_cast<float>((y - rect[1]) * rect[5] / std::max(1.0, rect[3]))};
    if (inFrame) *inFrame = m_fit.containsPixel(pixel);
    m_pointer.setUnitsPerPoint(static_cast<float>(rect[4] / std::max(1.0, rect[2])) / std::max(1e-6f, m_fit.scaleX));
    return m_fit.toView(pixel);
}

void WebInput::poll() { m_pointer.poll(emscripten_get_now()); }

void WebInput::finger(Phase phase, long identifier, Vec2 at, bool inFrame)
{
    m_pointer.finger(phase, identifier, at, inFrame, emscripten_get_now());
}

void WebInput::mouse(Phase phase, int button, Vec2 at, bool inFrame)
{
    const PointerInput::Button which = button == 0 ? PointerInput::Button::Left
                                       : button <= 2 ? PointerInput::Button::Pan
                                                     : PointerInput::Button::Other;
    m_pointer.mouse(phase, which, at, inFrame);
}

void WebInput::wheel(double deltaY, bool pinch, Vec2 at, bool inFrame)
{
    if (deltaY == 0 || !std::isfinite(deltaY)) return;
    const double factor = std::exp(-deltaY * (pinch ? kPinchPerPixel : kWheelPerPixel));
    m_pointer.wheel(at, static_cast<float>(factor), inFrame);
}

} // namespace eng
