#pragma once
// Playing a level from a test: where to tap to find an object or to miss them all,
// and tapping a node where it is drawn. Points are chosen from the live boxes, inside
// the play area and clear of every other object and every button that could take the
// touch first.
#include <optional>
#include <string>
#include <vector>

#include "GameHarness.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Button.hpp"
#include "engine/scene/ParticleSystem.hpp"
#include "level/Phase.hpp"
#include "tools/randomplayer/FreePoint.hpp"

namespace test {

inline eng::Vec2 centre(const eng::Rect& r) { return centreOf(r); }

inline void tapNode(Game& game, const eng::Node* node)
{
    ASSERT_NE(node, nullptr);
    const eng::Vec2 at = centre(node->worldBox());
    game.tap(at.x, at.y);
}

using randomplayer::collectButtonBoxes;

// A point inside `area` (and the play area) outside every box in `avoid`, as near the
// area's centre as a 2-unit grid allows.
inline std::optional<eng::Vec2> freePoint(const level::Phase& level, eng::Rect area, const std::vector<eng::Rect>& avoid)
{
    area.x0 = std::max(area.x0, 1.0f);
    area.x1 = std::min(area.x1, 1024 * level.Scale_X - 1);
    area.y0 = std::max(area.y0, level::kPlayAreaBottom * level.Scale_Y + 1);
    area.y1 = std::min(area.y1, level::kPlayAreaTop * level.Scale_Y - 1);
    return randomplayer::freePoint(area, avoid);
}

// Boxes a tap must avoid: the objects except `except`, the more-games button and
// every button that can be hit.
inline std::vector<eng::Rect> obstacles(const level::Phase& level, int except)
{
    std::vector<eng::Rect> boxes;
    for (int k = 1; k <= level::kObjects; ++k) {
        if (k != except) boxes.push_back(level.search().Finding_Obj_sp(k)->worldBox());
    }
    boxes.push_back(level.Moregames_sp()->worldBox());
    if (const eng::Node* root = level.parent()) collectButtonBoxes(*root, boxes);
    return boxes;
}

// Taps object k where only it can be hit. Fails the test when there is no such point.
inline void findObject(Game& game, level::Phase& level, int k)
{
    const std::optional<eng::Vec2> at = freePoint(level, level.search().Finding_Obj_sp(k)->worldBox(), obstacles(level, k));
    ASSERT_TRUE(at.has_value()) << level.className() << " object " << k << " cannot be tapped alone";
    game.tap(at->x, at->y);
}

// Taps the play area where nothing can be hit: a wrong touch.
inline void miss(Game& game, level::Phase& level)
{
    const std::optional<eng::Vec2> at = freePoint(level, {0, 0, 1024 * level.Scale_X, 768 * level.Scale_Y}, obstacles(level, 0));
    ASSERT_TRUE(at.has_value());
    game.tap(at->x, at->y);
}

// Finds the ten objects at one instant, in opening order.
inline void solve(Game& game, level::Phase& level)
{
    for (int k = 1; k <= level::kObjects; ++k) findObject(game, level, k);
}

inline std::vector<const eng::ParticleSystem*> particlesOf(const level::Phase& level, const std::string& file)
{
    std::vector<const eng::ParticleSystem*> found;
    for (const auto& child : level.children()) {
        auto* p = dynamic_cast<const eng::ParticleSystem*>(child.get());
        if (p && p->file() == file) found.push_back(p);
    }
    return found;
}

inline size_t countOf(const std::vector<std::string>& texts, const std::string& text)
{
    return static_cast<size_t>(std::count(texts.begin(), texts.end(), text));
}

// Output lines from line `from` on that contain every one of the fragments.
inline size_t countLines(const Game& game, size_t from, std::initializer_list<std::string> fragments)
{
    const std::vector<std::string> all = game.lines();
    size_t count = 0;
    for (size_t i = from; i < all.size(); ++i) {
        bool match = true;
        for (const std::string& f : fragments) match = match && all[i].find(f) != std::string::npos;
        count += match ? 1 : 0;
    }
    return count;
}

// The file of every effect played, in order.
inline std::vector<std::string> effectsPlayed(const Game& game)
{
    std::vector<std::string> files;
    const std::string marker = "\"file\":\"";
    for (const std::string& line : game.linesWith({"\"op\":\"effect_play\""})) {
        const size_t at = line.find(marker) + marker.size();
        files.push_back(line.substr(at, line.find('"', at) - at));
    }
    return files;
}

} // namespace test
