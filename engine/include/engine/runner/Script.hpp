#pragma once
// The runner's script language: one command a line, '#' starts a comment.
//   tap X Y | down X Y | move X Y | up X Y   touches at view point (X, Y), y up
//   pinch X Y SCALE | pan DX DY              two fingers: zoom about (X, Y), move together
//   wait SECONDS | frames N                  advance game time
//   background | foreground                  the application leaves / returns
//   back                                     the back key (Escape, a phone's back)
//   dump | state                             print the scene tree / the game state
//   screenshot FILE                          draw the current frame into a PNG file
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct ScriptCommand {
    enum class Op { Tap, Down, Move, Up, Pinch, Pan, Wait, Frames, Background, Foreground, Back, Dump, Draws, State, Screenshot };
    Op op = Op::Dump;
    float x = 0;
    float y = 0;
    float scale = 1; // pinch
    double seconds = 0;
    long frames = 0;
    std::string path;
    int line = 0;
};

// The longest line a script may hold: a command is a few words, a screenshot path at
// most a file name's length.
inline constexpr std::size_t kMaxScriptLine = 8192;

// Parses a whole script (a leading UTF-8 byte order mark is skipped). On a bad line,
// or one longer than kMaxScriptLine, returns nullopt and sets *error to "line N: ..."
// naming the line.
std::optional<std::vector<ScriptCommand>> parseScript(std::string_view text, std::string* error);

} // namespace eng
