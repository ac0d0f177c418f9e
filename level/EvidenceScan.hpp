#pragma once
// The evidence scanner that covers the scene two seconds after the tenth find: its
// backdrop, its monitor, the case's clue growing on it and a scan line sweeping over
// it, each added over the one before. The sprites are nodes of the layer.
#include "engine/scene/Node.hpp"
#include "engine/scene/Sprite.hpp"
#include "game/Game.hpp"

namespace level {

class EvidenceScan {
public:
    void show(eng::Node& layer, const game::DesignSpace& space, const char* cluePicture);
    bool isShown() const { return m_backdrop != nullptr; }

    eng::Sprite* AV_Bg_sp() const { return m_backdrop; }
    eng::Sprite* AV_Screen_sp() const { return m_monitor; }
    eng::Sprite* Clue_sp() const { return m_clue; }
    eng::Sprite* Scan_Line_sp() const { return m_scanLine; }

private:
    eng::Sprite* m_backdrop = nullptr;
    eng::Sprite* m_monitor = nullptr;
    eng::Sprite* m_clue = nullptr;
    eng::Sprite* m_scanLine = nullptr;
};

} // namespace level
