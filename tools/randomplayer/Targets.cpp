/*
 * Turns the scene graph into rectangles for the random player to touch. One path walks the whole
 * node tree and gathers each touchable box that shows in the view; the other looks at the scene's
 * class name and picks the box that moves the game on, with its own rules inside a level. Both
 * hand back an empty vector when nothing fits, and the player then touches anywhere or waits. The
 * choices draw from the caller's Random, so adding, dropping or reordering a draw changes every
 * later step of a seed.
 */
#include "tools/randomplayer/Targets.hpp"

#include <algorithm>
#include <string_view>

#include "engine/scene/Button.hpp"
#include "engine/scene/Label.hpp"
#include "engine/scene/ParticleSystem.hpp"
#include "engine/scene/Sprite.hpp"
#include "game/Globals.hpp"
#include "level/Phase.hpp"

namespace randomplayer {
namespace {

// Cuts the box in place, even when the answer is false. A box from x 1100 to 1200 in a view 1024
// wide ends as 1100 to 1024, so x1 > x0 fails and it counts as off the screen.
bool clip(eng::Rect& box, eng::Size view)
{
    box.x0 = std::max(box.x0, 0.0f);
    box.y0 = std::max(box.y0, 0.0f);
    box.x1 = std::min(box.x1, view.width);
    box.y1 = std::min(box.y1, view.height);
    return box.x1 > box.x0 && box.y1 > box.y0;
}

bool isTouchable(const eng::Node& node)
{
    return dynamic_cast<const eng::Sprite*>(&node) || dynamic_cast<const eng::ImageButton*>(&node) ||
           dynamic_cast<const eng::Label*>(&node) || dynamic_cast<const eng::ParticleSystem*>(&node);
}

void collect(const eng::Node& node, eng::Size view, std::vector<eng::Rect>& out)
{
    // A node of another type adds no box itself, but its children are still visited.
    if (isTouchable(node)) {
        eng::Rect box = node.worldBox();
        if (clip(box, view)) out.push_back(box);
    }
    for (const auto& child : node.children()) collect(*child, view, out);
}

// The box of a named node that can take a touch now, if any.
void addNamed(const eng::Scene& scene, std::string_view name, std::vector<eng::Rect>& out)
{
    const eng::Node* node = scene.findByName(name);
    if (!node) return;
    if (auto* button = dynamic_cast<const eng::ImageButton*>(node); button && !button->canBeHit()) return;
    const eng::Rect box = node->worldBox();
    if (box.x1 > box.x0 && box.y1 > box.y0) out.push_back(box);
}

void forwardInLevel(const eng::Scene& scene, const level::Phase& level, Random& random, std::vector<eng::Rect>& out)
{
    // A popup first: whatever is open covers the scene.
    if (level.Gameover_sp()) {
        addNamed(scene, random.chance(0.7) ? "Pause_Restart_item" : "Pause_Home_item", out);
        return;
    }
    // A closed popup is moved far off the screen, not removed.
    const float right = level.Scale_X * 1024;
    // A popup whose left edge is at or past the scaled width of 1024 counts as closed; with
    // Scale_X 1 that is x >= 1024.
    if (level.hints().Out_Of_Hint_item() && level.hints().Out_Of_Hint_item()->worldBox().x0 < right) {
        addNamed(scene, random.chance(0.8) ? "Pause_Resume_item" : "Out_Of_Hint_Home_item", out);
        return;
    }
    if (level.pauseMenu().Pause_Bg_item() && level.pauseMenu().Pause_Bg_item()->worldBox().x0 < right) {
        addNamed(scene, random.chance(0.85) ? "Pause_Resume_item" : "Pause_Restart_item", out);
        return;
    }
    // Now and then a hint or the pause button, so that their popups come up as well.
    const double r = random.unit();
    // One draw decides both cases: 0.05 asks for a hint, 0.12 pauses, and 0.13 or more goes on to
    // the objects. If the chosen button cannot be hit, the result stays empty rather than falling
    // through.
    if (r < 0.1) return addNamed(scene, "Hint_item", out);
    if (r < 0.13) return addNamed(scene, "Pause_item", out);
    for (size_t k = 1; k <= level::kObjects; ++k) {
        // Object numbers start at 1. The first five count as open without asking; later ones
        // depend on the search.
        const bool open = k <= 5 || level.search().Is_Obj_Open(k);
        if (open && level.search().Is_Obj_Found(k) == 0) out.push_back(level.search().Finding_Obj_sp(k)->worldBox());
    }
    // The player touches the first box, so without this pick it would find the objects in number
    // order. The box is copied before the vector that holds it is replaced.
    if (out.size() > 1) {
        const eng::Rect one = out[static_cast<size_t>(random.below(static_cast<long>(out.size())))];
        out = {one};
    }
}

} // namespace

std::vector<eng::Rect> liveBoxes(const eng::Scene& scene, eng::Size view)
{
    std::vector<eng::Rect> boxes;
    collect(scene, view, boxes);
    return boxes;
}

// With margin 0.2, a box from x 100 to 200 gives points from 120 to 180; at 0.5 only the centre is
// left.
eng::Vec2 pointIn(Random& random, const eng::Rect& box, float margin)
{
    const float mx = (box.x1 - box.x0) * margin;
    const float my = (box.y1 - box.y0) * margin;
    return {random.uniform(box.x0 + mx, box.x1 - mx), random.uniform(box.y0 + my, box.y1 - my)};
}

std::vector<eng::Rect> forwardBoxes(const eng::Scene& scene, Random& random)
{
    std::vector<eng::Rect> out;
    const std::string& name = scene.className();
    if (name == "MainScreen") {
        addNamed(scene, random.chance(0.93) ? "Touch_area_sp.2" : "Touch_area_sp.3", out);
    } else if (name == "Exit_File") {
        addNamed(scene, random.chance(0.6) ? "Exit_No_btn" : "Exit_Yes_btn", out);
    } else if (name == "Level_Screen") {
        // Clamped so that the range below is never empty and the name suffix stays within 1 to 5.
        // With 3 open, case 3 is picked about 73% of the time: 0.6 plus a third of the remaining
        // 0.4.
        const long open = std::clamp(Get_Level_No, 1, 5);
        // The highest open case most of the time, so that play moves up the cases.
        const long k = random.chance(0.6) ? open : random.between(1, open);
        addNamed(scene, random.chance(0.9) ? "Touch_area_sp." + std::to_string(k) : "Touch_area_sp.7", out);
    } else if (name == "Select_File") {
        addNamed(scene, random.chance(0.5) ? "Cops_sp" : "Fbi_sp", out);
    } else if (name == "Level_Complite_Screen") {
        addNamed(scene, random.chance(0.8) ? "Next_lvl_btn" : "Home_btn", out);
    } else if (const auto* level = dynamic_cast<const level::Phase*>(scene.screen())) {
        forwardInLevel(scene, *level, random, out);
    }
    return out;
}

} // namespace randomplayer
