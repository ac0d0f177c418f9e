#pragma once
// The scene graph. A node owns its children, its running actions and its timers, so
// all three die with it; everything else holds plain pointers that live as long as
// the scene does.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Time.hpp"
#include "engine/core/Types.hpp"
#include "engine/scene/DrawnChanges.hpp"
#include "engine/scene/TimerSet.hpp"

namespace eng {

class Action;
struct TouchTarget;
class Engine;
class JsonWriter;
class Zoom;
using ActionPtr = std::unique_ptr<Action>;

class Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Adds a child and returns a plain pointer to it; the node owns it from now on.
    // Among children of equal z the one added (or reordered) later is drawn in front.
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z = 0)
    {
        T* raw = child.get();
        adopt(std::unique_ptr<Node>(std::move(child)), z);
        return raw;
    }

    Node* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<Node>>& children() const { return m_children; }
    // The first child with this name, searching depth first; null when there is none.
    Node* findByName(std::string_view name) const;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    Vec2 position() const { return m_position; }
    void setPosition(Vec2 position) { changeTo(m_position, position); }
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float sx, float sy)
    {
        changeTo(m_scaleX, sx);
        changeTo(m_scaleY, sy);
    }
    // Degrees; positive turns clockwise.
    float rotation() const { return m_rotation; }
    void setRotation(float degrees) { changeTo(m_rotation, degrees); }
    // 0 (transparent) to 255 (opaque).
    std::uint8_t opacity() const { return m_opacity; }
    void setOpacity(std::uint8_t opacity) { changeTo(m_opacity, opacity); }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { changeTo(m_visible, visible); }
    // True when this node and all its ancestors are visible.
    bool isShown() const;

    int z() const { return m_z; }
    void setZ(int z);

    Size contentSize() const { return m_contentSize; }


    // The camera-orbit flip state, for drawing: the picture is turned about its
    // vertical axis by this many degrees (it shows edge-on at 90 and 270).
    float flipAngle() const { return m_flipAngle; }
    void setFlipAngle(float degrees) { changeTo(m_flipAngle, degrees); }

    // Transform from this node's content space into its parent's.
    Affine localTransform() const;
    // The node's zoom: a node that belongs to a zoomed part of its scene is drawn, and
    // placed in the view, through that part's Zoom (null: none). The zoom is owned by
    // the node's screen and outlives the node's drawing; position, scale and
    // boundingBox() stay in the part's own units.
    const Zoom* zoom() const { return m_zoom; }
    void setZoom(const Zoom* zoom) { changeTo(m_zoom, zoom); }
    // Transform from this node's content space into its parent's as drawn: the local
    // transform, through the node's zoom if it has one.
    Affine placement() const;
    // Transform from this node's content space into the view.
    Affine worldTransform() const;
    // The axis-aligned box of the content in the parent's space; follows position,
    // scale and rotation.
    Rect boundingBox() const;
    // The box as drawn, in view units (through every zoom on the way).
    Rect worldBox() const;
    Vec2 toLocal(Vec2 viewPoint) const;

    // Actions. start() runs at once; the first advance comes with the next frame.
    void runAction(ActionPtr action);
    size_t runningActions() const { return m_actions.size(); }

    // Timers, keyed by handler name. Arming a key that is already armed changes
    // nothing: no second timer, no postponement.
    void scheduleOnce(std::string key, double delaySeconds, TimerHandler handler);
    void scheduleRepeating(std::string key, double intervalSeconds, TimerHandler handler);
    void unschedule(std::string_view key);
    bool isScheduled(std::string_view key) const;

    // A short word for dumps: "node", "sprite", "label", ...
    virtual std::string_view kind() const { return "node"; }
    // Adds the node's own fields (picture, text...) to a dump.
    virtual void describe(JsonWriter& out) const;
    // The targets this node answers touches on, for the page's tests; none by default.
    virtual void touchTargets(std::vector<TouchTarget>& /*out*/) const {}

    // Engine internals: advance this node's actions / particles, then its timers.
    // A timer armed during the current frame waits for the next one.
    virtual void advanceActions(Ticks dt);
    // Returns false when a handler asked the engine to stop this frame's work.
    bool advanceTimers(Ticks dt, std::uint64_t frame);

protected:
    void setContentSize(Size size)
    {
        changeTo(m_contentSize.width, size.width);
        changeTo(m_contentSize.height, size.height);
    }
    // Layer-like nodes (scenes, layers, button groups) put their bottom-left corner at
    // their position; every other node is anchored at its centre.
    void setAnchoredAtCorner(bool corner) { changeTo(m_cornerAnchored, corner); }

    // Sets a field that shows in the drawing, counting the change only when there is one.
    template <class T>
    static void changeTo(T& field, const T& value)
    {
        if (field == value) return;
        field = value;
        noteDrawnChange();
    }

private:
    void adopt(std::unique_ptr<Node> child, int z);
    void sortChild(Node* child);

    Node* m_parent = nullptr;
    std::vector<std::unique_ptr<Node>> m_children; // kept in drawing order
    std::string m_name;
    Vec2 m_position;
    float m_scaleX = 1;
    float m_scaleY = 1;
    float m_rotation = 0;
    float m_flipAngle = 0;
    std::uint8_t m_opacity = 255;
    bool m_visible = true;
    bool m_cornerAnchored = false;
    int m_z = 0;
    std::uint64_t m_arrival = 0;
    Size m_contentSize;
    const Zoom* m_zoom = nullptr;
    std::vector<ActionPtr> m_actions;
    TimerSet m_timers;
};

// A full-screen node that holds a screen's content and receives touches.
// Game screens derive from it; className() is the screen's class name.
class Layer : public Node {
public:
    Layer();
    std::string_view kind() const override { return "layer"; }
    virtual std::string_view className() const { return "Layer"; }
    // The screen's own number and flag members, for the runner's state output.
    virtual void reportState(JsonWriter& out) const;
};

// The root of a scene. className is the class name of the screen it shows.
class Scene : public Node {
public:
    explicit Scene(std::string className);
    std::string_view kind() const override { return "scene"; }
    const std::string& className() const { return m_className; }
    // The first Layer child: the screen that this scene shows.
    Layer* screen() const;
    // Whether the device's screen should stay on while this scene is played (the
    // page's wake lock): see Director::wantsScreenOn. Off by default.
    void setKeepsScreenOn(bool on) { m_keepsScreenOn = on; }
    bool keepsScreenOn() const { return m_keepsScreenOn; }

private:
    std::string m_className;
    bool m_keepsScreenOn = false;
};

} // namespace eng
