/*
 * Draws a picture from nothing but its name and size, so the same request gives the same pixels
 * each time. The name is hashed, and the hash picks the palette, the badge and the placing of
 * shapes, while pictureStyle picks one of four drawing routines. Those routines paint on a Canvas
 * in layers: a later call overwrites the pixels of an earlier one without blending, so the order
 * of calls decides what stays visible. The finished image is moved out of the canvas at the end.
 */
#include "Picture.hpp"

#include <algorithm>

namespace assetgen {
namespace {

struct Rgba {
    std::uint8_t r, g, b, a;
};

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

// The size of a full scene in design units. It selects the backdrop style and is the base for
// scaling design positions to pixels.
constexpr int kDesignWidth = 1024;
constexpr int kDesignHeight = 768;
constexpr int kBorder = 3;

// The standard 32-bit FNV-1a hash; unsigned overflow wraps by definition. Any change here alters
// the colours and shapes of the pictures.
std::uint32_t fnv1a(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    // Read as unsigned so that bytes above 0x7F give the same hash whether char is signed or not.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// Integer maths only, so that every compiler writes the same bytes.
Rgba hsv(int hue, int sat, int val) {
    // Expects a hue of 0..359 and the other two in 0..255. Hue 90 at full saturation and value
    // lies in region 1 with rem 127, which gives q = 128 and the colour (128, 255, 0).
    int region = hue / 60;
    int rem = (hue % 60) * 255 / 60;
    auto p = static_cast<std::uint8_t>(val * (255 - sat) / 255);
    auto q = static_cast<std::uint8_t>(val * (255 - sat * rem / 255) / 255);
    auto t = static_cast<std::uint8_t>(val * (255 - sat * (255 - rem) / 255) / 255);
    auto v = static_cast<std::uint8_t>(val);
    switch (region) {
    case 0: return {v, t, p, 255};
    case 1: return {q, v, p, 255};
    case 2: return {p, v, t, 255};
    case 3: return {p, q, v, 255};
    case 4: return {t, p, v, 255};
    default: return {v, p, q, 255};
    }
}

Rgba mix(Rgba from, Rgba to, int percent) {
    // Works in int because the difference can be negative: 200 moved 45 percent towards 0 is 200 -
    // 90 = 110. Alpha is kept from the first colour.
    auto channel = [percent](int a, int b) { return static_cast<std::uint8_t>(a + (b - a) * percent / 100); };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), from.a};
}

// Small linear congruential generator: positions of overlay shapes, same on every build.
class Sequence {
public:
    explicit Sequence(std::uint32_t seed) : m_state(seed) {}
    int between(int low, int high) { // low..high-1, or low when the range is empty
        // Advances even when the range is empty, so a draw uses up one step whatever the canvas
        // size.
        m_state = m_state * 1664525u + 1013904223u;
        // The lowest eight bits are dropped because in a generator of this type they repeat after
        // short cycles.
        return high > low ? low + static_cast<int>((m_state >> 8) % static_cast<std::uint32_t>(high - low)) : low;
    }

private:
    std::uint32_t m_state;
};

// Owns the image while it is being drawn. It starts fully transparent, and what no routine paints
// stays so.
class Canvas {
public:
    // Widening to size_t before multiplying keeps the byte count from overflowing int.
    Canvas(int width, int height) : m_image{width, height, std::vector<std::uint8_t>(size_t(width) * height * 4, 0)} {}

    int width() const { return m_image.width; }
    int height() const { return m_image.height; }

    // Points outside are ignored, so shapes may hang over the edge. Alpha is overwritten along
    // with the colour, which lets drawWindow cut a clear hole into a finished backdrop.
    void set(int x, int y, Rgba c) {
        if (x < 0 || y < 0 || x >= width() || y >= height()) return;
        // Rows run from the top, four bytes to a pixel: on a canvas 100 wide, (2, 1) starts at
        // byte 408.
        std::uint8_t* px = &m_image.rgba[(size_t(y) * width() + x) * 4];
        px[0] = c.r;
        px[1] = c.g;
        px[2] = c.b;
        px[3] = c.a;
    }

    // Half-open rectangle [x0, x1) x [y0, y1), clipped.
    void fillRect(int x0, int y0, int x1, int y1, Rgba c) {
        for (int y = std::max(y0, 0); y < std::min(y1, height()); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width()); ++x) set(x, y, c);
    }

    template <class Inside> void fillWhere(Rgba c, Inside inside) {
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                if (inside(x, y)) set(x, y, c);
    }

    void ring(int cx, int cy, int radius, int thickness, Rgba c) {
        // Squared distances avoid a square root. The thickness must not exceed the radius, as a
        // negative difference would turn positive when squared and leave a hole.
        int outer = radius * radius, inner = (radius - thickness) * (radius - thickness);
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x) {
                int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                if (d <= outer && d > inner) set(x, y, c);
            }
    }

    void border(int thickness, Rgba c) {
        fillWhere(c, [&](int x, int y) {
            return x < thickness || y < thickness || x >= width() - thickness || y >= height() - thickness;
        });
    }

    // Call this last: the pixels leave with the image, and the canvas can't be drawn on
    // afterwards.
    Image take() { return std::move(m_image); }

private:
    Image m_image;
};

struct Palette {
    Rgba base, dark, light;
};

Palette paletteFor(std::uint32_t hash) {
    // Different parts of the hash give a hue of 0..359, a saturation of 110..199 and a value of
    // 160..239, so the base is never grey or very dark.
    Rgba base = hsv(int(hash % 360), 110 + int((hash >> 9) % 90), 160 + int((hash >> 16) % 80));
    return {base, mix(base, kBlack, 45), mix(base, kWhite, 40)};
}

// A 3 x 3 block code from nine bits of the hash, centred on (cx, cy): tells
// pictures of similar colour apart.
void drawBadge(Canvas& canvas, std::uint32_t hash, int cell, int cx, int cy) {
    // In a plain picture the cell is a seventh of the shorter side, so one under 14 pixels gets no
    // badge.
    if (cell < 2) return;
    int x0 = cx - 3 * cell / 2, y0 = cy - 3 * cell / 2;
    // White margin of half a cell around the code: with a cell of 24 the square is 96 pixels wide.
    canvas.fillRect(x0 - cell / 2, y0 - cell / 2, x0 + 3 * cell + cell / 2, y0 + 3 * cell + cell / 2, kWhite);
    for (int i = 0; i < 9; ++i) {
        // Uses bits 3 to 11, row by row: i = 5 is bit 8, in the right column of the middle row.
        if ((hash >> (3 + i)) & 1u) {
            int x = x0 + (i % 3) * cell, y = y0 + (i / 3) * cell;
            canvas.fillRect(x, y, x + cell, y + cell, kBlack);
        }
    }
}

// White square in the top-left corner: shows at a glance whether a picture is flipped.
void drawCornerMarker(Canvas& canvas, int side) {
    // Placed just inside the border, which is painted later and would otherwise cover part of it.
    canvas.fillRect(kBorder, kBorder, kBorder + side, kBorder + side, kWhite);
}

void drawPlain(Canvas& canvas, std::uint32_t hash, const Palette& colours) {
    int side = std::min(canvas.width(), canvas.height());
    // A shorter side of 60 gives stripes 6 wide every 20 pixels. The limits keep the stripes
    // visible on tiny pictures and stop them growing too coarse on large ones.
    int period = std::clamp(side / 3, 8, 48), thickness = std::max(2, period / 3);
    bool rising = (hash >> 24) & 1u;
    canvas.fillRect(0, 0, canvas.width(), canvas.height(), colours.base);
    canvas.fillWhere(colours.light, [&](int x, int y) {
        // Adding height - y rather than subtracting y keeps the sum positive; a negative remainder
        // would count as below the thickness and fill solid areas.
        return (rising ? x + (canvas.height() - y) : x + y) % period < thickness;
    });
    drawBadge(canvas, hash, side / 7, canvas.width() / 2, canvas.height() / 2);
    drawCornerMarker(canvas, std::max(3, side / 6));
    canvas.border(kBorder, colours.dark);
}

void drawBackdrop(Canvas& canvas, std::uint32_t hash, const Palette& colours, int badgeX, int badgeY) {
    // The grid follows the design units: lines every 128, which 1024 and 768 both divide.
    int gridX = std::max(2, canvas.width() * 128 / kDesignWidth);
    // The lower limit keeps the remainder below from dividing by zero on very small canvases. A
    // height of 768 gives 128, and 1536 gives 256.
    int gridY = std::max(2, canvas.height() * 128 / kDesignHeight);
    Rgba stripe = mix(colours.base, kWhite, 12), grid = mix(colours.base, kBlack, 25);
    canvas.fillRect(0, 0, canvas.width(), canvas.height(), colours.base);
    canvas.fillWhere(stripe, [](int x, int y) { return (x + y) % 64 < 16; });
    canvas.fillWhere(grid, [&](int x, int y) { return x % gridX < 2 || y % gridY < 2; });
    // Badge and marker come after stripes and grid so that neither pattern runs through them.
    drawBadge(canvas, hash, 24, badgeX, badgeY);
    drawCornerMarker(canvas, 48);
    canvas.border(kBorder, colours.dark);
}

// Drawn over the hidden objects: only thin outlines and bars, none wide enough to hide one.
void drawOverlay(Canvas& canvas, std::uint32_t hash, const Palette& colours) {
    // Nothing fills the canvas first, so all but the shapes stays transparent.
    Sequence next(hash);
    int w = canvas.width(), h = canvas.height();
    int top = h / 5, bottom = h - h / 5; // keep the shapes off the bars at the top and bottom
    // One draw per statement: argument order is unspecified and compilers differ.
    for (int i = 0; i < 4; ++i) {
        // The radius is drawn before x because it limits x, keeping the ring within the sides. If
        // the canvas is too narrow for that, x becomes the radius and the ring is clipped.
        int radius = next.between(30, 90);
        int x = next.between(radius, w - radius);
        int y = next.between(top, bottom);
        canvas.ring(x, y, radius, 5, colours.dark);
    }
    for (int i = 0; i < 3; ++i) {
        int length = next.between(150, 400);
        // A bar longer than the canvas makes this range empty, so it starts at 0 and is cut at the
        // right edge.
        int x = next.between(0, w - length);
        int y = next.between(top, bottom);
        canvas.fillRect(x, y, x + length, y + 4, colours.light);
    }
}

// The jail's front layer is drawn over the guilty man: its cell, where the back layer
// sits at design (325, 462), is left open but for the bars.
void drawWindow(Canvas& canvas, std::uint32_t hash, const Palette& colours) {
    // The full backdrop comes first; the cell is then cleared out of it and the bars are painted
    // into the hole.
    drawBackdrop(canvas, hash, colours, canvas.width() * 3 / 4, canvas.height() / 2); // badge beside the cell
    auto px = [&](int designX) { return designX * canvas.width() / kDesignWidth; };
    // Design y counts upwards from the bottom but rows count downwards, hence the flip. At 1024 x
    // 768 the cell covers columns 105 to 544 and rows 116 to 495.
    auto py = [&](int designY) { return (kDesignHeight - designY) * canvas.height() / kDesignHeight; };
    int x0 = px(325 - 220), x1 = px(325 + 220), y0 = py(462 + 190), y1 = py(462 - 190);
    // The gap is the distance from one bar to the next, bar included. Keeping it at least 2 above
    // the bar leaves an opening at any scale.
    int bar = std::max(2, px(12)), gap = std::max(bar + 2, px(55));
    canvas.fillRect(x0, y0, x1, y1, kClear);
    canvas.fillWhere(colours.dark, [&](int x, int y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
        // At full size the last 12 of every 55 columns are bar and the first 43 stay open. The
        // cell is 440 wide, eight such steps, so the last bar closes the right edge.
        return (x - x0) % gap >= gap - bar || y < y0 + bar || y >= y1 - bar;
    });
}

} // namespace

// The order decides: a name containing "Decorate" is an overlay even at 1024 x 768, where the size
// alone would make it a backdrop.
PictureStyle pictureStyle(const std::string& name, int width, int height) {
    if (name.find("Decorate") != std::string::npos) return PictureStyle::Overlay;
    if (name == "Jail_Bg.png") return PictureStyle::Window;
    if (width == kDesignWidth && height == kDesignHeight) return PictureStyle::Backdrop;
    return PictureStyle::Plain;
}

// The hash depends on the name alone, so the same name at another size keeps its colours and badge
// code.
Image drawStandIn(const std::string& name, int width, int height) {
    std::uint32_t hash = fnv1a(name);
    Palette colours = paletteFor(hash);
    Canvas canvas(width, height);
    switch (pictureStyle(name, width, height)) {
    case PictureStyle::Plain: drawPlain(canvas, hash, colours); break;
    case PictureStyle::Backdrop: drawBackdrop(canvas, hash, colours, width / 2, height / 2); break;
    case PictureStyle::Overlay: drawOverlay(canvas, hash, colours); break;
    case PictureStyle::Window: drawWindow(canvas, hash, colours); break;
    }
    return canvas.take();
}

} // namespace assetgen
