#include "engine/assets/Assets.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A sound counts as playable by its first bytes: an MP3 (ID3 tag or frame sync) or an Ogg
// stream (the page's Opus music); anything else, or a file too short to tell, does not.
TEST(SoundHead, TellsPlayableSoundsByTheirFirstBytes) {
    struct Case {
        std::string bytes;
        bool mp3, ogg;
    } const cases[] = {
        {"ID3\x04rest", true, false},
        {std::string("\xFF\xFB\x90\x00", 4), true, false},
        {"OggS\x00\x02", false, true},
        {"Ogg", false, false},
        {"RIFF....WAVE", false, false},
        {"", false, false},
    };
    const auto path = (std::filesystem::temp_directory_path() / "veltrane-sound-head.bin").string();
    for (const auto& c : cases) {
        std::ofstream(path, std::ios::binary) << c.bytes;
        EXPECT_EQ(eng::looksLikeMp3(path), c.mp3) << c.bytes;
        EXPECT_EQ(eng::looksLikeOgg(path), c.ogg) << c.bytes;
    }
    std::remove(path.c_str());
    EXPECT_FALSE(eng::looksLikeOgg(path));
}

} // namespace
