#pragma once
// Targets a fingertip can hit: a target drawn smaller than the minimum touch size
// answers within an invisible margin around it, grown about its centre to that size.
// Where two margins would overlap, both stop halfway between the drawn boxes, so a
// margin never takes a touch from a neighbour; boxes drawn overlapping keep their
// overlap (the order of the hit test decides there, as before). A touch inside any
// drawn box is decided by the drawn boxes alone, so a tap that hit one still hits it.
#include <string>
#include <vector>

#include "engine/core/Types.hpp"

namespace eng {

// The boxes that answer a touch, one per drawn box, in the same order and units.
std::vector<Rect> touchBoxes(const std::vector<Rect>& drawn, Size minimum);

// Whether two boxes share more than an edge.
bool overlaps(const Rect& a, const Rect& b);

// A target as a screen reports it to the page's tests: what is drawn and what answers
// a touch, in view units.
struct TouchTarget {
    std::string name;
    Rect drawn;
    Rect touch;
};

class Node;
// The targets of a node and of every shown node under it, in drawing order.
void collectTouchTargets(const Node& root, std::vector<TouchTarget>& out);

} // namespace eng
