/*
 * Sends a failed assertion to one process-wide handler held in an atomic, and aborts if that
 * handler returns, so failAssertion never comes back to its caller.
 */
#include "engine/core/Assert.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace eng {
namespace {

void printAndAbort(const AssertFailure& failure)
{
    std::fprintf(stderr, "[assert] %.*s:%d: %.*s (%.*s)\n", static_cast<int>(failure.file.size()), failure.file.data(),
                 failure.line, static_cast<int>(failure.condition.size()), failure.condition.data(),
                 static_cast<int>(failure.message.size()), failure.message.data());
    std::fflush(stderr);
    std::abort();
}

std::atomic<AssertHandler> g_handler{&printAndAbort};

} // namespace

AssertHandler setAssertHandler(AssertHandler handler)
{
    // Null puts printAndAbort back, so g_handler never holds null and failAssertion can call it
    // unchecked.
    return g_handler.exchange(handler ? handler : &printAndAbort);
}

void failAssertion(const AssertFailure& failure)
{
    g_handler.load()(failure);
    std::abort();
}

} // namespace eng
