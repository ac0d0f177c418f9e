// The game in a real window (run under Xvfb, on a 1920x1080 screen): the frame keeps
// its 4:3 shape or fills the window as asked, survives a resize and fullscreen in the
// middle of a level without being rebuilt, pictures go with their scenes, Escape goes
// back on every screen and a lost focus pauses a level.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include "DesktopSession.hpp"
#include "WindowHarness.hpp"
#include "engine/backend/ViewPlacement.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Sprite.hpp"
#include "level/Phase.hpp"
#include "screens/MainScreen.hpp"

namespace {

class SdlVideo : public testing::Environment {
public:
    void SetUp() override
    {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER), 0) << SDL_GetError();
        IMG_Init(IMG_INIT_PNG);
        TTF_Init();
    }
    void TearDown() override
    {
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
};
const auto* const kVideo = testing::AddGlobalTestEnvironment(new SdlVideo);

using test::compareFitted;
using test::Difference;
using test::Pixels;
using test::read;
using test::Window;

// At 1920x1080 the view is 1024 x 768 units either way, so the game's factors are 1:
// fitted as the largest 4:3 frame, with the wide paintings of the backdrop beside it
// (no black bars), or stretched per axis over the whole window with --stretch.
struct FitCase {
    const char* name;
    bool stretch;
    bool wide; // the backdrop is drawn from its wide painting
};

class WindowFitAt1920x1080 : public testing::TestWithParam<FitCase> {};

TEST_P(WindowFitAt1920x1080, FrameHasTheAskedShape)
{
    const FitCase& c = GetParam();
    Window window({.width = 1920, .height = 1080, .stretch = c.stretch});
    ASSERT_TRUE(window.started());
    ASSERT_TRUE(window.waitForDrawable({1920, 1080}));
    EXPECT_EQ(window.director().visibleSize(), (eng::Size{1024, 768}));
    // The taskbar names the game; the view keeps the name the game gave it.
    EXPECT_STREQ(SDL_GetWindowTitle(window.session().window()), "Veltrane");
    EXPECT_EQ(window.director().viewTitle(), "My Game");
    auto* main = window.screen<screens::MainScreen>();
    ASSERT_NE(main, nullptr);
    EXPECT_FLOAT_EQ(main->Scale_X, 1.0f);
    EXPECT_FLOAT_EQ(main->Scale_Y, 1.0f);
    window.session().frames(2);
    const Pixels pixels = read(window);
    ASSERT_TRUE(pixels.surface);
    for (int y : {100, 540, 1000}) {
        EXPECT_FALSE(pixels.isBlack(100, y)) << "left edge, y " << y;
        EXPECT_FALSE(pixels.isBlack(1820, y)) << "right edge, y " << y;
        EXPECT_FALSE(pixels.isBlack(960, y)) << "middle, y " << y;
    }
    // Enlarged past 1.25 times, the background comes from the dense raster (of its
    // wide painting where there is room beside the frame).
    const std::string background = main->Bg_sp->picture();
    const std::string drawn = c.wide ? eng::widePictureName(background) : background;
    EXPECT_TRUE(window.session().canvas().holdsDense(drawn));
    EXPECT_EQ(window.session().canvas().holds(eng::widePictureName(background)), c.wide);
}

INSTANTIATE_TEST_SUITE_P(Desktop, WindowFitAt1920x1080,
                         testing::Values(FitCase{"Fit", false, true}, FitCase{"Stretch", true, false}),
                         [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// A resize and a fullscreen toggle in the middle of a level: the same frame, fitted
// anew, centred and uniform, and nothing of the game rebuilt or changed.
TEST(DesktopWindow, ResizeAndFullscreenMidLevelRefitTheSameFrame)
{
    Window window({.scene = "Phase_2"});
    ASSERT_TRUE(window.started());
    window.session().frames(90);
    auto* phase = window.screen<level::Phase>();
    ASSERT_NE(phase, nullptr);
    const eng::Scene* scene = window.director().runningScene();
    const std::uint64_t frame = window.director().frame();
    const int clock = phase->clock().Time_Count();
    const Pixels before = read(window);
    ASSERT_TRUE(before.surface);

    struct Step {
        const char* what;
        eng::Size drawable;
    };
    const Step steps[] = {{"resized to 1600x900", {1600, 900}},
                          {"fullscreen", {1920, 1080}},
                          {"back from fullscreen", {0, 0}}};
    for (const Step& step : steps) {
        if (std::string(step.what) == "resized to 1600x900") {
            SDL_SetWindowSize(window.session().window(), 1600, 900);
        } else {
            window.key(SDLK_F11);
        }
        ASSERT_TRUE(window.waitForDrawable(step.drawable)) << step.what;
        const Pixels after = read(window);
        ASSERT_TRUE(after.surface);
        const eng::WindowFit& fit = window.session().canvas().fit();
        const eng::Size drawable = window.drawable();
        EXPECT_FLOAT_EQ(fit.scaleX, fit.scaleY) << step.what;
        EXPECT_FLOAT_EQ(fit.scaleX, std::min(drawable.width / 1024, drawable.height / 768)) << step.what;
        EXPECT_FLOAT_EQ(fit.left, std::floor((drawable.width - fit.width()) / 2)) << step.what;
        EXPECT_FLOAT_EQ(fit.top, std::floor((drawable.height - fit.height()) / 2)) << step.what;
        if (fit.left >= 2) {
            // Beside the frame the level's backdrop goes on in its wide painting.
            EXPECT_FALSE(after.isBlack(int(fit.left) / 2, int(drawable.height) / 2)) << step.what;
        }
        const Difference d = compareFitted(before, after, fit);
        EXPECT_LT(d.meanError, 6.0) << step.what;
        EXPECT_LT(d.changedShare, 0.05) << step.what;

        EXPECT_EQ(window.director().runningScene(), scene) << step.what;
        EXPECT_EQ(window.screen<level::Phase>(), phase) << step.what;
        EXPECT_EQ(window.director().visibleSize(), (eng::Size{1024, 768})) << step.what;
        EXPECT_EQ(window.director().frame(), frame) << step.what;
        EXPECT_EQ(phase->clock().Time_Count(), clock) << step.what;
        EXPECT_FLOAT_EQ(phase->Scale_X, 1.0f) << step.what;
    }
}

// Pictures live as long as a scene holds them: leaving a level frees its own.
TEST(DesktopWindow, LeavingALevelFreesItsPictures)
{
    Window window({.scene = "Phase_1"});
    ASSERT_TRUE(window.started());
    window.session().frames(3);
    auto* phase = window.screen<level::Phase>();
    ASSERT_NE(phase, nullptr);
    const std::string background = phase->Bg_sp()->picture();
    const std::string object = phase->search().Finding_Obj_sp(1)->picture();
    EXPECT_TRUE(window.session().canvas().holds(background));
    EXPECT_TRUE(window.session().canvas().holds(object));
    // Drawn at its own size, the background needs no dense raster.
    EXPECT_FALSE(window.session().canvas().holdsDense(background));

    // Escape opens the pause popup; its Home leads to the main screen through a fade.
    window.key(SDLK_ESCAPE);
    ASSERT_TRUE(window.director().isPaused());
    window.session().frames(2);
    ASSERT_NE(phase->pauseMenu().Pause_Home_item(), nullptr);
    window.tapCentreOf(*phase->pauseMenu().Pause_Home_item());
    window.session().frames(80);
    auto* main = window.screen<screens::MainScreen>();
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(window.director().fadingOutScene(), nullptr);
    EXPECT_FALSE(window.session().canvas().holds(background));
    EXPECT_FALSE(window.session().canvas().holds(object));
    EXPECT_TRUE(window.session().canvas().holds(main->Bg_sp->picture()));
    EXPECT_LE(window.session().canvas().pictureCount(), eng::picturesInUse(window.director()).size());
}

} // namespace

namespace {

// A steady frame is drawn from a backdrop of its unchanging first copies: it must
// look exactly like the frame drawn copy by copy.
TEST(DesktopWindow, BackdropDrawsWhatTheCopiesDraw)
{
    Window window({.scene = "Phase_5"});
    ASSERT_TRUE(window.started());
    window.session().frames(10);
    ASSERT_GT(window.session().canvas().backdropCopies(), 0u);
    const Pixels withBackdrop = read(window);
    ASSERT_TRUE(withBackdrop.surface);
    ASSERT_GT(window.session().canvas().backdropCopies(), 0u);
    window.session().canvas().setFit(window.session().canvas().fit()); // forgets the backdrop
    const Pixels direct = read(window);
    ASSERT_TRUE(direct.surface);
    EXPECT_EQ(window.session().canvas().backdropCopies(), 0u);
    const Difference d = compareFitted(direct, withBackdrop, window.session().canvas().fit());
    EXPECT_LT(d.meanError, 0.05);
    EXPECT_EQ(d.changedShare, 0.0);
}

} // namespace

namespace {

// The renderers a test runs on: the software one draws into the window's own
// surface, an accelerated one into a texture that keeps the frame.
const eng::RendererChoice kRenderers[] = {eng::RendererChoice::Software, eng::RendererChoice::Accelerated};

const char* nameOf(eng::RendererChoice renderer)
{
    return renderer == eng::RendererChoice::Software ? "software" : "accelerated";
}

// A steady frame whose clock changed is drawn again only where it changed, into the
// backdrop and what keeps the frame (the window's surface, or a texture): what the
// window then shows must be the frame drawn whole, copy by copy.
TEST(DesktopWindow, ChangedPartsDrawWhatTheWholeFrameDraws)
{
    for (const eng::RendererChoice renderer : kRenderers) {
    SCOPED_TRACE(nameOf(renderer));
    Window window({.width = 1920, .height = 1080, .scene = "Phase_5", .renderer = renderer});
    ASSERT_TRUE(window.started());
    if (renderer != eng::RendererChoice::Software && window.session().usesSoftwareRenderer()) continue;
    eng::SdlCanvas& canvas = window.session().canvas();
    window.session().frames(10);
    ASSERT_GT(canvas.backdropCopies(), 0u);
    // Step until a frame over the backdrop changed somewhere (the clock, each second).
    bool changed = false;
    for (int i = 0; i < 150 && !changed; ++i) {
        window.session().frames(1);
        changed = canvas.lastFrameWasPartial() && !canvas.changedRectangles().empty();
    }
    ASSERT_TRUE(changed);
    double area = 0;
    for (const SDL_Rect& r : canvas.changedRectangles()) area += double(r.w) * r.h;
    EXPECT_LT(area, canvas.fit().width() * canvas.fit().height() / 4);
    const Pixels partial = read(window);
    ASSERT_TRUE(partial.surface);
    EXPECT_TRUE(canvas.lastFrameWasPartial());
    canvas.setFit(canvas.fit()); // drawn copy by copy, without the backdrop
    const Pixels whole = read(window);
    ASSERT_TRUE(whole.surface);
    EXPECT_FALSE(canvas.lastFrameWasPartial());
    ASSERT_EQ(partial.surface->w, whole.surface->w);
    ASSERT_EQ(partial.surface->h, whole.surface->h);
    EXPECT_EQ(differentPixels(partial, whole), 0);
    }
}

// A picture with opaque edges that moves further than the few pixels of margin a
// redraw keeps around each copy, in one frame: both where it was and where it is
// are drawn again, so the window holds no pixel of the old place. Moving every
// frame it is drawn over the backdrop; still until then, it is in the backdrop,
// which is patched where it changed.
TEST(DesktopWindow, MovedOpaquePictureLeavesNoStalePixelInAPartialFrame)
{
    struct Case {
        const char* where;
        bool inBackdrop;
    };
    for (const eng::RendererChoice renderer : kRenderers) {
    for (const Case c : {Case{"over the backdrop", false}, Case{"inside the backdrop", true}}) {
        SCOPED_TRACE(std::string(c.where) + ", " + nameOf(renderer));
        Window window({.scene = "Phase_5", .renderer = renderer});
        ASSERT_TRUE(window.started());
        if (renderer != eng::RendererChoice::Software && window.session().usesSoftwareRenderer()) continue;
        eng::SdlCanvas& canvas = window.session().canvas();
        // An opaque picture (no alpha channel) at its own size, drawn last.
        eng::Sprite* moved = window.director().runningScene()->addChild(
            std::make_unique<eng::Sprite>("Jail_Bg_transparnt.png"), 1000);
        moved->setPosition({400, 360});
        for (const float step : {40.0f, -25.0f, 3.0f}) {
            SCOPED_TRACE(step);
            for (int i = 0; i < 10; ++i) {
                if (!c.inBackdrop) moved->setPosition({moved->position().x + (i % 2 ? -step : step), moved->position().y});
                window.session().frames(1);
            }
            ASSERT_GT(canvas.backdropCopies(), 0u);
            moved->setPosition({moved->position().x + step, moved->position().y + step / 2});
            const Pixels partial = read(window);
            ASSERT_TRUE(partial.surface);
            ASSERT_TRUE(canvas.lastFrameWasPartial());
            canvas.setFit(canvas.fit()); // drawn copy by copy, without the backdrop
            const Pixels whole = read(window);
            ASSERT_TRUE(whole.surface);
            ASSERT_EQ(partial.surface->w, whole.surface->w);
            ASSERT_EQ(partial.surface->h, whole.surface->h);
            EXPECT_EQ(differentPixels(partial, whole), 0);
        }
    }
    }
}

// A zoomed scene that pans is drawn from one picture of its zoomed part, moved: each
// copy within a pixel of where the frame drawn copy by copy puts it, so the two look
// alike; once the pan stops, the frame shown is exactly the one drawn copy by copy.
TEST(DesktopWindow, PanningMovesTheComposedSceneAndStopsOnTheExactFrame)
{
    for (const eng::RendererChoice renderer : kRenderers) {
        for (const eng::Size size : {eng::Size{1024, 768}, eng::Size{1920, 1080}}) {
            SCOPED_TRACE(std::string(nameOf(renderer)) + " " + std::to_string(int(size.width)));
            Window window({.width = int(size.width), .height = int(size.height), .scene = "Phase_4",
                           .renderer = renderer});
            ASSERT_TRUE(window.started());
            if (renderer != eng::RendererChoice::Software && window.session().usesSoftwareRenderer()) continue;
            ASSERT_TRUE(window.waitForDrawable(size));
            eng::SdlCanvas& canvas = window.session().canvas();
            window.session().frames(30);
            window.session().engine().touches().zoomBy({512, 384}, 2.66f);
            window.session().frames(5);
            EXPECT_FALSE(canvas.lastFrameWasMoved());
            for (int i = 0; i < 10; ++i) {
                window.session().engine().touches().panBy({7.3f, -2.1f});
                window.session().frames(1);
                EXPECT_TRUE(canvas.lastFrameWasMoved()) << i;
            }
            // What the window shows of the moved frame, against the same frame drawn whole.
            const int w = int(window.drawable().width), h = int(window.drawable().height);
            Pixels moved;
            moved.surface.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
            ASSERT_TRUE(canvas.readFrame(moved.surface.get()));
            canvas.setFit(canvas.fit()); // drawn copy by copy
            const Pixels whole = read(window);
            ASSERT_TRUE(whole.surface);
            const Difference near = compareFitted(whole, moved, eng::WindowFit::of({float(w), float(h)}, {float(w), float(h)}, true));
            EXPECT_LT(near.meanError, 3.0);
            EXPECT_LT(near.changedShare, 0.03);
            EXPECT_GT(differentPixels(moved, whole), 0) << "drawn copy by copy, not moved";

            // The pan stops: the next frame is the exact one.
            window.session().engine().touches().panBy({5, 0});
            window.session().frames(1);
            ASSERT_TRUE(canvas.lastFrameWasMoved());
            window.session().frames(1);
            EXPECT_FALSE(canvas.lastFrameWasMoved());
            Pixels stopped;
            stopped.surface.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
            ASSERT_TRUE(canvas.readFrame(stopped.surface.get()));
            canvas.setFit(canvas.fit());
            const Pixels exact = read(window);
            ASSERT_TRUE(exact.surface);
            EXPECT_EQ(differentPixels(stopped, exact), 0);
        }
    }
}

// Pixels of the placeholder's magenta inside a node's box.
long magentaIn(const Pixels& pixels, const eng::WindowFit& fit, const eng::Node& node)
{
    const eng::Rect box = node.worldBox();
    const eng::Vec2 a = fit.toPixels({box.x0, box.y1}), b = fit.toPixels({box.x1, box.y0});
    long count = 0;
    for (int y = std::max(0, int(a.y)); y < std::min(pixels.surface->h, int(b.y)); ++y) {
        for (int x = std::max(0, int(a.x)); x < std::min(pixels.surface->w, int(b.x)); ++x) {
            const std::uint8_t* p = pixels.at(x, y);
            count += p[0] > 240 && p[1] < 16 && p[2] > 240;
        }
    }
    return count;
}

// The placeholder is shared by every missing picture: letting go of one scene's
// pictures never takes it, so a missing picture still shows it when its scene is
// built again.
TEST(DesktopWindow, MissingPictureShowsThePlaceholderAgainWhenItsSceneIsBuiltAgain)
{
    test::TempDir pack;
    for (const auto& entry : std::filesystem::directory_iterator(VELTRANE_TEST_ASSETS)) {
        if (entry.path().filename() != "Finding_Obj_1_3.png") {
            std::filesystem::create_symlink(entry.path(), pack.file(entry.path().filename().string()));
        }
    }
    Window window({.scene = "Phase_1", .assets = pack.path()});
    ASSERT_TRUE(window.started());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        window.session().frames(5);
        auto* phase = window.screen<level::Phase>();
        ASSERT_NE(phase, nullptr);
        ASSERT_EQ(phase->search().Finding_Obj_sp(3)->picture(), "Finding_Obj_1_3.png");
        EXPECT_GT(magentaIn(read(window), window.session().canvas().fit(), *phase->search().Finding_Obj_sp(3)), 200);
        // Left: the level's pictures go; then the level is built again.
        window.director().replaceScene(window.app().makeScene("MainScreen"));
        window.director().applyPendingChange();
        window.session().frames(3);
        EXPECT_FALSE(window.session().canvas().holds("Finding_Obj_1_3.png"));
        window.director().replaceScene(window.app().makeScene("Phase_1"));
        window.director().applyPendingChange();
    }
}

// A dense raster is under the same header check as the first picture: one past the
// 4096 x 4096 bound (a header of 16384 x 16384, which would take 1 GiB decoded) is
// named once and never handed to the decoder; the first one is drawn enlarged. (A 4:3
// window, so that the backdrop is drawn from its listed picture, not its wide painting.)
TEST(DesktopWindow, DensePicturePastTheBoundIsNamedAndNeverDecoded)
{
    test::TempDir pack;
    const std::filesystem::path assets = VELTRANE_TEST_ASSETS;
    for (const auto& entry : std::filesystem::directory_iterator(assets)) {
        const std::string name = entry.path().filename().string();
        if (name != "2x") std::filesystem::create_symlink(entry.path(), pack.file(name));
    }
    std::filesystem::create_directory(pack.file("2x"));
    for (const auto& entry : std::filesystem::directory_iterator(assets / "2x")) {
        const std::string name = entry.path().filename().string();
        if (name != "main_screen_Bg.png") std::filesystem::create_symlink(entry.path(), pack.file("2x/" + name));
    }
    {
        std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x40\0\0\0\x40\0\x08\x06\0\0\0", 29);
        std::FILE* out = std::fopen(pack.file("2x/main_screen_Bg.png").c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(header.data(), 1, header.size(), out);
        std::fclose(out);
    }
    std::vector<std::string> diags;
    eng::setDiagSink([&diags](std::string_view line) { diags.emplace_back(line); });
    Window window({.width = 1440, .height = 1080, .assets = pack.path()});
    ASSERT_TRUE(window.started());
    window.session().frames(3);
    auto* main = window.screen<screens::MainScreen>();
    ASSERT_NE(main, nullptr);
    const Pixels pixels = read(window);
    eng::setDiagSink({});
    ASSERT_TRUE(pixels.surface);
    int named = 0, decoded = 0;
    for (const std::string& line : diags) {
        if (line.find("2x/main_screen_Bg.png") == std::string::npos) continue;
        named += line.find("16384x16384") != std::string::npos;
        decoded += line.find("decode") != std::string::npos;
    }
    EXPECT_EQ(named, 1);
    EXPECT_EQ(decoded, 0);
    EXPECT_FALSE(window.session().canvas().holdsDense(main->Bg_sp->picture()));
    EXPECT_TRUE(window.session().canvas().holds(main->Bg_sp->picture()));
    EXPECT_FALSE(pixels.isBlack(720, 540));
}

// A save that cannot be written is told to the player once, in the game's words,
// on a band drawn over the foot of the frame for a few seconds, and in the log.
TEST(DesktopWindow, SaveThatFailsIsShownOverTheFrameOnceForAFewSeconds)
{
    std::vector<std::string> diags;
    eng::setDiagSink([&diags](std::string_view line) { diags.emplace_back(line); });
    Pixels plain, told, later;
    {
        Window window({});
        ASSERT_TRUE(window.started());
        window.session().frames(3);
        plain = read(window);
    }
    diags.clear();
    Window window({.unwritableSave = true});
    ASSERT_TRUE(window.started());
    window.session().frames(3);
    told = read(window);
    window.session().engine().settings().flush(); // another write fails: nothing more is said
    window.session().frames(3);
    eng::setDiagSink({});
    int toldLines = 0;
    for (const std::string& line : diags) toldLines += line.find("told the player: Your progress can't be saved") != std::string::npos;
    EXPECT_EQ(toldLines, 1);

    // The band's rows are darker than the same rows of the frame without it, the rest alike.
    const auto rowLight = [](const Pixels& p, int y) {
        long sum = 0;
        for (int x = 0; x < p.surface->w; ++x) sum += p.at(x, y)[0] + p.at(x, y)[1] + p.at(x, y)[2];
        return sum;
    };
    const int h = plain.surface->h;
    const int bandRow = h - h * 40 / 768, topRow = h / 4; // the band below its text
    EXPECT_LT(rowLight(told, bandRow), rowLight(plain, bandRow) * 6 / 10);
    EXPECT_NEAR(double(rowLight(told, topRow)), double(rowLight(plain, topRow)), rowLight(plain, topRow) * 0.05 + 1000);

    SDL_Delay(5200);
    window.session().frames(2);
    later = read(window);
    EXPECT_GT(rowLight(later, bandRow), rowLight(plain, bandRow) * 9 / 10);
}

// Told once per trouble, not once per run: a save that fails after saving worked again
// is told again, in the log and over the frame.
TEST(DesktopWindow, SaveThatFailsAgainAfterSavingWorkedIsToldAgain)
{
    std::vector<std::string> diags;
    eng::setDiagSink([&diags](std::string_view line) { diags.emplace_back(line); });
    Window window({.saveInFolder = true});
    ASSERT_TRUE(window.started());
    window.session().frames(3);
    const Pixels plain = read(window);
    const std::string away = window.saveFolder() + ".away";
    const auto told = [&] {
        int lines = 0;
        for (const std::string& line : diags) lines += line.find("told the player: Your progress can't be saved") != std::string::npos;
        return lines;
    };
    const auto bandRowLight = [](const Pixels& p) {
        const int y = p.surface->h - p.surface->h * 40 / 768;
        long sum = 0;
        for (int x = 0; x < p.surface->w; ++x) sum += p.at(x, y)[0] + p.at(x, y)[1] + p.at(x, y)[2];
        return sum;
    };
    // The store makes a missing folder again: a file in its place stops every save.
    const auto block = [&] {
        std::filesystem::rename(window.saveFolder(), away);
        std::FILE* blocker = std::fopen(window.saveFolder().c_str(), "w");
        ASSERT_NE(blocker, nullptr);
        std::fclose(blocker);
    };
    const auto unblock = [&] {
        std::filesystem::remove(window.saveFolder());
        std::filesystem::rename(away, window.saveFolder());
    };
    auto& settings = window.session().engine().settings();
    EXPECT_EQ(told(), 0);

    block();
    settings.flush();
    window.session().frames(3);
    EXPECT_EQ(told(), 1);
    EXPECT_LT(bandRowLight(read(window)), bandRowLight(plain) * 6 / 10);
    SDL_Delay(5200);
    window.session().frames(2);
    EXPECT_GT(bandRowLight(read(window)), bandRowLight(plain) * 9 / 10);

    unblock();
    settings.flush();
    window.session().frames(3);
    EXPECT_EQ(told(), 1) << "a save that works says nothing";

    block();
    settings.setInt("Select_Level", 2);
    window.session().frames(3);
    EXPECT_EQ(told(), 2);
    EXPECT_LT(bandRowLight(read(window)), bandRowLight(plain) * 6 / 10);
    unblock();
    eng::setDiagSink({});
}

// Escape held down repeats: only the press is the back key, so a held key does not
// open and close the pause popup over and over.
TEST(DesktopWindow, AutoRepeatedEscapeDoesNothing)
{
    Window window({.scene = "Phase_1"});
    ASSERT_TRUE(window.started());
    window.session().frames(3);
    window.key(SDLK_ESCAPE, true);
    window.session().frames(2);
    EXPECT_FALSE(window.director().isPaused());
    window.key(SDLK_ESCAPE);
    window.session().frames(2);
    EXPECT_TRUE(window.director().isPaused());
    for (int i = 0; i < 5; ++i) window.key(SDLK_ESCAPE, true);
    window.session().frames(2);
    EXPECT_TRUE(window.director().isPaused());
}

// A click on a black bar beside the 4:3 frame is no touch; one on the frame is.
TEST(DesktopWindow, ClickOnTheLetterboxBarsStartsNoTouch)
{
    std::vector<std::string> log;
    eng::setLogSink([&log](std::string_view line) { log.emplace_back(line); });
    Window window({.width = 1280, .height = 768});
    ASSERT_TRUE(window.started());
    window.session().frames(3);
    const auto ends = [&log] {
        return std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("Toched Ended", 0) == 0; });
    };
    ASSERT_GT(window.session().canvas().fit().left, 100.0f);
    const auto before = ends();
    window.click(20, 384);
    window.click(1260, 700);
    window.session().frames(2);
    EXPECT_EQ(ends(), before);
    window.click(140, 60); // the frame's top-left corner, where the title screen has no button
    window.session().frames(2);
    eng::setLogSink({});
    EXPECT_EQ(ends(), before + 1);
}

} // namespace

namespace {

// Escape (and a phone's back button, as SDL names it) is the back key on every screen:
// the same answers as the runner's back.
TEST(DesktopWindow, EscapeGoesBackOnEveryScreen)
{
    const struct {
        const char* scene;
        int pressesFirst; // Escapes before the one checked (the pause popup's Resume)
        const char* after;
        bool paused;
        SDL_Keycode key = SDLK_ESCAPE;
    } rows[] = {
        {"MainScreen", 0, "Exit_File", false},   {"Exit_File", 0, "MainScreen", false},
        {"Level_Screen", 0, "MainScreen", false}, {"Select_File", 0, "Level_Screen", false},
        {"Phase_1", 0, "Phase_1", true},          {"Phase_1", 1, "Phase_1", false},
        {"Level_Complite_Screen", 0, "MainScreen", false},
        {"MainScreen", 0, "Exit_File", false, SDLK_AC_BACK},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.scene) + " after " + std::to_string(row.pressesFirst) + " key " +
                     std::to_string(row.key));
        Window window({.scene = row.scene});
        ASSERT_TRUE(window.started());
        window.session().frames(90); // the grow-ins of the dialogs' buttons
        for (int i = 0; i < row.pressesFirst; ++i) window.key(SDLK_ESCAPE);
        window.key(row.key);
        EXPECT_EQ(window.director().runningScene()->className(), row.after);
        EXPECT_EQ(window.director().isPaused(), row.paused);
    }
}

// A lost focus in a level opens the pause popup and stops the loop; the focus back
// starts the loop, and the clock waits for Resume.
TEST(DesktopWindow, LostFocusPausesALevelUntilResume)
{
    Window window({.scene = "Phase_2"});
    ASSERT_TRUE(window.started());
    window.session().frames(150);
    auto* phase = window.screen<level::Phase>();
    ASSERT_NE(phase, nullptr);
    const int clock = phase->clock().Time_Count();
    ASSERT_LT(clock, 60);
    window.windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(window.director().isPaused());
    EXPECT_FALSE(window.director().isFrameLoopRunning());
    window.session().frames(120);
    window.windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(window.director().isFrameLoopRunning());
    window.session().frames(180);
    EXPECT_EQ(phase->clock().Time_Count(), clock);
    ASSERT_NE(phase->pauseMenu().Pause_Resume_item(), nullptr);
    window.tapCentreOf(*phase->pauseMenu().Pause_Resume_item());
    EXPECT_FALSE(window.director().isPaused());
    window.session().frames(60);
    EXPECT_EQ(phase->clock().Time_Count(), clock - 1);
}

} // namespace
