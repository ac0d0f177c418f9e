/*
 * Works out which parts of a frame to present again. Changed rectangles are clipped to the frame,
 * then grown to contain each "whole" rectangle they overlap and merged with each other; growth can
 * cause new overlaps, so this repeats until stable. On success the result is a set of rectangles
 * that do not overlap, empty if nothing changed inside the frame. False tells the caller to
 * present the whole frame and leaves *out untouched.
 */
#include "ChangedArea.hpp"

#include <algorithm>

namespace eng {
namespace {

// More rectangles than this are presented as one whole frame.
constexpr size_t kMostRectangles = 16;

bool overlaps(const SDL_Rect& a, const SDL_Rect& b)
{
    // Strict comparisons: rectangles sharing only an edge, such as x 0 to 10 and x 10 to 15, do
    // not overlap and stay separate.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool contains(const SDL_Rect& outer, const SDL_Rect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b)
{
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool clipped(const SDL_Rect& r, const SDL_Rect& frame, SDL_Rect* out)
{
    return SDL_IntersectRect(&r, &frame, out) == SDL_TRUE;
}

} // namespace

bool changedArea(const std::vector<SDL_Rect>& changed, const std::vector<SDL_Rect>& whole, const SDL_Rect& frame,
                 double mostShare, std::vector<SDL_Rect>* out)
{
    std::vector<SDL_Rect> copies;
    for (const SDL_Rect& r : whole) {
        SDL_Rect c;
        if (clipped(r, frame, &c)) copies.push_back(c);
    }
    std::vector<SDL_Rect> area;
    for (const SDL_Rect& r : changed) {
        SDL_Rect c;
        if (clipped(r, frame, &c)) area.push_back(c);
    }
    // Grow and merge until nothing changes; each pass either stops or removes a
    // rectangle or grows one, so this ends.
    for (bool grew = true; grew;) {
        grew = false;
        for (SDL_Rect& a : area) {
            for (const SDL_Rect& c : copies) {
                if (overlaps(a, c) && !contains(a, c)) {
                    a = unite(a, c);
                    grew = true;
                }
            }
        }
        for (size_t i = 0; i < area.size(); ++i) {
            for (size_t j = i + 1; j < area.size();) {
                if (overlaps(area[i], area[j])) {
                    area[i] = unite(area[i], area[j]);
                    // The next rectangle slides into position j, so j must not advance. The grown
                    // area[i] may now overlap one already passed, which the next pass picks up.
                    area.erase(area.begin() + static_cast<long>(j));
                    grew = true;
                } else {
                    ++j;
                }
            }
        }
    }
    if (area.size() > kMostRectangles) return false;
    double covered = 0;
    for (const SDL_Rect& a : area) covered += double(a.w) * double(a.h);
    // No overlaps remain, so no pixel is counted twice. With a share of 0.5 and a 100 by 100
    // frame, 5000 covered pixels still pass and 5001 do not.
    if (covered > mostShare * double(frame.w) * double(frame.h)) return false;
    *out = std::move(area);
    return true;
}

} // namespace eng
