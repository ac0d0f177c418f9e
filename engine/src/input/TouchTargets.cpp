/*
 * Enlarges small drawn boxes to a minimum touch size, and gathers touch targets from a scene tree.
 * touchBoxes first grows each box about its centre, then cuts the grown boxes back pair by pair
 * where two of them meet; the results keep the order of the input. collectTouchTargets appends to
 * the caller's list, a parent before its children.
 */
#include "engine/input/TouchTargets.hpp"

#include <algorithm>

#include "engine/scene/Node.hpp"

namespace eng {
namespace {

Rect grown(const Rect& box, Size minimum)
{
    Rect out = box;
    // Half the shortfall goes on each side: a box 20 wide with a minimum of 44 gains 12 left and
    // right. A large enough box gains 0.
    const float addX = std::max(0.0f, minimum.width - box.width()) / 2;
    const float addY = std::max(0.0f, minimum.height - box.height()) / 2;
    out.x0 -= addX;
    out.x1 += addX;
    out.y0 -= addY;
    out.y1 += addY;
    return out;
}

// Stops the margins of a and b halfway across the gap between their drawn boxes, on
// the axis where that gap is wider (the one that leaves both boxes larger).
void split(const Rect& drawnA, const Rect& drawnB, Rect& a, Rect& b)
{
    // A gap is negative where the boxes overlap on that axis. The caller passes only pairs whose
    // drawn boxes do not overlap, so the wider gap is at least zero and the midline cannot cut
    // into a drawn box.
    const float gapX = std::max(drawnB.x0 - drawnA.x1, drawnA.x0 - drawnB.x1);
    const float gapY = std::max(drawnB.y0 - drawnA.y1, drawnA.y0 - drawnB.y1);
    if (gapX >= gapY) {
        const bool aLeft = drawnA.x1 <= drawnB.x0;
        const float mid = aLeft ? (drawnA.x1 + drawnB.x0) / 2 : (drawnB.x1 + drawnA.x0) / 2;
        Rect& left = aLeft ? a : b;
        Rect& right = aLeft ? b : a;
        left.x1 = std::min(left.x1, mid);
        right.x0 = std::max(right.x0, mid);
    } else {
        const bool aBelow = drawnA.y1 <= drawnB.y0;
        const float mid = aBelow ? (drawnA.y1 + drawnB.y0) / 2 : (drawnB.y1 + drawnA.y0) / 2;
        Rect& below = aBelow ? a : b;
        Rect& above = aBelow ? b : a;
        below.y1 = std::min(below.y1, mid);
        above.y0 = std::max(above.y0, mid);
    }
}

} // namespace

bool overlaps(const Rect& a, const Rect& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

std::vector<Rect> touchBoxes(const std::vector<Rect>& drawn, Size minimum)
{
    std::vector<Rect> out;
    out.reserve(drawn.size());
    for (const Rect& box : drawn) out.push_back(grown(box, minimum));
    for (size_t i = 0; i < drawn.size(); ++i) {
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            // Boxes that already overlap as drawn have no gap to divide, so they keep their
            // margins.
            if (overlaps(drawn[i], drawn[j]) || !overlaps(out[i], out[j])) continue;
            split(drawn[i], drawn[j], out[i], out[j]);
        }
    }
    return out;
}

void collectTouchTargets(const Node& root, std::vector<TouchTarget>& out)
{
    // A hidden node leaves out its whole subtree.
    if (!root.isVisible()) return;
    root.touchTargets(out);
    for (const auto& child : root.children()) collectTouchTargets(*child, out);
}

} // namespace eng
