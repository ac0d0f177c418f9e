/*
 * Writes scenes, nodes and settings as JSON into a writer the caller has already opened.
 * writeSceneStack emits an array with one object per scene, whose tree comes from writeNode
 * calling itself for each child. The functions emit values only, so inside an object the caller
 * must write the key first.
 */
#include "engine/runner/SceneDump.hpp"

#include "engine/scene/Director.hpp"
#include "engine/scene/Node.hpp"
#include "engine/store/SettingsStore.hpp"

namespace eng {

void writeNode(JsonWriter& json, const Node& node)
{
    json.beginObject();
    json.field("name", node.name());
    json.field("type", node.kind());
    // The node adds its own fields to the object that is still open, so it must close whatever it
    // opens.
    node.describe(json);
    json.field("x", node.position().x).field("y", node.position().y);
    json.field("sx", node.scaleX()).field("sy", node.scaleY());
    json.field("rot", node.rotation());
    json.field("opacity", static_cast<int>(node.opacity()));
    json.field("visible", node.isVisible());
    json.field("z", node.z());
    const Rect box = node.worldBox();
    json.key("box").beginArray().value(box.x0).value(box.y0).value(box.x1).value(box.y1).endArray();
    json.key("children").beginArray();
    for (const auto& child : node.children()) writeNode(json, *child);
    json.endArray();
    json.endObject();
}

void writeSceneStack(JsonWriter& json, const Director& director)
{
    json.beginArray();
    for (Scene* scene : director.sceneStack()) {
        json.beginObject();
        json.field("scene", scene->className());
        json.key("tree");
        writeNode(json, *scene);
        json.endObject();
    }
    json.endArray();
}

void writeSettings(JsonWriter& json, const SettingsStore& settings)
{
    json.beginObject();
    for (const SettingsEntry& entry : settings.entries()) {
        json.key(entry.key);
        // Flags are stored as integers; any non-zero value is written as true.
        if (entry.isBool) {
            json.value(entry.value != 0);
        } else {
            json.value(entry.value);
        }
    }
    json.endObject();
}

} // namespace eng
