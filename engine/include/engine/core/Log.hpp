#pragma once
// Two channels, kept apart on purpose:
// - log(): the game's own trace lines, exactly as the game formats them, nothing else.
// - diag(): the engine's and the platform's messages (a missing asset, a damaged
//   settings file...), each line starting with a short "[prefix] ".
// Both go to standard error by default; tests and the runner install sinks.
#include <functional>
#include <string>
#include <string_view>

namespace eng {

using LineSink = std::function<void(std::string_view line)>;

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void diag(std::string_view prefix, const char* format, ...) __attribute__((format(printf, 2, 3)));

// An empty sink restores the default (standard error).
void setLogSink(LineSink sink);
void setDiagSink(LineSink sink);

// printf into a std::string; used by log() and by the game for label texts.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace eng
