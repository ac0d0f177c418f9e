#pragma once
// One line of TrueType text. The content size is the measured text at the font size;
// the default alignment is left and top within that box.
#include <string>

#include "engine/scene/Node.hpp"

namespace eng {

enum class TextAlignment { Left, Centre, Right };

struct LabelDef {
    std::string font;
    float size = 12;
    std::string text;
    Color color = Color::white();
    TextAlignment alignment = TextAlignment::Left;
};

class Label : public Node {
public:
    explicit Label(LabelDef def);

    const std::string& text() const { return m_def.text; }
    void setText(std::string text);
    const std::string& font() const { return m_def.font; }
    float fontSize() const { return m_def.size; }
    Color color() const { return m_def.color; }
    TextAlignment alignment() const { return m_def.alignment; }

    std::string_view kind() const override { return "label"; }
    void describe(JsonWriter& out) const override;

private:
    void measure();

    LabelDef m_def;
};

} // namespace eng
