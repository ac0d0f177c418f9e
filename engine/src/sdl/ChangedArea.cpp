/*
 * Converts SDL rectangles to the engine's, lets the engine work out the changed area, and converts
 * the result back.
 */
#include "ChangedArea.hpp"

#include "engine/backend/ChangedArea.hpp"

namespace eng {
namespace {

PixelRect ours(const SDL_Rect& r) { return {r.x, r.y, r.w, r.h}; }

std::vector<PixelRect> ours(const std::vector<SDL_Rect>& rects)
{
    std::vector<PixelRect> out;
    out.reserve(rects.size());
    for (const SDL_Rect& r : rects) out.push_back(ours(r));
    return out;
}

} // namespace

bool changedArea(const std::vector<SDL_Rect>& changed, const std::vector<SDL_Rect>& whole, const SDL_Rect& frame,
                 double mostShare, std::vector<SDL_Rect>* out)
{
    std::vector<PixelRect> area;
    // The PixelRect arguments select the engine's overload, not this function again. On false, out
    // keeps its old contents.
    if (!changedArea(ours(changed), ours(whole), ours(frame), mostShare, &area)) return false;
    out->clear();
    for (const PixelRect& r : area) out->push_back({r.x, r.y, r.w, r.h});
    return true;
}

} // namespace eng
