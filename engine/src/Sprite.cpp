/*
 * Choosing a picture, at construction or later, also sets the content size to that picture's size
 * in the engine's assets.
 */
#include "engine/Sprite.hpp"

#include "engine/Engine.hpp"
#include "engine/Json.hpp"

namespace eng {

Sprite::Sprite(std::string picture) { setPicture(std::move(picture)); }

void Sprite::setPicture(std::string picture)
{
    m_picture = std::move(picture);
    setContentSize(engine().assets().picture(m_picture).size);
}

void Sprite::describe(JsonWriter& out) const { out.field("picture", m_picture); }

} // namespace eng
