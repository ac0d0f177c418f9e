#include "engine/scene/ParticleSystem.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Json.hpp"

namespace eng {

ParticleSystem::ParticleSystem(std::string file) : m_file(std::move(file))
{
    if (const ParticleDescription* description = engine().assets().particles(m_file)) {
        m_simulation.emplace(*description, engine().nextSeed());
    }
}

void ParticleSystem::advanceActions(Ticks dt)
{
    Node::advanceActions(dt);
    if (!m_simulation) return;
    const bool hadParticles = !m_simulation->particles().empty();
    m_simulation->advance(dt, position().x, position().y);
    // Particles out move every step; an effect with none out and none emitted shows
    // the same nothing.
    if (hadParticles || !m_simulation->particles().empty()) noteDrawnChange();
}

void ParticleSystem::describe(JsonWriter& out) const
{
    out.field("file", m_file);
    out.field("particles", m_simulation ? static_cast<double>(m_simulation->particles().size()) : 0.0);
}

} // namespace eng
