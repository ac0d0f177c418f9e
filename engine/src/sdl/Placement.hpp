#pragma once
// Where a node's box lands in the window's pixels: the pure maths between the scene's
// transforms and what SDL draws (a rectangle, a turn about its centre, a flip). No
// drawing here, so that it can be checked on its own.
#include <SDL_rect.h>
#include <SDL_render.h>

#include <optional>

#include "engine/backend/WindowFit.hpp"
#include "engine/core/Types.hpp"

namespace eng {

struct Placement {
    SDL_FRect dst{};  // the whole box, pixels, y down
    double angle = 0; // degrees, clockwise on screen
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    bool besideFrame = false; // a wide painting or the zoomed scene: may reach beside the frame

    // Drawn through SDL's turning path (turned or flipped), not the plain copy.
    bool turned() const;
};

// A box of `size` view units under `toView`, fitted into the window by `fit`: a
// centre, a rotation and two scales. None for a transform that squashes the box
// flat.
std::optional<Placement> place(const Affine& toView, Size size, const WindowFit& fit);

// Whether the placed box misses the frame entirely (a turned box is judged by the
// circle it turns in): nothing to draw, and nothing to decode.
bool outsideFrame(const Placement& placement, const WindowFit& fit);
// The same against the whole output, for what may reach beside the frame.
bool outsideOutput(const Placement& placement, const SDL_Rect& output);

// The part of `whole` (pixels) that `crop` of a raster of rasterW x rasterH covers.
SDL_FRect keptPart(const SDL_FRect& whole, int rasterW, int rasterH, const SDL_Rect& crop);

} // namespace eng
