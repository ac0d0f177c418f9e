#pragma once
// A particle effect in the scene, loaded by name from the assets folder and simulated
// from a seed the engine hands out, so runs repeat exactly. Its particles live in the
// parent's space: moving the node moves the emitter, not the particles already out.
// A missing or damaged description gives an effect that shows nothing.
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Node.hpp"
#include "engine/scene/ParticleSimulation.hpp"

namespace eng {

class ParticleSystem : public Node {
public:
    explicit ParticleSystem(std::string file);

    const std::string& file() const { return m_file; }
    // Null when the description could not be loaded.
    const ParticleSimulation* simulation() const { return m_simulation ? &*m_simulation : nullptr; }

    std::string_view kind() const override { return "particles"; }
    void describe(JsonWriter& out) const override;
    void advanceActions(Ticks dt) override;

private:
    std::string m_file;
    std::optional<ParticleSimulation> m_simulation;
};

} // namespace eng
