#include "engine/scene/ParticleDescription.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using eng::ParticleBlend;
using eng::ParticleColor;
using eng::ParticleDescription;
using eng::parseParticleDescription;

// The example of docs/particles.md, verbatim.
constexpr const char* kExample = R"(veltrane-particles 1
# comment lines and blank lines are ignored; "key = value" lines, numbers are decimal
duration = -1              # seconds the emitter emits; -1 = forever
max_particles = 120        # cap of live particles (1..10000)
emission_rate = 60         # particles per second
life = 1.2                 # seconds
life_variance = 0.3
angle = 90                 # degrees, 0 = +x, counter-clockwise (y is up)
angle_variance = 180
speed = 80                 # view units per second
speed_variance = 30
gravity = 0 -40            # x y, units per second^2
position_variance = 10 6   # x y, spawn box half extents
start_size = 18
start_size_variance = 4
end_size = 4
end_size_variance = 2
start_color = 1 0.9 0.3 1  # r g b a, each 0..1
start_color_variance = 0 0.1 0.1 0
end_color = 1 0.5 0 0
end_color_variance = 0 0 0 0
start_spin = 0             # degrees
end_spin = 180
blend = additive           # additive | normal
)";

TEST(ParticleDescriptionTest, ParsesTheDocumentedExample)
{
    std::string error;
    const auto d = parseParticleDescription(kExample, &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->duration, ParticleDescription::kForever);
    EXPECT_EQ(d->maxParticles, 120);
    EXPECT_EQ(d->emissionRate, 60.0);
    EXPECT_EQ(d->life, 1.2);
    EXPECT_EQ(d->lifeVariance, 0.3);
    EXPECT_EQ(d->angle, 90.0f);
    EXPECT_EQ(d->angleVariance, 180.0f);
    EXPECT_EQ(d->speed, 80.0f);
    EXPECT_EQ(d->speedVariance, 30.0f);
    EXPECT_EQ(d->gravityX, 0.0f);
    EXPECT_EQ(d->gravityY, -40.0f);
    EXPECT_EQ(d->positionVarianceX, 10.0f);
    EXPECT_EQ(d->positionVarianceY, 6.0f);
    EXPECT_EQ(d->startSize, 18.0f);
    EXPECT_EQ(d->startSizeVariance, 4.0f);
    EXPECT_EQ(d->endSize, 4.0f);
    EXPECT_EQ(d->endSizeVariance, 2.0f);
    EXPECT_EQ(d->startColor, (ParticleColor{1.0f, 0.9f, 0.3f, 1.0f}));
    EXPECT_EQ(d->startColorVariance, (ParticleColor{0.0f, 0.1f, 0.1f, 0.0f}));
    EXPECT_EQ(d->endColor, (ParticleColor{1.0f, 0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(d->endColorVariance, (ParticleColor{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(d->startSpin, 0.0f);
    EXPECT_EQ(d->endSpin, 180.0f);
    EXPECT_EQ(d->blend, ParticleBlend::Additive);
}

TEST(ParticleDescriptionTest, MissingKeysTakeDefaultsAndEndValuesFollowStart)
{
    const auto empty = parseParticleDescription("veltrane-particles 1\n", nullptr);
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, ParticleDescription{});

    // CRLF line ends, a byte order mark and a header with a comment are all accepted.
    const auto d = parseParticleDescription(
        "\xEF\xBB\xBFveltrane-particles 1  # fx\r\n"
        "start_size = 7\r\n"
        "start_color = 0.5 0.25 0 1\r\n"
        "start_spin = -45\r\n",
        nullptr);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->endSize, 7.0f);
    EXPECT_EQ(d->endColor, (ParticleColor{0.5f, 0.25f, 0.0f, 1.0f}));
    EXPECT_EQ(d->endSpin, -45.0f);
    EXPECT_EQ(d->maxParticles, ParticleDescription{}.maxParticles);
}

TEST(ParticleDescriptionTest, NumbersAreReadAsDecimals)
{
    struct Case {
        const char* value;
        double expected;
    };
    const Case cases[] = {
        {"0", 0.0}, {"12", 12.0}, {"0.5", 0.5}, {".25", 0.25}, {"3.", 3.0},
        {"0.001", 0.001}, {"999.999", 999.999}, {"00042.1000", 42.1},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("veltrane-particles 1\nemission_rate = ") + c.value + "\n";
        std::string error;
        const auto d = parseParticleDescription(text, &error);
        ASSERT_TRUE(d) << c.value << ": " << error;
        EXPECT_EQ(d->emissionRate, c.expected) << c.value;
    }
}

TEST(ParticleDescriptionTest, RejectsBadInputWithItsLineNumber)
{
    struct Case {
        std::string text;
        int line;
        const char* mentions;
    };
    const std::string h = "veltrane-particles 1\n";
    const Case cases[] = {
        {"", 1, "missing header"},
        {"life = 1\n", 1, "missing header"},
        {"\nveltrane-particles 1\n", 1, "missing header"},
        {"veltrane-particles 2\n", 1, "unsupported format"},
        {"veltrane-particles 1 extra\n", 1, "unsupported format"},
        {h + "life 1\n", 2, "key = value"},
        {h + "# c\n\nlifetime = 1\n", 4, "unknown key 'lifetime'"},
        {h + "Life = 1\n", 2, "unknown key"},
        {h + "life = 1\nlife = 2\n", 3, "duplicate key 'life'"},
        {h + "life = \n", 2, "expects 1 number, got 0"},
        {h + "life = 1 2\n", 2, "got more"},
        {h + "gravity = 0\n", 2, "expects 2 numbers, got 1"},
        {h + "start_color = 1 1 1\n", 2, "expects 4 numbers"},
        {h + "life = abc\n", 2, "'abc' is not a decimal number"},
        {h + "life = nan\n", 2, "not a decimal number"},
        {h + "life = inf\n", 2, "not a decimal number"},
        {h + "life = 1e3\n", 2, "not a decimal number"},
        {h + "life = 1,5\n", 2, "not a decimal number"},
        {h + "life = 1.2.3\n", 2, "not a decimal number"},
        {h + "life = -\n", 2, "not a decimal number"},
        {h + "life = +1\n", 2, "not a decimal number"},
        {h + "speed = 1" + std::string(40, '0') + "\n", 2, "not a decimal number"},
        {h + "speed = 1000000000000000000000000\n", 2, "speed must be between"},
        {h + "life = -0.5\n", 2, "life must be between"},
        {h + "life = 0\n", 2, "life must be between"},
        {h + "life_variance = -1\n", 2, "life_variance must be between"},
        {h + "duration = 0\n", 2, "duration must be -1 or between"},
        {h + "duration = -2\n", 2, "duration must be -1 or between"},
        {h + "max_particles = 0\n", 2, "max_particles must be a whole number"},
        {h + "max_particles = 10001\n", 2, "max_particles must be a whole number"},
        {h + "max_particles = 12.5\n", 2, "max_particles must be a whole number"},
        {h + "emission_rate = -1\n", 2, "emission_rate must be between"},
        {h + "speed = -3\n", 2, "speed must be between"},
        {h + "start_size = -1\n", 2, "start_size must be between"},
        {h + "position_variance = 1 -1\n", 2, "position_variance must be between"},
        {h + "start_color = 1 1 1.5 1\n", 2, "start_color must be between 0 and 1"},
        {h + "end_color_variance = 0 0 0 -0.1\n", 2, "end_color_variance must be between"},
        {h + "blend = multiply\n", 2, "blend must be 'additive' or 'normal'"},
        {h + "blend = additive normal\n", 2, "blend must be"},
        {h + "angle = 1\n\n\n\n\nangle_variance = 400\n", 7, "angle_variance must be between"},
        {h + "life = 1\x01\n", 2, "not a decimal number"},
        {h + "li\xFF" "fe = 1\n", 2, "unknown key 'li?fe'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseParticleDescription(c.text, &error)) << c.text;
        const std::string prefix = "line " + std::to_string(c.line) + ": ";
        EXPECT_EQ(error.rfind(prefix, 0), 0u) << c.text << " -> " << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " -> " << error;
    }
}

// A cheap stand-in for the fuzzer: mutated copies of the example must either parse into
// in-range values or be refused with a located message, under the sanitizers too.
TEST(ParticleDescriptionTest, SurvivesMutatedInput)
{
    const std::string example = kExample;
    std::uint64_t state = 12345;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::size_t>(state >> 33);
    };
    int parsed = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = example;
        const std::size_t edits = 1 + next() % 4;
        for (std::size_t e = 0; e < edits; ++e) {
            const std::size_t at = next() % (text.size() + 1);
            const char byte = static_cast<char>(next() % 256);
            switch (next() % 3) {
            case 0: text.insert(at, 1, byte); break;
            case 1: if (at < text.size()) text[at] = byte; break;
            default: text.erase(at, next() % 8); break;
            }
        }
        std::string error;
        const auto d = parseParticleDescription(text, &error);
        if (d) {
            ++parsed;
            EXPECT_GE(d->maxParticles, 1);
            EXPECT_LE(d->maxParticles, 10000);
            EXPECT_GE(d->life, 0.001);
            EXPECT_TRUE(d->duration == ParticleDescription::kForever || d->duration > 0.0);
            EXPECT_GE(d->endColor.a, 0.0f);
            EXPECT_LE(d->endColor.a, 1.0f);
        } else {
            EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
        }
    }
    // Edits inside comments or to digits still parse: the check above saw real values.
    EXPECT_GT(parsed, 100);
}

// The cap times the largest size squared stays within what the desktop draws at 60
// frames a second (10,000,000 square units); a refusal names the last line that set
// the cap or a size.
TEST(ParticleDescriptionTest, FillAreaIsBounded)
{
    struct Row {
        const char* body;
        bool accepted;
        const char* line; // of the refusal
    };
    const Row rows[] = {
        {"max_particles = 1000\nstart_size = 100\n", true, nullptr},
        {"max_particles = 1000\nstart_size = 99\nstart_size_variance = 1\n", true, nullptr},
        {"max_particles = 1000\nstart_size = 100\nend_size_variance = 1\n", false, "line 4:"},
        {"start_size = 1024\n", false, "line 2:"},               // the default cap of 100
        {"start_size = 316\n", true, nullptr},                   // 100 x 316^2 = 9,985,600
        {"end_size = 400\nmax_particles = 70\nblend = additive\n", false, "line 3:"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        std::string error;
        const auto d = eng::parseParticleDescription(std::string("veltrane-particles 1\n") + row.body, &error);
        EXPECT_EQ(d.has_value(), row.accepted) << error;
        if (!row.accepted) {
            EXPECT_EQ(error.rfind(row.line, 0), 0u) << error;
        }
    }
}

} // namespace
