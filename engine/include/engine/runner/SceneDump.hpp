#pragma once
// The scene tree and the stored settings as JSON values, the same bytes wherever they
// are asked for: the runner's `dump` and `state` lines and the browser page's test
// hooks all print them.
#include "engine/core/Json.hpp"

namespace eng {

class Director;
class Node;
class SettingsStore;

// One node and its children, in drawing order (the fields are in docs/runner.md).
void writeNode(JsonWriter& json, const Node& node);
// A list from the running scene down to the scenes stacked under it, each
// {"scene": class name, "tree": node}.
void writeSceneStack(JsonWriter& json, const Director& director);
// The stored settings as one object, each key with its value (booleans as true/false).
void writeSettings(JsonWriter& json, const SettingsStore& settings);

} // namespace eng
