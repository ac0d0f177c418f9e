#pragma once
// A picture from the assets folder. Its content size is the picture's size.
#include <string>

#include "engine/scene/Node.hpp"

namespace eng {

class Sprite : public Node {
public:
    explicit Sprite(std::string picture);

    const std::string& picture() const { return m_picture; }
    // Changes the picture; the content size follows it.
    void setPicture(std::string picture);

    std::string_view kind() const override { return "sprite"; }
    void describe(JsonWriter& out) const override;

private:
    std::string m_picture;
};

} // namespace eng
