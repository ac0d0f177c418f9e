#pragma once
// A canvas on an SDL renderer, a window's or a software one. Pictures and texts are
// decoded once and cached; nothing is decoded per frame.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Assets.hpp"
#include "engine/Canvas.hpp"

namespace eng {

// One texture copy as the canvas hands it to SDL, for measuring SDL on its own.
struct SdlCopy {
    SDL_Texture* texture;
    SDL_FRect dst;
    double angle;
    SDL_RendererFlip flip;
    Uint8 alpha;
    Uint8 r, g, b;
    SDL_BlendMode blend;
};

class SdlCanvas final : public Canvas {
public:
    SdlCanvas(SDL_Renderer* renderer, AssetLibrary& assets);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // Decodes a picture now, so that drawing never has to.
    void preload(std::string_view picture);
    // When set, every copy is also appended here (benchmarks).
    void setRecorder(std::vector<SdlCopy>* recorder) { m_recorder = recorder; }

    void clear(Color color) override;
    void drawPicture(std::string_view picture, const Affine& toView, Size size, float opacity) override;
    void drawText(const Label& label, const Affine& toView, float opacity) override;
    void drawParticles(const ParticleSystem& system, const Affine& parentToView, float opacity) override;
    void fillView(Color color) override;

private:
    SDL_Texture* texture(std::string_view picture);
    SDL_Texture* textTexture(const Label& label, int* width, int* height);
    TTF_Font* font(const std::string& file, int size);
    void draw(SDL_Texture* texture, const Affine& toView, Size size, float opacity);
    void copy(const SdlCopy& c);
    float viewHeight() const;

    struct Text {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t lastUse = 0;
    };

    SDL_Renderer* m_renderer;
    AssetLibrary& m_assets;
    std::map<std::string, SDL_Texture*, std::less<>> m_textures;
    std::map<std::pair<std::string, int>, TTF_Font*> m_fonts;
    std::map<std::tuple<std::string, int, std::string, std::uint32_t>, Text> m_texts;
    std::uint64_t m_useCounter = 0;
    SDL_Texture* m_placeholder = nullptr;
    SDL_Texture* m_dot = nullptr;
    std::vector<SdlCopy>* m_recorder = nullptr;
    std::set<SDL_Texture*> m_opaque;
};

} // namespace eng
