#pragma once
// A canvas on the page's 2D context (library_canvas.js). Pictures are decoded by the
// browser the first time the game names them; a frame drawn before a decode ends
// leaves that picture out. Text is drawn by the browser with the pack's font,
// centred on the box the engine measured, as the desktop does.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Assets.hpp"
#include "engine/Canvas.hpp"

namespace eng {

class WebCanvas final : public Canvas {
public:
    explicit WebCanvas(AssetLibrary& assets) : m_assets(assets) {}

    // Starts decoding a picture, so that drawing need not wait for it.
    void preload(std::string_view picture) { pictureId(picture); }
    // Pictures and fonts still being decoded.
    int pending() const;
    void beginFrame();

    void clear(Color color) override;
    void drawPicture(std::string_view picture, const Affine& toView, Size size, float opacity) override;
    void drawText(const Label& label, const Affine& toView, float opacity) override;
    void drawParticles(const ParticleSystem& system, const Affine& parentToView, float opacity) override;
    void fillView(Color color) override;

private:
    int pictureId(std::string_view picture);
    void loadFont(const std::string& file);

    AssetLibrary& m_assets;
    std::map<std::string, int, std::less<>> m_pictures;
    std::set<std::string, std::less<>> m_fonts;
    std::vector<float> m_particles;
};

} // namespace eng
