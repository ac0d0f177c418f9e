#pragma once
// Checks of a programmer's mistake, kept in every build (release builds included), so
// keep each check cheap. A failed check calls the assertion handler; the default one
// prints "[assert] FILE:LINE: CONDITION (MESSAGE)" on standard error and aborts.
// A handler must not return to the failed check (it ends the process or throws);
// if it does return, the process aborts all the same, so the code after a check never
// runs with the check broken.
#include <string_view>

namespace eng {

struct AssertFailure {
    std::string_view condition;
    std::string_view message;
    std::string_view file;
    int line = 0;
};

using AssertHandler = void (*)(const AssertFailure& failure);

// Installs `handler` (nullptr: the default one) and returns the one it replaces.
AssertHandler setAssertHandler(AssertHandler handler);

[[noreturn]] void failAssertion(const AssertFailure& failure);

} // namespace eng

#define ENG_ASSERT(condition, message)                                                                    \
    do {                                                                                                  \
        if (!(condition)) ::eng::failAssertion({#condition, message, __FILE__, __LINE__});                \
    } while (false)
