/*
 * Picture buttons and the group that turns touches into presses. The group registers one touch
 * listener: a touch that begins on a button selects it, moving hands the selection to whatever
 * button is under the finger, and lifting activates the button that is still selected. m_selected
 * carries that state between the three callbacks.
 */
#include "engine/scene/Button.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Json.hpp"
#include "engine/input/TouchTargets.hpp"

namespace eng {

ImageButton::ImageButton(std::string normalPicture, std::string pressedPicture, ButtonAction action)
    : m_normal(std::move(normalPicture)), m_pressed(std::move(pressedPicture)), m_action(std::move(action))
{
    engine().assets().picture(m_pressed);
    // Only the normal picture's size sets the content size here, and with it the box that hits are
    // tested against.
    setContentSize(engine().assets().picture(m_normal).size);
}

// isShown() looks at the ancestors too, so hiding a parent disables its buttons. A zero scale
// leaves no area to hit.
bool ImageButton::canBeHit() const { return isShown() && scaleX() != 0 && scaleY() != 0; }

void ImageButton::activate()
{
    if (m_action) m_action(*this);
}

void ImageButton::describe(JsonWriter& out) const { out.field("picture", picture()); }

ButtonGroup::ButtonGroup()
{
    setAnchoredAtCorner(true);
    setContentSize(engine().director().visibleSize());
    // The lambdas hold a plain this pointer. ~Node() removes the listeners of the node, which ends
    // their use together with the group.
    engine().touches().addListener(*this, TouchListenerDef{
                                              .began = [this](const Touch& t) { return began(t); },
                                              .moved = [this](const Touch& t) { moved(t); },
                                              .ended = [this](const Touch& t) { ended(t); },
                                              .swallows = true,
                                          });
}

// Keeps the order of children(), which is the drawing order, so the last entry is the frontmost
// button.
std::vector<ImageButton*> ButtonGroup::hittable() const
{
    std::vector<ImageButton*> out;
    for (const auto& child : children()) {
        auto* button = dynamic_cast<ImageButton*>(child.get());
        if (button && button->canBeHit()) out.push_back(button);
    }
    return out;
}

namespace {

// Box i belongs to button i; the callers index both lists together.
std::vector<Rect> worldBoxes(const std::vector<ImageButton*>& buttons)
{
    std::vector<Rect> out;
    out.reserve(buttons.size());
    for (const ImageButton* button : buttons) out.push_back(button->worldBox());
    return out;
}

} // namespace

ImageButton* ButtonGroup::buttonAt(Vec2 viewPoint) const
{
    const std::vector<ImageButton*> buttons = hittable();
    const Vec2 local = toLocal(viewPoint);
    // boundingBox() is in the group's own space, hence the local point. Going backwards lets the
    // frontmost of two overlapping buttons win.
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        if ((*it)->boundingBox().contains(local)) return *it;
    }
    // Missed every drawn button: the margins, which never overlap a neighbour's.
    const std::vector<Rect> touch = touchBoxes(worldBoxes(buttons), engine().touches().minimumTarget());
    // Testing i before lowering it visits size-1 down to 0 without wrapping below zero.
    for (size_t i = buttons.size(); i-- > 0;) {
        if (touch[i].contains(viewPoint)) return buttons[i];
    }
    return nullptr;
}

void ButtonGroup::touchTargets(std::vector<TouchTarget>& out) const
{
    if (!isShown()) return;
    const std::vector<ImageButton*> buttons = hittable();
    const std::vector<Rect> drawn = worldBoxes(buttons);
    const std::vector<Rect> touch = touchBoxes(drawn, engine().touches().minimumTarget());
    for (size_t i = 0; i < buttons.size(); ++i) out.push_back({buttons[i]->name(), drawn[i], touch[i]});
}

bool ButtonGroup::began(const Touch& touch)
{
    if (!isShown()) return false;
    m_selected = buttonAt(touch.location);
    if (m_selected) m_selected->setSelected(true);
    return m_selected != nullptr;
}

void ButtonGroup::moved(const Touch& touch)
{
    ImageButton* under = buttonAt(touch.location);
    // Sliding onto another button selects that one, and lifting there activates it.
    if (under == m_selected) return;
    if (m_selected) m_selected->setSelected(false);
    m_selected = under;
    if (m_selected) m_selected->setSelected(true);
}

namespace {

const Node* rootOf(const Node& node)
{
    const Node* n = &node;
    while (n->parent()) n = n->parent();
    return n;
}

} // namespace

void ButtonGroup::ended(const Touch& touch)
{
    ImageButton* under = buttonAt(touch.location);
    ImageButton* selected = m_selected;
    // Cleared before the action runs, so the action finds the group without a selection.
    m_selected = nullptr;
    if (selected) selected->setSelected(false);
    // A group whose scene is fading out or suspended acts no more.
    if (rootOf(*this) != engine().director().runningScene()) return;
    // The lift point is tested anew: lifting elsewhere, or on a button hidden meanwhile, activates
    // nothing.
    if (selected && under == selected) selected->activate();
}

} // namespace eng
