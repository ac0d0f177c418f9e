// A headless run loads only what it uses: the desktop backend, and SDL with the
// video, sound, image and font libraries behind it, come in only when a picture is
// drawn (a screenshot), and then the picture is drawn. The dynamic loader says what
// it loads (LD_DEBUG=files, on standard error).
#include <filesystem>
#include <fstream>
#include <string>

#include "HeadlessBinary.hpp"
#include "TestFiles.hpp"

namespace {

bool loaded(const std::string& loaderLog, const std::string& library)
{
    return loaderLog.find("file=" + library) != std::string::npos;
}

TEST(HeadlessLibraries, TheDesktopBackendLoadsOnlyForAPicture)
{
    struct Case {
        const char* what;
        std::string script;
        bool drawsAPicture;
    };
    test::TempDir dir;
    const std::string shot = dir.file("shot.png");
    const Case cases[] = {
        {"the menus played", "wait 1\ntap 509 362\nwait 1\ndump\nstate\n", false},
        {"a screenshot", "wait 1\nscreenshot " + shot + "\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = dir.file("script.txt");
        std::ofstream(script) << c.script;
        std::filesystem::remove(dir.file("settings.txt"));
        const test::Outcome run = test::runHeadless(dir, script, dir.file("settings.txt"), "", "LD_DEBUG=files");
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_TRUE(loaded(run.err, "libstdc++")) << "no loader log: " << run.err.substr(0, 200);
        EXPECT_EQ(run.err.find("veltrane-desktop.so") != std::string::npos, c.drawsAPicture);
        for (const char* library : {"libSDL2-", "libSDL2_image", "libSDL2_ttf", "libSDL2_mixer"}) {
            EXPECT_EQ(loaded(run.err, library), c.drawsAPicture) << library;
        }
        if (!c.drawsAPicture) {
            for (const char* library : {"libasound", "libpulse", "libX11", "libharfbuzz"}) {
                EXPECT_FALSE(loaded(run.err, library)) << library;
            }
        }
        EXPECT_EQ(std::filesystem::exists(shot), c.drawsAPicture);
    }
}

} // namespace
