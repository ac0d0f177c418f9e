#pragma once
// The pictures a canvas draws, as textures. Decoded when first drawn or preloaded
// (on the decoder's workers when there is one) and kept while a live scene holds
// them (retainOnly). Fully transparent borders of large pictures are dropped at load.
// A picture drawn enlarged past 1.25 times comes from the pack's dense raster when
// there is one. A picture drawn unturned at the same size frame after frame is drawn
// from a copy made at that size, so it is not rescaled every frame.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "PictureDecoder.hpp"
#include "Placement.hpp"
#include "RecordedFrame.hpp"
#include "engine/assets/Assets.hpp"

namespace eng {

class PictureCache {
public:
    // `missing`: drawn for a picture that cannot be decoded (not owned). `smooth`:
    // every picture scaled smoothly.
    PictureCache(SDL_Renderer* renderer, AssetLibrary& assets, RecordedFrame& frame, SDL_Texture* missing,
                 bool smooth);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    void setDecoder(PictureDecoder* decoder) { m_decoder = decoder; }
    void preload(std::string_view name) { picture(name); }
    void retainOnly(const std::set<std::string, std::less<>>& names);

    // Adds the copies that draw the picture at `placement` to the frame.
    void draw(std::string_view name, const Placement& placement, Uint8 alpha);
    // Whether the draws since beginFrame() left every picture as it was: drawn the
    // same way again, none would be drawn differently (a sized copy on its way).
    void beginFrame() { m_settled = true; }
    bool settled() const { return m_settled; }

    bool holds(std::string_view name) const { return m_pictures.count(name) != 0; }
    bool holdsDense(std::string_view name) const;
    size_t count() const { return m_pictures.size(); }

private:
    // One decoded raster. `crop` is the part of the whole picture the texture holds,
    // in pixels of the raster (the rest was fully transparent).
    struct Raster {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0; // the whole raster
        SDL_Rect crop{};
        bool opaque = false;
        bool empty = false; // nothing to draw at all
    };
    // A picture: its raster, its dense raster if it was needed, and a copy at the
    // size it is being drawn at.
    struct Picture {
        Raster base;
        Raster dense;
        bool denseTried = false;
        bool baseUnloaded = false; // let go while the dense raster is drawn
        SDL_Texture* sized = nullptr;
        int sizedW = 0, sizedH = 0;
        bool sizedFromDense = false;
        // The last drawn size and how many draws in a row had it.
        int lastW = 0, lastH = 0;
        bool lastDense = false;
        int steadyDraws = 0;
    };

    Picture& picture(std::string_view name);
    void drawOf(Picture& picture, std::string_view name, const Placement& placement, Uint8 alpha);
    Raster load(const std::string& path, bool reportFailure);
    void release(Picture& picture);
    void releaseSized(Picture& picture);
    void makeSized(Picture& picture, const Raster& raster, int w, int h, bool dense);
    void drawRaster(const Raster& raster, const Placement& placement, Uint8 alpha);

    SDL_Renderer* m_renderer;
    AssetLibrary& m_assets;
    RecordedFrame& m_frame;
    SDL_Texture* m_placeholder;
    bool m_smooth;
    PictureDecoder* m_decoder = nullptr;
    std::map<std::string, Picture, std::less<>> m_pictures;
    bool m_settled = true;
};

} // namespace eng
