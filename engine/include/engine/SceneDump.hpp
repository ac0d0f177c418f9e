#pragma once
// The scene tree as a JSON value, the same bytes wherever it is asked for: the
// runner's `dump` line and the browser page's test hook both print it.
#include "engine/Json.hpp"

namespace eng {

class Director;
class Node;

// One node and its children, in drawing order (the fields are in docs/runner.md).
void writeNode(JsonWriter& json, const Node& node);
// A list from the running scene down to the scenes stacked under it, each
// {"scene": class name, "tree": node}.
void writeSceneStack(JsonWriter& json, const Director& director);

} // namespace eng
