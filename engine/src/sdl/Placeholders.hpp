#pragma once
// The textures the canvas draws without a file: the square shown for a picture that
// is missing, and the soft dot every particle is drawn with.
#include <SDL.h>

namespace eng {

class Placeholders {
public:
    explicit Placeholders(SDL_Renderer* renderer);
    ~Placeholders();
    Placeholders(const Placeholders&) = delete;
    Placeholders& operator=(const Placeholders&) = delete;

    // Magenta and black squares, 64 x 64: a picture that is plainly missing.
    SDL_Texture* missing() const { return m_missing; }
    // White, fading to transparent from the centre out, blended.
    SDL_Texture* dot() const { return m_dot; }

private:
    SDL_Texture* m_missing;
    SDL_Texture* m_dot;
};

} // namespace eng
