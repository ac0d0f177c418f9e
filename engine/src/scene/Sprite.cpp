/*
 * Keeps a picture's name and takes the node's content size from that picture's asset.
 */
#include "engine/scene/Sprite.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Json.hpp"

namespace eng {

Sprite::Sprite(std::string picture) { setPicture(std::move(picture)); }

void Sprite::setPicture(std::string picture)
{
    // Compared first, since the move below replaces the old name.
    if (picture != m_picture) noteDrawnChange();
    m_picture = std::move(picture);
    setContentSize(engine().assets().picture(m_picture).size);
}

void Sprite::describe(JsonWriter& out) const { out.field("picture", m_picture); }

} // namespace eng
