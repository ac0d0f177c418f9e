// A frame is drawn and presented only when it changed, both ways: a still frame
// touches no pixel and presents nothing, and a frame in which a picture only went
// away is drawn and presented, without the picture. On a plain output (a frame that
// changed nothing is skipped) and on one whose frames are kept in a texture (drawn
// only where they changed); then in a window, where the loop draws nothing at all
// while nothing asks it to.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "RecordedFrame.hpp"
#include "WindowHarness.hpp"
#include "level/Phase.hpp"

namespace {

using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

Uint32 pixelAt(SDL_Surface* s, int x, int y) { return static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x]; }
void setPixel(SDL_Surface* s, int x, int y, Uint32 v) { static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = v; }

// A 64 x 32 output with a grey backdrop picture, a small red square at the left that
// may move, and a red square at the right.
class Output {
public:
    explicit Output(bool keepInTexture)
    {
        m_surface.reset(SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32));
        m_renderer = SDL_CreateSoftwareRenderer(m_surface.get());
        m_frame = std::make_unique<eng::RecordedFrame>(m_renderer);
        if (keepInTexture) m_kept = m_frame->keepFrameInTexture();
        m_grey = filled(64, 32, 128);
        m_red = filled(8, 8, 255, 0, 0);
    }
    ~Output()
    {
        m_frame.reset();
        SDL_DestroyTexture(m_grey);
        SDL_DestroyTexture(m_red);
        SDL_DestroyRenderer(m_renderer);
    }
    bool kept() const { return m_kept; }
    eng::RecordedFrame& frame() { return *m_frame; }
    SDL_Surface* pixels() { return m_surface.get(); }

    // One frame: the backdrop, the moving square at `tickerX`, and the square at the
    // right when it shows; drawn and presented.
    void draw(bool square, float tickerX = 2)
    {
        m_frame->begin(eng::Color::black());
        add(m_grey, {0, 0, 64, 32});
        // A second copy, so that the first ones make a backdrop.
        add(m_grey, {0, 0, 16, 32});
        add(m_red, {tickerX, 2, 4, 4});
        if (square) add(m_red, {48, 12, 8, 8});
        m_frame->finish();
        m_frame->present();
    }

private:
    SDL_Texture* filled(int w, int h, Uint8 r, Uint8 g = 128, Uint8 b = 128)
    {
        Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
        SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
        return SDL_CreateTextureFromSurface(m_renderer, s.get());
    }
    void add(SDL_Texture* texture, SDL_FRect dst)
    {
        eng::Placement whole;
        whole.dst = dst;
        m_frame->addCopy(texture, dst, whole, 255, true);
    }

    Surface m_surface{nullptr, SDL_FreeSurface};
    SDL_Renderer* m_renderer = nullptr;
    std::unique_ptr<eng::RecordedFrame> m_frame;
    bool m_kept = false;
    SDL_Texture* m_grey = nullptr;
    SDL_Texture* m_red = nullptr;
};

TEST(PresentOnChange, StillFrameTouchesNothingAndAFrameThatLostAPictureIsShown)
{
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept in a texture" : "plain output");
        Output out(keep);
        ASSERT_EQ(out.kept(), keep);
        for (int i = 0; i < 5; ++i) out.draw(true);
        // Kept frames are drawn in part over a backdrop of the first copies.
        if (keep) {
            ASSERT_GT(out.frame().backdropCopies(), 0u);
        }
        const Uint32 red = pixelAt(out.pixels(), 50, 14), grey = pixelAt(out.pixels(), 20, 20);
        ASSERT_NE(red, grey);

        // Marks on the output: a frame that draws anything anywhere covers one of them.
        const long presents = out.frame().presents();
        setPixel(out.pixels(), 20, 20, 0);
        setPixel(out.pixels(), 50, 14, 0);
        for (int i = 0; i < 3; ++i) out.draw(true);
        EXPECT_EQ(out.frame().presents(), presents);
        EXPECT_EQ(pixelAt(out.pixels(), 20, 20), 0u);
        EXPECT_EQ(pixelAt(out.pixels(), 50, 14), 0u);
        setPixel(out.pixels(), 20, 20, grey);
        setPixel(out.pixels(), 50, 14, red);

        // Only the square goes: nothing new is drawn, yet the frame changed.
        out.draw(false);
        EXPECT_EQ(out.frame().presents(), presents + 1);
        EXPECT_FALSE(out.frame().lastFrameWasSkipped());
        for (const int x : {48, 52, 55}) EXPECT_EQ(pixelAt(out.pixels(), x, 15), grey) << x;
        // And it stays gone, with nothing more drawn.
        out.draw(false);
        EXPECT_EQ(out.frame().presents(), presents + 1);
        EXPECT_EQ(pixelAt(out.pixels(), 52, 15), grey);

        // The same while something else moves, so that the square is drawn over the
        // backdrop: where it was is drawn again too.
        for (int i = 0; i < 6; ++i) out.draw(true, float(2 + i));
        ASSERT_EQ(pixelAt(out.pixels(), 52, 15), red);
        out.draw(false, 9);
        for (const int x : {48, 52, 55}) EXPECT_EQ(pixelAt(out.pixels(), x, 15), grey) << x;
        EXPECT_EQ(pixelAt(out.pixels(), 10, 3), red);
    }
}

const eng::RendererChoice kRenderers[] = {eng::RendererChoice::Software, eng::RendererChoice::Accelerated};

// In a window: a paused level is still, so its steps present nothing; with the loop
// stopped (the focus lost) the loop draws nothing at all, until the window is exposed,
// which draws and presents one frame. A picture that only went away is drawn away.
TEST(PresentOnChange, WindowDrawsOnlyWhatChanged)
{
    for (const eng::RendererChoice renderer : kRenderers) {
        const bool software = renderer == eng::RendererChoice::Software;
        SCOPED_TRACE(software ? "software" : "accelerated");
        test::Window window({.scene = "Phase_1", .renderer = renderer});
        ASSERT_TRUE(window.started());
        if (!software && window.session().usesSoftwareRenderer()) continue;
        eng::DesktopSession& session = window.session();
        eng::SdlCanvas& canvas = session.canvas();
        session.frames(30);
        window.key(SDLK_ESCAPE);
        ASSERT_TRUE(window.director().isPaused());
        session.frames(60);
        long presents = canvas.presents();
        session.frames(30);
        EXPECT_EQ(canvas.presents(), presents) << "a paused level presented";

        window.windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        ASSERT_FALSE(window.director().isFrameLoopRunning());
        session.turn(); // the change of focus may draw once
        const long draws = session.statistics().draws;
        presents = canvas.presents();
        for (int i = 0; i < 3; ++i) session.turn();
        EXPECT_EQ(session.statistics().draws, draws) << "drawn with nothing asking for it";
        EXPECT_EQ(canvas.presents(), presents);
        window.windowEvent(SDL_WINDOWEVENT_EXPOSED);
        session.turn();
        EXPECT_EQ(session.statistics().draws, draws + 1);
        EXPECT_EQ(canvas.presents(), presents + 1);
        session.turn();
        EXPECT_EQ(session.statistics().draws, draws + 1);

        // A hidden object goes away from the window, drawn as the whole frame draws it.
        auto* phase = window.screen<level::Phase>();
        ASSERT_NE(phase, nullptr);
        const test::Pixels shown = test::read(window);
        presents = canvas.presents();
        phase->search().Finding_Obj_sp(1)->setVisible(false);
        session.draw();
        EXPECT_EQ(canvas.presents(), presents + 1);
        const test::Pixels gone = test::read(window);
        ASSERT_TRUE(shown.surface && gone.surface);
        EXPECT_GT(test::differentPixels(shown, gone), 50);
        canvas.setFit(canvas.fit()); // drawn copy by copy
        const test::Pixels whole = test::read(window);
        ASSERT_TRUE(whole.surface);
        EXPECT_EQ(test::differentPixels(gone, whole), 0);
    }
}

} // namespace
