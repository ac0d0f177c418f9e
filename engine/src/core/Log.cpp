/*
 * Formats printf-style text and hands the line to one of two sinks, one for log() and one for
 * diag(), each replaceable on its own. Without a sink the line goes to stderr.
 */
#include "engine/core/Log.hpp"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace eng {
namespace {

LineSink& logSink()
{
    // Built on first use, so a log call made during static initialisation still finds a
    // constructed sink.
    static LineSink sink;
    return sink;
}

LineSink& diagSink()
{
    static LineSink sink;
    return sink;
}

std::string vformat(const char* format, va_list args)
{
    va_list copy;
    // The measuring pass uses up its argument list, so it runs on a copy and leaves args for the
    // real print.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A formatting error (negative) and empty output both give an empty string.
    if (length <= 0) return {};
    // One byte more for the terminating null, which the returned string leaves out.
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

void emit(const LineSink& sink, const std::string& line)
{
    if (sink) {
        sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

} // namespace

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string line = vformat(format, args);
    va_end(args);
    emit(logSink(), line);
}

void diag(std::string_view prefix, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string line = "[" + std::string(prefix) + "] " + vformat(format, args);
    va_end(args);
    emit(diagSink(), line);
}

void setLogSink(LineSink sink) { logSink() = std::move(sink); }
void setDiagSink(LineSink sink) { diagSink() = std::move(sink); }

std::string formatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = vformat(format, args);
    va_end(args);
    return text;
}

} // namespace eng
