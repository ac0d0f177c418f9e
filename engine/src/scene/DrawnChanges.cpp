#include "engine/scene/DrawnChanges.hpp"

namespace eng {
namespace {

// The engine's scenes live on one thread; the count is only read there too.
std::uint64_t g_drawnChanges = 0;

} // namespace

std::uint64_t drawnChanges() { return g_drawnChanges; }

void noteDrawnChange() { ++g_drawnChanges; }

} // namespace eng
