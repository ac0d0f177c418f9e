// A still scene costs a step almost nothing: the loop neither walks nor records it,
// and presents nothing. Any one change to it, through any setter, a running action,
// a zoom or a fade, is drawn on the next step it shows in, and what the window then shows is the
// frame drawn whole; a live effect is drawn on every step while it lasts.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "WindowHarness.hpp"
#include "engine/input/Zoom.hpp"
#include "engine/scene/Action.hpp"
#include "engine/scene/Button.hpp"
#include "engine/scene/Label.hpp"
#include "engine/scene/ParticleSystem.hpp"
#include "engine/scene/Sprite.hpp"

namespace {

// Nodes of our own in a scene of our own: two overlapping pictures (`front` over
// `back`), a label, a button, a picture in a zoomed part (zoomed 2x, so that it may
// also pan) and a group to add to.
struct Stage {
    eng::Sprite* back = nullptr;
    eng::Sprite* front = nullptr;
    eng::Label* label = nullptr;
    eng::ImageButton* button = nullptr;
    eng::Sprite* zoomed = nullptr;
    eng::Node* group = nullptr;
    eng::Zoom* zoom = nullptr;
};

Stage buildStage(eng::Director& director, eng::Zoom& zoom)
{
    zoom = eng::Zoom({0, 0, 1024, 768});
    zoom.zoomAbout({200, 600}, 2);
    auto scene = std::make_unique<eng::Scene>("Still");
    auto* layer = scene->addChild(std::make_unique<eng::Layer>());
    Stage s;
    s.zoom = &zoom;
    s.zoomed = layer->addChild(std::make_unique<eng::Sprite>("Case_4.png"));
    s.zoomed->setPosition({150, 600});
    s.zoomed->setZoom(&zoom);
    s.back = layer->addChild(std::make_unique<eng::Sprite>("Case_1.png"));
    s.back->setPosition({600, 400});
    s.front = layer->addChild(std::make_unique<eng::Sprite>("Case_2.png"));
    s.front->setPosition({640, 420});
    s.label = layer->addChild(std::make_unique<eng::Label>(
        eng::LabelDef{.font = "COASBL_.TTF", .size = 30, .text = "01:00", .color = eng::Color::white()}));
    s.label->setPosition({200, 150});
    auto* buttons = layer->addChild(std::make_unique<eng::ButtonGroup>());
    s.button = buttons->addButton(std::make_unique<eng::ImageButton>("Case_3.png", "Case_5.png"));
    s.button->setPosition({850, 150});
    s.group = layer->addChild(std::make_unique<eng::Node>());
    director.replaceScene(std::move(scene));
    director.applyPendingChange();
    return s;
}

struct Change {
    const char* what;
    std::function<void(Stage&, eng::Director&)> make;
    int steps = 1; // until it shows
};

const Change kChanges[] = {
    {"position", [](Stage& s, eng::Director&) { s.front->setPosition(s.front->position() + eng::Vec2{9, 0}); }},
    {"scale", [](Stage& s, eng::Director&) { s.front->setScale(1.3f); }},
    {"scale along one axis", [](Stage& s, eng::Director&) { s.front->setScale(1, 0.6f); }},
    {"rotation", [](Stage& s, eng::Director&) { s.front->setRotation(25); }},
    {"opacity", [](Stage& s, eng::Director&) { s.front->setOpacity(90); }},
    {"visibility", [](Stage& s, eng::Director&) { s.front->setVisible(false); }},
    {"flip", [](Stage& s, eng::Director&) { s.front->setFlipAngle(60); }},
    {"picture", [](Stage& s, eng::Director&) { s.front->setPicture("Case_3.png"); }},
    {"text", [](Stage& s, eng::Director&) { s.label->setText("00:59"); }},
    {"z order", [](Stage& s, eng::Director&) { s.back->setZ(1); }},
    {"button pressed", [](Stage& s, eng::Director&) { s.button->setSelected(true); }},
    {"zoom left", [](Stage& s, eng::Director&) { s.zoomed->setZoom(nullptr); }},
    {"child added",
     [](Stage& s, eng::Director&) { s.group->addChild(std::make_unique<eng::Sprite>("CloseNormal.png"))->setPosition({400, 650}); }},
    {"zoomed further", [](Stage& s, eng::Director&) { s.zoom->zoomAbout({200, 600}, 1.2f); }},
    {"panned", [](Stage& s, eng::Director&) { s.zoom->panBy({30, 0}); }},
    {"zoom reset", [](Stage& s, eng::Director&) { s.zoom->reset(); }},
    {"zoom replaced", [](Stage& s, eng::Director&) { *s.zoom = eng::Zoom({0, 0, 1024, 768}); }},
    {"running action", [](Stage& s, eng::Director&) { s.front->runAction(eng::moveTo(1, {300, 300})); }},
    {"fade to another scene",
     [](Stage&, eng::Director& d) { d.replaceSceneWithFade(std::make_unique<eng::Scene>("Next"), 1); },
     2}, // its first step is the old scene not darkened yet
};

const eng::RendererChoice kRenderers[] = {eng::RendererChoice::Software, eng::RendererChoice::Accelerated};

// Steps the window until its frames are still, and says whether they became so: five
// steps in a row that neither look at the scene nor present anything, within the 2 s
// that a zoomed part's picture is kept after a pan.
bool settlesStill(eng::DesktopSession& session)
{
    for (int step = 0, still = 0; step < 200; ++step) {
        const long looked = session.statistics().looked, presents = session.canvas().presents();
        session.frames(1);
        const bool looks = session.statistics().looked != looked || session.canvas().presents() != presents;
        still = looks ? 0 : still + 1;
        if (still == 5) return true;
    }
    return false;
}

TEST(StillScene, EveryChangeAloneIsDrawnOnTheNextStep)
{
    for (const eng::RendererChoice renderer : kRenderers) {
        const bool software = renderer == eng::RendererChoice::Software;
        SCOPED_TRACE(software ? "software" : "accelerated");
        eng::Zoom zoom; // outlives the window's scenes, whose nodes point at it
        test::Window window({.renderer = renderer});
        ASSERT_TRUE(window.started());
        if (!software && window.session().usesSoftwareRenderer()) continue;
        eng::DesktopSession& session = window.session();
        for (const Change& change : kChanges) {
            SCOPED_TRACE(change.what);
            Stage stage = buildStage(window.director(), zoom);
            ASSERT_TRUE(settlesStill(session)) << "a still scene is looked at";
            const long looked = session.statistics().looked, presents = session.canvas().presents();
            change.make(stage, window.director());
            session.frames(change.steps);
            EXPECT_EQ(session.statistics().looked, looked + change.steps);
            EXPECT_GT(session.canvas().presents(), presents) << "the change was not drawn";
            // Left alone again, the window keeps the changed frame: the frame drawn whole.
            session.frames(3);
            const test::Pixels shown = test::read(window);
            session.canvas().setFit(session.canvas().fit());
            const test::Pixels whole = test::read(window);
            ASSERT_TRUE(shown.surface && whole.surface);
            EXPECT_EQ(test::differentPixels(shown, whole), 0);
        }
    }
}

TEST(StillScene, LiveParticlesAreDrawnEveryStepUntilTheyAreGone)
{
    eng::Zoom zoom;
    test::Window window({});
    ASSERT_TRUE(window.started());
    eng::DesktopSession& session = window.session();
    Stage stage = buildStage(window.director(), zoom);
    ASSERT_TRUE(settlesStill(session));
    auto* effect = stage.group->addChild(std::make_unique<eng::ParticleSystem>("Object_Found_plist.plist"));
    effect->setPosition({500, 400});
    ASSERT_NE(effect->simulation(), nullptr);
    int steps = 0;
    for (; steps < 600 && (steps == 0 || effect->simulation()->isActive()); ++steps) {
        const long looked = session.statistics().looked, presents = session.canvas().presents();
        session.frames(1);
        ASSERT_EQ(session.statistics().looked, looked + 1) << "step " << steps;
        ASSERT_GT(session.canvas().presents(), presents) << "step " << steps;
    }
    EXPECT_GT(steps, 20) << "the burst lasts about a second";
    EXPECT_FALSE(effect->simulation()->isActive());
    EXPECT_TRUE(settlesStill(session)) << "an effect that is over keeps the scene looked at";
}

} // namespace
