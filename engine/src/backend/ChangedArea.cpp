/*
 * Reduces the changed rectangles of a frame to a few that do not overlap, each holding in full any
 * whole rectangle it touches. Everything is clipped to the frame first, then grown and merged
 * until stable. The answer is false, with the output left alone, when too many rectangles or too
 * much of the frame remain.
 */
#include "engine/backend/ChangedArea.hpp"

#include <algorithm>

namespace eng {
namespace {

bool overlaps(const PixelRect& a, const PixelRect& b)
{
    // Strict comparisons: rectangles that only share an edge, such as x 0 to 10 and x 10 to 20, do
    // not overlap and stay apart.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool contains(const PixelRect& outer, const PixelRect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

PixelRect unite(const PixelRect& a, const PixelRect& b)
{
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool clipped(const PixelRect& r, const PixelRect& frame, PixelRect* out)
{
    const int x0 = std::max(r.x, frame.x), y0 = std::max(r.y, frame.y);
    const int x1 = std::min(r.x + r.w, frame.x + frame.w), y1 = std::min(r.y + r.h, frame.y + frame.h);
    if (x1 <= x0 || y1 <= y0 || r.w <= 0 || r.h <= 0) return false;
    *out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

} // namespace

bool changedArea(const std::vector<PixelRect>& changed, const std::vector<PixelRect>& whole, const PixelRect& frame,
                 double mostShare, std::vector<PixelRect>* out)
{
    std::vector<PixelRect> copies;
    for (const PixelRect& r : whole) {
        PixelRect c;
        if (clipped(r, frame, &c)) copies.push_back(c);
    }
    std::vector<PixelRect> area;
    for (const PixelRect& r : changed) {
        PixelRect c;
        if (clipped(r, frame, &c)) area.push_back(c);
    }
    // Grow and merge until nothing changes; each pass either stops or removes a
    // rectangle or grows one, so this ends.
    for (bool grew = true; grew;) {
        grew = false;
        for (PixelRect& a : area) {
            for (const PixelRect& c : copies) {
                // A change at 0,0 of 10 by 10 touching a whole one at 5,5 of 20 by 20 becomes 0,0
                // of 25 by 25. Without the contains test it would count as grown on every pass and
                // the loop would not end.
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
                    // The next rectangle slides into place j, so j stays. The grown one may now
                    // touch a copy or an earlier rectangle, hence another pass.
                    area.erase(area.begin() + static_cast<long>(j));
                    grew = true;
                } else {
                    ++j;
                }
            }
        }
    }
    if (area.size() > kMostChangedRectangles) return false;
    // Nothing overlaps by now, so no pixel is counted twice.
    double covered = 0;
    for (const PixelRect& a : area) covered += double(a.w) * double(a.h);
    if (covered > mostShare * double(frame.w) * double(frame.h)) return false;
    *out = std::move(area);
    return true;
}

} // namespace eng
