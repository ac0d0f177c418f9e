/*
 * Collects the names of the pictures used by every scene the director holds: those on the stack,
 * the one fading out and the one still pending. Hidden nodes count too, as visibility is not
 * looked at.
 */
#include <set>
#include <string>

#include "engine/backend/Canvas.hpp"
#include "engine/scene/Button.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Sprite.hpp"

namespace eng {
namespace {

void collect(const Node& node, std::set<std::string, std::less<>>& out)
{
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) {
        out.insert(sprite->picture());
    } else if (const auto* button = dynamic_cast<const ImageButton*>(&node)) {
        // Both faces are named, whichever shows now, so a press needs no picture missing from the
        // set.
        out.insert(button->normalPicture());
        out.insert(button->pressedPicture());
    }
    for (const auto& child : node.children()) collect(*child, out);
}

} // namespace

std::set<std::string, std::less<>> picturesInUse(const Director& director)
{
    std::set<std::string, std::less<>> names;
    for (const Scene* scene : director.sceneStack()) collect(*scene, names);
    if (const Scene* out = director.fadingOutScene()) collect(*out, names);
    if (const Scene* next = director.pendingScene()) collect(*next, names);
    return names;
}

} // namespace eng
