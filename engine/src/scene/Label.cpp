/*
 * A text node whose content size is measured from its font, size and text, when it is built and
 * again whenever setText() brings a different text.
 */
#include "engine/scene/Label.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Json.hpp"

namespace eng {

Label::Label(LabelDef def) : m_def(std::move(def)) { measure(); }

void Label::setText(std::string text)
{
    if (text == m_def.text) return;
    m_def.text = std::move(text);
    noteDrawnChange();
    measure();
}

void Label::measure() { setContentSize(engine().assets().measureText(m_def.font, m_def.size, m_def.text)); }

void Label::describe(JsonWriter& out) const { out.field("text", m_def.text); }

} // namespace eng
