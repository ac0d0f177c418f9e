#pragma once
// Image buttons and the groups that hold them. A group claims a touch that begins on
// one of its buttons (the frontmost one under the finger) and runs that button's
// action when the touch ends on the same button. A button that is hidden or has a
// scale of 0 cannot be hit. A button without an action still takes the touches that
// land on it. A button drawn smaller than the dispatcher's minimum target answers
// within a margin around it (TouchTargets.hpp), a touch on a drawn button first.
#include <functional>
#include <string>

#include "engine/input/Touch.hpp"
#include "engine/scene/Node.hpp"

namespace eng {

class ImageButton;
using ButtonAction = std::function<void(ImageButton&)>;

class ImageButton : public Node {
public:
    ImageButton(std::string normalPicture, std::string pressedPicture, ButtonAction action = {});

    const std::string& picture() const { return m_selected ? m_pressed : m_normal; }
    const std::string& normalPicture() const { return m_normal; }
    const std::string& pressedPicture() const { return m_pressed; }
    void setSelected(bool selected) { changeTo(m_selected, selected); }
    bool canBeHit() const;
    void activate();

    std::string_view kind() const override { return "button"; }
    void describe(JsonWriter& out) const override;

private:
    std::string m_normal;
    std::string m_pressed;
    ButtonAction m_action;
    bool m_selected = false;
};

class ButtonGroup : public Node {
public:
    // Registers the group's touch listener at once.
    ButtonGroup();

    ImageButton* addButton(std::unique_ptr<ImageButton> button) { return addChild(std::move(button)); }
    // The frontmost button that a view point hits, or null.
    ImageButton* buttonAt(Vec2 viewPoint) const;

    std::string_view kind() const override { return "buttons"; }
    void touchTargets(std::vector<TouchTarget>& out) const override;

private:
    std::vector<ImageButton*> hittable() const;
    bool began(const Touch& touch);
    void moved(const Touch& touch);
    void ended(const Touch& touch);

    ImageButton* m_selected = nullptr;
};

} // namespace eng
