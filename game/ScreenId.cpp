/*
 * Makes screens from a table that must be installed before the first makeScreen().
 */
#include "game/ScreenId.hpp"

#include "engine/core/Assert.hpp"

namespace game {
namespace {

const ScreenEntry* g_table = nullptr;

} // namespace

// Keeps only a pointer, so the table must outlive its use.
void installScreenTable(const ScreenEntry (&table)[kScreenCount]) { g_table = table; }

std::unique_ptr<eng::Scene> makeScreen(ScreenId id)
{
    ENG_ASSERT(g_table != nullptr, "the screen table is installed at start-up");
    // The id is the index; the entry's own id is not compared.
    return g_table[static_cast<std::size_t>(id)].factory();
}

} // namespace game
